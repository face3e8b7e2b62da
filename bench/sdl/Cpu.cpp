// What the real game costs the machine: the program itself under an Xvfb of
// its own, from its start to the painted title (as the X server shows it),
// what it holds in memory there, then left on the idle title, then flown
// through a few seconds of stage 1 with fire held and the ship weaving (keys
// sent through XTest), at each screen size. Prints the game process's CPU
// time in % of one core, and the X server's beside it (it receives every
// presented picture).
//
//   bench-sdl-Cpu [--seconds N] [--rounds N] [--screens WxH,...] [--game PATH] [--beside PATH]
//
// --beside names another build's game (the previous one, say): each round
// runs both, one after the other, and the summary gives both side by side,
// each figure as the median over the rounds with the lowest and highest.
// Run from anywhere; the game plays in a scratch directory holding the
// build's generated Bitmap/ and Sound/, with dummy audio.
#include "BenchXvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <map>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// User plus system time of a process, in seconds; -1 once it is gone.
double CpuSeconds(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    char buf[2048];
    const size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = '\0';
    const char* p = strrchr(buf, ')');
    if (!p) return -1;
    unsigned long utime = 0, stime = 0;
    int field = 2;
    for (const char* q = p + 1; *q; q++)
        if (*q == ' ') {
            field++;
            if (field == 14) utime = strtoul(q + 1, nullptr, 10);
            if (field == 15) {
                stime = strtoul(q + 1, nullptr, 10);
                break;
            }
        }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// libX11 and libXtst, loaded at run time so the bench links nothing more.
struct X {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    template <class F>
    F Get(void* lib, const char* name) const
    {
        return lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
    }
    decltype(&XOpenDisplay) open = Get<decltype(&XOpenDisplay)>(x11, "XOpenDisplay");
    decltype(&XCloseDisplay) close = Get<decltype(&XCloseDisplay)>(x11, "XCloseDisplay");
    decltype(&XKeysymToKeycode) keycode = Get<decltype(&XKeysymToKeycode)>(x11, "XKeysymToKeycode");
    decltype(&XSync) sync = Get<decltype(&XSync)>(x11, "XSync");
    decltype(&XGetImage) getImage = Get<decltype(&XGetImage)>(x11, "XGetImage");
    using FakeKey = int (*)(Display*, unsigned, Bool, unsigned long);
    FakeKey fakeKey = Get<FakeKey>(xtst, "XTestFakeKeyEvent");
    bool ok() const { return open && close && keycode && sync && getImage && fakeKey; }
};

struct Keys {
    X& x;
    Display* d;
    void Set(KeySym sym, bool down)
    {
        x.fakeKey(d, x.keycode(d, sym), down ? True : False, 0);
        x.sync(d, False);
    }
    void Tap(KeySym sym)
    {
        Set(sym, true);
        usleep(100000);
        Set(sym, false);
        usleep(100000);
    }
};

struct Use {
    double game, server;  // % of one core
};

// CPU used by the game and the server over `seconds`, `during` called every
// 50 ms meanwhile (for keys).
template <class Fn>
Use Watch(pid_t game, pid_t server, double seconds, Fn during)
{
    const double g0 = CpuSeconds(game), s0 = CpuSeconds(server), t0 = Now();
    while (Now() - t0 < seconds) {
        during(Now() - t0);
        usleep(50000);
    }
    const double g1 = CpuSeconds(game), s1 = CpuSeconds(server), t1 = Now();
    if (g0 < 0 || g1 < 0) return {-1, -1};
    return {100 * (g1 - g0) / (t1 - t0), 100 * (s1 - s0) / (t1 - t0)};
}

// A number after `key` in a /proc file of the process (kB for sizes), -1 when absent.
double ProcField(pid_t pid, const char* file, const char* key)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/%s", static_cast<int>(pid), file);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    char line[256];
    double value = -1;
    const size_t n = strlen(key);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, key, n) == 0) {
            value = atof(line + n);
            break;
        }
    fclose(f);
    return value;
}

