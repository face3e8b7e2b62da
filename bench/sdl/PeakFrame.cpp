// The SDL backend under load, each screen size on an Xvfb of its own: start-up
// to the first presented frame through the game's own start-up, the pacing
// the backend decides on, and the cost of a peak frame with every layer in
// sight (the field, 1,500 turned bullets and shots, the bomb's 1280x1280
// explosion, the panels), then the same under the full-screen black overlay.
// Each way of painting the backend has is measured, and beside them a bare
// SDL2 program drawing the same sprites from one atlas with SDL's renderer
// at screen size, as a plain SDL2 game would, and the floor: one plain copy
// of a screen-sized frame in memory, less than any frame can cost.
//
//   bench-sdl-PeakFrame [--frames N] [--rounds N] [--screens WxH,...] [--threads N]
//                       [--only field,sprites,bomb,overlay,panels] [--configs KEY,...]
//                       [--beside PATH]
//
// Every configuration runs in a process of its own, one after the other;
// with --rounds they alternate that many times, and the summary gives each
// figure's median and spread over the rounds. --configs runs only the named
// ones (auto, gl-picture, gl, sw-picture, sw, bare-gl, bare-sw). --beside
// names another build's bench-sdl-PeakFrame (the previous build, say), run
// once a round for its every-layer figures of the game as it chooses. Run
// from anywhere; it plays in a scratch directory holding the build's
// generated Bitmap/ and Sound/.
#include "Main.h"
#include "World.h"
#include "app/Data.h"
#include "app/Texture.h"
#include "app/TextureTable.h"
#include "platform/Platform.h"
#include "sdl/SdlBackend.h"
#include "BenchXvfb.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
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

struct Figures {
    double p50 = 0, p95 = 0, max = 0, p99 = 0;
};

Figures Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back(), ms[ms.size() * 99 / 100]};
}

// Everything a heavy moment of play puts on screen at once.
struct Sprite {
    int texture;
    double x, y, angle;
};

std::vector<Sprite> PeakSprites()
{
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
    return sprites;
}

std::string only;  // empty: every layer
int threads;       // painting threads, 0: as the backend chooses
bool Layer(const std::string& layers, const char* name)
{
    return layers.empty() || ("," + layers + ",").find(std::string(",") + name + ",") != std::string::npos;
}

constexpr double BombScale = 640.0 / 30;  // the bomb: 60x60 drawn 1280x1280 about the centre

// One peak frame through any drawer: draw(texture, x, y, cx, cy, angle, scale).
template <class DrawFn>
void DrawPeak(const std::vector<Sprite>& sprites, int frame, const std::string& layers, DrawFn draw)
{
    const double scroll = frame % 600;
    if (Layer(layers, "field")) {
        draw(tex::TileMiddle, 160, scroll - 600, 0, 0, 0, 1);
        draw(tex::TileMiddle, 160, scroll, 0, 0, 0, 1);
    }
    if (Layer(layers, "sprites"))
        for (const Sprite& s : sprites) {
            const tex::Entry& e = tex::table[s.texture];
            draw(s.texture, s.x - e.width / 2.0, s.y - e.height / 2.0, e.width / 2.0, e.height / 2.0, s.angle + frame * 0.01, 1);
        }
    if (Layer(layers, "bomb"))
        draw(tex::Explosion1 + (frame / 6) % 6, 400 - 30 * BombScale, 300 - 30 * BombScale, 0, 0, 0, BombScale);
    if (Layer(layers, "overlay")) draw(tex::BlackSurface, 0, 0, 0, 0, 0, 100);
    if (Layer(layers, "panels")) {
        draw(tex::TileLeft, 0, 0, 0, 0, 0, 1);
        draw(tex::TileRight, 640, 0, 0, 0, 0, 1);
    }
}

// The two variants every configuration measures.
struct Variant {
    const char* key;
    std::string layers;
};
std::vector<Variant> Variants()
{
    if (!only.empty()) return {{"layers", only}};
    return {{"every", "field,sprites,bomb,panels"}, {"overlay", ""}};
}

