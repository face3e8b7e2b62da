// Runs vexo2-sim as a separate process, as a player's tools would.
#pragma once

#include <string>

struct SimResult {
    int exitCode = -1;
    std::string err;
};

// Runs vexo2-sim with the given arguments in directory dir (the game's --dir
// is dir too unless the arguments say otherwise); stdin is closed.
SimResult RunSimProcess(const std::string& dir, const std::string& args);

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& content);

// A fresh temporary directory, removed by its destructor.
struct TempDir {
    TempDir();
    ~TempDir();
    std::string path;
};