// True once the screen's middle row shows anything but black: the side
// panels of the title's first frame (the frame shown while the images load
// is black).
bool TitleShown(X& x, Display* d, int w, int h)
{
    XImage* row = x.getImage(d, DefaultRootWindow(d), 0, h / 2, static_cast<unsigned>(w), 1, AllPlanes, ZPixmap);
    if (!row) return false;
    bool lit = false;
    for (int i = 0; i < w && !lit; i++) lit = (XGetPixel(row, i, 0) & 0xFFFFFF) != 0;
    XDestroyImage(row);
    return lit;
}

// One whole run of a game at one screen size.
struct Run {
    double startMs = -1;          // start to the painted title
    double rssMb = -1, pssMb = -1;
    double threads = -1;
    Use idle{-1, -1}, play{-1, -1};
};

Run RunGame(X& x, const std::string& game, const std::string& screen, double seconds, bool unshare)
{
    Run run;
    const int w = atoi(screen.c_str()), h = atoi(screen.c_str() + screen.find('x') + 1);
    std::string display;
    const pid_t xvfb = StartXvfb(screen, display);
    if (xvfb < 0) {
        fprintf(stderr, "bench-sdl-Cpu: Xvfb would not start\n");
        return run;
    }
    Display* d = x.open(display.c_str());
    if (!d) {
        fprintf(stderr, "bench-sdl-Cpu: cannot open %s\n", display.c_str());
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
        return run;
    }
    fflush(stdout);
    const double started = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        char here[4096];
        if (getcwd(here, sizeof here)) setenv("XDG_RUNTIME_DIR", (std::string(here) + "/run").c_str(), 1);
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        std::vector<const char*> args;
        if (unshare) args = {"unshare", "-rn", "--"};
        args.push_back(game.c_str());
        args.push_back(nullptr);
        execvp(args[0], const_cast<char* const*>(args.data()));
        _exit(127);
    }
    // The game itself, beneath unshare's exec.
    while (Now() - started < 10 && !TitleShown(x, d, w, h)) usleep(1000);
    if (Now() - started < 10) run.startMs = 1000 * (Now() - started);
    const double settled = started + 3;  // the title's first seconds
    if (Now() < settled) usleep(static_cast<useconds_t>(1e6 * (settled - Now())));
    run.rssMb = ProcField(pid, "smaps_rollup", "Rss:") / 1024;
    run.pssMb = ProcField(pid, "smaps_rollup", "Pss:") / 1024;
    run.threads = ProcField(pid, "status", "Threads:");
    Keys keys{x, d};
    run.idle = Watch(pid, xvfb, seconds, [](double) {});
    keys.Tap(XK_z);  // Launch
    usleep(1500000);
    keys.Tap(XK_z);  // the first ship
    usleep(4000000);  // the launch and the stage's start
    keys.Set(XK_z, true);
    bool left = true;
    double turned = 0;
    run.play = Watch(pid, xvfb, seconds, [&](double t) {
        if (t - turned < 0.6) return;
        turned = t;
        keys.Set(left ? XK_Right : XK_Left, false);
        keys.Set(left ? XK_Left : XK_Right, true);
        left = !left;
    });
    keys.Set(XK_z, false);
    keys.Set(XK_Left, false);
    keys.Set(XK_Right, false);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    x.close(d);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return run;
}

