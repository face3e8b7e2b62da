// The window on a small desktop with a real window manager (openbox): the
// first window fits the usable area with its frame and keeps 4:3, it is
// never made smaller than 400x300, and its title says when a game stands
// paused.
#include "SdlSupport.h"

#include <gtest/gtest.h>
// After gtest: X11's macros (None, Bool) would trip over its templates.
#include "XSupport.h"
#include <X11/Xatom.h>

#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The few calls XLib does not carry, from the library it loaded.
struct Props {
    explicit Props(void* x11)
    {
        internAtom = reinterpret_cast<decltype(internAtom)>(dlsym(x11, "XInternAtom"));
        property = reinterpret_cast<decltype(property)>(dlsym(x11, "XGetWindowProperty"));
        translate = reinterpret_cast<decltype(translate)>(dlsym(x11, "XTranslateCoordinates"));
    }
    bool ok() const { return internAtom && property && translate; }
    // A property of 32-bit items (CARDINAL or WINDOW), empty when unset.
    std::vector<long> Longs(Display* d, Window w, const char* name) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> out;
        if (property(d, w, internAtom(d, name, False), 0, 1024, False, AnyPropertyType, &type, &format, &n, &after,
                     &data) == Success &&
            data && format == 32)
            out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + n);
        if (data) XFreeFn(data);
        return out;
    }
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XGetWindowProperty) property = nullptr;
    decltype(&XTranslateCoordinates) translate = nullptr;
    int (*XFreeFn)(void*) = nullptr;
};

TEST(WindowFit, OnASmallDesktopTheFirstWindowFitsWithItsFrameKeepsItsSizeAndSaysWhenPaused)
{
    if (!OnPath("openbox")) GTEST_SKIP() << "openbox is not installed (Debian: openbox)";
    XLib xlib;
    if (!xlib.ok()) GTEST_SKIP() << "libX11/libXtst not loadable";
    Props props(xlib.x11);
    ASSERT_TRUE(props.ok());
    props.XFreeFn = reinterpret_cast<int (*)(void*)>(xlib.free);
    Xvfb xvfb;
    std::string why;
    if (!xvfb.Start(800, 600, why)) GTEST_SKIP() << why;
    ScratchDir dir;
    const std::string built = VEXO2_BINARY_DIR;
    if (access((built + "/Bitmap/Title.bmp").c_str(), R_OK) != 0) GTEST_SKIP() << "needs the generated art";
    ASSERT_EQ(Shell("ln -s '" + built + "/Bitmap' Bitmap"), 0);
    Display* display = xlib.open(xvfb.display().c_str());
    ASSERT_NE(display, nullptr);
    const Window root = DefaultRootWindow(display);

    pid_t wm = Spawn({"openbox", "--sm-disable"}, {{"DISPLAY", xvfb.display()}, {"HOME", dir.path()}}, "openbox.txt");
    ASSERT_GT(wm, 0);
    bool managed = false;
    for (int i = 0; i < 100 && !managed; i++, usleep(50000))
        managed = !props.Longs(display, root, "_NET_SUPPORTING_WM_CHECK").empty();
    ASSERT_TRUE(managed) << dir.Read("openbox.txt");

    // A runtime folder of its own holds its single-instance lock: another test's game holds none on ours.
    ASSERT_EQ(Shell("mkdir -m 700 run"), 0);
    pid_t game = Spawn({VEXO2_GAME, "--windowed"},
                       {{"DISPLAY", xvfb.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"XDG_RUNTIME_DIR", dir.path() + "/run"}},
                       "stderr.txt");
    ASSERT_GT(game, 0);
    auto title = [&](Window w) {
        char* name = nullptr;
        std::string s;
        if (xlib.fetchName(display, w, &name) && name) {
            s = name;
            xlib.free(name);
        }
        return s;
    };
    Window client = 0;
    for (int i = 0; i < 200 && !client; i++, usleep(50000))
        for (long w : props.Longs(display, root, "_NET_CLIENT_LIST"))
            if (title(static_cast<Window>(w)) == "VEXO2") client = static_cast<Window>(w);
    ASSERT_NE(client, 0u) << dir.Read("stderr.txt");

    struct Box {
        int x, y, w, h;
    };
    auto frameOf = [&] {
        XWindowAttributes a {};
        xlib.attributes(display, client, &a);
        int x = 0, y = 0;
        Window child = 0;
        props.translate(display, client, root, 0, 0, &x, &y, &child);
        std::vector<long> e = props.Longs(display, client, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
        e.resize(4, 0);
        return Box {x - int(e[0]), y - int(e[2]), a.width + int(e[0] + e[1]), a.height + int(e[2] + e[3])};
    };
    std::vector<long> area = props.Longs(display, root, "_NET_WORKAREA");
    if (area.size() < 4) area = {0, 0, 800, 600};
    const Box usable {int(area[0]), int(area[1]), int(area[2]), int(area[3])};
    auto fits = [&](const Box& f) {
        return f.x >= usable.x && f.y >= usable.y && f.x + f.w <= usable.x + usable.w && f.y + f.h <= usable.y + usable.h;
    };
    Box frame {};
    for (int i = 0; i < 100 && !fits(frame = frameOf()); i++) usleep(50000);
    EXPECT_TRUE(fits(frame)) << "frame at " << frame.x << "," << frame.y << " " << frame.w << "x" << frame.h;
    XWindowAttributes a {};
    xlib.attributes(display, client, &a);
    EXPECT_LT(a.width, 800) << "smaller than 1x, the frame has to fit too";
    EXPECT_EQ(a.width * 3, a.height * 4) << a.width << "x" << a.height;
    EXPECT_GT(frame.h, a.height) << "openbox framed it";

    // The player drags it smaller than the smallest window.
    xlib.resize(display, client, 300, 200);
    xlib.sync(display, False);
    usleep(500000);
    for (int i = 0; i < 40 && (a.width < 400 || a.height < 300); i++, usleep(50000)) xlib.attributes(display, client, &a);
    EXPECT_GE(a.width, 400);
    EXPECT_GE(a.height, 300);

    // Into a game, then pause and resume it: the title says so.
    xlib.Key(display, XK_z);
    usleep(800000);
    xlib.Key(display, XK_z);
    bool running = false;  // the stage has begun, past the launch picture
    for (int i = 0; i < 100 && !running; i++, usleep(100000))
        running = dir.Read("AppLog.log").find("Stage 1: [Start]") != std::string::npos;
    ASSERT_TRUE(running);
    usleep(300000);
    xlib.Key(display, XK_space);
    std::string paused;
    for (int i = 0; i < 40 && (paused = title(client)) != "VEXO2 (paused)"; i++) usleep(50000);
    EXPECT_EQ(paused, "VEXO2 (paused)");
    xlib.Key(display, XK_space);
    for (int i = 0; i < 40 && (paused = title(client)) != "VEXO2"; i++) usleep(50000);
    EXPECT_EQ(paused, "VEXO2");

    Stop(game);
    Stop(wm);
    xlib.close(display);
}

}  // namespace
