// The window's first size: the largest whole multiple of the picture that
// fits the desktop's usable area (less the window's frame); on a desktop
// smaller than the picture, the largest 4:3 that fits, never under 400x300.
#include "SdlWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSize, LargestWholeMultipleOfThePictureThatFits)
{
    const struct {
        int usableW, usableH, w, h;
    } cases[] = {
        {1920, 1080, 800, 600},    // a panel's worth short of 2x in height
        {1920, 1200, 1600, 1200},  // exactly 2x
        {1599, 1200, 800, 600},    // one pixel short of 2x in width
        {3840, 2160, 2400, 1800},  // height decides
        {5120, 1440, 1600, 1200},  // a very wide desktop
        {1024, 560, 744, 558},     // smaller than the picture: 4:3 within it
        {798, 570, 760, 570},      // 800x600 less a frame of 2 by 30
        {300, 200, 400, 300},      // never under the smallest window
        {0, 0, 800, 600},          // the desktop's size unknown
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        SdlWindowedSize(c.usableW, c.usableH, &w, &h);
        EXPECT_EQ(w, c.w) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(h, c.h) << c.usableW << "x" << c.usableH;
    }
}

}  // namespace
