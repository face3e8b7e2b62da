// Files that try to hang, flood or crash the real loaders: each is refused
// with one line naming it and the reason, at once and in little memory.
#include "SdlSupport.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Appends the low `bytes` bytes of v, least significant first, whatever the host's own byte order:
// PutLe(b, 54, 4) adds 36 00 00 00 in hex.
void PutLe(std::string& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A 24-bit BMP header claiming w x h, followed by only `pixels` bytes.
std::string BmpClaiming(int32_t w, int32_t h, size_t pixels)
{
    std::string b = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header. This size agrees with the bytes
    // really written, 118 for 64 of pixels, so only the claimed sides disagree with the file.
    PutLe(b, static_cast<uint32_t>(54 + pixels), 4);
    PutLe(b, 0, 4);
    PutLe(b, 54, 4);
    PutLe(b, 40, 4);
    PutLe(b, static_cast<uint32_t>(w), 4);
    // A negative height survives the cast as two's complement: -2 is stored as FE FF FF FF, which
    // BMP takes to mean two rows stored top-down.
    PutLe(b, static_cast<uint32_t>(h), 4);
    PutLe(b, 1, 2);
    PutLe(b, 24, 2);
    // Six zero fields, 24 bytes, bring the info header to the 40 it declares.
    for (int i = 0; i < 6; i++) PutLe(b, 0, 4);
    b.append(pixels, '\x40');
    return b;
}

// A 16-bit mono WAV at `rate` Hz holding `bytes` bytes of samples.
std::string WavAt(uint32_t rate, size_t bytes)
{
    std::string w = "RIFF";
    // RIFF sizes leave out the first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for the
    // data chunk's header make 36.
    PutLe(w, static_cast<uint32_t>(36 + bytes), 4);
    w += "WAVEfmt ";
    PutLe(w, 16, 4);
    PutLe(w, 1, 2);
    PutLe(w, 1, 2);
    PutLe(w, rate, 4);
    // One channel of two-byte samples makes the byte rate twice the sample rate, and the block
    // size below 2.
    PutLe(w, rate * 2, 4);
    PutLe(w, 2, 2);
    PutLe(w, 16, 2);
    w += "data";
    PutLe(w, static_cast<uint32_t>(bytes), 4);
    w.append(bytes, '\x10');
    return w;
}

// The length comes from the string's size, not from a terminator, so zero bytes inside a header
// reach the file.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

enum Kind { Picture, Effect, Track };

// `name` is the path handed to `make`, the path handed to the loader and the name expected in the
// message, so the three can't drift apart.
struct Hostile {
    const char* what;
    Kind kind;
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;  // in the message's brackets
};

// ftruncate sets the length without writing data, and the gap reads as zeros. Callers pass the
// limit plus one byte, such as (16 << 20) + 1 = 16777217.
void Sparse(const std::string& path, off_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

TEST(HostileFiles, EachIsRefusedWithOneLineAtOnceInLittleMemory)
{
    ScratchDir dir;
    ASSERT_EQ(Shell("mkdir -p Bitmap Sound"), 0);
    const Hostile cases[] = {
        {"a FIFO as a picture", Picture, "Bitmap/Fifo.bmp", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
         "not a regular file"},
        {"a FIFO as an effect", Effect, "Sound/Fifo.wav", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
         "not a regular file"},
        {"a FIFO as a track", Track, "Sound/Fifo.mp3", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
         "not a regular file"},
        {"/dev/zero linked as an effect", Effect, "Sound/Zero.wav",
         [](const std::string& p) { symlink("/dev/zero", p.c_str()); }, "not a regular file"},
        {"/dev/zero linked as a picture", Picture, "Bitmap/Zero.bmp",
         [](const std::string& p) { symlink("/dev/zero", p.c_str()); }, "not a regular file"},
        {"118 bytes claiming 32768x32768", Picture, "Bitmap/Huge.bmp",
         [](const std::string& p) { WriteBytes(p, BmpClaiming(32768, 32768, 64)); }, "32768x32768 pixels, over 4096x4096"},
        {"an old-style header cut off after its sides", Picture, "Bitmap/Short.bmp",
         [](const std::string& p) {
             // 28783 x 28784 (2.5 GB) asked of the decoder by 25 bytes.
             WriteBytes(p, std::string("BM\x9e\x29\x80\0\x1a\0\0\0\x32\x01\0\x41\x0c\0\0\0\x6f\x70\x70\x70\0\0\x18", 25));
         },
         "header cut short"},
        {"a wide strip, stored top-down", Picture, "Bitmap/Wide.bmp",
         [](const std::string& p) { WriteBytes(p, BmpClaiming(5000, -2, 64)); }, "5000x2 pixels, over 4096x4096"},
        {"a picture over 64 MB", Picture, "Bitmap/Big.bmp", [](const std::string& p) { Sparse(p, (64 << 20) + 1); },
         "larger than 64 MB"},
        {"a 25 KB WAV at 1 Hz", Effect, "Sound/Slow.wav", [](const std::string& p) { WriteBytes(p, WavAt(1, 25000)); },
         "sample rate 1 Hz, outside 8000-192000 Hz"},
        {"a WAV at 384 kHz", Effect, "Sound/Fast.wav", [](const std::string& p) { WriteBytes(p, WavAt(384000, 2000)); },
         "sample rate 384000 Hz, outside 8000-192000 Hz"},
        {"an effect over 16 MB", Effect, "Sound/Big.wav", [](const std::string& p) { Sparse(p, (16 << 20) + 1); },
         "larger than 16 MB"},
        {"a track over 64 MB", Track, "Sound/Big.mp3", [](const std::string& p) { Sparse(p, (64 << 20) + 1); },
         "larger than 64 MB"},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        // Made before the clock starts, so building the file isn't counted in the time printed.
        c.make(c.name);
        timeval start {};
        gettimeofday(&start, nullptr);
        // Each load gets its own process: a crash or hang stays out of the test runner, and the
        // memory peak can be read per case.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // O_TRUNC empties what the previous case left, since all cases share this one file.
            const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // Room for the libraries; not for the gigabytes a decoder would ask.
            const rlimit as {1u << 30, 1u << 30};
            // The cap is 1 GiB of address space, while 32768 x 32768 pixels at 3 bytes each would
            // need 3 GiB.
            setrlimit(RLIMIT_AS, &as);
            if (!PlatOpenVideo()) _exit(3);
            const int handle = c.kind == Picture ? PlatLoadTexture(c.name, 64, 64, false)
                             : c.kind == Effect  ? PlatLoadSound(c.name)
                                                 : PlatLoadMusic(c.name);
            // _exit skips the exit handlers and buffered output inherited from the test runner.
            // Status 0 means refused, 1 accepted, 3 no video.
            _exit(handle < 0 ? 0 : 1);
        }
        // A watchdog, not a timing: a hang is the fault.
        int status = 0;
        rusage usage {};
        bool ended = false;
        // 1000 polls with 10 ms sleeps give about 10 s. WNOHANG returns 0 while the child runs, so
        // only its pid ends the loop.
        for (int i = 0; i < 1000 && !ended; i++) {
            ended = wait4(child, &status, WNOHANG, &usage) == child;
            if (!ended) usleep(10000);
        }
        if (!ended) {
            kill(child, SIGKILL);
            // Blocks until the killed child is reaped, so no zombie is left before the next case.
            wait4(child, &status, 0, &usage);
            ADD_FAILURE() << "still loading after 10 s";
            continue;
        }
        timeval end {};
        gettimeofday(&end, nullptr);
        const double ms = (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_usec - start.tv_usec) / 1e3;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_LT(usage.ru_maxrss, 200 * 1024) << "peak kB";
        // The whole file is compared, so a second line, even one printed by a library, fails the
        // case.
        EXPECT_EQ(dir.Read("stderr.txt"), std::string("vexo2: asset ") + c.name + " cannot be read (" + c.reason +
                                              "); it is left out\n");
        printf("[ hostile  ] %-32s refused in %6.1f ms, peak %ld kB\n", c.what, ms, usage.ru_maxrss);
    }
}

}  // namespace
