// The SDL backend under load, on a display of its own (Xvfb) unless one is
// given in DISPLAY: start-up to the first presented frame through the
// game's own start-up, the pacing the backend decides on, and the cost of a
// peak frame: 1,500 turned bullets and shots, the field, the panels, the
// bomb's 1280x1280 explosion and the full-screen black overlay.
//
//   bench-sdl-PeakFrame [--software] [--frames N] [--screen WxH] [--only field,sprites,bomb,overlay,panels]
//
// Run from anywhere; it plays in a scratch directory holding the build's
// generated Bitmap/ and Sound/.
#include "Main.h"
#include "World.h"
#include "app/Data.h"
#include "app/Texture.h"
#include "platform/Platform.h"
#include "sdl/SdlBackend.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Milliseconds since this process was started by exec, to 10 ms.
double SinceExecMs()
{
    FILE* f = fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buf[2048];
    const size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = '\0';
    const char* p = strrchr(buf, ')');
    if (!p) return -1;
    unsigned long long start = 0;
    int field = 2;
    for (const char* q = p + 1; *q; q++)
        if (*q == ' ' && ++field == 22) {
            start = strtoull(q + 1, nullptr, 10);
            break;
        }
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    return (boot.tv_sec + boot.tv_nsec / 1e9) * 1e3 - start * 1e3 / sysconf(_SC_CLK_TCK);
}

pid_t StartXvfb(const std::string& screen, std::string& display)
{
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        freopen("/dev/null", "w", stderr);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", (screen + "x24").c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return -1;
    display = ":" + number;
    return pid;
}

struct Figures {
    double mean, p95, max;
};

Figures Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    return {sum / static_cast<double>(ms.size()), ms[ms.size() * 95 / 100], ms.back()};
}

// Everything a heavy moment of play puts on screen at once.
struct Sprite {
    int texture;
    double x, y, angle;
};

std::string only;  // empty: every layer
bool Layer(const char* name) { return only.empty() || ("," + only + ",").find(std::string(",") + name + ",") != std::string::npos; }

