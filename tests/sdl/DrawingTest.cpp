// Frames drawn through the SDL backend, read back pixel by pixel and held
// against the mapping formulas: texel (u, v) of a draw lands at
//   x + cx + (s*u - cx)cos a - (s*v - cy)sin a,
//   y + cy + (s*u - cx)sin a + (s*v - cy)cos a.
// Run on SDL's software renderer (its fallback, on the dummy video driver)
// and on the accelerated renderer SDL picks under a private Xvfb, each with
// the picture painted the way the game chooses there (on the processor) and
// by SDL's renderer itself (as on a machine with a graphics card).
#include "SdlSupport.h"
#include "app/TextureTable.h"
#include "platform/Platform.h"
#include "sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int W = 800, H = 600;

struct Image {
    const char* name;
    int fileW, fileH;  // as written
    int w, h;          // as loaded (stretched when they differ)
    bool colorKey;
    PixelFn file;      // the file's pixels
    PixelFn loaded;    // what the loaded w x h image holds, 0xRRGGBB; black keyed = transparent
    int handle = -1;
};

uint32_t Solid(uint32_t c) { return c; }

// Black on a checkerboard of 3-texel squares, colour elsewhere.
uint32_t Checker(int u, int v) { return ((u / 3 + v / 3) % 2) ? 0x000000 : BlockColour(u, v, 3); }

std::vector<Image> Fixtures()
{
    std::vector<Image> images = {
        {"Digit", 20, 24, 20, 24, false, [](int u, int v) { return BlockColour(u, v, 2); }, nullptr},
        {"Wide", 10, 2, 10, 2, false, [](int u, int v) { return BlockColour(u, v, 1); }, nullptr},
        {"Odd", 14, 9, 14, 9, false, [](int u, int v) { return BlockColour(u, v, 3); }, nullptr},
        {"White", 8, 6, 8, 6, false, [](int, int) { return Solid(0xFFFFFF); }, nullptr},
        {"BlackSurface", 8, 6, 8, 6, false, [](int, int) { return Solid(0x000000); }, nullptr},
        {"Blue", 8, 6, 8, 6, false, [](int, int) { return Solid(0x2040E0); }, nullptr},
        {"Keyed", 12, 12, 12, 12, true, Checker, nullptr},
        {"KeyedBg", 12, 12, 12, 12, false, Checker, nullptr},
        {"Stretched", 10, 12, 20, 24, false, [](int u, int v) { return BlockColour(u, v, 1); },
         [](int u, int v) { return BlockColour(u, v, 2); }},
    };
    // Neighbours in the atlas with loud colours: a sample that strays
    // outside its image picks one of them up.
    static const uint32_t loud[] = {0xFF00FF, 0x00FF00, 0xFFFF00, 0x00FFFF};
    static const int sizes[][2] = {{20, 24}, {10, 2}, {14, 9}, {8, 6}, {12, 12}, {20, 24}, {14, 9}, {12, 12}};
    static const char* names[] = {"N0", "N1", "N2", "N3", "N4", "N5", "N6", "N7"};
    for (int i = 0; i < 8; i++) {
        const uint32_t c = loud[i % 4];
        images.push_back({names[i], sizes[i][0], sizes[i][1], sizes[i][0], sizes[i][1], i % 2 == 0,
                          [c](int, int) { return c; }, nullptr});
    }
    for (Image& img : images)
        if (!img.loaded) img.loaded = img.file;
    return images;
}

struct Draw {
    const char* image;
    float x, y, cx, cy, angle, scale;
};

struct Resolved {
    const Image* img;  // null for a draw with handle -1
    double x, y, cx, cy, cos, sin, scale;
};

std::vector<Resolved> Resolve(const std::vector<Image>& images, const std::vector<Draw>& draws)
{
    std::vector<Resolved> out;
    for (const Draw& d : draws) {
        const Image* img = nullptr;
        for (const Image& i : images)
            if (std::string(i.name) == d.image) img = &i;
        out.push_back({img, d.x, d.y, d.cx, d.cy, std::cos(static_cast<double>(d.angle)),
                       std::sin(static_cast<double>(d.angle)), d.scale});
    }
    return out;
}

