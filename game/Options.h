// The program's command line, read once at start and handed down as one
// plain struct: nothing else in the game reads argv.
#pragma once

#include <string>

struct Options {
    enum Action { Play, Help, Version };
    Action action = Play;
    bool windowed = false;   // --windowed; --fullscreen (the default) clears it
    bool screenChosen = false;  // either was given: it wins over Options.ini's start
    std::string dataDir;     // --data-dir: where the saved files go, "" for the usual place
    std::string replay;      // --replay: watch this recorded game, then end
    std::string verify;      // --verify: check this recorded game headless, then end
    bool force = false;      // --force: watch or check a replay of another game logic too
    int practiceStage = 0;   // --practice: 1..4, from ship selection at full power
    std::string submit;      // --submit: send this replay to a score server, then end
    std::string server;      // --server: the score server's address, http://HOST:PORT
    std::string name;        // --name: the name it goes by there, 1 to 3 letters or blanks
};

// One row per option: the table drives parsing, --help and the usage line,
// so a new option is one row (and a field above).
struct OptionRow {
    const char* name;   // "--data-dir"
    const char* value;  // "DIR" when it takes one, nullptr for a switch
    const char* help;   // one line for --help
    // Stores the option; false with error set when the value will not do.
    bool (*apply)(Options& out, const char* value, std::string& error);
};

extern const OptionRow optionRows[];
extern const int optionRowCount;

// Reads argv[1..] into out. False with error naming the fault (an unknown
// option, a missing value); out is then not to be used. "--name=value"
// reads as "--name value".
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);

// "usage: vexo2 [--help] ..." with a line break.
std::string OptionsUsage();
// The whole --help text: usage, options, controls, where the files live.
std::string OptionsHelp();
// "vexo2 1.0" with a line break.
std::string OptionsVersion();