void DrawPeak(const std::vector<Sprite>& sprites, int frame)
{
    const double scroll = frame % 600;
    if (Layer("field")) {
        texture.Draw(tex::TileMiddle, 160, scroll - 600, 0, 0, 0);
        texture.Draw(tex::TileMiddle, 160, scroll, 0, 0, 0);
    }
    if (Layer("sprites"))
        for (const Sprite& s : sprites) {
        const tex::Entry& e = tex::table[s.texture];
        texture.Draw(s.texture, s.x - e.width / 2.0, s.y - e.height / 2.0, e.width / 2.0, e.height / 2.0,
                     s.angle + frame * 0.01);
    }
    const double scale = 640.0 / 30;  // the bomb: 60x60 drawn 1280x1280 about the centre
    if (Layer("bomb"))
        texture.DrawScaling(tex::Explosion1 + (frame / 6) % 6, 400 - 30 * scale, 300 - 30 * scale, 0, 0, 0, scale);
    if (Layer("overlay")) texture.DrawScaling(tex::BlackSurface, 0, 0, 0, 0, 0, 100);
    if (Layer("panels")) {
        texture.Draw(tex::TileLeft, 0, 0, 0, 0, 0);
        texture.Draw(tex::TileRight, 640, 0, 0, 0, 0);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const double mainStart = NowMs();
    int frames = 600;
    bool software = false;
    std::string screen = "1024x768";
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--software")) software = true;
        else if (!strcmp(argv[i], "--frames") && i + 1 < argc) frames = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
        else if (!strcmp(argv[i], "--screen") && i + 1 < argc) screen = argv[++i];
        else {
            fprintf(stderr, "usage: %s [--software] [--frames N] [--screen WxH] [--only LAYER,...]\n", argv[0]);
            return 2;
        }
    }
    pid_t xvfb = -1;
    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    std::string where = "DISPLAY " + display;
    if (display.empty()) {
        xvfb = StartXvfb(screen, display);
        if (xvfb < 0) {
            fprintf(stderr, "bench-sdl-PeakFrame: no DISPLAY and Xvfb would not start\n");
            return 1;
        }
        setenv("DISPLAY", display.c_str(), 1);
        where = "own Xvfb " + display + " " + screen;
    }
    if (!getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (software) setenv("SDL_RENDER_DRIVER", "software", 1);

    char dir[] = "/tmp/vexo2-bench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
    const std::string bin = VEXO2_BINARY_DIR;
    if (system(("ln -s '" + bin + "/Bitmap' Bitmap && ln -s '" + bin + "/Sound' Sound").c_str()) != 0) return 1;

    // Start-up as the game does it (the single-instance lock aside), up to
    // the end of the first frame, which presents the title.
    const double setupDone = NowMs();
    ConstructWorld();
    InitializeApplication();
    OnTimer();
    const double firstFrame = NowMs();
    const double sinceExec = SinceExecMs();
    if (!texture.screenOpen) return 1;

    printf("renderer %s, %d atlas page(s), %s\n", SdlRendererName(), SdlAtlasPages(), where.c_str());
    printf("start-up to the first presented frame: %.0f ms (world, services and 179 images; %.0f ms since exec)\n",
           firstFrame - setupDone, sinceExec);
    (void)mainStart;

    // The title screen as it runs, paced by whatever the backend decided.
    std::vector<double> paced;
    double last = NowMs();
    for (int i = 0; i < 240; i++) {
        OnTimer();
        const double now = NowMs();
        paced.push_back(now - last);
        last = now;
    }
    const char* modes[] = {"still measuring", "vsync (the display waits for its ~60 Hz retrace)",
                           "60 Hz timer (presenting does not wait for a ~60 Hz retrace)", "unpaced"};
    const Figures p = Summarise(std::vector<double>(paced.begin() + 60, paced.end()));
    printf("pacing: %s; 180 title frames: mean %.2f ms (%.1f Hz), p95 %.2f ms\n", modes[static_cast<int>(SdlPacing())],
           p.mean, 1000 / p.mean, p.p95);

    // The peak frame, as fast as the renderer can go.
    SdlSetUnpaced();
    // About 1,500 sprites as the game's pools hold them at their fullest:
    // the bullet pool's 1024, homing chains, lasers, missiles, the ship's shots.
    srand(1);
    std::vector<Sprite> sprites;
    struct Group {
        int count, first, kinds;
    };
    const Group groups[] = {
        {1024, tex::TamaFamily, 10},  // bullets
        {200, tex::TamaFamily, 10},   // homing-chain segments
        {150, tex::Laser, 1},
        {64, tex::TamaMissile, 1},
        {62, tex::JikiTamaFamily, 23},  // the ship's shots and missiles
    };
    for (const Group& g : groups)
        for (int i = 0; i < g.count; i++) {
            const int k = g.first + rand() % g.kinds;
            const double x = 160 + rand() % 480;
            const double y = rand() % 600;
            const double a = (rand() % 628) / 100.0;
            sprites.push_back({k, x, y, a});
        }
    auto run = [&](const char* what) {
        std::vector<double> times;
        double t = NowMs();
        for (int f = 0; f < frames + 30; f++) {
            PlatBeginFrame();
            DrawPeak(sprites, f);
            PlatEndFrame();
            const double now = NowMs();
            if (f >= 30) times.push_back(now - t);  // the first frames warm caches up
            t = now;
        }
        const Figures peak = Summarise(times);
        printf("%s, %d frames: mean %.2f ms, p95 %.2f ms, max %.2f ms\n", what, frames, peak.mean, peak.p95, peak.max);
    };
    if (!only.empty()) {
        run(("peak frame, layers " + only).c_str());
    } else {
        only = "field,sprites,bomb,panels";
        run("peak frame, every layer visible (field, 1500 turned sprites, 1280x1280 explosion, panels)");
        only.clear();
        run("peak frame under the full-screen black overlay (what it hides is not drawn)");
    }

    SdlShutdown();
    if (chdir("/") == 0) system(("rm -rf '" + std::string(dir) + "'").c_str());
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return 0;
}
