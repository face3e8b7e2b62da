// The real vexo2 on a private Xvfb: the title menu where it belongs, the
// keyboard driving it into the configuration screen and out through Exit,
// the log and the saved files afterwards; closing by signal and by focus
// loss; a second copy; no display at all.
#include "Platform.h"
#include "SdlBackend.h"
#include "SdlSupport.h"
#include "app/TextureTable.h"
#include "screens/OwnArt.h"

#include <SDL.h>
#include <gtest/gtest.h>
// After gtest: X11's macros (None, Bool) would trip over its templates.
#include "XSupport.h"
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ScreenW = 1200, ScreenH = 600;  // the 800x600 picture between two 200-pixel bars
constexpr int BarX = 200;

// One grab of the whole screen, 0xRRGGBB.
struct Shot {
    std::vector<uint32_t> px = std::vector<uint32_t>(ScreenW * ScreenH);
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y * ScreenW + x)]; }
};

// An image file of the game, as it is loaded: stretched to its table size.
struct Bitmap {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // 0xRRGGBB
    uint32_t at(int u, int v) const { return px[static_cast<size_t>(v * w + u)]; }
};

Bitmap LoadBitmap(const std::string& name, const std::string& folder = "Bitmap")
{
    Bitmap b;
    const tex::Entry* entry = nullptr;
    for (const tex::Entry& e : tex::table)
        if (name == e.name) entry = &e;
    // Our own screens' pictures, beside the design's.
    tex::Entry ours{};
    for (const own::Entry& e : own::table)
        if (name == e.name) entry = &(ours = tex::Entry{e.name, e.width, e.height, true});
    SDL_Surface* file = SDL_LoadBMP((folder + "/" + name + ".bmp").c_str());
    if (!entry || !file) return b;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(file);
    SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, entry->width, entry->height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(argb, nullptr, sized, nullptr);
    b.w = entry->width;
    b.h = entry->height;
    for (int v = 0; v < b.h; v++)
        for (int u = 0; u < b.w; u++)
            b.px.push_back(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(sized->pixels) + v * sized->pitch)[u] & 0xFFFFFF);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(sized);
    return b;
}

class GameRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        if (!xlib.ok()) GTEST_SKIP() << "libX11/libXtst not loadable";
        if (!xvfb.Start(ScreenW, ScreenH, why)) GTEST_SKIP() << why;
        ASSERT_FALSE(dir.path().empty());
        display = xlib.open(xvfb.display().c_str());
        ASSERT_NE(display, nullptr);
        // The generated art when the build made it, else our own pictures
        // of the same sizes.
        const std::string generated = std::string(VEXO2_BINARY_DIR) + "/Bitmap";
        if (access((generated + "/Title.bmp").c_str(), R_OK) == 0) {
            ASSERT_EQ(Shell("ln -s '" + generated + "' Bitmap"), 0);
            generatedArt = true;
        } else {
            ASSERT_EQ(Shell("mkdir Bitmap"), 0);
            int i = 0;
            for (const tex::Entry& e : tex::table) {
                const int k = i++;
                // Outlined blocks with some pure black, which keyed images must not show.
                ASSERT_TRUE(WriteBmp(std::string("Bitmap/") + e.name + ".bmp", e.width, e.height, [&, k](int u, int v) {
                    if ((u + v) % 9 == 0) return 0u;
                    return BlockColour(u + 5 * k, v, 3);
                }));
            }
        }
        const std::string sound = std::string(VEXO2_BINARY_DIR) + "/Sound";
        if (access((sound + "/Change.wav").c_str(), R_OK) == 0) {
            ASSERT_EQ(Shell("ln -s '" + sound + "' Sound"), 0);
            generatedSound = true;
        }
    }

    void TearDown() override
    {
        Stop(pid, SIGKILL);
        if (display) xlib.close(display);
    }

    // Starts the game (`program` with `args`, in `runIn` when set, else the
    // scratch directory); its standard error goes to the scratch stderr.txt.
    void Start(const char* displayName = nullptr)
    {
        EnvChanges changes = {
            {"DISPLAY", displayName ? displayName : xvfb.display()},
            {"SDL_AUDIODRIVER", "dummy"},  // sound runs, with or without a card
            {"SDL_VIDEODRIVER", std::nullopt},
            {"SDL_RENDER_DRIVER", std::nullopt},
        };
        // A runtime folder of its own: the single-instance lock of a game
        // started by another test run on this machine is not ours.
        const std::string runtime = dir.path() + "/run";
        mkdir(runtime.c_str(), 0700);
        changes.push_back({"XDG_RUNTIME_DIR", runtime});
        changes.insert(changes.end(), env.begin(), env.end());
        std::vector<std::string> argv;
        argv.push_back(program);
        argv.insert(argv.end(), args.begin(), args.end());
        pid = Spawn(argv, changes, "stderr.txt", runIn);
        ASSERT_GT(pid, 0);
    }

    // Waits up to `seconds` for the game to end; its exit code, or -1.
    int Wait(double seconds)
    {
        for (int i = 0; i < seconds * 100; i++) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -1;
    }

    Shot Grab()
    {
        Shot s;
        XImage* img = xlib.getImage(display, DefaultRootWindow(display), 0, 0, ScreenW, ScreenH, AllPlanes, ZPixmap);
        if (!img) return s;
        for (int y = 0; y < ScreenH; y++)
            for (int x = 0; x < ScreenW; x++)
                s.px[static_cast<size_t>(y * ScreenW + x)] =
                    reinterpret_cast<const uint32_t*>(img->data + y * img->bytes_per_line)[x] & 0xFFFFFF;
        XDestroyImage(img);
        return s;
    }

    void Key(KeySym sym) { xlib.Key(display, sym); }

    // Down and up at once, as fast as a tool can type: no frame in between.
    // Taps closer than 2 ms read as key repeat to SDL, as to any X client,
    // so a burst keeps them a little apart, still several to a frame.
    void Taps(KeySym sym, int n)
    {
        const unsigned code = xlib.keycode(display, sym);
        for (int i = 0; i < n; i++) {
            if (i > 0) usleep(4000);
            xlib.fakeKey(display, code, True, 0);
            xlib.fakeKey(display, code, False, 0);
            xlib.sync(display, False);
        }
    }

    // How many pixels of image `name`, drawn at (x, y) with this scale, differ
    // on the screen. Pixels whose centre falls within 0.05 texel of a texel
    // edge are not judged (either side is right there). Drawn at 2 or more,
    // the image is sampled smoothly between the four texel centres around
    // the point (to within rounding); where one of them is keyed black the
    // field beneath shows through, so those are not judged either.
    int Misses(const Shot& shot, const std::string& name, int x, int y, double scale = 1, int rows = 0,
               const std::string& folder = "Bitmap") const
    {
        const Bitmap b = LoadBitmap(name, folder);
        if (b.w == 0) return -1;
        int misses = 0;
        const int w = static_cast<int>(std::ceil(b.w * scale));
        const int h = rows > 0 ? rows : static_cast<int>(std::ceil(b.h * scale));
        for (int py = 0; py < h; py++)
            for (int px = 0; px < w; px++) {
                const double u = (px + 0.5) / scale, v = (py + 0.5) / scale;
                if (u >= b.w || v >= b.h) continue;
                const uint32_t got = shot.at(BarX + x + px, y + py);
                if (scale >= 2) {
                    const int u0 = static_cast<int>(std::floor(u - 0.5)), v0 = static_cast<int>(std::floor(v - 0.5));
                    const double fu = u - 0.5 - u0, fv = v - 0.5 - v0;
                    auto texel = [&](int tu, int tv) { return b.at(std::clamp(tu, 0, b.w - 1), std::clamp(tv, 0, b.h - 1)); };
                    const uint32_t t[4] = {texel(u0, v0), texel(u0 + 1, v0), texel(u0, v0 + 1), texel(u0 + 1, v0 + 1)};
                    if (!t[0] || !t[1] || !t[2] || !t[3]) continue;
                    for (int shift : {0, 8, 16}) {
                        auto c = [&](int i) { return static_cast<double>((t[i] >> shift) & 0xFF); };
                        const double want = (c(0) * (1 - fu) + c(1) * fu) * (1 - fv) + (c(2) * (1 - fu) + c(3) * fu) * fv;
                        if (std::fabs(want - static_cast<double>((got >> shift) & 0xFF)) > 3) {
                            misses++;
                            break;
                        }
                    }
                    continue;
                }
                if (std::fabs(u - std::round(u)) < 0.05 || std::fabs(v - std::round(v)) < 0.05) continue;
                if (got != b.at(static_cast<int>(u), static_cast<int>(v))) misses++;
            }
        return misses;
    }

    // Waits up to 10 s until every image sits where it should.
    struct At {
        const char* name;
        int x, y;
        double scale;
        int rows = 0;  // only the top rows, when something is drawn over the rest
        const char* folder = "Bitmap";  // the file it should look like
    };
    bool WaitFor(const std::vector<At>& images, Shot* last = nullptr)
    {
        for (int i = 0; i < 100; i++) {
            const Shot s = Grab();
            bool all = true;
            for (const At& a : images) all = all && Misses(s, a.name, a.x, a.y, a.scale, a.rows, a.folder) == 0;
            if (last) *last = s;
            if (all) return true;
            usleep(100000);
        }
        return false;
    }

    std::string Describe(const Shot& shot, const std::vector<At>& images) const
    {
        std::string out;
        for (const At& a : images)
            out += std::string(a.name) + " " + std::to_string(Misses(shot, a.name, a.x, a.y, a.scale, a.rows, a.folder)) + "; ";
        return out;
    }

    // The game's top-level window, 0 when there is none.
    Window GameWindow() const { return xlib.TopWindow(display, "VEXO2"); }

    std::vector<std::string> LogLines(const std::string& file = "AppLog.log") const
    {
        std::vector<std::string> lines;
        const std::string log = dir.Read(file);
        size_t at = 0;
        for (size_t end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) lines.push_back(log.substr(at, end - at));
        lines.push_back(log.substr(at));  // the last line has no line break
        return lines;
    }

    // The log of a whole normal run, line by line.
    void ExpectCompleteLog(const std::string& file = "AppLog.log") const
    {
        // The frame-rate meter's lines come and go with time and scene
        // changes; each must read as one, and only during the game loop.
        std::vector<std::string> lines;
        bool looping = false;
        for (const std::string& l : LogLines(file)) {
            int fps = 0;
            char verdict[16] = {};
            if (sscanf(l.c_str(), "FPS = %d [%15[A-Za-z]]", &fps, verdict) == 2) {
                EXPECT_TRUE(looping) << l;
                EXPECT_EQ(std::string(verdict), fps >= 60 ? "Enough" : "Lack") << l;
                continue;
            }
            if (l == "FPS Checker: [OK]") looping = true;
            if (l == "Save HighScore: [OK]") looping = false;
            lines.push_back(l);
        }
        const std::vector<std::string> fixed = {
            "Run VEXO2: [OK]", "Checking Multi-Starting: [OK]", "Window Class Registered: [OK]",
            "Start DirectX9 Initializing: [OK]", "Initialize COM-Library: [OK]", "Initialize Direct3D9: [OK]",
            "Initialize DirectInput8: [OK]", "Initialize DirectMusic8: [OK]", "Initialize DirectShow: [OK]",
            "Complete DirectX9 Initializing: [OK]", "Hide Cursor: [OK]", "Randomization: [OK]",
            "Complete All Initializing: [OK]", "Window Creation: [OK]", "Window Shown: [OK]",
            "Start Game-Loop: [OK]", "FPS Checker: [OK]", "Save HighScore: [OK]", "Save HighScoreLetters: [OK]",
            "Save CompleteList: [OK]", "End VEXO2: [OK]",
        };
        ASSERT_EQ(lines.size(), fixed.size() + 3) << dir.Read(file);
        EXPECT_EQ(lines[0].rfind("OS: Linux ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1].rfind("CPU: ", 0), 0u) << lines[1];
        EXPECT_EQ(lines[2].rfind("DirectX Version: SDL 2.", 0), 0u) << lines[2];
        EXPECT_NE(lines[2].find("SDL_mixer 2."), std::string::npos) << lines[2];
        for (size_t i = 0; i < fixed.size(); i++) EXPECT_EQ(lines[i + 3], fixed[i]);
    }

    // Standard error holds nothing but what the missing pieces explain.
    void ExpectQuietStderr() const
    {
        std::string err = dir.Read("stderr.txt");
        if (!generatedSound) {
            const std::string folder = "vexo2: asset folder Sound/ not found";
            const size_t at = err.find(folder);
            EXPECT_NE(at, std::string::npos) << err;
            if (at != std::string::npos) err.erase(at, err.find('\n', at) + 1 - at);
        }
        EXPECT_EQ(err, "");
    }

    XLib xlib;
    Xvfb xvfb;
    ScratchDir dir;
    Display* display = nullptr;
    pid_t pid = -1;
    std::string program = VEXO2_GAME;
    std::vector<std::string> args;
    std::string runIn;
    EnvChanges env;  // after the display and drivers; nullopt: unset
    bool generatedArt = false, generatedSound = false;
};

TEST_F(GameRun, TitleMenuAndConfigurationDrivenByTheKeyboardThenExitSaves)
{
    dir.Write("HighScore.dat", "4242");
    dir.Write("HighScoreLetters.dat", "010203");
    dir.Write("CompleteList.dat", "1010000000000001");
    Start();

    Shot shot;
    const std::vector<At> title = {
        {"Title", 180, 40, 1}, {"LaunchSelected", 280, 300, 1}, {"Config", 280, 400, 1}, {"Exit", 320, 500, 1},
        {"TileLeft", 0, 0, 1}, {"TileRight", 640, 0, 1, 500},  // the frame-rate meter sits below
    };
    ASSERT_TRUE(WaitFor(title, &shot)) << "title screen not shown as specified (" << (generatedArt ? "generated" : "fixture")
                                       << " art); misses: " << Describe(shot, title);
    Shell("import -display " + xvfb.display() + " -window root '" + std::string(VEXO2_BINARY_DIR) + "/e2e-title.png'");
    // The picture keeps its shape: black bars left and right, nothing drawn there.
    for (int y = 0; y < ScreenH; y += 7)
        for (int x : {0, 50, 199, 1000, 1100, 1199}) ASSERT_EQ(shot.at(x, y), 0u) << x << ", " << y;
    // Between the menu items the field is black.
    for (int x = 280; x < 520; x += 3)
        for (int y : {299, 350, 399, 450, 499, 550}) EXPECT_EQ(shot.at(BarX + x, y), 0u) << x << ", " << y;

    Key(XK_Down);
    ASSERT_TRUE(WaitFor({{"Launch", 280, 300, 1}, {"ConfigSelected", 280, 400, 1}, {"Exit", 320, 500, 1}}));

    Key(XK_z);
    const std::vector<At> config = {
        {"ConfigTitle", 180, 40, 2.8}, {"SoundEffectSelected", 180, 150, 2}, {"BGM", 180, 250, 2},
        {"Continue", 180, 350, 2},     {"Difficulty", 180, 450, 2},          {"Return", 180, 550, 2},
        {"Default", 450, 550, 2},      {"On", 550, 150, 2},                  {"On", 550, 250, 2},
        {"On", 550, 350, 2},           {"VEXO", 505, 450, 2},
    };
    ASSERT_TRUE(WaitFor(config, &shot)) << "configuration screen; misses: " << Describe(shot, config);
    Shell("import -display " + xvfb.display() + " -window root '" + std::string(VEXO2_BINARY_DIR) + "/e2e-config.png'");

    Key(XK_Right);  // effects off
    ASSERT_TRUE(WaitFor({{"Off", 550, 150, 2}}));
    Key(XK_Escape);  // saved, back to the title with the cursor on Launch
    ASSERT_TRUE(WaitFor(title));
    EXPECT_EQ(dir.Read("Config.ini"), "0111");

    Key(XK_Down);
    Key(XK_Down);
    ASSERT_TRUE(WaitFor({{"Launch", 280, 300, 1}, {"Config", 280, 400, 1}, {"ExitSelected", 320, 500, 1}}));
    Key(XK_z);  // the select sound, one second's stillness, then the end
    usleep(300000);
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "ended before its wait";
    EXPECT_EQ(Misses(Grab(), "ExitSelected", 320, 500), 0) << "the picture stays during the wait";
    EXPECT_EQ(Wait(5), 0);

    ExpectCompleteLog();
    EXPECT_EQ(dir.Read("HighScore.dat"), "4242");
    EXPECT_EQ(dir.Read("HighScoreLetters.dat"), "010203");
    EXPECT_EQ(dir.Read("CompleteList.dat"), "1010000000000001");
    EXPECT_EQ(dir.Read("Config.ini"), "0111");
    ExpectQuietStderr();
}

TEST_F(GameRun, QuickTapsOnTheTitleMoveTheCursorOnceEach)
{
    Start();
    const std::vector<At> onLaunch = {{"LaunchSelected", 280, 300, 1}, {"Config", 280, 400, 1}, {"Exit", 320, 500, 1}};
    const std::vector<At> onConfig = {{"Launch", 280, 300, 1}, {"ConfigSelected", 280, 400, 1}, {"Exit", 320, 500, 1}};
    const std::vector<At> onExit = {{"Launch", 280, 300, 1}, {"Config", 280, 400, 1}, {"ExitSelected", 320, 500, 1}};
    Shot shot;
    ASSERT_TRUE(WaitFor(onLaunch, &shot)) << Describe(shot, onLaunch);
    // Six taps of Down, one and then five in a burst, then two more. The
    // menu has three places, so after each step a lost tap leaves the
    // cursor elsewhere.
    struct Step {
        int taps;
        const std::vector<At>& expect;
    };
    int step = 0;
    for (const Step s : {Step{1, onConfig}, Step{5, onLaunch}, Step{2, onExit}, Step{1, onLaunch}}) {
        SCOPED_TRACE(step++);
        Taps(XK_Down, s.taps);
        ASSERT_TRUE(WaitFor(s.expect, &shot)) << Describe(shot, s.expect);
    }
    // And nothing more: the cursor stays.
    usleep(300000);
    EXPECT_TRUE(WaitFor(onLaunch, &shot)) << Describe(shot, onLaunch);
    Shell("import -display " + xvfb.display() + " -window root '" + std::string(VEXO2_BINARY_DIR) + "/e2e-taps.png'");
    kill(pid, SIGTERM);
    EXPECT_EQ(Wait(5), 0);
    ExpectQuietStderr();
}

TEST_F(GameRun, SigtermAndFocusLossEndThroughTheSavingExit)
{
    struct Case {
        const char* what;
        bool focus;
    };
    for (const Case c : {Case{"SIGTERM", false}, Case{"focus lost after it was had", true}}) {
        SCOPED_TRACE(c.what);
        Shell("rm -f AppLog.log HighScore.dat HighScoreLetters.dat CompleteList.dat");
        Start();
        ASSERT_TRUE(WaitFor({{"Title", 180, 40, 1}}));
        if (c.focus) {
            // Find our window, give it focus, then take it away.
            const Window game = GameWindow();
            ASSERT_NE(game, 0u);
            xlib.setFocus(display, game, RevertToNone, CurrentTime);
            xlib.sync(display, False);
            usleep(300000);
            EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "gaining focus must not end it";
            xlib.setFocus(display, DefaultRootWindow(display), RevertToNone, CurrentTime);
            xlib.sync(display, False);
        } else {
            kill(pid, SIGTERM);
        }
        EXPECT_EQ(Wait(5), 0);
        ExpectCompleteLog();
        EXPECT_EQ(dir.Read("HighScore.dat"), "0");
        EXPECT_EQ(dir.Read("HighScoreLetters.dat"), "000000");
        EXPECT_EQ(dir.Read("CompleteList.dat"), "0000000000000000");
        ExpectQuietStderr();
    }
}

TEST_F(GameRun, ASignalDuringAWaitEndsItAtOnceThroughTheSavingExit)
{
    struct Case {
        const char* what;
        std::vector<KeySym> keys;  // the last one starts the wait
        At during;                 // on screen while it lasts
        int signal;
    };
    const Case cases[] = {
        {"the launch picture's 5 s", {XK_z, XK_z}, {"Launch", 160, 0, 2, 100}, SIGTERM},
        {"the title's 1 s exit", {XK_Down, XK_Down, XK_z}, {"ExitSelected", 320, 500, 1}, SIGHUP},
        {"the launch picture's 5 s, by SIGINT", {XK_z, XK_z}, {"Launch", 160, 0, 2, 100}, SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shell("rm -f AppLog.log HighScore.dat HighScoreLetters.dat CompleteList.dat");
        dir.Write("HighScore.dat", "31337");
        Start();
        ASSERT_TRUE(WaitFor({{"Title", 180, 40, 1}}));
        for (KeySym k : c.keys) {
            usleep(300000);  // the next screen's first frames
            Key(k);
        }
        Shot shot;
        ASSERT_TRUE(WaitFor({c.during}, &shot)) << Describe(shot, {c.during});
        ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "ended before its wait";
        const int64_t sent = sdl::NowNs();
        kill(pid, c.signal);
        int code = -1;
        for (int i = 0; i < 5000 && code < 0; i++) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + status;
            } else {
                usleep(1000);
            }
        }
        const double ms = static_cast<double>(sdl::NowNs() - sent) / 1e6;
        EXPECT_EQ(code, 0);
        // Far below the shortest wait, with room for a busy machine's saving exit.
        EXPECT_LT(ms, 500) << "the wait ran on after the signal";
        printf("[ signal   ] %s: ended %.1f ms after the signal\n", c.what, ms);
        ExpectCompleteLog();
        EXPECT_EQ(dir.Read("HighScore.dat"), "31337");
        EXPECT_EQ(dir.Read("HighScoreLetters.dat"), "000000");
        EXPECT_EQ(dir.Read("CompleteList.dat"), "0000000000000000");
    }
}

