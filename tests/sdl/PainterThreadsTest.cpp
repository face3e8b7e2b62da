// However many threads paint, the picture and the screen are the same: the
// painter's threads follow the processors the process may run on, so the
// count differs from one machine (or one `taskset`) to the next.
#include "Platform.h"
#include "SdlBackend.h"
#include "SdlSupport.h"
#include "shared/Raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <sched.h>
#include <vector>

namespace {

constexpr int W = raster::PictureW, H = raster::PictureH;

// Images of the kinds the game has: opaque backgrounds, keyed sprites
// with holes, one larger than the picture; rows padded with texels no
// draw may read.
struct Images {
    std::vector<std::vector<uint32_t>> texels;
    std::vector<raster::Image> list;
    Images()
    {
        std::mt19937 rng(7);
        const struct {
            int w, h;
            bool keyed;
        } sizes[] = {{480, 600, false}, {160, 600, false}, {8, 6, false}, {60, 60, true}, {16, 16, true}, {7, 5, true}, {440, 150, true}};
        for (const auto& s : sizes) {
            const int stride = s.w + 3;
            texels.emplace_back(static_cast<size_t>(stride) * s.h);
            std::vector<uint32_t>& t = texels.back();
            for (int y = 0; y < s.h; y++)
                for (int x = 0; x < stride; x++) {
                    uint32_t c = 0xFF000000u | (rng() & 0xFFFFFF);
                    const int dx = x - s.w / 2, dy = y - s.h / 2;
                    if (s.keyed && (dx * dx + dy * dy > s.w * s.w / 5 || rng() % 5 == 0)) c = 0;
                    t[static_cast<size_t>(y) * stride + x] = c;
                }
            raster::Image img;
            img.texels = t.data();
            img.stride = stride;
            img.w = s.w, img.h = s.h;
            img.keyed = s.keyed;
            img.opaque = !s.keyed;
            list.push_back(img);
        }
    }
};

// A busy frame: the scrolling field, a thousand turned and scaled sprites,
// an explosion blown up twenty times (sampled smoothly), the panels.
std::vector<raster::Draw> BusyFrame(int frame)
{
    std::mt19937 rng(static_cast<unsigned>(frame));
    const float scroll = static_cast<float>(frame * 7 % 600);
    std::vector<raster::Draw> d = {{0, 160, scroll - 600, 0, 0, 0, 1}, {0, 160, scroll, 0, 0, 0, 1}};
    for (int i = 0; i < 1000; i++) {
        const float x = static_cast<float>(rng() % 900) - 50, y = static_cast<float>(rng() % 700) - 50;
        const float angle = rng() % 3 ? static_cast<float>(rng() % 6283) / 1000 : 0.0f;
        const float scales[] = {1, 1, 0.5f, 1.5f, 2.5f};
        d.push_back({3 + static_cast<int>(rng() % 4), x + 0.25f * static_cast<float>(rng() % 4), y, 8, 8, angle, scales[rng() % 5]});
    }
    d.push_back({3, 400 - 30 * 21.3f, 300 - 30 * 21.3f, 0, 0, 0, 21.3f});
    d.push_back({1, 0, 0, 0, 0, 0, 1});
    d.push_back({1, 640, 0, 0, 0, 0, 1});
    return d;
}

// Painted and scaled in one go or one after the other, by any number of
// threads, into memory holding anything at all: the same pixels.
TEST(PainterThreads, AnyNumberOfThreadsPaintsAndScalesTheSamePixels)
{
    const Images images;
    const struct {
        int w, h, k;
    } screens[] = {{800, 600, 1}, {1440, 1080, 1}, {1024, 768, 1}, {1600, 1200, 2}};
    std::vector<std::vector<uint32_t>> firstPictures, firstScreens;
    for (int threads : {1, 2, 3, 8, 16}) {
        SCOPED_TRACE(threads);
        raster::Painter painter(threads);
        ASSERT_EQ(painter.threads(), threads);
        std::vector<std::vector<uint32_t>> pictures, shown;
        for (int frame = 0; frame < 3; frame++) {
            const std::vector<raster::Draw> draws = BusyFrame(frame);
            const uint32_t leftOver = 0x12345678u * static_cast<uint32_t>(threads);
            std::vector<uint32_t> picture(W * H, leftOver);
            painter.Paint(picture.data(), images.list, draws.data(), static_cast<int>(draws.size()), true);
            pictures.push_back(picture);
            for (const auto& s : screens) {
                std::vector<uint32_t> out(static_cast<size_t>(s.w) * s.h, 0xDEADBEEF);
                painter.Scale(picture.data(), out.data(), s.w * 4, s.w, s.h, s.k);
                std::vector<uint32_t> again(W * H, ~leftOver), both(out.size(), 0xFEEDFACE);
                painter.PaintAndScale(again.data(), images.list, draws.data(), static_cast<int>(draws.size()), true, both.data(),
                                      s.w * 4, s.w, s.h, s.k);
                EXPECT_TRUE(again == picture) << "painted with the scaling, frame " << frame;
                EXPECT_TRUE(both == out) << "scaled with the painting, frame " << frame << ", " << s.w << "x" << s.h;
                shown.push_back(out);
            }
        }
        if (firstPictures.empty()) {
            firstPictures = pictures, firstScreens = shown;
            continue;
        }
        for (size_t i = 0; i < pictures.size(); i++) EXPECT_TRUE(pictures[i] == firstPictures[i]) << "picture of frame " << i;
        for (size_t i = 0; i < shown.size(); i++) EXPECT_TRUE(shown[i] == firstScreens[i]) << "screen " << i;
    }
}

// The processors this test may run on, the first `n` of them.
cpu_set_t FirstCpus(const cpu_set_t& allowed, int n)
{
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&some) < n; cpu++)
        if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &some);
    return some;
}

TEST(PainterThreads, FollowTheProcessorsTheProcessMayRunOn)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const int cpus = CPU_COUNT(&allowed);
    ScratchDir dir;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("SDL_RENDER_DRIVER");
    SdlSetPainting(SdlPainting::Cpu);
    SdlSetPainterThreads(0);
    // Half of them, one at the least and eight at the most.
    const struct {
        int cpus, threads;
    } cases[] = {{1, 1}, {2, 1}, {4, 2}, {7, 3}, {12, 6}, {20, 8}};
    int tried = 0;
    for (const auto& c : cases) {
        if (c.cpus > cpus) continue;
        SCOPED_TRACE(c.cpus);
        const cpu_set_t some = FirstCpus(allowed, c.cpus);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        const bool opened = PlatOpenVideo();
        const int threads = SdlPainterThreads();
        SdlShutdown();
        ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
        ASSERT_TRUE(opened);
        EXPECT_EQ(threads, c.threads);
        tried++;
    }
    SdlSetPainting(SdlPainting::Auto);
    EXPECT_GE(tried, 2) << "a machine of " << cpus << " processor(s)";
}

}  // namespace
