// The backend's two pure decisions: where each image goes in the atlas, and
// how frames are paced given the measured present intervals.
#include "app/TextureTable.h"
#include "sdl/SdlAtlas.h"
#include "sdl/SdlPacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sdl::PresentPacing;

// Checks any layout for bounds and overlap. Unplaced images are passed over, so callers must check
// themselves which ones got a page.
void ExpectSoundLayout(const std::vector<int>& ws, const std::vector<int>& hs, const sdl::AtlasLayout& layout,
                       int maxW, int maxH, int pad)
{
    // Places are matched to images by index, so the loop below relies on equal sizes.
    ASSERT_EQ(layout.places.size(), ws.size());
    EXPECT_LE(layout.pageWidth, maxW);
    for (int h : layout.pageHeights) EXPECT_LE(h, maxH);
    for (size_t i = 0; i < ws.size(); i++) {
        const sdl::AtlasPlace& p = layout.places[i];
        if (p.page < 0) continue;
        // Fatal, because the page number indexes pageHeights below.
        ASSERT_LT(p.page, static_cast<int>(layout.pageHeights.size()));
        // The image and its border lie inside the page...
        EXPECT_GE(p.x - pad, 0) << i;
        // A place gives the image's own corner; the border lies outside it, so with a pad of 1 the
        // smallest valid coordinate is 1.
        EXPECT_GE(p.y - pad, 0) << i;
        EXPECT_LE(p.x + ws[i] + pad, layout.pageWidth) << i;
        EXPECT_LE(p.y + hs[i] + pad, layout.pageHeights[static_cast<size_t>(p.page)]) << i;
        // ...and no two bordered images overlap.
        for (size_t j = 0; j < i; j++) {
            const sdl::AtlasPlace& q = layout.places[j];
            if (q.page != p.page) continue;
            // Two rectangles are apart when one ends before the other begins on either axis.
            // Borders may touch but not be shared: with pad 1, an image at x 1 and 100 wide ends
            // at 102, so a neighbour to its right starts at 103 or later.
            const bool apart = p.x + ws[i] + pad <= q.x - pad || q.x + ws[j] + pad <= p.x - pad ||
                               p.y + hs[i] + pad <= q.y - pad || q.y + hs[j] + pad <= p.y - pad;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
}

TEST(AtlasPacking, TheGameImagesFitOnePageOrSplitAcrossSmallerOnes)
{
    std::vector<int> ws, hs;
    for (const tex::Entry& e : tex::table) {
        ws.push_back(e.width);
        hs.push_back(e.height);
    }
    struct Case {
        int maxW, maxH;
        size_t pages;
    };
    // The page count is exact, so adding or enlarging game images can change the expected numbers.
    for (const Case c : {Case{4096, 4096, 1}, Case{2048, 2048, 1}, Case{1024, 1024, 2}}) {
        SCOPED_TRACE(std::to_string(c.maxW));
        const sdl::AtlasLayout layout = sdl::PackAtlas(ws, hs, c.maxW, c.maxH, 1);
        ExpectSoundLayout(ws, hs, layout, c.maxW, c.maxH, 1);
        EXPECT_EQ(layout.pageHeights.size(), c.pages);
        // The layout check accepts unplaced images, so this is what proves that every one got a
        // page.
        for (const sdl::AtlasPlace& p : layout.places) EXPECT_GE(p.page, 0);
    }
}

TEST(AtlasPacking, ImagesThatCannotFitAreLeftForTexturesOfTheirOwn)
{
    // Against a 256 by 256 page, the second, third and fourth cannot be placed. The small last one
    // shows that packing carries on after them.
    const std::vector<int> ws = {100, 600, 0, 50, 30};
    const std::vector<int> hs = {100, 20, 10, 300, 30};
    const sdl::AtlasLayout layout = sdl::PackAtlas(ws, hs, 256, 256, 1);
    // Also confirms that rejected images keep their slot, so the indexes below still match the
    // input.
    ExpectSoundLayout(ws, hs, layout, 256, 256, 1);
    EXPECT_GE(layout.places[0].page, 0);
    EXPECT_EQ(layout.places[1].page, -1);  // wider than a page
    EXPECT_EQ(layout.places[2].page, -1);  // empty
    EXPECT_EQ(layout.places[3].page, -1);  // taller than a page
    EXPECT_GE(layout.places[4].page, 0);
}

struct PacingCase {
    const char* display;
    std::vector<double> intervals;  // repeated until decided
    PresentPacing::Mode mode;
    // Counts every interval fed in, including those the pacing ignores.
    int decidedBy;                  // observations needed at most
};

TEST(Pacing, TheDisplayDecidesOnlyWhenItWaitsForA60HzRetrace)
{
    // The longest a steady display may take to be judged; clearly fast ones must be settled within
    // three intervals after the warm-up.
    constexpr int full = PresentPacing::Warmup + PresentPacing::Samples;
    const PacingCase cases[] = {
        {"60 Hz vsync", {16.67}, PresentPacing::Vsync, full},
        {"59.94 Hz vsync", {16.683}, PresentPacing::Vsync, full},
        {"60 Hz with jitter", {16.2, 17.1, 16.6, 16.9, 16.4}, PresentPacing::Vsync, full},
        {"Xvfb's fake 16 ms vsync (62.5 Hz)", {16.0}, PresentPacing::Timer, full},
        {"no vsync at all", {0.4}, PresentPacing::Timer, PresentPacing::Warmup + 3},
        {"120 Hz", {8.33}, PresentPacing::Timer, PresentPacing::Warmup + 3},
        {"144 Hz", {6.94}, PresentPacing::Timer, PresentPacing::Warmup + 3},
        {"75 Hz", {13.33}, PresentPacing::Timer, full},
        {"50 Hz", {20.0}, PresentPacing::Timer, full},
        {"a 60 Hz display missing every other retrace", {33.3}, PresentPacing::Timer, full},
        {"60 Hz but frames too slow half the time", {16.67, 33.3}, PresentPacing::Timer, full},
        {"waits in between are not the display", {16.67, 1000, 16.67, 16.67, 300}, PresentPacing::Vsync, 45},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.display);
        PresentPacing p;
        // Also the index into the repeating intervals. The limit of 1000 ends a case that never
        // decides, which then fails the mode check. In the last case, 45 intervals are nine
        // rounds, with 27 of 16.67 ms and 18 long waits.
        int n = 0;
        while (p.mode() == PresentPacing::Measuring && n < 1000) p.Observe(c.intervals[static_cast<size_t>(n++) % c.intervals.size()]);
        EXPECT_EQ(p.mode(), c.mode);
        EXPECT_LE(n, c.decidedBy);
        EXPECT_GT(n, PresentPacing::Warmup);  // the first presents never count
    }
}

TEST(Pacing, VsyncThatStopsWaitingHandsOverToTheTimerAndTheTimerStays)
{
    PresentPacing p;
    while (p.mode() == PresentPacing::Measuring) p.Observe(16.67);
    ASSERT_EQ(p.mode(), PresentPacing::Vsync);
    // One short of the eight that end vsync pacing.
    for (int i = 0; i < 7; i++) p.Observe(2.0);  // a short burst: a hiccup
    // A single normal interval must clear the count; otherwise the first short one of the next run
    // would be the eighth.
    p.Observe(16.67);
    EXPECT_EQ(p.mode(), PresentPacing::Vsync);
    for (int i = 0; i < 7; i++) EXPECT_EQ(p.Observe(2.0), PresentPacing::Vsync);
    EXPECT_EQ(p.Observe(2.0), PresentPacing::Timer);  // eight in a row: unthrottled
    // The change is final: even a hundred perfect 60 Hz intervals do not bring vsync pacing back.
    for (int i = 0; i < 100; i++) EXPECT_EQ(p.Observe(16.67), PresentPacing::Timer);
}

}  // namespace
