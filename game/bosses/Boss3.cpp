#include "bosses/Boss3.h"

#include "app/Random.h"
#include "app/TextureTable.h"
#include "projectiles/BlackHole.h"
#include "projectiles/Guided.h"
#include "projectiles/Tama.h"

#include <cstdlib>

BOSS3::BOSS3()
{
    active = false;
    halfWidth = HalfWidth;
    halfHeight = HalfHeight;
    entryFrames = EntryFrames;
}

void BOSS3::Initialize()
{
    active = false;
}

// Velocity, phase and the item due flag keep their old values: the first
// frame recomputes them.
void BOSS3::Set()
{
    active = true;
    frame = 0;
    position.Set(400, -halfHeight);  // the bottom edge on the top of the screen
    hp = MaxHp;
    scorePerDamage = 15;
    killScore = 5000000;
    for (int k = 1; k < 4; k++) itemFlags[k] = false;
}

namespace {
constexpr double Pi = 3.141592653589793;

constexpr BossPoint mountPoints[8] = {
    {199, 135},  // centre
    {199, 259},  // bottom centre
    {62, 9},     // top left
    {336, 9},    // top right
    {2, 136},    // left edge
    {396, 136},  // right edge
    {59, 264},   // bottom left
    {339, 264},  // bottom right
};
constexpr BossPoint circleSteps[6] = {{50, 0}, {50, 0}, {50, 0}, {50, 0}, {50, 0}, {50, 0}};

constexpr BossParameters parameters = {
    tex::Boss3,
    BOSS3::MaxHp,
    {59999, 129999, 199999},
    15,
    5000000,
    800, 200, 0.15,
    true,
    7, 60, {-150, -40}, circleSteps,
    false,
    300, 150,
    8, mountPoints,
};

// The rotation the chains and mount rings walk through, and each mount's
// chain colour.
struct Turn {
    int mount;
    int chainColor;
};
constexpr Turn rotation[6] = {{2, 1}, {7, 3}, {4, 2}, {5, 2}, {6, 3}, {3, 1}};

// Six events spread evenly over a cycle: the index of the event due at c,
// or -1.
int EventAt(int32_t c, int32_t cycle)
{
    const int32_t step = cycle / 6;
    const int32_t t = c % cycle;
    return t % step == 0 ? t / step : -1;
}

int RandomColor() { return Rand() % 4; }
}  // namespace

void BOSS3::Action() { bossframe::Action(*this, parameters); }

// shotVelocity holds the start direction and speed.
void BOSS3::Ring(PLANIX from, int count, double step, int color)
{
    for (int n = 0; n < count; n++) {
        tama.Set(from, shotVelocity, 0, 0, color);
        shotVelocity.Rotate(step);
    }
}

void BOSS3::CentreRing(int color)
{
    shotVelocity.Set(0, 2);
    Ring(mounts[0], 32, Pi / 16, color);
}

void BOSS3::HomingChain(int event)
{
    guided.Set(mounts[rotation[event].mount], 3, 150, rotation[event].chainColor);
}

void BOSS3::BlackHole() { blackHole.Set(mounts[1], PLANIX(0, 1)); }

// Always starts straight down; its colour is drawn after the start is set.
void BOSS3::MountRing(int event, int count, double step, double speed)
{
    shotVelocity.Set(0, speed);
    const int color = RandomColor();
    Ring(mounts[rotation[event].mount], count, step, color);
}

// The one ring that starts at a random angle: colour first, then the angle.
void BOSS3::GreatRing(bool vexo)
{
    const int color = RandomColor();
    shotVelocity.Set(0, 1);
    shotVelocity.Rotate(2 * Pi * bossframe::RandomFraction());
    if (vexo) {
        Ring(mounts[0], 128, Pi / 64, color);
    } else {
        Ring(mounts[0], 90, 2 * Pi / 90, color);
    }
}

void BOSS3::Attack(int32_t c)
{
    const bool vexo = bossframe::Vexo();
    const int32_t chainCycle = vexo ? 300 : 480;
    switch (phase) {
    case 3:
    case 1: {
        if (phase == 1 && c % (vexo ? 400 : 600) == 0) BlackHole();
        if (c % (vexo ? 100 : 150) == 0) CentreRing(0);
        const int event = EventAt(c, chainCycle);
        if (event >= 0) HomingChain(event);
        break;
    }
    case 2: {
        if (c % (vexo ? 400 : 700) == 0) BlackHole();
        if (c % (vexo ? 80 : 120) == 0) CentreRing(RandomColor());
        const int event = EventAt(c, vexo ? 180 : 300);
        if (event >= 0) MountRing(event, 16, Pi / 8, 2);
        break;
    }
    default: {
        if (c % 200 == 0) GreatRing(vexo);
        const int event = EventAt(c, 180);
        if (event >= 0) {
            if (vexo) {
                MountRing(event, 64, Pi / 32, 1.5);
            } else {
                MountRing(event, 40, Pi / 20, 1.5);
            }
        }
        break;
    }
    }
}