// What the formulas put at screen point (X, Y): the last draw covering it
// with an opaque texel, else the black of the cleared frame.
uint32_t Expected(const std::vector<Resolved>& draws, double X, double Y)
{
    uint32_t colour = 0;
    for (const Resolved& d : draws) {
        if (!d.img) continue;
        const double px = X - d.x - d.cx, py = Y - d.y - d.cy;
        const double u = (px * d.cos + py * d.sin + d.cx) / d.scale;
        const double v = (-px * d.sin + py * d.cos + d.cy) / d.scale;
        if (u < 0 || v < 0 || u >= d.img->w || v >= d.img->h) continue;
        const uint32_t texel = d.img->loaded(static_cast<int>(u), static_cast<int>(v));
        if (d.img->colorKey && texel == 0) continue;
        colour = texel;
    }
    return colour;
}

struct Box {
    int x0, y0, x1, y1;  // non-black pixels span [x0, x1) x [y0, y1); all 0 when none
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << "[" << b.x0 << ", " << b.x1 << ") x [" << b.y0 << ", " << b.y1 << ")";
}

Box NonBlack(const std::vector<uint32_t>& picture)
{
    Box b{W, H, 0, 0};
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (picture[static_cast<size_t>(y * W + x)] & 0xFFFFFF) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x + 1);
                b.y1 = std::max(b.y1, y + 1);
            }
    if (b.x1 == 0) b = Box{0, 0, 0, 0};
    return b;
}

struct Renderer {
    const char* name;
    bool x11;  // under our own Xvfb, where SDL picks an accelerated renderer
    SdlPainting painting;
};

