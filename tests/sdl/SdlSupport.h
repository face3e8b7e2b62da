// Shared pieces of the SDL backend's tests: a private X server, fixture
// bitmaps and waves, a scratch directory to run in, and child processes.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// An Xvfb of our own on a display number it picks itself (-displayfd), so
// the tests need nothing from the machine but the Xvfb program.
class Xvfb {
public:
    // False (and a reason) when Xvfb can't be started.
    bool Start(int width, int height, std::string& why);
    ~Xvfb();
    const std::string& display() const { return display_; }  // ":N"

private:
    int pid_ = -1;
    std::string display_;
};

// A fresh directory under /tmp, made current for the test's life.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& path() const { return path_; }
    std::string Read(const std::string& name) const;
    void Write(const std::string& name, const std::string& content) const;

private:
    std::string path_, previous_;
};

using PixelFn = std::function<uint32_t(int u, int v)>;  // 0xRRGGBB

// A 24-bit BMP file of w x h pixels.
bool WriteBmp(const std::string& path, int w, int h, const PixelFn& pixel);
// Distinct colours per block of `block` x `block` texels, never black.
uint32_t BlockColour(int u, int v, int block);

// A 16-bit mono 44.1 kHz WAV (the game's rate) whose samples are given by index.
bool WriteWav(const std::string& path, int samples, const std::function<int16_t(int)>& sample);

// The same as an MP3 (through libmp3lame, loaded at run time). False with
// a reason when the encoder is not on the machine.
bool WriteMp3(const std::string& path, int samples, const std::function<int16_t(int)>& sample, std::string& why);

// Runs a shell command, returning its exit status (-1 when it could not run).
int Shell(const std::string& command);

// True when `program` is found on PATH.
bool OnPath(const char* program);

// True when this user may start a program in network and user namespaces of
// its own (unshare -rn), which keeps a game's single-instance lock private.
bool CanUnshare();

// Changes to a child's environment, in order: a value to set, or nullopt to unset.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Starts argv (argv[0] looked up on PATH) in a child with `env` applied, its
// standard error into errFile (made before any change of directory) and, when
// runIn is given, in that directory. The child's pid, or -1.
pid_t Spawn(const std::vector<std::string>& argv, const EnvChanges& env, const std::string& errFile,
            const std::string& runIn = "");

// Sends `sig` and reaps the child, killing it after 3 s; pid becomes -1.
void Stop(pid_t& pid, int sig = SIGTERM);