template <class FrameFn>
Figures Measure(int frames, FrameFn frame)
{
    std::vector<double> times;
    double t = NowMs();
    for (int f = 0; f < frames + 30; f++) {
        frame(f);
        const double now = NowMs();
        if (f >= 30) times.push_back(now - t);  // the first frames warm caches up
        t = now;
    }
    return Summarise(times);
}

void Report(FILE* out, const char* variant, const Figures& f) { fprintf(out, "R %s %.3f %.3f %.3f\n", variant, f.p50, f.p95, f.max); }

// ---- the game's backend ------------------------------------------------

int RunGame(FILE* out, int frames, bool startupLines)
{
    const double setupDone = NowMs();
    ConstructWorld();
    InitializeApplication();
    OnTimer();
    const double firstFrame = NowMs();
    if (!texture.screenOpen) return 1;
    fprintf(out, "I %s, painted by the %s (%d thread(s)), %d atlas page(s)\n", SdlRendererName(), SdlPaintingName(),
            SdlPainterThreads(), SdlAtlasPages());
    if (startupLines) {
        fprintf(out, "S start-up to the first presented frame: %.0f ms (world, services and 179 images)\n", firstFrame - setupDone);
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
        fprintf(out, "S pacing: %s; 180 title frames: p50 %.2f ms, p95 %.2f ms, p99 %.2f ms\n", modes[static_cast<int>(SdlPacing())],
                p.p50, p.p95, p.p99);
    }
    const std::vector<Sprite> sprites = PeakSprites();
    if (startupLines) {
        // Peak frames as the game shows them, paced: how far apart they
        // reach the screen (late ones show as a long interval).
        std::vector<double> paced;
        double last = NowMs();
        for (int f = 0; f < 600; f++) {
            PlatBeginFrame();
            DrawPeak(sprites, f, "field,sprites,bomb,panels", [](int t, double x, double y, double cx, double cy, double a, double s) {
                texture.DrawScaling(t, x, y, cx, cy, a, s);
            });
            PlatEndFrame();
            const double now = NowMs();
            paced.push_back(now - last);
            last = now;
        }
        const Figures p = Summarise(std::vector<double>(paced.begin() + 60, paced.end()));
        fprintf(out, "S 540 paced every-layer peak frames, present to present: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", p.p50, p.p99,
                p.max);
    }
    SdlSetUnpaced();
    for (const Variant& v : Variants()) {
        const Figures f = Measure(frames, [&](int frame) {
            PlatBeginFrame();
            DrawPeak(sprites, frame, v.layers, [](int t, double x, double y, double cx, double cy, double a, double s) {
                texture.DrawScaling(t, x, y, cx, cy, a, s);
            });
            PlatEndFrame();
        });
        Report(out, v.key, f);
    }
    SdlShutdown();
    return 0;
}

// ---- a bare SDL2 program -----------------------------------------------

