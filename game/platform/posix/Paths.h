// Where the game's files live. The game names its files as it always has
// ("HighScore.dat", "Bitmap/Title.bmp"); this decides once, at start-up,
// where those names point:
//   in place   the current folder holds Bitmap/: everything there;
//   installed  pictures and sounds from the install's share folder found
//              beside the program, the saved files and the log in the
//              player's own folder ($XDG_DATA_HOME/vexo2), whose Bitmap/
//              and Sound/ may hold replacements.
// --data-dir moves the saved files and the log in either mode.
#pragma once

#include <string>

struct PathsInput {
    std::string cwd;          // absolute
    std::string programDir;   // absolute folder of the running program
    std::string shareFromBin; // the install's share folder relative to programDir ("../share/vexo2")
    const char* xdgDataHome;  // the environment's, or nullptr
    const char* home;         // the environment's, or nullptr
    std::string dataDir;      // --data-dir, "" when not given
};

struct PathsLayout {
    bool inPlace = false;
    std::string assetRoot;  // holds Bitmap/ (and Sound/)
    std::string dataDir;    // the five files; made if missing
};

// Picks the layout from what is on disk; makes nothing. False with the
// player's one line in error when no asset folder is anywhere.
bool PathsDecide(const PathsInput& in, PathsLayout& out, std::string& error);

// The start-up of the real program: decides from the machine, makes the data
// folder (0700, like every folder it has to make) and moves into it. False
// with the player's one line in error; nothing is opened before it.
bool PathsSetUp(const char* dataDir, std::string& error);

// The data folder, absolute, once set up ("" before): replays go there too.
const char* PathsDataDir();

// The file to open for an asset the game names "Bitmap/Title.bmp": the
// player's own copy in the data folder when there is one, else the
// install's. The name itself when nothing was set up or nothing moved.
std::string PathsAsset(const char* name);

// The per-user data folder ($XDG_DATA_HOME/vexo2, else ~/.local/share/vexo2)
// in either mode, made (0700) if missing: the fallback home of the player's
// single-instance lock. "" when the player has no home folder.
std::string PathsPlayerFolder();
