/*
 * Turns the command line into an Options struct and writes the usage, help and version texts.
 * ParseOptions splits each argument, looks its name up in optionRows and hands the value to that
 * row's apply function, which checks and stores it. Once all arguments are read it tests the
 * combinations, so the order in which options are given makes no difference to those rules. The
 * usage line and the option list are built from the same table. Errors come back as text with
 * false, and nothing is printed here.
 */
#include "Options.h"

#include <cstring>

#ifndef VEXO2_VERSION
#define VEXO2_VERSION "unknown"
#endif

namespace {

// The comma makes the function return true after the assignment. Parsing goes on after --help or
// --version, so a later fault is still reported, and the last of the two given wins.
bool SetHelp(Options& o, const char*, std::string&) { return o.action = Options::Help, true; }
bool SetVersion(Options& o, const char*, std::string&) { return o.action = Options::Version, true; }
// screenChosen records that a choice was made, because windowed alone cannot tell --fullscreen
// from no option at all. With both options given, the later one wins.
bool SetWindowed(Options& o, const char*, std::string&) { return o.windowed = o.screenChosen = true, true; }
bool SetFullscreen(Options& o, const char*, std::string&)
{
    o.windowed = false;
    return o.screenChosen = true, true;
}

bool SetDataDir(Options& o, const char* value, std::string& error)
{
    // Catches --data-dir= and an empty argument. An empty dataDir means not given, so it cannot be
    // stored as a choice.
    if (!*value) {
        error = "--data-dir needs a folder";
        return false;
    }
    o.dataDir = value;
    return true;
}

bool SetReplay(Options& o, const char* value, std::string& error)
{
    if (!*value) {
        error = "--replay needs a replay file";
        return false;
    }
    o.replay = value;
    return true;
}

bool SetVerify(Options& o, const char* value, std::string& error)
{
    if (!*value) {
        error = "--verify needs a replay file";
        return false;
    }
    o.verify = value;
    return true;
}

bool SetForce(Options& o, const char*, std::string&) { return o.force = true, true; }

bool SetPractice(Options& o, const char* value, std::string& error)
{
    // One character between 1 and 4 is asked for, so 12, 5 and an empty value are refused.
    if (std::strlen(value) != 1 || value[0] < '1' || value[0] > '4') {
        error = "--practice takes a stage from 1 to 4";
        return false;
    }
    // The digit's distance from '0' is the number: '3' gives 3. The result is never 0, which
    // ParseOptions relies on as the mark for no practice.
    o.practiceStage = value[0] - '0';
    return true;
}

bool SetSubmit(Options& o, const char* value, std::string& error)
{
    if (!*value) return error = "--submit needs a replay file", false;
    o.submit = value;
    return true;
}

bool SetServer(Options& o, const char* value, std::string& error)
{
    if (!*value) return error = "--server needs an address, e.g. http://scores.example:8080", false;
    o.server = value;
    return true;
}

bool SetName(Options& o, const char* value, std::string&) { return o.name = value, true; }

// Walks the table for an exact match, case included, so shortened names are not found. The pointer
// refers to the static table and stays valid; nullptr means no such option.
const OptionRow* Find(const std::string& name)
{
    for (int i = 0; i < optionRowCount; i++)
        if (name == optionRows[i].name) return &optionRows[i];
    return nullptr;
}

}  // namespace

// A row's value text does two jobs: it tells the parser to expect a value, and it is the
// placeholder printed in the usage and help. Row order is the order shown there.
const OptionRow optionRows[] = {
    {"--help", nullptr, "show this help and end", SetHelp},
    {"--version", nullptr, "show the version and end", SetVersion},
    {"--windowed", nullptr, "play in a window", SetWindowed},
    {"--fullscreen", nullptr, "play full screen (the default)", SetFullscreen},
    {"--data-dir", "DIR", "keep the high scores, settings and log in DIR (made if missing)", SetDataDir},
    {"--replay", "FILE", "watch a recorded game (Tab held: 4x, Escape: stop), then end", SetReplay},
    {"--verify", "FILE", "check a recorded game headless: 0 agrees, 1 departs, 2 bad, 3 other build", SetVerify},
    {"--force", nullptr, "with --replay or --verify: take a replay of another build of the game", SetForce},
    {"--practice", "STAGE", "practise stage 1 to 4 at full power, from ship selection", SetPractice},
    {"--submit", "FILE", "send a replay to a score server: exit as --verify, 4 unreachable", SetSubmit},
    {"--server", "URL", "with --submit: the score server, e.g. http://scores.example:8080", SetServer},
    {"--name", "NAME", "with --submit: your name there, 1 to 3 letters A to Z or blanks", SetName},
};
const int optionRowCount = sizeof optionRows / sizeof optionRows[0];

bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error)
{
    out = Options{};
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        const char* value = nullptr;
        std::string joined;
        const size_t eq = name.find('=');
        // Splits at the first '=' only: --data-dir=a=b gives the name --data-dir and the value
        // a=b. value points into joined, which lives until the end of this pass, long enough
        // because the setters copy the text.
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
            joined = name.substr(eq + 1);
            name.resize(eq);
            value = joined.c_str();
        }
        const OptionRow* row = Find(name);
        if (!row) {
            error = "unknown option '" + std::string(argv[i]) + "'";
            return false;
        }
        // Tests the pointer, not the text, so --force= is refused too although its value is empty.
        if (!row->value && value) {
            error = name + " takes no value";
            return false;
        }
        if (row->value && !value) {
            if (i + 1 >= argc) {
                error = name + " needs " + row->value;
                return false;
            }
            // Moves the index on so the value is not read as an option next. It is taken whatever
            // it looks like: --data-dir --force stores --force as the folder.
            value = argv[++i];
        }
        if (!row->apply(out, value ? value : "", error)) return false;
    }
    // A non-empty text or a nonzero stage counts as given. The rules run in order and the first
    // broken one supplies the message.
    if (!out.replay.empty() && out.practiceStage) {
        error = "--replay and --practice do not go together";
        return false;
    }
    if (!out.submit.empty() && (!out.replay.empty() || out.practiceStage || !out.verify.empty())) {
        error = "--submit sends a replay on its own: no --replay, --verify or --practice with it";
        return false;
    }
    if (!out.submit.empty() && out.server.empty()) {
        error = "--submit needs --server URL";
        return false;
    }
    if (out.submit.empty() && (!out.server.empty() || !out.name.empty())) {
        error = "--server and --name go with --submit";
        return false;
    }
    if (!out.verify.empty() && (!out.replay.empty() || out.practiceStage)) {
        error = "--verify checks a replay on its own: no --replay or --practice with it";
        return false;
    }
    return true;
}

std::string OptionsUsage()
{
    std::string s = "usage: vexo2";
    for (int i = 0; i < optionRowCount; i++) {
        s += std::string(" [") + optionRows[i].name;
        if (optionRows[i].value) s += std::string(" ") + optionRows[i].value;
        s += "]";
    }
    return s + "\n";
}

std::string OptionsHelp()
{
    std::string s = OptionsUsage();
    s += "VEXO2, a vertical shoot-'em-up.\n\nOptions:\n";
    for (int i = 0; i < optionRowCount; i++) {
        std::string left = std::string("  ") + optionRows[i].name;
        if (optionRows[i].value) left += std::string(" ") + optionRows[i].value;
        // Pads the label so the help texts start in one column. The longest now, --practice STAGE,
        // takes 18 characters with its indent; one of 20 or more would run straight into its help
        // text.
        if (left.size() < 20) left.resize(20, ' ');
        s += left + optionRows[i].help + "\n";
    }
    // This part is fixed text, not built from a table, so it has to be changed by hand along with
    // the controls, files or replay behaviour it describes.
    s += "\nControls (keyboard / game controller):\n"
         "  cursor keys / left stick or d-pad   move\n"
         "  Z / A                               fire (hold), choose\n"
         "  X / B                               slow movement\n"
         "  C / LB or RB                        bomb\n"
         "  Space / Start                       pause\n"
         "  Escape / Back                       back, quit\n"
         "  Alt+Enter or F11                    switch between full screen and a window\n"
         "  F2 / X (on the title)               the replays, and practice of a stage\n"
         "  Tab (watching a replay)             fast-forward four times\n"
         "  F1 / Y on the title or configuration: the options screen, with keys and\n"
         "  buttons of your own for each line, music and effects levels 0-10, start\n"
         "  full screen or windowed, sharp or smooth scaling, the meter, reduced\n"
         "  flashes, focus loss pausing full screen; saved to Options.ini\n"
         "  Other joysticks: buttons 0, 1, 4 or 5, 2 and 3 in the rows above; stick\n"
         "  and first hat move. Pads go by their layout: SDL's list, the variable\n"
         "  SDL_GAMECONTROLLERCONFIG, and gamecontrollerdb.txt in the data folder.\n"
         "\nFiles:\n"
         "  Started in a folder that holds Bitmap/, the game plays from that folder:\n"
         "  pictures from Bitmap/, sounds from Sound/, and HighScore.dat,\n"
         "  HighScoreLetters.dat, CompleteList.dat, Config.ini and AppLog.log there,\n"
         "  and Options.ini, plain INI ([keyboard] fire = Z, J; [controller] fire = a;\n"
         "  [sound] music = 7; [display] scaling = sharp; [comfort] flashes = reduced).\n"
         "  Otherwise the pictures and sounds come from the installed share/vexo2\n"
         "  (beside the program in a build tree) and the five files live in\n"
         "  $XDG_DATA_HOME/vexo2 (~/.local/share/vexo2); a picture or sound of the\n"
         "  same name in its Bitmap/ or Sound/ replaces the installed one.\n"
         "\nReplays:\n"
         "  Every game is recorded to replays/ beside the saved files when it ends;\n"
         "  F2 on the title (a controller's X) lists them: Z watches one, its top row\n"
         "  practises a stage.\n"
         "  the newest 50 are kept, and the best of each ship and difficulty.\n"
         "  vexo2 --replay FILE watches one (full screen, or in a window as\n"
         "  --windowed says); vexo2 --verify FILE checks one\n"
         "  headless, as fast as the machine allows. Watching saves, records and\n"
         "  logs nothing. Practice games keep no high score or mark, and are\n"
         "  recorded as practice.\n"
         "  vexo2 --submit FILE --server URL sends one to a score server, which plays\n"
         "  it again before it ranks; with [scores] server = URL and name = ABC in\n"
         "  Options.ini each finished whole game is sent there in the background,\n"
         "  and Scores.log beside it says how it went.\n";
    return s;
}

std::string OptionsVersion() { return std::string("vexo2 ") + VEXO2_VERSION + "\n"; }