// The name save's 3 s wait, which a real run reaches only after a whole
// game: the same wait, asked for directly.
TEST(Wait, ASignalEndsTheNameSavesWaitAtOnce)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlatCloseRequested();  // as the message loop does first: the handlers go in
        PlatWait(3000);
        _exit(PlatCloseRequested() ? 0 : 1);
    }
    usleep(300000);
    const int64_t sent = sdl::NowNs();
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const double ms = static_cast<double>(sdl::NowNs() - sent) / 1e6;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_LT(ms, 500) << "the wait ran on after the signal";
}

TEST_F(GameRun, ASecondCopyEndsAtOnceAndTheFirstRunsOn)
{
    // Both copies with one runtime folder of their own, so only they can meet.
    const std::string first = dir.path() + "/first", second = dir.path() + "/second";
    ASSERT_EQ(Shell("mkdir first second && ln -s ../Bitmap first/Bitmap && ln -s ../Bitmap second/Bitmap"), 0);
    ASSERT_EQ(mkdir((dir.path() + "/run").c_str(), 0700), 0);
    dir.Write("copies.sh",
              "export XDG_RUNTIME_DIR=\"$PWD/run\"\n"
              "cd first && " VEXO2_GAME " 2>/dev/null &\n"
              "game=$!\n"
              "for i in $(seq 100); do grep -q 'FPS Checker' first/AppLog.log 2>/dev/null && break; sleep 0.1; done\n"
              "(cd second && exec " VEXO2_GAME " 2>err); echo $? > second/code\n"
              "sleep 0.5; kill -0 $game && echo running > first/state\n"
              "kill -TERM $game; wait $game; echo $? > first/code\n");
    const std::string run = "DISPLAY=" + xvfb.display() + " SDL_AUDIODRIVER=dummy sh copies.sh";
    ASSERT_EQ(Shell(run), 0);
    EXPECT_EQ(dir.Read("second/code"), "0\n");
    EXPECT_EQ(dir.Read("first/state"), "running\n");
    EXPECT_EQ(dir.Read("first/code"), "0\n");
    // The second copy said so, wrote no log and saved nothing: its missing
    // files were made empty at start-up, as every start makes them.
    struct stat st {};
    EXPECT_NE(lstat((second + "/AppLog.log").c_str(), &st), 0) << dir.Read("second/AppLog.log");
    EXPECT_EQ(dir.Read("second/HighScore.dat"), "");
    EXPECT_EQ(lstat((second + "/HighScore.dat").c_str(), &st), 0);
    EXPECT_EQ(dir.Read("second/err"), "vexo2: VEXO2 is already running; this copy ends\n");
    EXPECT_NE(dir.Read("first/AppLog.log").find("End VEXO2: [OK]"), std::string::npos);
}

