/*
 * Gives the tests their surroundings: an X server, a temporary working directory, generated image
 * and sound files, and child processes. Child processes come either from fork and exec, where the
 * caller keeps a pid and must have it reaped, or through the shell, where only an exit status
 * returns. Failures come back as return values, a reason string or an empty path, so each test
 * decides whether to fail or skip.
 */
#include "SdlSupport.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// The child inherits the pipe's write end and gets its descriptor number as the -displayfd
// argument; the parent reads the display number from the other end.
bool Xvfb::Start(int width, int height, std::string& why)
{
    int fds[2];
    if (pipe(fds) != 0) {
        why = "pipe failed";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // _exit skips the exit handlers and stdio buffers copied from the test process, which
        // would otherwise run or be flushed twice.
        _exit(127);
    }
    // With the parent's copy closed, a server that dies early gives end of file on the read below
    // instead of a full timeout.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        why = "fork failed";
        return false;
    }
    // Stored before the wait, so the destructor also ends a server that never reported its number.
    pid_ = pid;
    // The server writes its display number once it accepts connections.
    std::string number;
    // The 10 s limit applies to each wait for a byte, not to the whole number.
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
        char c;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        why = "Xvfb did not start (is it installed?)";
        return false;
    }
    display_ = ":" + number;
    return true;
}

Xvfb::~Xvfb()
{
    // A pid of -1 passed to kill would signal every process this user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
}

ScratchDir::ScratchDir()
{
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) previous_ = cwd;
    char pattern[] = "/tmp/vexo2-sdl-test-XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
    // An empty path_ is how callers learn that the directory could not be made or entered.
    if (!path_.empty() && chdir(path_.c_str()) != 0) path_.clear();
}

ScratchDir::~ScratchDir()
{
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
    }
    if (!path_.empty()) Shell("rm -rf '" + path_ + "'");
}

