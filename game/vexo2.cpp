// The game program: the game's logic on the SDL backend. The command line
// and where the files live are settled here, before the world is built (it
// opens the log and reads the saved files) and before any window opens.
#include "Main.h"
#include "Options.h"
#include "World.h"
#include "app/Data.h"
#include "app/Settings.h"
#include "SdlWindow.h"
#include "Verify.h"
#include "posix/Paths.h"
#include "replay/Replay.h"
#include "submit/Offer.h"
#include "submit/Submit.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>

// Options.ini's [scores]: each whole game is offered there once written.
static ScoresSettings scoresSettings;
static void OfferToServer(const char* replay)
{
    OfferInBackground("/proc/self/exe", replay, scoresSettings, "Scores.log");
}

// The check lives in a library of its own, loaded only now: play never
// carries it, and a copy of the program without it still plays.
static int Verify(const char* file, bool force)
{
    void* library = dlopen(VEXO2_VERIFY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    void* symbol = library ? dlsym(library, VEXO2_VERIFY_SYMBOL) : nullptr;
    if (!symbol) {
        fprintf(stderr, "vexo2: cannot load the replay check (%s)\n", dlerror());
        return 2;
    }
    using Check = decltype(&Vexo2VerifyReplay);
    return reinterpret_cast<Check>(symbol)(file, force ? 1 : 0);
}

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        fprintf(stderr, "vexo2: %s\n%s", error.c_str(), OptionsUsage().c_str());
        return 2;
    }
    if (options.action == Options::Help) {
        fputs(OptionsHelp().c_str(), stdout);
        return 0;
    }
    if (options.action == Options::Version) {
        fputs(OptionsVersion().c_str(), stdout);
        return 0;
    }
    // A check needs no display, no data folder and none of the player's files.
    if (!options.verify.empty()) return Verify(options.verify.c_str(), options.force);
    // Sending a replay is a client's errand: no window, no world, no lock.
    if (!options.submit.empty()) return SubmitReplay(options.submit, options.server, options.name);
    // Read where the player named it, before moving to the data folder.
    replayFile::Replay replay;
    if (!options.replay.empty()) {
        const int code = ReplayOpen(options.replay.c_str(), options.force, replay, error);
        if (code != 0) {
            fprintf(stderr, "vexo2: %s\n", error.c_str());
            return code;
        }
    }
    if (!PathsSetUp(options.dataDir.empty() ? nullptr : options.dataDir.c_str(), error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Watching writes nothing of ours, the log of the last real run included.
    DataKeepNoLog(!options.replay.empty());
    // The world reads Options.ini; the command line wins over its start.
    ConstructWorld();
    SdlStartWindowed(options.screenChosen ? options.windowed : settings.current.startWindowed);
    if (!options.replay.empty()) ReplayWatch(replay);
    if (options.practiceStage) ReplayPractice(options.practiceStage);
    scoresSettings = ParseScoresSection(settings.current.otherSections);
    if (!scoresSettings.server.empty() && options.replay.empty()) ReplayOnWritten(OfferToServer);
    const int code = WinMain();
    const ReplayOutcome& watched = ReplayResult();
    if (code == 0 && watched.departed) {
        fprintf(stderr, "vexo2: the replay departs from the recorded game at frame %u (%s); watching stopped there\n",
                watched.frame, ReplayDeparture(watched).c_str());
        return 1;
    }
    return code;
}
