// Replays beside DIRECTINPUT: the recorder keeps the lines the game read on
// every game frame and writes them to replays/ when the game ends; the player
// feeds a recorded game's lines back in their place and checks its
// checkpoints. Only the program's entry and the frame loop call these.
#pragma once

#include "replay/ReplayFile.h"

#include <cstdint>
#include <string>

// Reads a replay file: 0, 2 for a file that is not a sound replay, 3 for one
// recorded by another build of the game logic (unless force); error says why.
int ReplayOpen(const char* path, bool force, replayFile::Replay& out, std::string& error);
// With a fresh world (ConstructWorld): no replay watched, no game recorded.
void ReplayReset();
// Start-up, after ConstructWorld: watch this game instead of playing. The
// program opens straight on its first frame and asks to close after its last.
void ReplayWatch(const replayFile::Replay& replay);
// The replay screen: watch this game, then come back to scene `back` as it
// was, with nothing the watched game did kept (scores, marks, settings,
// log lines); a close request meanwhile ends the watching first.
void ReplayWatchFrom(const replayFile::Replay& replay, int back);
// Start-up, after ConstructWorld: practise a stage (1..4) from ship selection.
void ReplayPractice(int stage);
// True while a recorded game is being watched: no files are saved, no game
// is recorded, and the pause key is the replay's own.
bool ReplayWatching();

// The watched game so far, for the panel that shows it is a replay; false
// when none is being watched.
struct ReplayProgress {
    uint32_t played;  // frames of it run
    uint32_t total;   // frames it lasts
    bool fast;        // fast-forwarding
};
bool ReplayProgressNow(ReplayProgress& out);

// Frame loop, first thing: true when the replay set this frame's lines
// (DIRECTINPUT is then not read).
bool ReplayFeedInput();
// Frame loop: false for the frames a fast-forward leaves unpainted.
bool ReplayShowsFrame();
// Frame loop, just before a new game is set up.
void ReplayGameStarts();
// Frame loop, last thing in a frame that ran; gameFrame: the game scene ran it.
void ReplayFrameEnds(bool gameFrame);
// Message loop, between frames: writes the file of a game that just ended.
void ReplayFlush();
// Exit: a game still running ends here and is written.
void ReplayClose();
// The program's entry may hear of each whole game's replay once it is on
// disk (between frames, from ReplayFlush), with its path from the data
// folder; practices and watched games are never passed on. nullptr: none.
void ReplayOnWritten(void (*hook)(const char* path));

// How the watched game went.
struct ReplayOutcome {
    bool finished;     // every recorded frame ran and agreed
    bool departed;     // a checkpoint (or the game's end) did not agree
    uint32_t frame;    // frames run
    replayFile::Check expected, found;  // the checkpoint that did not agree
    bool endedEarly;   // the game left its scene before its recorded end
    int64_t score;
    int stage;
};
const ReplayOutcome& ReplayResult();
// What departed, e.g. "enemy fire differs (ship, enemies, items, score agree)".
std::string ReplayDeparture(const ReplayOutcome& outcome);

// The identifier of this build's game logic, and the game's version.
const char* ReplayBuildId();
const char* ReplayGameVersion();