int RunBare(FILE* out, int frames, bool software)
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Rect bounds{0, 0, 800, 600};
    SDL_GetDisplayBounds(0, &bounds);
    SDL_Window* window = SDL_CreateWindow("bare", bounds.x, bounds.y, bounds.w, bounds.h,
                                          SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | (software ? 0 : SDL_WINDOW_OPENGL));
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED) : nullptr;
    if (!r) return 1;
    SDL_RenderSetLogicalSize(r, 800, 600);
    // Every image into one atlas, shelf by shelf.
    const int atlasW = 4096;
    std::vector<SDL_Rect> where(tex::Count);
    std::vector<SDL_Surface*> files(tex::Count);
    int x = 0, y = 0, shelf = 0;
    for (int i = 0; i < tex::Count; i++) {
        const tex::Entry& e = tex::table[i];
        if (x + e.width > atlasW) x = 0, y += shelf, shelf = 0;
        where[static_cast<size_t>(i)] = SDL_Rect{x, y, e.width, e.height};
        x += e.width;
        shelf = std::max(shelf, e.height);
    }
    SDL_Surface* atlas = SDL_CreateRGBSurfaceWithFormat(0, atlasW, y + shelf, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int i = 0; i < tex::Count; i++) {
        const tex::Entry& e = tex::table[i];
        SDL_Surface* file = SDL_LoadBMP((std::string("Bitmap/") + e.name + ".bmp").c_str());
        if (!file) continue;
        if (e.colorKey) SDL_SetColorKey(file, SDL_TRUE, SDL_MapRGB(file->format, 0, 0, 0));
        SDL_Rect dst = where[static_cast<size_t>(i)];
        SDL_BlitScaled(file, nullptr, atlas, &dst);
        SDL_FreeSurface(file);
    }
    SDL_Texture* page = SDL_CreateTextureFromSurface(r, atlas);
    SDL_FreeSurface(atlas);
    if (!page) return 1;
    SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    fprintf(out, "I %s, drawn by SDL's renderer at screen size, one atlas\n", info.name);
    const std::vector<Sprite> sprites = PeakSprites();
    for (const Variant& v : Variants()) {
        const Figures f = Measure(frames, [&](int frame) {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            DrawPeak(sprites, frame, v.layers, [&](int t, double dx, double dy, double cx, double cy, double a, double s) {
                const SDL_Rect& src = where[static_cast<size_t>(t)];
                const SDL_FRect dst{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(s * src.w),
                                    static_cast<float>(s * src.h)};
                const SDL_FPoint centre{static_cast<float>(cx), static_cast<float>(cy)};
                SDL_RenderCopyExF(r, page, &src, &dst, a * 180 / M_PI, &centre, SDL_FLIP_NONE);
            });
            SDL_RenderPresent(r);
        });
        Report(out, v.key, f);
    }
    SDL_DestroyTexture(page);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// ---- the configurations ------------------------------------------------

struct Config {
    const char* key;
    const char* name;
    bool bare;
    bool software;  // SDL's software renderer
    SdlPainting painting;
};
constexpr Config configs[] = {
    {"auto", "game (as it chooses)", false, false, SdlPainting::Auto},
    {"gl-picture", "game, GL showing the processor's picture", false, false, SdlPainting::CpuThroughRenderer},
    {"gl", "game, SDL's GL renderer painting", false, false, SdlPainting::Renderer},
    {"sw-picture", "game, software renderer presenting", false, true, SdlPainting::Auto},
    {"sw", "game, SDL's software renderer painting", false, true, SdlPainting::Renderer},
    {"bare-gl", "bare SDL2 reference, GL", true, false, SdlPainting::Auto},
    {"bare-sw", "bare SDL2 reference, software", true, true, SdlPainting::Auto},
};
constexpr int Configs = sizeof configs / sizeof configs[0];

// Runs one configuration in a child process; its lines come back through a pipe.
std::vector<std::string> RunChild(const Config& c, const std::string& display, int frames, bool startupLines)
{
    int fds[2];
    if (pipe(fds) != 0) return {};
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        FILE* out = fdopen(fds[1], "w");
        setenv("DISPLAY", display.c_str(), 1);
        if (c.software) setenv("SDL_RENDER_DRIVER", "software", 1);
        SdlSetPainting(c.painting);
        SdlSetPainterThreads(threads);
        const int rc = c.bare ? RunBare(out, frames, c.software) : RunGame(out, frames, startupLines);
        fclose(out);
        _exit(rc);
    }
    close(fds[1]);
    std::vector<std::string> lines;
    FILE* in = fdopen(fds[0], "r");
    char buf[512];
    while (fgets(buf, sizeof buf, in)) {
        std::string l(buf);
        if (!l.empty() && l.back() == '\n') l.pop_back();
        lines.push_back(l);
    }
    fclose(in);
    waitpid(pid, nullptr, 0);
    return lines;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The floor: one plain copy of a w x h frame of 32-bit pixels from one
