// The finished 800x600 picture onto the screen's letterbox: pixel for pixel
// at a whole multiple, and at any other size every picture column (and row)
// gets the same share of the screen, so none shows wider than its neighbour.
#include "shared/Raster.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int W = raster::PictureW, H = raster::PictureH;

std::vector<uint32_t> Scaled(raster::Painter& painter, const std::vector<uint32_t>& picture, int w, int h, int k)
{
    std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0xDEADBEEF);
    painter.Scale(picture.data(), out.data(), w * 4, w, h, k);
    return out;
}

TEST(Scale, WholeMultiplesArePixelForPixel)
{
    std::vector<uint32_t> picture(W * H);
    for (size_t i = 0; i < picture.size(); i++) picture[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    raster::Painter painter(3);
    for (int k : {1, 2, 3}) {
        SCOPED_TRACE(k);
        const std::vector<uint32_t> out = Scaled(painter, picture, k * W, k * H, k);
        int wrong = 0;
        for (int y = 0; y < k * H; y++)
            for (int x = 0; x < k * W; x++)
                wrong += out[static_cast<size_t>(y) * k * W + x] != picture[static_cast<size_t>(y / k) * W + x / k];
        EXPECT_EQ(wrong, 0);
    }
}

// One white column (or row) on black: whichever it is, the screen shows it
// with the same total brightness, and the same one painted by one thread
// or by several.
TEST(Scale, OtherSizesGiveEveryPictureColumnAndRowTheSameShare)
{
    struct Case {
        int w, h, k;  // the letterbox and the whole multiple that fits it
    };
    const Case cases[] = {{1440, 1080, 1}, {1024, 768, 1}, {960, 720, 1}, {1920, 1440, 2}};
    raster::Painter one(1), several(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::vector<double> columnShares, rowShares;
        for (int at = 300; at < 316; at++) {
            std::vector<uint32_t> picture(W * H, 0xFF000000u);
            for (int y = 0; y < H; y++) picture[static_cast<size_t>(y) * W + at] = 0xFFFFFFFFu;
            std::vector<uint32_t> out = Scaled(several, picture, c.w, c.h, c.k);
            ASSERT_EQ(out, Scaled(one, picture, c.w, c.h, c.k));
            double sum = 0;
            for (int x = 0; x < c.w; x++) sum += out[static_cast<size_t>(c.h / 2) * c.w + x] & 0xFF;
            columnShares.push_back(sum / 255);

            std::fill(picture.begin(), picture.end(), 0xFF000000u);
            for (int x = 0; x < W; x++) picture[static_cast<size_t>(at) * W + x] = 0xFFFFFFFFu;
            out = Scaled(several, picture, c.w, c.h, c.k);
            sum = 0;
            for (int y = 0; y < c.h; y++) sum += out[static_cast<size_t>(y) * c.w + c.w / 2] & 0xFF;
            rowShares.push_back(sum / 255);
        }
        for (const std::vector<double>* shares : {&columnShares, &rowShares}) {
            const double share = static_cast<double>(shares == &columnShares ? c.w : c.h) / (shares == &columnShares ? W : H);
            // Smooth scaling ripples a little with where a column falls (at
            // most an eighth either way at these sizes); a column one screen pixel
            // narrower or wider than its neighbour is off by half or more.
            for (double s : *shares) EXPECT_NEAR(s, share, 0.15 * share);
        }
    }
}

}  // namespace