TEST_F(GameRun, NoDisplayEndsWithOneLineAndAnErrorCode)
{
    Start(":4099");  // nothing listens there
    EXPECT_EQ(Wait(10), 1);
    std::string err = dir.Read("stderr.txt");
    if (!generatedSound) {
        const size_t at = err.find("vexo2: asset folder Sound/");
        if (at != std::string::npos) err.erase(at, err.find('\n', at) + 1 - at);
    }
    EXPECT_EQ(err, "vexo2: no display to open (DISPLAY=:4099, WAYLAND_DISPLAY=unset)\n");
    const std::string log = dir.Read("AppLog.log");
    EXPECT_NE(log.find("Initialize Direct3D9: [OK]\r\n"), std::string::npos);
    ASSERT_GE(log.size(), 15u);
    EXPECT_EQ(log.substr(log.size() - 15), "End VEXO2: [OK]");
}

// ---- how it is started and where its files live -----------------------

// Runs a shell command in the scratch directory, keeping what it printed.
struct Ran {
    int code;
    std::string out, err;
};
Ran RunShell(const ScratchDir& dir, const std::string& command)
{
    Ran r;
    r.code = Shell("(" + command + ") >out.txt 2>err.txt");
    r.out = dir.Read("out.txt");
    r.err = dir.Read("err.txt");
    return r;
}

