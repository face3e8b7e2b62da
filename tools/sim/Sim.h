// vexo2-sim: the real frame loop on the headless backend, driven frame by
// frame from an input script, writing a trace and screenshots.
#pragma once

#include <string>
#include <vector>

struct SimOptions {
    std::string dir = ".";
    bool seedGiven = false;
    unsigned seed = 0;
    long frames = -1;  // -1: until the game exits
    std::string input;
    std::string trace;
    bool draws = false;
    struct Shot {
        long frame;
        std::string file;
    };
    std::vector<Shot> shots;
    std::string replay;     // verify this replay instead of running a script
    bool force = false;     // verify even a replay of another game logic
    int practiceStage = 0;  // 1..4: open on ship selection, practise that stage
    int pilotShip = 0;      // 1..4: the fair autopilot plays one whole game with that ship
    int pilotContinues = 0; // ... taking up to this many continue offers
    const char* program = "vexo2-sim";  // names us on standard error
};

// Parses argv; false with a message on a bad command line.
bool ParseSimOptions(int argc, char** argv, SimOptions& out, std::string& error);

// Runs the game; returns the exit code.
int RunSim(const SimOptions& options);
