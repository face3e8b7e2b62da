// What the real game costs the machine: the program itself under an Xvfb of
// its own, first left on the idle title, then flown through a few seconds
// of stage 1 with fire held and the ship weaving (keys sent through XTest),
// at each screen size. Prints the game process's CPU time in % of one core,
// and the X server's beside it (it receives every presented picture).
//
//   bench-sdl-Cpu [--seconds N] [--screens WxH,...]
//
// Run from anywhere; the game plays in a scratch directory holding the
// build's generated Bitmap/ and Sound/, with dummy audio.
#include "BenchXvfb.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <poll.h>
#include <string>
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
    using FakeKey = int (*)(Display*, unsigned, Bool, unsigned long);
    FakeKey fakeKey = Get<FakeKey>(xtst, "XTestFakeKeyEvent");
    bool ok() const { return open && close && keycode && sync && fakeKey; }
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

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 20;
    std::vector<std::string> screens = {"800x600", "1920x1080"};
    std::string game = std::string(VEXO2_BINARY_DIR) + "/vexo2";
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::max(1.0, atof(argv[++i]));
        else if (!strcmp(argv[i], "--game") && i + 1 < argc) game = argv[++i];
        else if (!strcmp(argv[i], "--screens") && i + 1 < argc) {
            screens = ScreenList(argv[++i]);
        } else {
            fprintf(stderr, "usage: %s [--seconds N] [--screens WxH,...] [--game PATH]\n", argv[0]);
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
    // Another copy of the game on this machine holds the per-user lock;
    // a network namespace of our own gives this one its own.
    const bool unshare = system("unshare -rn true >/dev/null 2>&1") == 0;

    printf("%s, %.0f s per figure, CPU time in %% of one core (game process; X server)\n", game.c_str(), seconds);
    int failures = 0;
    for (const std::string& screen : screens) {
        std::string display;
        const pid_t xvfb = StartXvfb(screen, display);
        if (xvfb < 0) {
            fprintf(stderr, "bench-sdl-Cpu: Xvfb would not start\n");
            return 1;
        }
        fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!freopen("/dev/null", "w", stdout)) _exit(127);
            std::vector<const char*> args;
            if (unshare) args = {"unshare", "-rn", "--"};
            args.push_back(game.c_str());
            args.push_back(nullptr);
            execvp(args[0], const_cast<char* const*>(args.data()));
            _exit(127);
        }
        // The game itself, beneath unshare's exec.
        Display* d = x.open(display.c_str());
        usleep(3000000);  // start-up and the title's first seconds
        if (!d) {
            fprintf(stderr, "bench-sdl-Cpu: cannot open %s\n", display.c_str());
            return 1;
        }
        Keys keys{x, d};
        const Use idle = Watch(pid, xvfb, seconds, [](double) {});
        keys.Tap(XK_z);  // Launch
        usleep(1500000);
        keys.Tap(XK_z);  // the first ship
        usleep(4000000);  // the launch and the stage's start
        keys.Set(XK_z, true);
        bool left = true;
        double turned = 0;
        const Use play = Watch(pid, xvfb, seconds, [&](double t) {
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
        int status = 0;
        waitpid(pid, &status, 0);
        x.close(d);
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
        if (idle.game < 0 || play.game < 0) {
            printf("%-10s the game ended early\n", screen.c_str());
            failures++;
            continue;
        }
        printf("%-10s idle title: %5.1f %% (server %5.1f %%)   scripted play: %5.1f %% (server %5.1f %%)\n", screen.c_str(),
               idle.game, idle.server, play.game, play.server);
    }
    printf("goals: idle title under 10 %%, play under 40 %% of one core at 1920x1080\n");
    if (chdir("/") == 0 && system(("rm -rf '" + std::string(dir) + "'").c_str()) != 0) return 1;
    return failures ? 1 : 0;
}
