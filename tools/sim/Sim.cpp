/*
 * Parses the command line into options and runs one game on the headless backend under them.
 * RunSim fills the one shared Run, opens the replay, script and trace, and gives OnPass to the
 * message loop, which from then on steers the game. On each pass the hook first settles the frame
 * that just ran, with its trace line and screenshots, then sets the input for the next frame or
 * asks for the close. A replay is judged only after the loop has ended, and the outcome leaves
 * RunSim as an exit code.
 */
#include "Sim.h"

#include "replay/Checksum.h"
#include "replay/Replay.h"
#include "Autopilot.h"
#include "InputScript.h"
#include "Main.h"
#include "Trace.h"
#include "World.h"
#include "app/Data.h"
#include "headless/Headless.h"
#include "posix/SafeOpen.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// 16 << 20 is 16,777,216 bytes; the "16 MiB" in RunSim's error text has to change with it.
constexpr size_t MaxInputBytes = 16u << 20;

// Succeeds only if strtol reads the text to its end, so "12x" and "" fail; min and max are both
// allowed values. errno is cleared first because strtol sets it on overflow but does not reset it
// on success. On failure out keeps its old value.
bool ParseNumber(const char* text, long min, long max, long& out)
{
    char* end = nullptr;
    errno = 0;
    const long v = strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || v < min || v > max) return false;
    out = v;
    return true;
}

// Makes a path independent of a later chdir: with base "/work", "s.png" becomes "/work/s.png",
// while absolute and empty paths come back unchanged.
std::string Absolute(const std::string& path, const std::string& base)
{
    if (path.empty() || path[0] == '/') return path;
    return base + "/" + path;
}

// The state of one run, kept global because the pass hook takes no arguments. RunSim replaces it
// whole at its start. options is borrowed, so what it points at must outlive the message loop.
struct Run {
    const SimOptions* options = nullptr;
    InputScript script;
    FILE* trace = nullptr;
    std::string line;
    long frame = 0;           // frames run so far
    // -1 until the first pass, which then only records the count and reports no finished frame.
    int64_t readsSeen = -1;   // input reads at the last pass
    // Set when a screenshot cannot be written; the game plays on and RunSim returns 2 at the end.
    bool failed = false;
    Autopilot pilot {0};
    bool piloting = false;
    bool played = false;      // the pilot's game has begun
};
Run run;

// Builds the frame's whole JSON object in run.line, then writes it with a single fwrite. Without
// --trace it does nothing.
void WriteTrace()
{
    if (!run.trace) return;
    std::string& out = run.line;
    out.clear();
    TraceOut t(out);
    t.BeginObject(nullptr);
    t.Int("frame", run.frame);
    t.Int("scene", data.scene);
    t.Int("sceneFrame", data.sceneFrame);
    t.Int("stage", data.stage);
    t.Int("score", data.score);
    t.Int("highScore", data.highScore);
    t.Bool("paused", data.paused);
    t.Bool("gameOver", data.gameOver);
    t.Bool("missionComplete", data.missionComplete);
    t.BeginArray("sounds");
    for (int i = 0; i < HeadlessSoundCount(); i++) t.String(nullptr, HeadlessSoundName(HeadlessSounds()[i]));
    t.EndArray();
    const int music = HeadlessMusicStarted();
    // A negative id means no music started; it is written as null, so the field is there on every
    // line.
    t.String("music", music >= 0 ? HeadlessMusicName(music) : nullptr);
    t.Int("drawCount", HeadlessDrawCount());
    // The checksum is a string of 16 hex digits because many JSON readers hold numbers as doubles,
    // which cannot keep all 64 bits. With the terminator it needs 17 of the 20 bytes.
    char sum[20];
    snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(WorldChecksum()));
    t.String("checksum", sum);
    if (run.options->draws) {
        t.BeginArray("draws");
        const HeadlessDraw* d = HeadlessDraws();
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            t.BeginObject(nullptr);
            t.String("texture", HeadlessTextureName(d[i].texture));
            t.Double("x", d[i].x);
            t.Double("y", d[i].y);
            t.Double("cx", d[i].cx);
            t.Double("cy", d[i].cy);
            t.Double("angle", d[i].angle);
            t.Double("scale", d[i].scale);
            t.EndObject();
        }
        t.EndArray();
    }
    WriteTraceSections(t);
    t.EndObject();
    out += '\n';
    fwrite(out.data(), 1, out.size(), run.trace);
}

// After each frame: its trace line and screenshots.
void FrameDone()
{
    // Counting first makes frames start from 1 in the trace and in --shot: after the first frame
    // this is 1, which matches "--shot 1:a.png".
    run.frame++;
    WriteTrace();
    for (const SimOptions::Shot& s : run.options->shots)
        if (s.frame == run.frame && !HeadlessWritePng(s.file.c_str())) run.failed = true;
    // The trace line reads these records, so they are cleared only after it and the screenshots
    // are done.
    HeadlessClearRecords();
}

