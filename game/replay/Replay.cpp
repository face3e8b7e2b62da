#include "replay/Replay.h"

#include "Main.h"
#include "replay/Checksum.h"
#include "replay/ReplayFolder.h"
#include "app/Data.h"
#include "app/DirectInput.h"
#include "app/DirectMusic.h"
#include "app/Random.h"
#include "platform/Platform.h"
#include "player/Jiki.h"
#include "session/Bonus.h"
#include "session/Game.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Written by the build from the game logic's files.
extern const char vexo2LogicBuild[];

#ifndef VEXO2_VERSION
#define VEXO2_VERSION "unknown"
#endif

namespace {

using namespace replayFile;

constexpr size_t KeepNewest = 50;
// A run costs two to six bytes; these hold hours of the busiest play.
constexpr size_t RunCapacity = 4u << 20;
constexpr size_t OddCapacity = 256u << 10;
constexpr size_t CheckCapacity = MaxFrames / CheckEvery;
constexpr size_t FileCapacity = HeaderSize + 32 + RunCapacity + OddCapacity + 8 * CheckCapacity;

// Filled as the game runs; static, so play never allocates.
struct Recording {
    bool active;   // a game is being recorded
    bool pending;  // a finished game waits to be written
    bool bonusSeen;    // practice: the stage's bonus began
    bool missionSeen;  // a whole game reached the mission's end
    Header header;
    unsigned char runs[RunCapacity];
    size_t runBytes;
    uint32_t runCount;
    uint32_t runHeld, runFrames, lastRunHeld;  // the run being extended
    uint32_t previousHeld;
    unsigned char odd[OddCapacity];
    size_t oddBytes;
    uint32_t oddCount, lastOddFrame;
    Check checks[CheckCapacity];
    uint32_t checkCount;
    Check last;  // the checkpoint of the frame recorded last
    unsigned char file[FileCapacity];
    size_t fileSize;
};
Recording rec;
// Set once by the program's entry; a fresh world keeps it.
void (*writtenHook)(const char* path) = nullptr;

struct Watch {
    bool on;
    Replay replay;
    size_t run;       // the run being played
    uint32_t inRun;   // frames of it already played
    size_t odd;
    uint32_t previousHeld;
    bool started;     // its first frame has run
    uint32_t skipped; // frames counted while fast-forwarding
    bool shown;       // this frame is painted
    bool fast;        // fast-forwarding
    int back;         // the scene to come back to, 0: end the program
};
Watch watch;

// What the watcher's own session had before a watching from the screen,
// given back after it: the watched game may raise the high score, mark a
// completion, change the settings and write log lines, none of them ours.
struct Kept {
    int64_t highScore;
    int letters[3];
    int marks[16];
    uint8_t difficulty;
    bool continueEnabled;
    int logFile;
    int shipType;
    RandomState random;
};
Kept kept;
ReplayOutcome outcome;

int practiceStage;  // asked for at start-up; 0 once that practice is over

uint32_t Bits(const bool* lines)
{
    uint32_t b = 0;
    for (int i = 0; i < in::Count; i++)
        if (lines[i]) b |= 1u << i;
    return b;
}

void Copy(char* out, size_t size, const char* text)
{
    std::memset(out, 0, size);
    std::strncpy(out, text, size - 1);
}

// Gives up on recording this game: it no longer fits.
void Abandon()
{
    rec.active = false;
    PlatReportError("vexo2: this game is too long to record; no replay of it is kept");
}

bool CloseRun()
{
    if (rec.runFrames == 0) return true;
    if (!PutVarint(rec.runs, RunCapacity, rec.runBytes, rec.runFrames) ||
        !PutVarint(rec.runs, RunCapacity, rec.runBytes, rec.runHeld ^ rec.lastRunHeld))
        return false;
    rec.runCount++;
    rec.lastRunHeld = rec.runHeld;
    rec.runFrames = 0;
    return true;
}

void Record()
{
    const uint32_t held = Bits(directInput.held);
    const uint32_t changed = Bits(directInput.changed);
    const uint32_t frame = rec.header.frames;
    if (frame >= MaxFrames) return Abandon();
    if (changed != (held ^ rec.previousHeld)) {
        if (!PutVarint(rec.odd, OddCapacity, rec.oddBytes, rec.oddCount ? frame - rec.lastOddFrame : frame) ||
            !PutVarint(rec.odd, OddCapacity, rec.oddBytes, changed))
            return Abandon();
        rec.oddCount++;
        rec.lastOddFrame = frame;
    }
    rec.previousHeld = held;
    if (rec.runFrames && held != rec.runHeld && !CloseRun()) return Abandon();
    rec.runHeld = held;
    rec.runFrames++;
    rec.header.frames = frame + 1;
    if (rec.header.frames % CheckEvery == 0) rec.checks[rec.checkCount++] = rec.last = ReplayCheckpoint();
}

// The game is over: its file is put together now, and written between frames.
void Finish()
{
    rec.active = false;
    if (rec.header.frames == 0) return;
    if (!CloseRun()) return Abandon();
    rec.header.score = data.score;
    rec.header.stage = static_cast<uint8_t>(data.stage >= 1 && data.stage <= 4 ? data.stage : 1);
    // The game's own last frame is checked too, whatever its length.
    const Check end = rec.header.frames % CheckEvery == 0 ? rec.last : ReplayCheckpoint();
    const Body body {rec.runs, rec.runBytes, rec.runCount, rec.odd, rec.oddBytes, rec.oddCount, rec.checks, rec.checkCount, end};
    rec.fileSize = Encode(rec.header, body, rec.file, sizeof rec.file);
    rec.pending = rec.fileSize > 0;
}

void FastForward(bool on)
{
    if (on == watch.fast) return;
    watch.fast = on;
    PlatSetFastForward(on);
}

// The watching is over: the program ends, or the screen it came from is back
// with the watcher's own session as it was.
void StopWatching()
{
    FastForward(false);
    if (!watch.back) {
        SendCloseMessage();
        return;
    }
    data.highScore = kept.highScore;
    for (int i = 0; i < 3; i++) data.highScoreLetters[i] = kept.letters[i];
    for (int i = 0; i < 16; i++) data.completeList[i] = kept.marks[i];
    data.difficulty = kept.difficulty;
    data.continueEnabled = kept.continueEnabled;
    data.logFile = kept.logFile;
    jiki.shipType = kept.shipType;
    randomState = kept.random;
    data.paused = data.gameOver = data.missionComplete = data.newRecord = false;
    game.sessionStarted = false;
    game.practiceStage = 0;
    directShow.StopAll();
    data.scene = watch.back;
    data.sceneFrame = 0;
    watch.on = false;
    // Keys held now are not fresh presses on the screen that comes back.
    directInput.GetCondition();
    for (bool& c : directInput.changed) c = false;
}

}  // namespace