// "median (lowest-highest)" of the figures a round gave; -1 marks a figure missing.
std::string Spread(std::vector<double> v, const char* format)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double a) { return a < 0; }), v.end());
    if (v.empty()) return "-";
    std::sort(v.begin(), v.end());
    char buf[128], lo[32], hi[32], mid[32];
    snprintf(mid, sizeof mid, format, v[v.size() / 2]);
    if (v.size() == 1) return mid;
    snprintf(lo, sizeof lo, format, v.front());
    snprintf(hi, sizeof hi, format, v.back());
    snprintf(buf, sizeof buf, "%s (%s-%s)", mid, lo, hi);
    return buf;
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 20;
    int rounds = 1;
    std::vector<std::string> screens = {"800x600", "1920x1080"};
    std::vector<std::string> games = {std::string(VEXO2_BINARY_DIR) + "/vexo2"};
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::max(1.0, atof(argv[++i]));
        else if (!strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, atoi(argv[++i]));
        else if (!strcmp(argv[i], "--game") && i + 1 < argc) games[0] = argv[++i];
        else if (!strcmp(argv[i], "--beside") && i + 1 < argc) games.push_back(argv[++i]);
        else if (!strcmp(argv[i], "--screens") && i + 1 < argc) {
            screens = ScreenList(argv[++i]);
        } else {
            fprintf(stderr, "usage: %s [--seconds N] [--rounds N] [--screens WxH,...] [--game PATH] [--beside PATH]\n", argv[0]);
            return 2;
        }
    }
    X x;
    if (!x.ok()) {
        fprintf(stderr, "bench-sdl-Cpu: needs libX11 and libXtst\n");
        return 1;
    }
    char dir[] = "/tmp/vexo2-bench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
    const std::string bin = VEXO2_BINARY_DIR;
    if (system(("ln -s '" + bin + "/Bitmap' Bitmap && ln -s '" + bin + "/Sound' Sound").c_str()) != 0) return 1;
    // Another copy of the game on this machine holds the per-user lock: a
    // runtime folder of our own gives this one its own (and a network
    // namespace of its own, a build of the game that locked by a socket name).
    if (mkdir("run", 0700) != 0) return 1;
    const bool unshare = system("unshare -rn true >/dev/null 2>&1") == 0;

    printf("%.0f s per figure, %d round(s), CPU time in %% of one core (game process; X server)\n", seconds, rounds);
    for (size_t g = 0; g < games.size(); g++) printf("  [%zu] %s\n", g + 1, games[g].c_str());
    int failures = 0;
    for (const std::string& screen : screens) {
        std::map<size_t, std::vector<Run>> runs;
        for (int round = 0; round < rounds; round++)
            for (size_t g = 0; g < games.size(); g++) {
                const Run r = RunGame(x, games[g], screen, seconds, unshare);
                if (r.idle.game < 0 || r.play.game < 0) {
                    printf("%-10s [%zu] the game ended early\n", screen.c_str(), g + 1);
                    failures++;
                    continue;
                }
                runs[g].push_back(r);
            }
        printf("\n== %s\n", screen.c_str());
        for (size_t g = 0; g < games.size(); g++) {
            const std::vector<Run>& rs = runs[g];
            std::vector<double> start, rss, pss, threads, idle, idleX, play, playX;
            for (const Run& r : rs) {
                start.push_back(r.startMs), rss.push_back(r.rssMb), pss.push_back(r.pssMb), threads.push_back(r.threads);
                idle.push_back(r.idle.game), idleX.push_back(r.idle.server);
                play.push_back(r.play.game), playX.push_back(r.play.server);
            }
            printf("[%zu] start to the painted title %s ms; at the title RSS %s MB, PSS %s MB, %s threads\n", g + 1,
                   Spread(start, "%.0f").c_str(), Spread(rss, "%.1f").c_str(), Spread(pss, "%.1f").c_str(),
                   Spread(threads, "%.0f").c_str());
            printf("    idle title %s %% (server %s %%)   scripted play %s %% (server %s %%)\n", Spread(idle, "%.1f").c_str(),
                   Spread(idleX, "%.1f").c_str(), Spread(play, "%.1f").c_str(), Spread(playX, "%.1f").c_str());
        }
    }
    printf("\ngoals: start to the painted title under 120 ms and under 64 MB there without a GPU; idle title under 10 %%,\n"
           "play under 20 %% of one core at 1920x1080\n");
    if (chdir("/") == 0 && system(("rm -rf '" + std::string(dir) + "'").c_str()) != 0) return 1;
    return failures ? 1 : 0;
}
