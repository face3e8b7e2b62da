/*
 * Runs the simulator through the shell and reports its exit code and error output, with helpers
 * for whole files and a self-deleting temporary directory.
 */
#include "SimRun.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

SimResult RunSimProcess(const std::string& dir, const std::string& args)
{
    SimResult r;
    const std::string errFile = dir + "/.sim-stderr";
    const std::string cmd = "cd '" + dir + "' && '" VEXO2_SIM "' --dir . " + args + " </dev/null 2>'" + errFile + "'";
    const int status = system(cmd.c_str());
    // system() reports the shell's status: when cd fails, && skips the simulator and the shell's
    // own failure code comes back.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadWholeFile(errFile);
    std::remove(errFile.c_str());
    return r;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteWholeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

TempDir::TempDir()
{
    char pattern[] = "/tmp/vexo2-sim-XXXXXX";
    // mkdtemp fills in the X's in place, so pattern is a writable array.
    if (mkdtemp(pattern)) path = pattern;
}

TempDir::~TempDir()
{
    if (!path.empty()) {
        const std::string cmd = "rm -rf '" + path + "'";
        (void)system(cmd.c_str());
    }
}