TEST_F(GameRun, CommandLineOptionsAnswerWithoutADisplay)
{
    const std::string usage =
        "usage: vexo2 [--help] [--version] [--windowed] [--fullscreen] [--data-dir DIR] [--replay FILE] "
        "[--verify FILE] [--force] [--practice STAGE] [--submit FILE] [--server URL] [--name NAME]\n";
    const struct {
        const char* args;
        int code;
        const char* outStart;  // what standard output starts with
        std::string err;
    } cases[] = {
        {"--help", 0, "usage: vexo2 [--help]", ""},
        {"--windowed --help", 0, "usage: vexo2 [--help]", ""},
        {"--version", 0, "vexo2 1.0\n", ""},
        {"--bogus", 2, "", "vexo2: unknown option '--bogus'\n" + usage},
        {"--data-dir", 2, "", "vexo2: --data-dir needs DIR\n" + usage},
        {"--fullscreen=no", 2, "", "vexo2: --fullscreen takes no value\n" + usage},
        {"--practice 5", 2, "", "vexo2: --practice takes a stage from 1 to 4\n" + usage},
        {"--practice 2 --replay x", 2, "", "vexo2: --replay and --practice do not go together\n" + usage},
        {"--replay missing.vexo2replay", 2, "",
         "vexo2: cannot read replay missing.vexo2replay: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Ran r = RunShell(dir, std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + VEXO2_GAME + " " + c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out;
        if (!*c.outStart) {
            EXPECT_EQ(r.out, "");
        }
        EXPECT_EQ(r.err, c.err);
        EXPECT_NE(access("AppLog.log", F_OK), 0) << "nothing is opened before the options are read";
    }
    const Ran help = RunShell(dir, std::string(VEXO2_GAME) + " --help");
    for (const char* part : {"--windowed", "--data-dir DIR", "Alt+Enter", "~/.local/share/vexo2", "HighScore.dat"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

TEST_F(GameRun, NoAssetFolderAnywhereEndsWithOneLineBeforeAnyWindow)
{
    // The program and its library alone, started from a folder without art.
    ASSERT_EQ(Shell(std::string("mkdir -p lonely/bin elsewhere && cp " VEXO2_GAME " lonely/bin/ && cp -P ") +
                    VEXO2_BINARY_DIR + "/libplanix.so* lonely/bin/"),
              0);
    const Ran r = RunShell(dir, "cd elsewhere && DISPLAY=" + xvfb.display() + " XDG_DATA_HOME='" + dir.path() +
                               "/xdg' ../lonely/bin/vexo2");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "vexo2: no asset folder Bitmap/ found in " + dir.path() + "/elsewhere, " + dir.path() +
                         "/lonely/bin, " + dir.path() + "/lonely/share/vexo2\n");
    EXPECT_NE(access("xdg", F_OK), 0) << "no folder made";
    EXPECT_NE(access("elsewhere/AppLog.log", F_OK), 0);
}

TEST_F(GameRun, TheBuiltGameStartedFromTheCheckoutKeepsItsFilesInThePlayersFolder)
{
    if (!generatedArt || !generatedSound) GTEST_SKIP() << "needs the build's generated art and sound";
    const std::string checkout = VEXO2_SOURCE_DIR;
    const char* files[] = {"HighScore.dat", "HighScoreLetters.dat", "CompleteList.dat", "Config.ini", "AppLog.log"};
    std::vector<bool> before;
    for (const char* f : files) before.push_back(access((checkout + "/" + f).c_str(), F_OK) == 0);
    ASSERT_EQ(Shell("mkdir home"), 0);
    runIn = checkout;
    env = {{"HOME", dir.path() + "/home"}, {"XDG_DATA_HOME", std::nullopt}};
    Start();

    const std::vector<At> title = {
        {"Title", 180, 40, 1}, {"LaunchSelected", 280, 300, 1}, {"Config", 280, 400, 1}, {"Exit", 320, 500, 1}};
    Shot shot;
    ASSERT_TRUE(WaitFor(title, &shot)) << "misses: " << Describe(shot, title);
    Key(XK_Down);
    Key(XK_Down);
    ASSERT_TRUE(WaitFor({{"ExitSelected", 320, 500, 1}}));
    Key(XK_z);
    EXPECT_EQ(Wait(5), 0);

    const std::string mine = "home/.local/share/vexo2/";
    struct stat st {};
    ASSERT_EQ(stat((dir.path() + "/" + mine).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ExpectCompleteLog(mine + "AppLog.log");
    EXPECT_EQ(dir.Read(mine + "HighScore.dat"), "0");
    EXPECT_EQ(dir.Read(mine + "HighScoreLetters.dat"), "000000");
    EXPECT_EQ(dir.Read(mine + "CompleteList.dat"), "0000000000000000");
    for (size_t i = 0; i < std::size(files); i++)
        EXPECT_EQ(access((checkout + "/" + files[i]).c_str(), F_OK) == 0, before[i]) << files[i] << " in the checkout";
    EXPECT_EQ(dir.Read("stderr.txt"), "");
}

TEST_F(GameRun, InstalledWithDestdirItPlaysFromAnyFolderAndTakesThePlayersOwnPicture)
{
    if (!generatedArt || !generatedSound) GTEST_SKIP() << "needs the build's generated art and sound";
    ASSERT_EQ(Shell("DESTDIR='" + dir.path() + "/root' " VEXO2_CMAKE " --install " VEXO2_BINARY_DIR
                    " --prefix /usr >install.log 2>&1"),
              0)
        << dir.Read("install.log");
    // The player's own title picture, in the per-user folder.
    ASSERT_EQ(Shell("mkdir -p elsewhere home xdg/vexo2/Bitmap"), 0);
    const tex::Entry* title = nullptr;
    for (const tex::Entry& e : tex::table)
        if (std::string(e.name) == "Title") title = &e;
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(WriteBmp("xdg/vexo2/Bitmap/Title.bmp", title->width, title->height,
                         [](int u, int v) { return BlockColour(u, v, 7); }));
    program = dir.path() + "/root/usr/" VEXO2_INSTALL_BINDIR "/vexo2";
    runIn = dir.path() + "/elsewhere";
    env = {{"HOME", dir.path() + "/home"}, {"XDG_DATA_HOME", dir.path() + "/xdg"}, {"LD_LIBRARY_PATH", std::nullopt}};
    Start();

    const std::vector<At> screen = {{"Title", 180, 40, 1, 0, "xdg/vexo2/Bitmap"},
                                    {"LaunchSelected", 280, 300, 1},
                                    {"Config", 280, 400, 1},
                                    {"Exit", 320, 500, 1},
                                    {"TileLeft", 0, 0, 1}};
    Shot shot;
    ASSERT_TRUE(WaitFor(screen, &shot)) << "misses: " << Describe(shot, screen);
    EXPECT_GT(Misses(shot, "Title", 180, 40), 1000) << "the installed title must not show";
    Key(XK_Down);
    Key(XK_Down);
    ASSERT_TRUE(WaitFor({{"ExitSelected", 320, 500, 1}}));
    Key(XK_z);
    EXPECT_EQ(Wait(5), 0);

    ExpectCompleteLog("xdg/vexo2/AppLog.log");
    EXPECT_EQ(dir.Read("xdg/vexo2/HighScore.dat"), "0");
    EXPECT_EQ(dir.Read("xdg/vexo2/HighScoreLetters.dat"), "000000");
    EXPECT_EQ(dir.Read("xdg/vexo2/CompleteList.dat"), "0000000000000000");
    EXPECT_EQ(Shell("test -z \"$(ls -A elsewhere)\""), 0) << "nothing in the folder it was started from";
    EXPECT_EQ(Shell("test -z \"$(ls -A home)\""), 0) << "nothing in HOME when XDG_DATA_HOME is set";
    EXPECT_EQ(dir.Read("stderr.txt"), "");
}

TEST_F(GameRun, DataDirTakesTheFilesInPlaceTooAndIsMadeIfMissing)
{
    // No display: the game still ends through its saving exit, into DIR.
    args = {"--data-dir", "saves/deep"};
    Start(":4099");
    EXPECT_EQ(Wait(10), 1);
    const std::string log = dir.Read("saves/deep/AppLog.log");
    ASSERT_GE(log.size(), 15u) << dir.Read("stderr.txt");
    EXPECT_EQ(log.substr(log.size() - 15), "End VEXO2: [OK]");
    EXPECT_EQ(dir.Read("saves/deep/HighScore.dat"), "0");
    struct stat st {};
    ASSERT_EQ(stat("saves/deep", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const char* f : {"AppLog.log", "HighScore.dat", "HighScoreLetters.dat", "CompleteList.dat"})
        EXPECT_NE(access(f, F_OK), 0) << f << " in the folder it was started from";
}

// Where no graphics card could paint (no DRM or NVIDIA device), no GL driver
// is loaded at all, not even to ask what it is: the title comes without one.
TEST_F(GameRun, WithoutAGraphicsCardNoGlDriverIsLoaded)
{
    if (access("/dev/dri", F_OK) == 0 || access("/dev/nvidiactl", F_OK) == 0) GTEST_SKIP() << "a graphics device is here";
    Start();
    ASSERT_TRUE(WaitFor({{"Title", 180, 40, 1}, {"LaunchSelected", 280, 300, 1}}));
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    ASSERT_TRUE(maps.good());
    int lines = 0;
    for (std::string line; std::getline(maps, line); lines++)
        for (const char* gl : {"libGL", "libEGL", "_dri.so", "libLLVM", "libgallium"})
            EXPECT_EQ(line.find(gl), std::string::npos) << line;
    EXPECT_GT(lines, 50) << "the game's own mappings were read";
}

// ---- the window ------------------------------------------------------------

TEST_F(GameRun, AltEnterAndF11SwitchAtAnyMomentAndLeavingTheWindowPausesTheRun)
{
    ASSERT_NE(xlib.attributes, nullptr);
    args = {"--windowed"};
    Start();
    const std::vector<At> title = {{"Title", 180, 40, 1}, {"LaunchSelected", 280, 300, 1}, {"Exit", 320, 500, 1}};
    ASSERT_TRUE(WaitFor(title));
    const Window game = GameWindow();
    ASSERT_NE(game, 0u);
    struct Box {
        int x, y, w, h;
        bool operator==(const Box&) const = default;
    };
    auto where = [&] {
        XWindowAttributes a{};
        xlib.attributes(display, game, &a);
        return Box{a.x, a.y, a.width, a.height};
    };
    auto waitUntil = [&](Box b) {
        for (int i = 0; i < 50 && !(where() == b); i++) usleep(100000);
        return where() == b;
    };
    auto combo = [&](KeySym hold, KeySym press) {
        const unsigned h = xlib.keycode(display, hold), p = xlib.keycode(display, press);
        xlib.fakeKey(display, h, True, 0);
        xlib.fakeKey(display, p, True, 0);
        xlib.sync(display, False);
        usleep(80000);
        xlib.fakeKey(display, p, False, 0);
        xlib.fakeKey(display, h, False, 0);
        xlib.sync(display, False);
        usleep(80000);
    };
    // 1200x600 holds 800x600 once: the window is that, centred.
    const Box window{BarX, 0, 800, 600}, screen{0, 0, ScreenW, ScreenH};
    EXPECT_TRUE(waitUntil(window));

    // The menu's cursor stays where it was across each switch, drawn whole.
    Key(XK_Down);
    const std::vector<At> onConfig = {{"Title", 180, 40, 1}, {"Launch", 280, 300, 1}, {"ConfigSelected", 280, 400, 1}};
    ASSERT_TRUE(WaitFor(onConfig));
    Key(XK_F11);
    EXPECT_TRUE(waitUntil(screen)) << "F11 to full screen";
    Shot shot;
    EXPECT_TRUE(WaitFor(onConfig, &shot)) << Describe(shot, onConfig);
    for (int y = 0; y < ScreenH; y += 7)
        for (int x : {0, 199, 1000, 1199}) ASSERT_EQ(shot.at(x, y), 0u) << "bars stay black: " << x << ", " << y;
    combo(XK_Alt_L, XK_Return);
    EXPECT_TRUE(waitUntil(window)) << "Alt+Enter back to the window";
    EXPECT_TRUE(WaitFor(onConfig, &shot)) << Describe(shot, onConfig);
    combo(XK_Alt_L, XK_Return);
    EXPECT_TRUE(waitUntil(screen)) << "Alt+Enter to full screen";
    Key(XK_F11);
    EXPECT_TRUE(waitUntil(window)) << "F11 back to the window";

    // Into a run: the field moves from frame to frame.
    Key(XK_Up);
    ASSERT_TRUE(WaitFor({{"LaunchSelected", 280, 300, 1}}));
    Key(XK_z);
    usleep(500000);
    Key(XK_z);
    auto moving = [&] {
        const Shot a = Grab();
        usleep(300000);
        return a.px != Grab().px;
    };
    bool running = false;
    for (int i = 0; i < 30 && !running; i++) running = moving();
    ASSERT_TRUE(running) << "the run never started";
    Shell("import -display " + xvfb.display() + " -window root '" + std::string(VEXO2_BINARY_DIR) + "/e2e-windowed-run.png'");
    // Switched mid-run, it plays on: the same run (its start is logged once, below), still moving.
    Key(XK_F11);
    EXPECT_TRUE(waitUntil(screen));
    EXPECT_TRUE(moving()) << "full screen";
    Key(XK_F11);
    EXPECT_TRUE(waitUntil(window));
    EXPECT_TRUE(moving()) << "back in the window";

    // Another window takes the focus: the run pauses and the game lives on.
    xlib.setFocus(display, game, RevertToNone, CurrentTime);
    xlib.sync(display, False);
    usleep(300000);
    xlib.setFocus(display, DefaultRootWindow(display), RevertToNone, CurrentTime);
    xlib.sync(display, False);
    usleep(500000);
    EXPECT_FALSE(moving()) << "paused";
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "leaving the window must not end the game";
    EXPECT_FALSE(moving()) << "still paused";
    Key(XK_space);
    EXPECT_TRUE(moving()) << "Space resumes";

    kill(pid, SIGTERM);
    EXPECT_EQ(Wait(5), 0);
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Stage 1: [Start]"), 1) << "one run, never restarted";
    EXPECT_EQ(lines.back(), "End VEXO2: [OK]");
    ExpectQuietStderr();
}

TEST_F(GameRun, InTheWindowThePointerShowsWhileItMovesAndHidesWhenStill)
{
    if (!xlib.fakeMotion || !xlib.cursorImage) GTEST_SKIP() << "libXtst/libXfixes lack pointer calls";
    // Any opaque pixel in the cursor the server shows right now.
    auto shown = [&] {
        XFixesCursorImage* c = xlib.cursorImage(display);
        if (!c) return false;
        bool any = false;
        for (int i = 0; i < c->width * c->height; i++) any = any || (c->pixels[i] >> 24) != 0;
        xlib.free(c);
        return any;
    };
    auto move = [&](int x, int y) {
        xlib.fakeMotion(display, 0, x, y, 0);
        xlib.sync(display, False);
        usleep(300000);
    };
    args = {"--windowed"};
    Start();
    ASSERT_TRUE(WaitFor({{"Title", 180, 40, 1}}));
    move(600, 300);
    move(610, 310);
    EXPECT_TRUE(shown()) << "moving over the window";
    usleep(2500000);
    EXPECT_FALSE(shown()) << "still for more than 2 s";
    move(620, 320);
    EXPECT_TRUE(shown()) << "moving again";
    Key(XK_F11);
    usleep(500000);
    move(630, 330);
    move(640, 340);
    EXPECT_FALSE(shown()) << "full screen hides it, moving or not";
}

TEST_F(GameRun, AWindowResizedByThePlayerShowsThePictureLetterboxed)
{
    ASSERT_NE(xlib.resize, nullptr);
    args = {"--windowed"};
    Start();
    ASSERT_TRUE(WaitFor({{"Title", 180, 40, 1}}));
    const Window game = GameWindow();
    ASSERT_NE(game, 0u);
    // 1000x600 at x 200: the picture keeps 800x600, centred 100 pixels in.
    xlib.resize(display, game, 1000, 600);
    xlib.sync(display, False);
    const std::vector<At> shifted = {{"Title", 280, 40, 1}, {"LaunchSelected", 380, 300, 1}, {"Exit", 420, 500, 1}};
    Shot shot;
    ASSERT_TRUE(WaitFor(shifted, &shot)) << Describe(shot, shifted);
    for (int y = 0; y < ScreenH; y += 7)
        for (int x : {200, 250, 299, 1100, 1150, 1199}) ASSERT_EQ(shot.at(x, y), 0u) << "bar at " << x << ", " << y;
}

}  // namespace

TEST_F(GameRun, WatchingAReplayPlaysItInTheWindowThenEndsAndSavesNothing)
{
    // A short game recorded headless: launch, pick the first ship, play on
    // until the program closes mid-stage (which ends and writes the game).
    ASSERT_EQ(Shell("mkdir rec && printf '1 -\\n2 Z\\n3 -\\n4 Z\\n5 -\\n40 Left,Z\\n200 Right,Z\\n480 close\\n' "
                    ">rec/play.input"),
              0);
    ASSERT_EQ(Shell(std::string("'") + VEXO2_BINARY_DIR + "/vexo2-sim' --dir rec --input rec/play.input"), 0);
    ASSERT_EQ(Shell("mv rec/replays/*.vexo2replay watch.vexo2replay"), 0);
    const char* const saved[][2] = {{"HighScore.dat", "1"},
                                    {"HighScoreLetters.dat", "010203"},
                                    {"CompleteList.dat", "0000000000000000"},
                                    // Normal, no continues: the replay's own VEXO and continues must win.
                                    {"Config.ini", "1100"}};
    for (const auto& f : saved) dir.Write(f[0], f[1]);

    // The game scene's own label (keyed: its black shows the panel under it).
    const Bitmap label = LoadBitmap("HighScore");
    ASSERT_GT(label.w, 0);
    auto labelShown = [&] {
        for (int i = 0; i < 100; i++) {
            const Shot s = Grab();
            int lit = 0, matched = 0;
            for (int v = 0; v < label.h; v++)
                for (int u = 0; u < label.w; u++) {
                    if (label.at(u, v) == 0) continue;
                    lit++;
                    matched += s.at(BarX + 661 + u, 4 + v) == label.at(u, v);
                }
            if (lit > 0 && matched == lit) return true;
            usleep(100000);
        }
        return false;
    };
    args = {"--replay", "watch.vexo2replay"};
    Start();
    EXPECT_TRUE(labelShown()) << "the replay plays in the game scene";
    EXPECT_EQ(Wait(20), 0) << "the watching ends by itself after the last frame";
    for (const auto& f : saved) EXPECT_EQ(dir.Read(f[0]), f[1]) << f[0];
    EXPECT_NE(access("replays", F_OK), 0) << "watching records nothing";
    EXPECT_EQ(dir.Read("stderr.txt").find("departs"), std::string::npos) << dir.Read("stderr.txt");

    // Escape ends it early.
    Start();
    EXPECT_TRUE(labelShown());
    Key(XK_Escape);
    EXPECT_EQ(Wait(5), 0);
    for (const auto& f : saved) EXPECT_EQ(dir.Read(f[0]), f[1]) << f[0];
}

TEST_F(GameRun, WatchingFollowsTheChosenWindowAndLeavesTheLastRunsLogAsItWas)
{
    ASSERT_NE(xlib.attributes, nullptr);
    ASSERT_EQ(Shell("mkdir rec && printf '1 -\\n2 Z\\n3 -\\n4 Z\\n5 -\\n40 Left,Z\\n300 close\\n' >rec/play.input"), 0);
    ASSERT_EQ(Shell(std::string("'") + VEXO2_BINARY_DIR + "/vexo2-sim' --dir rec --input rec/play.input"), 0);
    ASSERT_EQ(Shell("mv rec/replays/*.vexo2replay watch.vexo2replay"), 0);
    const std::string lastRun = "OS: Linux\r\nRun VEXO2: [OK]\r\nStage 1: [Start]\r\nEnd VEXO2: [OK]";
    dir.Write("AppLog.log", lastRun);
    const struct {
        const char* mode;
        int w, h;
    } modes[] = {{"--windowed", 800, 600}, {"--fullscreen", ScreenW, ScreenH}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        args = {"--replay", "watch.vexo2replay", m.mode};
        Start();
        XWindowAttributes a{};
        Window game = 0;
        for (int i = 0; i < 100 && !(a.width == m.w && a.height == m.h); i++) {
            usleep(50000);
            if (!game) game = GameWindow();
            if (game) xlib.attributes(display, game, &a);
        }
        EXPECT_EQ(a.width, m.w);
        EXPECT_EQ(a.height, m.h);
        EXPECT_EQ(Wait(20), 0);
        EXPECT_EQ(dir.Read("AppLog.log"), lastRun) << "watching writes no log";
    }
}

namespace {

int Width(const std::string& text)
{
    int w = 0;
    for (size_t i = 0; i < text.size(); i++) {
        const int id = own::GlyphId(text[i], own::Blue);
        w += (i ? own::GlyphGap : 0) + (id >= 0 ? own::table[id].width : own::SpaceWidth);
    }
    return w;
}

}  // namespace

TEST_F(GameRun, F2ListsTheReplaysZWatchesOneBackToTheListAndPracticeStartsItsStage)
{
    if (!generatedArt) GTEST_SKIP() << "needs the build's generated art";
    // Two short games recorded headless, and a damaged file of our name.
    ASSERT_EQ(Shell("mkdir rec replays && printf '1 -\\n2 Z\\n3 -\\n4 Z\\n5 -\\n40 Left,Z\\n200 Right,Z\\n480 close\\n' "
                    ">rec/a.input && printf '1 -\\n2 Z\\n3 -\\n4 Z\\n5 -\\n40 Right,Z\\n300 close\\n' >rec/b.input"),
              0);
    for (const char* script : {"a", "b"})
        ASSERT_EQ(Shell(std::string("'") + VEXO2_BINARY_DIR + "/vexo2-sim' --dir rec --input rec/" + script +
                        ".input && sleep 1"),
                  0);
    ASSERT_EQ(Shell("mv rec/replays/*.vexo2replay replays/ && head -c 300 /dev/zero | tr '\\0' x "
                    ">replays/20240101-000000-ship3-normal-4242.vexo2replay"),
              0);
    // Where our lettering puts each character of `text` drawn from (x, y).
    auto lettering = [](std::vector<At>& out, const std::string& text, int x, int y, int tone, size_t from = 0) {
        int at = x;
        for (size_t i = 0; i < text.size(); i++) {
            if (i) at += own::GlyphGap;
            const int id = own::GlyphId(text[i], tone);
            if (id >= 0 && i >= from) out.push_back({own::table[id].name, at, y, 1});
            at += id >= 0 ? own::table[id].width : own::SpaceWidth;
        }
    };
    Start();
    ASSERT_TRUE(WaitFor({{"Title", 180, 40, 1}, {"OwnHintReplays", 474, 568, 1}}));
    Key(XK_F2);
    // Both games are ship 1 on Normal: the higher is the best, first and marked.
    std::vector<At> list = {{"OwnReplays", 316, 14, 2}};
    lettering(list, "BEST", 622 - Width("BEST"), 94, own::Gold);
    lettering(list, "DAMAGED", 178, 94 + 2 * 39 + 16, own::Red);
    Shot shot;
    ASSERT_TRUE(WaitFor(list, &shot)) << Describe(shot, list);
    const std::string log = dir.Read("AppLog.log");

    // Z watches the best to its end, with REPLAY and its progress beside the field.
    Key(XK_Down);
    Key(XK_z);
    std::vector<At> watching = {{"OwnWatchPanel", 8, 554, 1, 5}};  // its rim, above the lettering
    lettering(watching, "REPLAY", 14, 560, own::Red);
    lettering(watching, "00:00 / 00:07", 14, 576, own::Blue, 5);  // 479 frames; the time played moves on
    // Lettering is keyed: only its lit pixels are judged, the plate shows between them.
    auto litMisses = [&](const Shot& sh, const At& a) {
        const Bitmap b = LoadBitmap(a.name);
        int misses = b.w ? 0 : -1;
        for (int v = 0; v < (a.rows ? a.rows : b.h); v++)
            for (int u = 0; u < b.w; u++)
                misses += b.at(u, v) != 0 && sh.at(BarX + a.x + u, a.y + v) != b.at(u, v);
        return misses;
    };
    bool shown = false;
    std::string missed;
    for (int i = 0; i < 100 && !shown; i++, usleep(50000)) {
        const Shot sh = Grab();
        shown = true;
        missed.clear();
        for (const At& a : watching) {
            const int m = litMisses(sh, a);
            shown = shown && m == 0;
            missed += std::string(a.name) + " " + std::to_string(m) + "; ";
        }
    }
    EXPECT_TRUE(shown) << missed;
    Shell("import -display " + xvfb.display() + " -window root '" + std::string(VEXO2_BINARY_DIR) + "/e2e-watching.png'");
    EXPECT_TRUE(WaitFor({{"OwnReplays", 316, 14, 2}})) << "back on the list after the last frame";
    EXPECT_EQ(dir.Read("AppLog.log"), log) << "watching writes no log line";

    // The top row: stage 3, then the ship selection, then that stage.
    Key(XK_Up);
    Key(XK_Up);
    Key(XK_Right);
    Key(XK_Right);
    Key(XK_z);
    usleep(500000);
    Key(XK_z);
    bool started = false;
    for (int i = 0; i < 100 && !started; i++) {
        usleep(100000);
        started = dir.Read("AppLog.log").find("Stage 3: [Start]") != std::string::npos;
    }
    EXPECT_TRUE(started) << dir.Read("AppLog.log");
    kill(pid, SIGTERM);
    EXPECT_EQ(Wait(5), 0);
    ExpectQuietStderr();
}

// The player's own Options.ini and options screen: a file binding Down to
// S, then F1's screen rebinding fire to J, written on leaving; J launches
// and Z no longer does.
TEST_F(GameRun, TheOptionsFileAndScreenRebindTheLines)
{
    dir.Write("Options.ini", "[keyboard]\ndown = S\n");
    Start();
    const std::vector<At> onLaunch = {
        {"LaunchSelected", 280, 300, 1}, {"Config", 280, 400, 1}, {"Exit", 320, 500, 1}, {"HintOptions", 214, 568, 1}};
    const std::vector<At> onExit = {{"Launch", 280, 300, 1}, {"Config", 280, 400, 1}, {"ExitSelected", 320, 500, 1}};
    Shot shot;
    ASSERT_TRUE(WaitFor(onLaunch, &shot)) << Describe(shot, onLaunch);
    const std::string configBefore = dir.Read("Config.ini");
    Taps(XK_s, 5);  // five quick taps: round the menu once, then down to Exit
    ASSERT_TRUE(WaitFor(onExit, &shot)) << Describe(shot, onExit);
    Key(XK_Up);
    Key(XK_Up);
    ASSERT_TRUE(WaitFor(onLaunch, &shot)) << Describe(shot, onLaunch);

    // The chosen row's bar, seen at its right end where no lettering lies.
    const Bitmap bar = LoadBitmap("OptionsRowBar");
    ASSERT_GT(bar.w, 0);
    auto barOn = [&](int row) {
        for (int i = 0; i < 50; i++) {
            const Shot s = Grab();
            if (s.at(BarX + 160 + bar.w - 3, 93 + 24 * row + 9) == bar.at(bar.w - 3, 9)) return true;
            usleep(100000);
        }
        return false;
    };
    Key(XK_F1);
    ASSERT_TRUE(WaitFor({{"OptionsTitle", 180, 40, 2.8}}, &shot)) << Describe(shot, {{"OptionsTitle", 180, 40, 2.8}});
    ASSERT_TRUE(barOn(0));
    Shell("import -display " + xvfb.display() + " -window root '" + std::string(VEXO2_BINARY_DIR) + "/e2e-options.png'");
    for (int i = 0; i < 4; i++) Key(XK_s);  // down (S now) to fire's row
    ASSERT_TRUE(barOn(4));
    Key(XK_z);  // press a key for fire...
    Key(XK_j);  // ...J
    usleep(200000);
    Key(XK_Escape);  // written, back to the title as it was
    ASSERT_TRUE(WaitFor(onLaunch, &shot)) << Describe(shot, onLaunch);
    const std::string file = dir.Read("Options.ini");
    EXPECT_NE(file.find("\nfire = J\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\ndown = S\n"), std::string::npos) << file;
    EXPECT_EQ(dir.Read("Config.ini"), configBefore) << "Config.ini is not the options screen's";

    Key(XK_z);  // no longer fire
    usleep(500000);
    EXPECT_TRUE(WaitFor(onLaunch, &shot)) << "Z must not launch any more";
    Key(XK_j);  // to the ship selection, and a ship: the launch picture
    usleep(500000);
    Key(XK_j);
    ASSERT_TRUE(WaitFor({{"Launch", 160, 0, 2, 100}}, &shot)) << "J launches: " << Describe(shot, {{"Launch", 160, 0, 2, 100}});
    kill(pid, SIGTERM);
    EXPECT_EQ(Wait(5), 0);
    ExpectQuietStderr();
}

// Meter hidden: the right panel shows whole. Focus pausing: in full screen,
// losing the focus pauses the run instead of ending it.
TEST_F(GameRun, AHiddenMeterAndFocusThatPausesInFullScreen)
{
    dir.Write("Options.ini", "[display]\nmeter = hidden\n[comfort]\nfocus = pause\n");
    Start();
    Shot shot;
    const std::vector<At> title = {{"Title", 180, 40, 1}, {"TileRight", 640, 0, 1}};
    ASSERT_TRUE(WaitFor(title, &shot)) << "the meter must not cover the panel: " << Describe(shot, title);
    Key(XK_z);
    usleep(500000);
    Key(XK_z);  // a ship, the launch picture's five seconds, then play
    auto moving = [&] {
        const Shot a = Grab();
        usleep(300000);
        return a.px != Grab().px;
    };
    bool playing = false;
    for (int i = 0; i < 40 && !playing; i++) playing = moving();
    ASSERT_TRUE(playing) << "the run never started";
    const Window game = GameWindow();
    ASSERT_NE(game, 0u);
    xlib.setFocus(display, game, RevertToNone, CurrentTime);
    xlib.sync(display, False);
    usleep(1200000);  // past the window manager's settling time after a switch
    xlib.setFocus(display, DefaultRootWindow(display), RevertToNone, CurrentTime);
    xlib.sync(display, False);
    usleep(1500000);
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "losing the focus must not end the run";
    EXPECT_FALSE(moving()) << "paused while the focus is away";
    // The meter's place shows the panel beneath it in play too.
    const Bitmap panel = LoadBitmap("TileRight");
    const Shot now = Grab();
    int covered = 0;
    for (int y = 560; y < 584; y++)
        for (int x = 660; x < 800; x++) covered += now.at(BarX + x, y) != panel.at(x - 640, y);
    EXPECT_EQ(covered, 0) << "no meter in play either";
    Key(XK_space);
    EXPECT_TRUE(moving()) << "Space resumes the same run";
    kill(pid, SIGTERM);
    EXPECT_EQ(Wait(5), 0);
    ExpectQuietStderr();
}

// The bomb with full flashes (the default) lifts the field from dark to nearly
// white; with reduced flashes no frame of it rises by more than 30 points.
TEST_F(GameRun, ReducedFlashesKeepTheBombWithinTheBound)
{
    if (!generatedArt) GTEST_SKIP() << "the bound is about the game's own explosion pictures";
    auto fieldMean = [](const Shot& s) {
        double sum = 0;
        for (int y = 0; y < ScreenH; y += 2)
            for (int x = BarX + 160; x < BarX + 640; x += 2) {
                const uint32_t c = s.at(x, y);
                sum += 0.2126 * (c >> 16 & 0xFF) + 0.7152 * (c >> 8 & 0xFF) + 0.0722 * (c & 0xFF);
            }
        return sum / (ScreenH / 2 * 240) / 255 * 100;
    };
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        if (reduced)
            dir.Write("Options.ini", "[comfort]\nflashes = reduced\n");
        else
            Shell("rm -f Options.ini");
        Start();
        ASSERT_TRUE(WaitFor({{"Title", 180, 40, 1}}));
        Key(XK_z);
        usleep(500000);
        Key(XK_z);
        bool playing = false;
        for (int i = 0; i < 40 && !playing; i++) {
            const Shot a = Grab();
            usleep(300000);
            playing = a.px != Grab().px;
        }
        ASSERT_TRUE(playing) << "the run never started";
        usleep(500000);
        // Each grab against the one before it, while the bomb goes off.
        Shot shot = Grab();
        double last = fieldMean(shot), before = last, brightest = last, steepest = 0;
        const unsigned bomb = xlib.keycode(display, XK_c);
        xlib.fakeKey(display, bomb, True, 0);
        xlib.sync(display, False);
        for (int i = 0; i < 120; i++) {
            shot = Grab();
            const double now = fieldMean(shot);
            steepest = std::max(steepest, now - last);
            brightest = std::max(brightest, now);
            last = now;
            if (i == 5) {
                xlib.fakeKey(display, bomb, False, 0);
                xlib.sync(display, False);
            }
        }
        std::printf("bomb with %s flashes: field %.1f before, brightest %.1f, steepest rise %.1f points\n",
                    reduced ? "reduced" : "full", before, brightest, steepest);
        if (reduced) {
            EXPECT_LE(steepest, 30);
            EXPECT_LE(brightest - before, 30);
        } else {
            EXPECT_GT(brightest - before, 50) << "the usual bomb lights the field";
        }
        kill(pid, SIGTERM);
        EXPECT_EQ(Wait(5), 0);
    }
}
