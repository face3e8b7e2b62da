#include "session/Explosion.h"

#include "app/Settings.h"
#include "app/Texture.h"

namespace {
constexpr int Images = 6;
constexpr double ImageHalf = 30;  // the images are 60x60
// With reduced flashes, explosions this wide or wider (the bomb's, a
// boss's) are drawn dimmed: they could light up much of the field at once.
constexpr double DimFromRadius = 100;
}  // namespace

EXPLOSION::EXPLOSION() { Initialize(); }

void EXPLOSION::Initialize()
{
    for (bool& a : active) a = false;
}

void EXPLOSION::Set(PLANIX at, double size) { Set(at, size, DefaultStepFrames); }

void EXPLOSION::Set(PLANIX at, double size, int frames)
{
    for (int i = 0; i < Slots; i++) {
        if (active[i]) continue;
        active[i] = true;
        stepFrames[i] = frames;
        count[i] = 0;
        position[i] = at;
        scale[i] = size / ImageHalf;
        return;
    }
}

void EXPLOSION::Action()
{
    for (int i = 0; i < Slots; i++) {
        if (!active[i]) continue;
        const int c = ++count[i];
        const int s = stepFrames[i];
        if (c > Images * s) {
            active[i] = false;
            continue;
        }
        const int image = (c - 1) / s;
        const bool dim = settings.current.reducedFlashes && scale[i] * ImageHalf >= DimFromRadius;
        texture.DrawScaling((dim ? tex::ExplosionDim1 : tex::Explosion1) + image, position[i].x - ImageHalf * scale[i],
                            position[i].y - ImageHalf * scale[i], 0, 0, 0, scale[i]);
    }
}
