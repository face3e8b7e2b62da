/*
 * Set picks a banner and restarts its count; Action draws it from a table of image, position and
 * scale until the count runs out.
 */
#include "session/Stage.h"

#include "app/Texture.h"

namespace {
struct Banner {
    int image;
    double x;
    double y;
    double scale;
};
// All four are centred on x 400.
constexpr Banner banners[4] = {
    {tex::Stage1, 192, 200, 4},
    {tex::Stage2, 192, 200, 4},
    {tex::Stage3, 192, 200, 4},
    {tex::Stage4, 205, 200, 3},
};
constexpr int ShownFrames = 200;
}  // namespace

STAGE::STAGE() { Initialize(); }

void STAGE::Initialize() { active = false; }

void STAGE::Set(int which)
{
    banner = which;
    count = 0;
    active = true;
}

void STAGE::Action()
{
    if (!active) return;
    count++;
    if (banner >= 0 && banner < 4) {
        const Banner& b = banners[banner];
        texture.DrawScaling(b.image, b.x, b.y, 0, 0, 0, b.scale);
    }
    // Tested after drawing, so count 201 is still drawn.
    if (count > ShownFrames) active = false;
}
