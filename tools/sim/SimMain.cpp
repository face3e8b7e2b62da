/*
 * Turns the command line into options and hands them to RunSim, whose result becomes the exit
 * code.
 */
#include "Sim.h"

#include <cstdio>

int main(int argc, char** argv)
{
    SimOptions options;
    std::string error;
    // The specific error comes before the usage text, both on standard error, apart from the
    // replay verdict on standard output. The 2 matches what RunSim returns when its own setup
    // fails.
    if (!ParseSimOptions(argc, argv, options, error)) {
        fprintf(stderr, "vexo2-sim: %s\n", error.c_str());
        fprintf(stderr,
                "usage: vexo2-sim [--dir DIR] [--seed N] [--frames N] [--input FILE] [--trace FILE] [--draws] "
                "[--shot N:FILE.png]... [--practice STAGE] [--pilot SHIP[:CONTINUES]]\n"
                "       vexo2-sim --replay FILE [--force] [--dir DIR] [--trace FILE]\n"
                "  --replay FILE    play a recorded game headless and check every checkpoint:\n"
                "                   0 it agrees, 1 it departs (the frame is named), 2 a bad file,\n"
                "                   3 recorded by another build of the game logic (--force plays it)\n"
                "  --practice STAGE open on ship selection and practise stage 1 to 4 at full power\n"
                "  --pilot SHIP     a fair autopilot plays one whole game with ship 1 to 4 (recorded to\n"
                "                   replays/), taking up to CONTINUES continue offers\n");
        return 2;
    }
    return RunSim(options);
}
