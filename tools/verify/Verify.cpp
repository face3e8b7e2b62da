/*
 * Checks a replay by running the simulator in a scratch folder made for the one call, then removes
 * the folder and passes on the simulator's exit code.
 */
#include "Verify.h"

#include "Sim.h"
#include "app/Data.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

// The scratch folder holds nothing of the player's: a check never depends
// on their saved files, and leaves nothing behind.
void RemoveScratch(const std::string& dir)
{
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") unlink((dir + "/" + name).c_str());
        }
        closedir(d);
    }
    // rmdir succeeds only on an empty folder, so this follows the unlinking.
    rmdir(dir.c_str());
}

}  // namespace

int Vexo2VerifyReplay(const char* file, int force)
{
    const char* tmp = getenv("TMPDIR");
    // A relative TMPDIR is ignored in favour of /tmp. mkdtemp overwrites the six X's in place, so
    // scratch then holds the real name.
    std::string scratch = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/vexo2-verify-XXXXXX";
    if (!mkdtemp(scratch.data())) {
        fprintf(stderr, "vexo2: cannot make a scratch folder for the check (%s)\n", strerror(errno));
        return 2;
    }
    SimOptions options;
    options.dir = scratch;
    // This may stay relative, since RunSim opens the replay before it enters dir.
    options.replay = file;
    options.force = force != 0;
    options.program = "vexo2";
    DataKeepNoLog(true);
    const int code = RunSim(options);
    RemoveScratch(scratch);
    return code;
}