class Drawing : public ::testing::TestWithParam<Renderer> {
protected:
    void SetUp() override
    {
        if (GetParam().x11) {
            std::string why;
            xvfb = std::make_unique<Xvfb>();
            if (!xvfb->Start(1024, 768, why)) GTEST_SKIP() << why;
            setenv("DISPLAY", xvfb->display().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        } else {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        unsetenv("SDL_RENDER_DRIVER");
        SdlSetPainting(GetParam().painting);
        // The formulas below name one texel per point; smooth sampling of
        // large draws has its own test.
        SdlSetSmoothLargeDraws(false);
        ASSERT_FALSE(dir.path().empty());
        ASSERT_EQ(Shell("mkdir -p Bitmap"), 0);
        images = Fixtures();
        for (const Image& img : images)
            ASSERT_TRUE(WriteBmp(std::string("Bitmap/") + img.name + ".bmp", img.fileW, img.fileH, img.file));
        ASSERT_TRUE(PlatOpenVideo());
        for (Image& img : images) {
            img.handle = PlatLoadTexture((std::string("Bitmap/") + img.name + ".bmp").c_str(), img.w, img.h, img.colorKey);
            ASSERT_GE(img.handle, 0) << img.name;
        }
    }

    void TearDown() override { SdlShutdown(); }

    int Handle(const char* name) const
    {
        for (const Image& i : images)
            if (std::string(i.name) == name) return i.handle;
        return -1;
    }

    std::vector<uint32_t> Render(const std::vector<Draw>& draws)
    {
        PlatBeginFrame();
        for (const Draw& d : draws) PlatDraw(Handle(d.image), d.x, d.y, d.cx, d.cy, d.angle, d.scale);
        PlatEndFrame();
        std::vector<uint32_t> picture(W * H);
        EXPECT_TRUE(SdlReadPicture(picture.data()));
        return picture;
    }

    // Every pixel whose centre lies clearly inside one texel (or clearly
    // outside every image) must show exactly that colour; pixels a texel
    // edge passes near may show either side, and nothing else. "Near" is
    // 0.3 pixel, or 1.5 pixels for SDL's software renderer when it turns an
    // image (it scales into a scratch surface, then turns that, rounding
    // positions to the pixel twice).
    void ExpectFormulas(const std::vector<Draw>& draws, const std::vector<uint32_t>& picture)
    {
        bool turned = false;
        for (const Draw& d : draws) turned = turned || d.angle != 0;
        const double t = turned && !GetParam().x11 ? 1.5 : 0.3;
        const std::vector<Resolved> resolved = Resolve(images, draws);
        int strict = 0, bad = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const double X = x + 0.5, Y = y + 0.5;
                const uint32_t allowed[5] = {
                    Expected(resolved, X, Y),         Expected(resolved, X - t, Y - t), Expected(resolved, X + t, Y - t),
                    Expected(resolved, X - t, Y + t), Expected(resolved, X + t, Y + t),
                };
                const uint32_t got = picture[static_cast<size_t>(y * W + x)] & 0xFFFFFF;
                bool ok = false, same = true;
                for (uint32_t a : allowed) {
                    ok = ok || a == got;
                    same = same && a == allowed[0];
                }
                if (same) strict++;
                // Two edges crossing near the pixel: look at the whole window.
                for (double dy = -t; !ok && dy <= t; dy += 0.25)
                    for (double dx = -t; !ok && dx <= t; dx += 0.25) ok = Expected(resolved, X + dx, Y + dy) == got;
                if (!ok && bad++ < 8)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", expected "
                                  << allowed[0];
            }
        EXPECT_EQ(bad, 0) << "pixels off the formulas";
        // Nearly every pixel is decided; the check cannot pass by doubt.
        EXPECT_GT(strict, W * H * 95 / 100);
    }

    std::unique_ptr<Xvfb> xvfb;
    ScratchDir dir;
    std::vector<Image> images;
};

TEST_P(Drawing, RendererIsAcceleratedUnderXAndSoftwareOnlyAsFallback)
{
    const std::string name = SdlRendererName();
    if (GetParam().x11)
        EXPECT_NE(name, "software");
    else
        EXPECT_EQ(name, "software");
    // Neither fills pixels with a graphics card here: the game paints on the processor.
    EXPECT_STREQ(SdlPaintingName(), GetParam().painting == SdlPainting::Renderer ? "renderer" : "processor");
}

TEST_P(Drawing, ExamplesCoverExactlyTheirArea)
{
    const float quarter = static_cast<float>(M_PI / 2);
    struct Case {
        const char* what;
        std::vector<Draw> draws;
        Box covers;
    };
    const Case cases[] = {
        {"20x24 at (100, 50)", {{"Digit", 100, 50, 0, 0, 0, 1}}, {100, 50, 120, 74}},
        {"the centre point does nothing unturned", {{"Digit", 100, 50, 10, 12, 0, 1}}, {100, 50, 120, 74}},
        {"a quarter turn about its centre (110, 62)", {{"Digit", 100, 50, 10, 12, quarter, 1}}, {98, 52, 122, 72}},
        {"scale 0.5 at (200, 300)", {{"Digit", 200, 300, 0, 0, 0, 0.5f}}, {200, 300, 210, 312}},
        {"8x6 white at scale 100 covers the screen", {{"White", 0, 0, 0, 0, 0, 100}}, {0, 0, W, H}},
        {"BlackSurface at scale 100 covers it with black",
         {{"White", 0, 0, 0, 0, 0, 100}, {"BlackSurface", 0, 0, 0, 0, 0, 100}},
         {0, 0, 0, 0}},
        {"a handle of -1 draws nothing", {{"Missing", 10, 10, 0, 0, 0, 1}}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> picture = Render(c.draws);
        EXPECT_EQ(NonBlack(picture), c.covers);
        ExpectFormulas(c.draws, picture);
    }
}

TEST_P(Drawing, TurnedScaledAndLayeredDrawsFollowTheFormulas)
{
    struct Case {
        const char* what;
        std::vector<Draw> draws;
    };
    const Case cases[] = {
        {"sprites stay crisp at scale 9", {{"Wide", 50, 400, 0, 0, 0, 9}}},
        {"turned 0.7 and scaled 3 about an off-centre point", {{"Odd", 500, 200, 7, -5, 0.7f, 3}}},
        {"turned back -2.2 at scale 1.5", {{"Odd", 300, 300, 20, 13, -2.2f, 1.5f}}},
        {"a text image at scale 5 turned a little", {{"Wide", 120, 100, 25, 5, 0.15f, 5}}},
        {"later draws cover earlier ones", {{"Digit", 600, 400, 0, 0, 0, 2}, {"Odd", 610, 410, 0, 0, 0, 2}}},
        {"opaque black of a keyed image is transparent",
         {{"Blue", 300, 100, 0, 0, 0, 8}, {"Keyed", 305, 105, 0, 0, 0, 3}}},
        {"a background image keeps its black",
         {{"Blue", 420, 100, 0, 0, 0, 8}, {"KeyedBg", 425, 105, 0, 0, 0, 3}}},
        {"keyed and turned over a background", {{"Blue", 100, 200, 0, 0, 0, 10}, {"Keyed", 110, 210, 6, 6, 1.0f, 2}}},
        {"a file of another size is stretched to the given size", {{"Stretched", 650, 50, 0, 0, 0, 1}}},
        {"partly off the screen", {{"Odd", -10, 570, 0, 0, 0.3f, 4}, {"Digit", 790, -10, 0, 0, 0, 2}}},
        {"a keyed image over the whole screen hides only where it is opaque",
         {{"Digit", 100, 100, 0, 0, 0, 3}, {"Keyed", 0, 0, 0, 0, 0, 100}}},
        {"an opaque image a pixel short of the screen leaves that column",
         {{"Digit", 0, 200, 0, 0, 0, 1}, {"White", 1, 0, 0, 0, 0, 100}}},
        {"an opaque screen cover followed by more draws", {{"Odd", 50, 50, 0, 0, 0, 3}, {"Blue", 0, 0, 0, 0, 0, 100}, {"Digit", 60, 60, 10, 12, 0.5f, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectFormulas(c.draws, Render(c.draws));
    }
}

TEST_P(Drawing, KeyedBlackShowsWhatIsBeneathAndBackgroundBlackCoversIt)
{
    // The same checkerboard over blue, loaded both ways.
    const std::vector<uint32_t> picture = Render({{"Blue", 0, 0, 0, 0, 0, 100},
                                                  {"Keyed", 100, 100, 0, 0, 0, 4},
                                                  {"KeyedBg", 300, 100, 0, 0, 0, 4}});
    auto at = [&](int x, int y) { return picture[static_cast<size_t>(y * W + x)] & 0xFFFFFF; };
    // Texel (3, 0) is black in the file.
    EXPECT_EQ(at(100 + 4 * 3 + 1, 101), 0x2040E0u);
    EXPECT_EQ(at(300 + 4 * 3 + 1, 101), 0x000000u);
    EXPECT_EQ(at(101, 101), BlockColour(0, 0, 3));
    EXPECT_EQ(at(301, 101), BlockColour(0, 0, 3));
}

TEST_P(Drawing, TheWholeRegistryGoesIntoTwoAtlasTexturesAndDrawsUnchanged)
{
    SdlShutdown();
    ASSERT_EQ(Shell("rm -rf Bitmap && mkdir Bitmap"), 0);
    ASSERT_TRUE(PlatOpenVideo());
    std::vector<int> handles;
    for (int i = 0; i < tex::Count; i++) {
        const tex::Entry& e = tex::table[i];
        const std::string path = std::string("Bitmap/") + e.name + ".bmp";
        ASSERT_TRUE(WriteBmp(path, e.width, e.height, [i](int u, int v) { return BlockColour(u + 4 * i, v, 4); }));
        handles.push_back(PlatLoadTexture(path.c_str(), e.width, e.height, e.colorKey));
        ASSERT_GE(handles.back(), 0) << e.name;
    }
    PlatBeginFrame();
    PlatEndFrame();
    // One page for the keyed images, one for the opaque backgrounds.
    EXPECT_EQ(SdlAtlasPages(), 2);

    // A few of them, each where the formulas say, no neighbour bleeding in.
    images.clear();
    for (int i : {int(tex::Title), int(tex::Tama1_0), int(tex::Letter_J), int(tex::Boss2)}) {
        const tex::Entry& e = tex::table[i];
        PixelFn f = [i](int u, int v) { return BlockColour(u + 4 * i, v, 4); };
        images.push_back({e.name, e.width, e.height, e.width, e.height, e.colorKey, f, f, handles[static_cast<size_t>(i)]});
    }
    const std::vector<Draw> draws = {
        {tex::table[tex::Boss2].name, 200, 150, 0, 0, 0, 1},
        {tex::table[tex::Title].name, 180, 40, 0, 0, 0, 1},
        {tex::table[tex::Letter_J].name, 600, 500, 0, 0, 0, 6},
    };
    ExpectFormulas(draws, Render(draws));
    const std::vector<Draw> bullet = {{tex::table[tex::Tama1_0].name, 393, 293, 7, 7, 0.4f, 3}};
    ExpectFormulas(bullet, Render(bullet));
}

TEST_P(Drawing, LargeDrawsAreSmoothSmallOnesExact)
{
    SdlSetSmoothLargeDraws(true);  // as the game runs
    // Odd's 3x3-texel blocks at 2.5: 7.5 pixels each.
    const Draw large = {"Odd", 100, 100, 0, 0, 0, 2.5f};
    const std::vector<uint32_t> picture = Render({large});
    EXPECT_EQ(NonBlack(picture), (Box{100, 100, 135, 122})) << "smoothing must not spread past the image";
    const Image& odd = images[2];
    ASSERT_STREQ(odd.name, "Odd");
    int inside = 0, blended = 0;
    for (int y = 100; y < 122; y++)
        for (int x = 100; x < 135; x++) {
            const double u = (x + 0.5 - 100) / 2.5, v = (y + 0.5 - 100) / 2.5;
            const uint32_t got = picture[static_cast<size_t>(y * W + x)] & 0xFFFFFF;
            // Wholly inside a block, the four texels around the point agree.
            const double fu = u - 3 * std::floor(u / 3), fv = v - 3 * std::floor(v / 3);
            const bool inBlock = fu > 0.6 && fu < 2.4 && fv > 0.6 && fv < 2.4;
            if (inBlock && u < odd.w - 0.5 && v < odd.h - 0.5) {
                inside++;
                EXPECT_EQ(got, odd.loaded(static_cast<int>(u), static_cast<int>(v))) << x << ", " << y;
            }
            bool texelColour = false;
            for (int tv = 0; tv < odd.h; tv++)
                for (int tu = 0; tu < odd.w; tu++) texelColour = texelColour || got == odd.loaded(tu, tv);
            blended += !texelColour;
        }
    EXPECT_GT(inside, 100);
    // Every edge between blocks blends across a few pixels.
    EXPECT_GT(blended, 150);

    // Below 2 the same image stays exact, turned or not.
    for (const Draw& d : {Draw{"Odd", 100, 100, 0, 0, 0, 1}, Draw{"Odd", 300, 300, 7, 4, 0.6f, 1.9f}}) {
        SCOPED_TRACE(d.scale);
        ExpectFormulas({d}, Render({d}));
    }
}

TEST_P(Drawing, AStillFrameIsPaintedOnceAndAnyChangePaintsAgain)
{
    const std::vector<Draw> still = {{"Blue", 0, 0, 0, 0, 0, 100}, {"Digit", 100, 50, 0, 0, 0, 1}, {"Odd", 300, 200, 7, 4, 0.5f, 2}};
    Render(still);
    const int64_t painted = SdlPaintedFrames();
    for (int i = 0; i < 3; i++) {
        ExpectFormulas(still, Render(still));
        // Still a frame shown: the input side must not take it for a pause.
        EXPECT_TRUE(sdl::TakePresentedFlag());
    }
    EXPECT_EQ(SdlPaintedFrames(), painted) << "an unchanged frame was painted again";

    struct Case {
        const char* what;
        std::vector<Draw> draws;
    };
    const Case changes[] = {
        {"a sprite one pixel further", {{"Blue", 0, 0, 0, 0, 0, 100}, {"Digit", 101, 50, 0, 0, 0, 1}, {"Odd", 300, 200, 7, 4, 0.5f, 2}}},
        {"another image in its place", {{"Blue", 0, 0, 0, 0, 0, 100}, {"Wide", 101, 50, 0, 0, 0, 1}, {"Odd", 300, 200, 7, 4, 0.5f, 2}}},
        {"turned a little more", {{"Blue", 0, 0, 0, 0, 0, 100}, {"Wide", 101, 50, 0, 0, 0, 1}, {"Odd", 300, 200, 7, 4, 0.51f, 2}}},
        {"scaled", {{"Blue", 0, 0, 0, 0, 0, 100}, {"Wide", 101, 50, 0, 0, 0, 1}, {"Odd", 300, 200, 7, 4, 0.51f, 2.5f}}},
        {"one draw fewer", {{"Blue", 0, 0, 0, 0, 0, 100}, {"Odd", 300, 200, 7, 4, 0.51f, 2.5f}}},
        {"the same draws in another order", {{"Odd", 300, 200, 7, 4, 0.51f, 2.5f}, {"Blue", 0, 0, 0, 0, 0, 100}}},
        {"nothing at all", {}},
    };
    int64_t before = SdlPaintedFrames();
    for (const Case& c : changes) {
        SCOPED_TRACE(c.what);
        ExpectFormulas(c.draws, Render(c.draws));
        EXPECT_EQ(SdlPaintedFrames(), before + 1);
        before = SdlPaintedFrames();
    }
    // The desktop lost the picture (exposed, resized, toggled): the same frame is painted again.
    sdl::PictureDamaged();
    ExpectFormulas(still, Render(still));
    sdl::PictureDamaged();
    ExpectFormulas(still, Render(still));
    EXPECT_EQ(SdlPaintedFrames(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(On, Drawing,
                         ::testing::Values(Renderer{"software", false, SdlPainting::Auto},
                                           Renderer{"accelerated", true, SdlPainting::Auto},
                                           Renderer{"softwareByRenderer", false, SdlPainting::Renderer},
                                           Renderer{"acceleratedByRenderer", true, SdlPainting::Renderer}),
                         [](const ::testing::TestParamInfo<Renderer>& p) { return std::string(p.param.name); });

}  // namespace
