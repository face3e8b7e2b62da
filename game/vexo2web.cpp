// The game in a page: the same logic and start-up as the Linux program, on
// the browser backend. The page's address gives the only options it has
// (a stage to practise, a replay to watch) as a command line; the pictures
// and effects are in /vexo2, the saved files in /save, which the page keeps
// in the browser's storage.
#include "Main.h"
#include "Options.h"
#include "World.h"
#include "app/Data.h"
#include "posix/Paths.h"
#include "replay/Replay.h"

#include <emscripten.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

bool running;

EM_JS(void, JsEnded, (int code, int watched, int finished, int departed, unsigned frame), {
    Module.web.ended({code : code, watched : !!watched, finished : !!finished, departed : !!departed, frame : frame});
});

}  // namespace

// The page is being hidden or closed. The game saves its records as each
// game ends; a closed tab never reaches its saving exit, so what that exit
// would save is saved now too.
extern "C" EMSCRIPTEN_KEEPALIVE void vexo2web_save()
{
    if (running && data.initialized && !ReplayWatching()) data.SaveRecords();
}

// For the page's tests: the scene on the screen, and whether play stands paused.
extern "C" EMSCRIPTEN_KEEPALIVE int vexo2web_scene() { return running ? data.scene : -1; }
extern "C" EMSCRIPTEN_KEEPALIVE int vexo2web_paused() { return running && data.paused ? 1 : 0; }

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        fprintf(stderr, "vexo2: %s\n", error.c_str());
        JsEnded(2, 0, 0, 0, 0);
        return 2;
    }
    replayFile::Replay replay;
    if (!options.replay.empty()) {
        const int code = ReplayOpen(options.replay.c_str(), options.force, replay, error);
        if (code != 0) {
            fprintf(stderr, "vexo2: %s\n", error.c_str());
            JsEnded(code, 1, 0, 0, 0);
            return code;
        }
    }
    // In place in /vexo2, the saved files and the log in /save.
    if (chdir("/vexo2") != 0 || !PathsSetUp("/save", error)) {
        fprintf(stderr, "%s\n", error.empty() ? "vexo2: the page's files are missing" : error.c_str());
        JsEnded(1, 0, 0, 0, 0);
        return 1;
    }
    ConstructWorld();
    if (!options.replay.empty()) ReplayWatch(replay);
    if (options.practiceStage) ReplayPractice(options.practiceStage);
    running = true;
    const int code = WinMain();
    running = false;
    const ReplayOutcome& watched = ReplayResult();
    if (code == 0 && watched.departed)
        fprintf(stderr, "vexo2: the replay departs from the recorded game at frame %u; watching stopped there\n",
                watched.frame);
    JsEnded(code, !options.replay.empty(), watched.finished, watched.departed, watched.frame);
    return code;
}