// buffer to another, the median of many, in ms. The buffers go round a ring
// far larger than the processor's caches, as a real frame's memory does.
double CopyFloor(int w, int h)
{
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    const size_t count = std::max<size_t>(3, (size_t{96} << 20) / (n * sizeof(uint32_t)));
    std::vector<std::vector<uint32_t>> ring(count, std::vector<uint32_t>(n, 0xFF102030u));
    std::vector<double> ms;
    for (size_t i = 0; i < 3 * count + 10; i++) {
        const std::vector<uint32_t>& from = ring[i % count];
        std::vector<uint32_t>& to = ring[(i + 1) % count];
        const double t = NowMs();
        memcpy(to.data(), from.data(), n * sizeof(uint32_t));
        ms.push_back(NowMs() - t);
    }
    return Median(std::vector<double>(ms.begin() + static_cast<long>(count), ms.end()));
}

// Another build's bench, once, for the every-layer figures of its game as
// it chooses: the line "  game (as it chooses)  p50 A  p95 B  max C".
bool RunBeside(const std::string& bench, const std::string& screen, int frames, Figures& f)
{
    const std::string command = "'" + bench + "' --rounds 1 --frames " + std::to_string(frames) + " --screens " + screen +
                                " --only field,sprites,bomb,panels 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return false;
    char buf[512];
    bool found = false;
    while (fgets(buf, sizeof buf, p))
        if (!found && sscanf(buf, "  game (as it chooses) p50 %lf p95 %lf max %lf", &f.p50, &f.p95, &f.max) == 3) found = true;
    return pclose(p) == 0 && found;
}

// "median (lowest-highest)" over rounds.
std::string Spread(std::vector<double> v)
{
    if (v.empty()) return "-";
    std::sort(v.begin(), v.end());
    char buf[96];
    if (v.size() == 1)
        snprintf(buf, sizeof buf, "%6.2f", v[0]);
    else
        snprintf(buf, sizeof buf, "%6.2f (%.2f-%.2f)", v[v.size() / 2], v.front(), v.back());
    return buf;
}

}  // namespace