// Every pass of the message loop: notice the frame that just ran, then set
// up the next one.
bool OnPass()
{
    // A changed read count is the sign that a frame ran since the last pass. A pass that ran none
    // leaves it equal and is not counted, so run.frame counts frames and not passes.
    const int64_t reads = HeadlessInputReads();
    if (run.readsSeen >= 0 && reads != run.readsSeen) FrameDone();
    run.readsSeen = reads;
    const long next = run.frame + 1;
    // Returning true asks for the close. This comes before the pilot and the script, so the limit
    // binds both; with --frames 0 it holds on the first pass, and -1 turns it off.
    if (run.options->frames >= 0 && run.frame >= run.options->frames) return true;
    if (run.piloting) {
        // One whole game: done when the title is back after it.
        run.played = run.played || data.scene == 2;
        // The title is also scene 0 before the game, so it ends the run only once scene 2 has been
        // seen: in the sequence 0, 2, 0 only the last 0 stops it.
        if (run.played && data.scene == 0) return true;
        HeadlessSetInput(run.pilot.Next());
        return false;
    }
    if (run.script.CloseAt(static_cast<int>(next))) return true;
    HeadlessSetInput(run.script.InputAt(static_cast<int>(next)));
    return false;
}

// After a verifying run: its one line, and whether it agreed.
int ReportReplay(const replayFile::Replay& replay)
{
    // The checks run from a departure during play, through a game that stopped short, to a wrong
    // final score or stage. The first that applies prints the one line and returns, so later ones
    // may rely on the earlier ones having passed.
    const ReplayOutcome& o = ReplayResult();
    const replayFile::Header& h = replay.header;
    if (o.departed) {
        printf("replay departs at frame %u: %s\n", o.frame, ReplayDeparture(o).c_str());
        return 1;
    }
    if (o.endedEarly || !o.finished) {
        printf("replay departs at frame %u: the game ended there, the recording runs %u frames\n", o.frame, h.frames);
        return 1;
    }
    if (o.score != h.score || o.stage != h.stage) {
        printf("replay departs at its end, frame %u: recorded score %lld in stage %d, played score %lld in stage %d\n",
               o.frame, static_cast<long long>(h.score), h.stage, static_cast<long long>(o.score), o.stage);
        return 1;
    }
    printf("replay agrees: %u frames, final score %lld, stage %d\n", o.frame, static_cast<long long>(o.score), o.stage);
    return 0;
}

}  // namespace

// Stops at the first bad option, when out may already be partly filled. A repeated option replaces
// its earlier value, except --shot, which adds another. Conflicts between options are checked
// after the loop, so their order on the command line does not matter.
bool ParseSimOptions(int argc, char** argv, SimOptions& out, std::string& error)
{
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        // Moves i onto the value, so the loop's own i++ then steps past it. The next argument is
        // taken as it stands, even one with dashes: "--dir --draws" sets dir to "--draws".
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        long n = 0;
        if (a == "--dir") {
            const char* v = value("--dir");
            if (!v) return false;
            out.dir = v;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            if (!v) return false;
            if (!ParseNumber(v, 0, UINT_MAX, n)) {
                error = "--seed takes a number from 0 to 4294967295";
                return false;
            }
            out.seedGiven = true;
            out.seed = static_cast<unsigned>(n);
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v) return false;
            if (!ParseNumber(v, 0, LONG_MAX, n)) {
                error = "--frames takes a number from 0";
                return false;
            }
            out.frames = n;
        } else if (a == "--input") {
            const char* v = value("--input");
            if (!v) return false;
            if (!*v) {
                error = "--input needs an input script";
                return false;
            }
            out.input = v;
        } else if (a == "--trace") {
            const char* v = value("--trace");
            if (!v) return false;
            out.trace = v;
        } else if (a == "--replay") {
            const char* v = value("--replay");
            if (!v) return false;
            // An empty name would play an ordinary game with no end.
            if (!*v) {
                error = "--replay needs a replay file";
                return false;
            }
            out.replay = v;
        } else if (a == "--force") {
            out.force = true;
        } else if (a == "--practice") {
            const char* v = value("--practice");
            if (!v) return false;
            if (!ParseNumber(v, 1, 4, n)) {
                error = "--practice takes a stage from 1 to 4";
                return false;
            }
            out.practiceStage = static_cast<int>(n);
        } else if (a == "--pilot") {
            const char* v = value("--pilot");
            if (!v) return false;
            // "2:3" gives ship 2 with 3 continues and "2" gives ship 2 with none; "2:" is refused
            // because the empty count is not a number.
            const char* colon = strchr(v, ':');
            long continues = 0;
            if (!ParseNumber(std::string(v, colon ? colon : v + strlen(v)).c_str(), 1, 4, n) ||
                (colon && !ParseNumber(colon + 1, 0, 100000, continues))) {
                error = "--pilot takes a ship from 1 to 4, and :CONTINUES if it may take continue offers";
                return false;
            }
            out.pilotShip = static_cast<int>(n);
            out.pilotContinues = static_cast<int>(continues);
        } else if (a == "--draws") {
            out.draws = true;
        } else if (a == "--shot") {
            const char* v = value("--shot");
            if (!v) return false;
            // Only the first colon splits, so the file name may hold more: "60:a:b.png" is frame
            // 60 and file "a:b.png".
            const char* colon = strchr(v, ':');
            if (!colon || colon[1] == '\0' || !ParseNumber(std::string(v, colon).c_str(), 1, LONG_MAX, n)) {
                error = "--shot takes FRAME:FILE.png with FRAME from 1";
                return false;
            }
            out.shots.push_back({n, colon + 1});
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // 0 can stand for "not given" in practiceStage and pilotShip because both options accept only
    // 1 to 4.
    if (!out.replay.empty() && (!out.input.empty() || out.practiceStage || out.pilotShip)) {
        error = "--replay plays a recorded game: no --input, --practice or --pilot with it";
        return false;
    }
    if (out.pilotShip && !out.input.empty()) {
        error = "--pilot plays by itself: no --input with it";
        return false;
    }
    return true;
}