std::string ScratchDir::Read(const std::string& name) const
{
    std::ifstream f(path_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void ScratchDir::Write(const std::string& name, const std::string& content) const
{
    // The temporary stream closes at the end of the statement, so the content is written out
    // before a child process reads it.
    std::ofstream(path_ + "/" + name, std::ios::binary) << content;
}

bool WriteBmp(const std::string& path, int w, int h, const PixelFn& pixel)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
    if (!s) return false;
    for (int v = 0; v < h; v++) {
        // Rows are stepped by pitch, since SDL may pad them: 5 pixels take 15 bytes but a 16-byte
        // row.
        uint8_t* row = static_cast<uint8_t*>(s->pixels) + v * s->pitch;
        for (int u = 0; u < w; u++) {
            const uint32_t c = pixel(u, v);
            row[3 * u + 0] = static_cast<uint8_t>(c);        // B
            row[3 * u + 1] = static_cast<uint8_t>(c >> 8);   // G
            row[3 * u + 2] = static_cast<uint8_t>(c >> 16);  // R
        }
    }
    const bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Red and green run from 40 to 227 and repeat every 12 blocks; blue, from 90 to 239, tells the
// repeats apart. Blocks 0 and 12 of the top row both have red 40, but blue 90 and 174.
uint32_t BlockColour(int u, int v, int block)
{
    const int bu = u / block, bv = v / block;
    const uint32_t r = 40 + 17 * static_cast<uint32_t>(bu % 12);
    const uint32_t g = 40 + 17 * static_cast<uint32_t>(bv % 12);
    const uint32_t b = 90 + static_cast<uint32_t>((bu * 7 + bv * 13) % 150);
    return r << 16 | g << 8 | b;
}

bool WriteWav(const std::string& path, int samples, const std::function<int16_t(int)>& sample)
{
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(samples) * 2;
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36: 13230
    // samples make 26460 data bytes and a size of 26496. Integers go out in the host's byte order,
    // which must be little-endian for WAV.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(44100);
    u32(88200);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (int i = 0; i < samples; i++) {
        const int16_t s = sample(i);
        f.write(reinterpret_cast<const char*>(&s), 2);
    }
    return static_cast<bool>(f);
}

bool WriteMp3(const std::string& path, int samples, const std::function<int16_t(int)>& sample, std::string& why)
{
    void* lib = dlopen("libmp3lame.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        why = "no libmp3lame.so.0 to encode MP3 fixtures";
        return false;
    }
    using Init = void* (*)();
    using SetInt = int (*)(void*, int);
    using Params = int (*)(void*);
    using Encode = int (*)(void*, const short*, const short*, int, unsigned char*, int);
    using Flush = int (*)(void*, unsigned char*, int);
    using Close = int (*)(void*);
    const auto init = reinterpret_cast<Init>(dlsym(lib, "lame_init"));
    const auto rate = reinterpret_cast<SetInt>(dlsym(lib, "lame_set_in_samplerate"));
    const auto outRate = reinterpret_cast<SetInt>(dlsym(lib, "lame_set_out_samplerate"));
    const auto channels = reinterpret_cast<SetInt>(dlsym(lib, "lame_set_num_channels"));
    const auto mode = reinterpret_cast<SetInt>(dlsym(lib, "lame_set_mode"));
    const auto params = reinterpret_cast<Params>(dlsym(lib, "lame_init_params"));
    const auto encode = reinterpret_cast<Encode>(dlsym(lib, "lame_encode_buffer"));
    const auto flush = reinterpret_cast<Flush>(dlsym(lib, "lame_encode_flush"));
    const auto close = reinterpret_cast<Close>(dlsym(lib, "lame_close"));
    if (!init || !rate || !outRate || !channels || !mode || !params || !encode || !flush || !close) {
        why = "libmp3lame lacks its encoding calls";
        dlclose(lib);
        return false;
    }
    void* lame = init();
    rate(lame, 44100);
    outRate(lame, 44100);
    channels(lame, 1);
    mode(lame, 3);  // mono
    params(lame);
    std::vector<short> pcm(static_cast<size_t>(samples));
    for (int i = 0; i < samples; i++) pcm[static_cast<size_t>(i)] = sample(i);
    // Room for the encoder's worst case plus the flush: 13230 samples give 16537 + 7200 + 16384 =
    // 40121 bytes.
    std::vector<unsigned char> out(static_cast<size_t>(samples) * 5 / 4 + 7200 + 16384);
    int n = encode(lame, pcm.data(), pcm.data(), samples, out.data(), static_cast<int>(out.size()));
    // A negative count is an encoder error; otherwise the flush appends the last buffered frames
    // right after the n bytes already written.
    if (n >= 0) n += flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    close(lame);
    dlclose(lib);
    if (n <= 0) {
        why = "libmp3lame failed to encode";
        return false;
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), n);
    return true;
}

int Shell(const std::string& command)
{
    const int status = system(command.c_str());
    if (status == -1) return -1;
    // A shell ended by a signal has no exit status and also counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OnPath(const char* program) { return Shell(std::string("command -v ") + program + " >/dev/null 2>&1") == 0; }

// Tried for real, because permission depends on the system's settings; a missing unshare program
// gives false too.
bool CanUnshare() { return Shell("unshare -rn true >/dev/null 2>&1") == 0; }

pid_t Spawn(const std::vector<std::string>& argv, const EnvChanges& env, const std::string& errFile,
            const std::string& runIn)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // Applied in the child only, leaving the test's own environment alone, and before execvp,
        // so a changed PATH affects the program lookup.
        for (const auto& [name, value] : env) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        // Status 126 marks a directory that could not be entered, 127 a program that could not be
        // started.
        if (!runIn.empty() && chdir(runIn.c_str()) != 0) _exit(126);
        std::vector<const char*> args;
        for (const std::string& a : argv) args.push_back(a.c_str());
        args.push_back(nullptr);
        execvp(args[0], const_cast<char* const*>(args.data()));
        _exit(127);
    }
    return pid;
}

void Stop(pid_t& pid, int sig)
{
    if (pid <= 0) return;
    kill(pid, sig);
    for (int i = 0; i < 300; i++) {
        // WNOHANG returns 0 while the child still runs, so the loop polls every 10 ms and returns
        // soon after it exits.
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        usleep(10000);
    }
    // SIGKILL cannot be caught or ignored, so the wait without a time limit can follow.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}
