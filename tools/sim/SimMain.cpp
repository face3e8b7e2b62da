#include "Sim.h"

#include <cstdio>

int main(int argc, char** argv)
{
    SimOptions options;
    std::string error;
    if (!ParseSimOptions(argc, argv, options, error)) {
        fprintf(stderr, "vexo2-sim: %s\n", error.c_str());
        fprintf(stderr,
                "usage: vexo2-sim [--dir DIR] [--seed N] [--frames N] [--input FILE] [--trace FILE] [--draws] "
                "[--shot N:FILE.png]...\n");
        return 2;
    }
    return RunSim(options);
}