// The replay, script and trace are opened before the chdir, so their names are relative to the
// caller's folder, while the game itself runs in options.dir.
int RunSim(const SimOptions& options)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) {
        fprintf(stderr, "%s: getcwd: %s\n", options.program, strerror(errno));
        return 2;
    }
    run = Run {};
    run.options = &options;
    if (options.pilotShip) {
        // Ships count from 1 on the command line and from 0 here: --pilot 3 passes 2.
        run.pilot = Autopilot::Fair(options.pilotShip - 1, options.pilotContinues);
        run.piloting = true;
    }
    SimOptions resolved = options;

    // Declared at this level because ReplayWatch is given it before the loop and ReportReplay
    // reads its header afterwards.
    replayFile::Replay replay;
    if (!options.replay.empty()) {
        std::string error;
        const int code = ReplayOpen(options.replay.c_str(), options.force, replay, error);
        if (code != 0) {
            fprintf(stderr, "%s: %s\n", options.program, error.c_str());
            return code;
        }
    }
    if (!options.input.empty()) {
        // Read as every file of the game is: a FIFO, a device or a huge file
        // is refused, never waited on or swallowed.
        std::vector<unsigned char> bytes;
        int why = 0;
        if (!SafeReadFile(options.input.c_str(), MaxInputBytes, bytes, &why)) {
            fprintf(stderr, "vexo2-sim: cannot read input %s: %s%s\n", options.input.c_str(), SafeErrorText(why),
                    why == SafeTooLarge ? " (an input script is at most 16 MiB)" : "");
            return 2;
        }
        std::string error;
        if (!run.script.Parse(std::string(bytes.begin(), bytes.end()), error)) {
            fprintf(stderr, "vexo2-sim: %s: %s\n", options.input.c_str(), error.c_str());
            return 2;
        }
    }
    if (!options.trace.empty()) {
        run.trace = fopen(options.trace.c_str(), "w");
        if (!run.trace) {
            fprintf(stderr, "vexo2-sim: cannot write trace %s: %s\n", options.trace.c_str(), strerror(errno));
            return 2;
        }
    }
    // Screenshots are written during the loop, after the chdir, so their names are made absolute
    // now. The hook then reads this copy, which lives until RunSim returns.
    for (SimOptions::Shot& s : resolved.shots) s.file = Absolute(s.file, cwd);
    run.options = &resolved;

    if (chdir(options.dir.c_str()) != 0) {
        fprintf(stderr, "%s: cannot enter %s: %s\n", options.program, options.dir.c_str(), strerror(errno));
        if (run.trace) fclose(run.trace);
        return 2;
    }
    HeadlessReset();
    if (options.seedGiven) HeadlessSetClockStart(options.seed);
    HeadlessSetPassHook(OnPass);
    ConstructWorld();
    if (!options.replay.empty()) ReplayWatch(replay);
    if (options.practiceStage) ReplayPractice(options.practiceStage);
    int code = 0;
    if (StartUp()) {
        RunMessageLoop();
        // The frame that asked to close ran without a pass after it.
        if (HeadlessInputReads() != run.readsSeen && run.readsSeen >= 0) FrameDone();
        SaveAndEnd();
    }
    // OnPass reads run.options, which points at a local, so the hook has to be gone before this
    // function returns.
    HeadlessSetPassHook(nullptr);
    // fclose writes out what is still buffered, so a full disk may show itself only here.
    if (run.trace && fclose(run.trace) != 0) {
        fprintf(stderr, "vexo2-sim: cannot write trace %s\n", options.trace.c_str());
        code = 2;
    }
    run.trace = nullptr;
    if (run.failed) code = 2;
    // The verdict is printed only if the rest worked; a failed trace or screenshot keeps its 2.
    if (!options.replay.empty() && code == 0) code = ReportReplay(replay);
    return code;
}