int main(int argc, char** argv)
{
    int frames = 300, rounds = 1;
    std::vector<std::string> screens = {"800x600", "1024x768", "1920x1080"};
    std::vector<bool> run(Configs, true);
    std::string beside;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(10, atoi(argv[++i]));
        else if (!strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, atoi(argv[++i]));
        else if (!strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
        else if (!strcmp(argv[i], "--threads") && i + 1 < argc) threads = std::max(0, atoi(argv[++i]));
        else if (!strcmp(argv[i], "--beside") && i + 1 < argc) beside = argv[++i];
        else if (!strcmp(argv[i], "--configs") && i + 1 < argc) {
            const std::string keys = argv[++i];
            for (int c = 0; c < Configs; c++) run[static_cast<size_t>(c)] = Layer(keys, configs[c].key);
        } else if (!strcmp(argv[i], "--screens") && i + 1 < argc) {
            screens = ScreenList(argv[++i]);
        } else {
            fprintf(stderr,
                    "usage: %s [--frames N] [--rounds N] [--screens WxH,...] [--threads N] [--only LAYER,...] [--configs KEY,...] "
                    "[--beside PATH]\n",
                    argv[0]);
            return 2;
        }
    }
    if (!getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_RENDER_DRIVER");

    char dir[] = "/tmp/vexo2-bench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
    const std::string bin = VEXO2_BINARY_DIR;
    if (system(("ln -s '" + bin + "/Bitmap' Bitmap && ln -s '" + bin + "/Sound' Sound").c_str()) != 0) return 1;

    printf("peak frame, %d frames per figure, %d round(s), configurations alternating; ms per frame\n", frames, rounds);
    // figures[screen][config][variant] = one Figures per round
    std::map<std::string, std::map<int, std::map<std::string, std::vector<Figures>>>> figures;
    std::map<std::string, std::vector<double>> floors;
    std::map<std::string, std::vector<Figures>> previous;
    for (const std::string& screen : screens) {
        std::string display;
        const pid_t xvfb = StartXvfb(screen, display);
        if (xvfb < 0) {
            fprintf(stderr, "bench-sdl-PeakFrame: Xvfb would not start\n");
            return 1;
        }
        printf("\n== %s (own Xvfb %s)\n", screen.c_str(), display.c_str());
        const int w = atoi(screen.c_str()), h = atoi(screen.c_str() + screen.find('x') + 1);
        for (int round = 0; round < rounds; round++) {
            floors[screen].push_back(CopyFloor(w, h));
            Figures old;
            if (!beside.empty() && RunBeside(beside, screen, frames, old)) previous[screen].push_back(old);
            for (int c = 0; c < Configs; c++) {
                if (!run[static_cast<size_t>(c)]) continue;
                for (const std::string& l : RunChild(configs[c], display, frames, round == 0 && c == 0)) {
                    char variant[32];
                    Figures f;
                    if (sscanf(l.c_str(), "R %31s %lf %lf %lf", variant, &f.p50, &f.p95, &f.max) == 4)
                        figures[screen][c][variant].push_back(f);
                    else if (round == 0 && l.size() > 2)
                        printf("%-40s %s\n", l[0] == 'I' ? configs[c].name : "", l.c_str() + 2);
                }
            }
        }
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
        for (const Variant& v : Variants()) {
            printf("%s:\n", v.key == std::string("every") ? "every layer visible (field, 1500 turned sprites, 1280x1280 explosion, panels)"
                            : v.key == std::string("overlay") ? "under the full-screen black overlay (what it hides is not drawn)"
                                                              : ("layers " + only).c_str());
            auto line = [](const char* name, const std::vector<Figures>& runs) {
                std::vector<double> p50, p95, mx;
                for (const Figures& f : runs) p50.push_back(f.p50), p95.push_back(f.p95), mx.push_back(f.max);
                printf("  %-40s p50 %s  p95 %s  max %s\n", name, Spread(p50).c_str(), Spread(p95).c_str(), Spread(mx).c_str());
            };
            for (int c = 0; c < Configs; c++) {
                if (!run[static_cast<size_t>(c)]) continue;
                const std::vector<Figures>& runs = figures[screen][c][v.key];
                if (runs.empty())
                    printf("  %-40s did not run\n", configs[c].name);
                else
                    line(configs[c].name, runs);
            }
            if (v.key != std::string("overlay") && !beside.empty()) {
                if (previous[screen].empty())
                    printf("  %-40s did not run\n", "previous build, game (as it chooses)");
                else
                    line("previous build, game (as it chooses)", previous[screen]);
            }
            // The game against the floor, per round: what a frame costs
            // beyond the least one can.
            const std::vector<double>& floor = floors[screen];
            if (v.key != std::string("overlay")) {
                printf("  %-40s %s ms\n", ("floor: one copy of a " + screen + " frame").c_str(), Spread(floor).c_str());
                const std::vector<Figures>& game = figures[screen][0][v.key];
                std::vector<double> ratio, before;
                for (size_t i = 0; i < std::min(game.size(), floor.size()); i++) ratio.push_back(game[i].p95 / floor[i]);
                for (size_t i = 0; i < std::min(previous[screen].size(), floor.size()); i++)
                    before.push_back(previous[screen][i].p95 / floor[i]);
                if (!ratio.empty()) printf("  game p95 / floor: %sx", Spread(ratio).c_str());
                if (!before.empty()) printf("   previous build: %sx", Spread(before).c_str());
                if (!ratio.empty() || !before.empty()) printf("\n");
            }
            // The game against the bare program on the same renderer, per round.
            const std::vector<Figures>& game = figures[screen][0][v.key];
            const std::vector<Figures>& bare = figures[screen][5][v.key];
            std::vector<double> r50, r95;
            for (size_t i = 0; i < std::min(game.size(), bare.size()); i++)
                r50.push_back(game[i].p50 / bare[i].p50), r95.push_back(game[i].p95 / bare[i].p95);
            if (!r95.empty())
                printf("  game / bare SDL2 reference (GL): p50 %.2fx, p95 %.2fx\n", Median(r50), Median(r95));
        }
    }
    printf("\ngoals: every layer p95 at most 2x the floor at 800x600 and at 1920x1080\n");
    if (chdir("/") == 0 && system(("rm -rf '" + std::string(dir) + "'").c_str()) != 0) return 1;
    return 0;
}