int ReplayOpen(const char* path, bool force, Replay& out, std::string& error)
{
    // Far beyond any real game (a busy 18 hours is a few megabytes).
    constexpr size_t Limit = 64u << 20;
    const std::string name = path;
    // Not blocking: a pipe or a device in its place must not hang us.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read replay " + name + ": " + strerror(errno);
        return 2;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = name + ": not a regular file";
        return 2;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    ssize_t n = 0;
    while (bytes.size() <= Limit && ((n = read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    const int readError = n < 0 ? errno : 0;
    close(fd);
    if (readError) {
        error = "cannot read replay " + name + ": " + strerror(readError);
        return 2;
    }
    if (bytes.size() > Limit) {
        error = name + ": too large to be a replay";
        return 2;
    }
    if (!Decode(bytes.data(), bytes.size(), out, error)) {
        error = name + ": " + error;
        return 2;
    }
    if (std::strcmp(out.header.build, vexo2LogicBuild) != 0 && !force) {
        error = name + " was recorded by another build of the game logic (version " + out.header.version +
                ", build " + out.header.build + "); this is version " + VEXO2_VERSION + ", build " +
                vexo2LogicBuild + ". --force plays it anyway";
        return 3;
    }
    return 0;
}

void ReplayReset()
{
    watch = Watch {};
    outcome = ReplayOutcome {};
    rec.active = rec.pending = false;
    practiceStage = 0;
}

void ReplayWatch(const Replay& replay)
{
    watch = Watch {};
    watch.on = true;
    watch.replay = replay;
    outcome = ReplayOutcome {};
    rec.active = rec.pending = false;
    data.scene = 2;
    data.sceneFrame = 0;
    game.sessionStarted = false;
    game.practiceStage = replay.header.practiceStage;
}

void ReplayWatchFrom(const Replay& replay, int back)
{
    kept.highScore = data.highScore;
    for (int i = 0; i < 3; i++) kept.letters[i] = data.highScoreLetters[i];
    for (int i = 0; i < 16; i++) kept.marks[i] = data.completeList[i];
    kept.difficulty = data.difficulty;
    kept.continueEnabled = data.continueEnabled;
    kept.logFile = data.logFile;
    kept.shipType = jiki.shipType;
    kept.random = randomState;
    ReplayWatch(replay);
    watch.back = back;
    directShow.StopAll();
    // The log keeps the watcher's own session only.
    data.logFile = -1;
}

bool ReplayProgressNow(ReplayProgress& out)
{
    if (!watch.on) return false;
    out.played = outcome.frame;
    out.total = watch.replay.header.frames;
    out.fast = watch.fast;
    return true;
}

void ReplayPractice(int stage)
{
    practiceStage = stage;
    game.practiceStage = stage;
    data.scene = 1;
    data.sceneFrame = 0;
}

bool ReplayWatching() { return watch.on; }

bool ReplayShowsFrame() { return !watch.on || watch.shown; }

bool ReplayFeedInput()
{
    if (!watch.on) return false;
    // Four frames to each one painted while fast-forwarding. The watcher's
    // own keys are read on painted frames only: Escape ends the watching.
    FastForward(PlatFastForwardHeld());
    watch.shown = !watch.fast || ++watch.skipped % 4 == 0;
    if (watch.shown) {
        PlatInput raw {};
        PlatReadInput(&raw);
        if (raw.keys[PK_Escape]) {
            StopWatching();
            // Back on a screen: these lines are the player's own.
            if (!watch.on) return true;
        }
    }
    const std::vector<Run>& runs = watch.replay.runs;
    if (watch.run >= runs.size()) {
        // Past the end (the close is on its way): nothing held.
        for (int i = 0; i < in::Count; i++) directInput.held[i] = directInput.changed[i] = false;
        return true;
    }
    const uint32_t frame = outcome.frame;
    const uint32_t held = runs[watch.run].held;
    uint32_t changed = held ^ watch.previousHeld;
    const std::vector<Odd>& odd = watch.replay.odd;
    if (watch.odd < odd.size() && odd[watch.odd].frame == frame) changed = odd[watch.odd++].changed;
    for (int i = 0; i < in::Count; i++) {
        directInput.held[i] = held >> i & 1;
        directInput.changed[i] = changed >> i & 1;
    }
    watch.previousHeld = held;
    if (++watch.inRun == runs[watch.run].frames) {
        watch.run++;
        watch.inRun = 0;
    }
    return true;
}

void ReplayGameStarts()
{
    if (watch.on) {
        const Header& h = watch.replay.header;
        data.difficulty = h.difficulty;
        data.continueEnabled = h.continueEnabled;
        jiki.shipType = h.ship;
        randomState = h.random;
        watch.started = true;
        return;
    }
    // A game left unfinished (the title can't be reached mid-game, but a
    // test may start afresh) is written as it stands.
    if (rec.active) Finish();
    rec.active = true;
    rec.bonusSeen = rec.missionSeen = false;
    Header& h = rec.header;
    h = Header {};
    Copy(h.version, sizeof h.version, VEXO2_VERSION);
    Copy(h.build, sizeof h.build, vexo2LogicBuild);
    h.date = static_cast<int64_t>(time(nullptr));
    h.ship = static_cast<uint8_t>(jiki.shipType >= 0 && jiki.shipType <= 3 ? jiki.shipType : 0);
    h.difficulty = data.difficulty ? 1 : 0;
    h.continueEnabled = data.continueEnabled ? 1 : 0;
    h.practiceStage = static_cast<uint8_t>(game.practiceStage);
    h.random = randomState;
    h.stage = 1;
    rec.runBytes = rec.oddBytes = 0;
    rec.runCount = rec.oddCount = rec.lastOddFrame = rec.checkCount = 0;
    rec.runHeld = rec.runFrames = rec.lastRunHeld = rec.previousHeld = 0;
}

void ReplayFrameEnds(bool gameFrame)
{
    if (watch.on) {
        if (!gameFrame || !watch.started) return;
        const Replay& r = watch.replay;
        const uint32_t frame = ++outcome.frame;
        outcome.score = data.score;
        outcome.stage = data.stage;
        const Check* want[2] = {};
        if (frame % CheckEvery == 0 && frame / CheckEvery <= r.checks.size()) want[0] = &r.checks[frame / CheckEvery - 1];
        if (frame == r.header.frames) want[1] = &r.end;
        if (want[0] || want[1]) {
            const Check got = ReplayCheckpoint();
            for (const Check* w : want) {
                if (!w || *w == got) continue;
                outcome.departed = true;
                outcome.expected = *w;
                outcome.found = got;
                StopWatching();
                return;
            }
        }
        if (frame >= r.header.frames) {
            outcome.finished = true;
            StopWatching();
        } else if (data.scene != 2) {
            outcome.endedEarly = true;
            StopWatching();
        }
        return;
    }
    if (rec.active && gameFrame) Record();
    if (rec.active && gameFrame) {
        rec.bonusSeen = rec.bonusSeen || bonus.active;
        rec.missionSeen = rec.missionSeen || data.missionComplete;
        if (data.scene != 2) {
            // A practice clears when its bonus runs out (an Escape leaves it running).
            rec.header.cleared = game.practiceStage ? rec.bonusSeen && !bonus.active : rec.missionSeen;
            Finish();
        }
    }
    // Practice is over once the title is back, whichever way it came.
    if (practiceStage && data.scene == 0) practiceStage = game.practiceStage = 0;
    // Its ship selection sounds as it does after the title (track 0), which never ran.
    constexpr int TitleTrack = 0;
    if (practiceStage && data.scene == 1 && !directShow.PlayOrNot(TitleTrack)) directShow.Play(TitleTrack);
}

void ReplayFlush()
{
    if (!rec.pending) return;
    rec.pending = false;
    const int folder = replayFolder::Open();
    if (folder < 0) return;
    const std::string name = FileName(rec.header);
    const std::string ext = Extension;
    std::string written;
    if (replayFolder::WriteNew(folder, name.substr(0, name.size() - ext.size()), ext, rec.file, rec.fileSize, written)) {
        replayFolder::Prune(folder, KeepNewest);
        if (writtenHook && rec.header.practiceStage == 0) writtenHook(("replays/" + written).c_str());
    }
    close(folder);
}

void ReplayOnWritten(void (*hook)(const char* path)) { writtenHook = hook; }

void ReplayClose()
{
    // Closed while watching from the screen: the watcher's session is saved.
    if (watch.on && watch.back) StopWatching();
    if (watch.on) return;
    if (rec.active) Finish();
    ReplayFlush();
}

const ReplayOutcome& ReplayResult() { return outcome; }

std::string ReplayDeparture(const ReplayOutcome& o)
{
    // "enemies differ", "enemy fire differs"
    constexpr bool Plural[PartCount] = {false, true, false, true, false};
    std::string lists[2];
    int counts[2] = {}, last[2] = {};
    for (int i = 0; i < PartCount; i++) {
        const int same = o.expected.parts[i] == o.found.parts[i];
        if (counts[same]++) lists[same] += ", ";
        lists[same] += PartNames[i];
        last[same] = i;
    }
    const auto verb = [&](int same, const char* one, const char* many) {
        return counts[same] == 1 && !Plural[last[same]] ? one : many;
    };
    if (counts[0] == 0) return "the game's state differs";
    std::string text = lists[0] + verb(0, " differs", " differ");
    if (counts[1]) text += " (" + lists[1] + verb(1, " agrees)", " agree)");
    return text;
}

const char* ReplayBuildId() { return vexo2LogicBuild; }
const char* ReplayGameVersion() { return VEXO2_VERSION; }
