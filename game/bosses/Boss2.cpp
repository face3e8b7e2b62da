#include "bosses/Boss2.h"

#include "app/Random.h"
#include "app/TextureTable.h"
#include "projectiles/Guided.h"
#include "projectiles/Missile.h"
#include "projectiles/Tama.h"

#include "PlanixMath.h"

#include <cstdlib>
#include <initializer_list>

BOSS2::BOSS2()
{
    active = false;
    halfWidth = HalfWidth;
    halfHeight = HalfHeight;
    entryFrames = EntryFrames;
}

void BOSS2::Initialize()
{
    active = false;
}

// Velocity, phase and the item due flag keep their old values: the first
// frame recomputes them.
void BOSS2::Set()
{
    active = true;
    frame = 0;
    position.Set(400, -halfHeight);  // the bottom edge on the top of the screen
    hp = MaxHp;
    scorePerDamage = 10;
    killScore = 3500000;
    for (int k = 1; k < 4; k++) itemFlags[k] = false;
}

namespace {
constexpr double Pi = 3.141592653589793;

// Inner lower pair, inner upper pair, outer lower corners, outer upper pair.
constexpr BossPoint mountPoints[8] = {
    {155, 248}, {245, 248}, {155, 144}, {245, 144}, {43, 300}, {357, 300}, {43, 132}, {357, 132},
};
constexpr BossPoint circleSteps[6] = {{50, 0}, {50, 0}, {50, 0}, {50, 0}, {50, 0}, {50, 0}};

constexpr BossParameters parameters = {
    tex::Boss2,
    BOSS2::MaxHp,
    {59999, 119999, 179999},
    10,
    3500000,
    400, 100, 0.3,
    true,
    7, 60, {-150, 0}, circleSteps,
    false,
    256, 128,
    8, mountPoints,
};

// An interval per difficulty: the event fires when c mod period is at.
struct Every {
    int32_t period;
    int32_t at;
    bool Now(int32_t c) const { return c % period == at; }
};
struct Timing {
    Every vexo;
    Every normal;
    bool Now(int32_t c, bool isVexo) const { return (isVexo ? vexo : normal).Now(c); }
};

// Fan pairs from the inner upper mounts (colour 2), then the outer upper
// ones (colour 3), per phase.
constexpr Timing sevenWayInner = {{50, 0}, {80, 0}};
constexpr Timing sevenWayOuter = {{50, 25}, {80, 40}};
constexpr Timing wideInner2 = {{160, 0}, {240, 0}};
constexpr Timing wideOuter2 = {{160, 80}, {240, 120}};
constexpr Timing missiles1 = {{120, 0}, {200, 0}};
constexpr Timing wideInner1 = {{140, 0}, {240, 0}};
constexpr Timing wideOuter1 = {{140, 70}, {240, 120}};
constexpr Timing randomInner = {{10, 0}, {20, 0}};
constexpr Timing randomOuter = {{10, 5}, {20, 10}};
constexpr Timing homingInner = {{240, 0}, {400, 0}};
constexpr Timing homingOuter = {{240, 120}, {400, 200}};
}  // namespace

void BOSS2::Action() { bossframe::Action(*this, parameters); }

void BOSS2::Curtain()
{
    tama.Set(mounts[0], PLANIX(0, 3), 0, 0, 0);
    tama.Set(mounts[1], PLANIX(0, 3), 0, 0, 0);
    tama.Set(mounts[4], PLANIX(0, 3), 0, 0, 1);
    tama.Set(mounts[5], PLANIX(0, 3), 0, 0, 1);
}

// Seven bullets at 0, +9, +18, +27, -9, -18 and -27 degrees from the line to
// the ship.
void BOSS2::SevenWayFan(int mount, int color)
{
    shotVelocity = bossframe::TowardShip(mounts[mount], 2);
    tama.Set(mounts[mount], shotVelocity, 0, 0, color);
    const double turns[6] = {Pi / 20, Pi / 20, Pi / 20, -Pi / 5, -Pi / 20, -Pi / 20};
    for (double turn : turns) {
        shotVelocity.Rotate(turn);
        tama.Set(mounts[mount], shotVelocity, 0, 0, color);
    }
}

// Five clusters of eleven, aimed once, swept from the left of the line to the
// ship to its right.
void BOSS2::WideFan(int mount, int color)
{
    shotVelocity = bossframe::TowardShip(mounts[mount], 2);
    shotVelocity.Rotate(-0.34 * Pi);
    for (int group = 0; group < 5; group++) {
        for (int n = 0; n < 11; n++) {
            shotVelocity.Rotate(Pi / 200);
            tama.Set(mounts[mount], shotVelocity, 0, 0, color);
        }
        shotVelocity.Rotate(Pi / 10);
    }
}

void BOSS2::MissileSalvo()
{
    for (int mount : {0, 1, 4, 5}) missile.Set(mounts[mount], PLANIX(0, 3), 200, 0, 7);
}

// Within 75 degrees either side of straight down; the angle is measured from
// straight down toward +x.
void BOSS2::RandomPair(int mountA, int mountB, int color)
{
    for (int mount : {mountA, mountB}) {
        const double r = Rand() % 500;
        const double theta = Pi * r / 600 - 5 * Pi / 12;
        tama.Set(mounts[mount], PLANIX(1.5 * planix::Sin(theta), 1.5 * planix::Cos(theta)), 0, 1, color);
    }
}

void BOSS2::HomingPair(int mountA, int mountB, int color)
{
    guided.Set(mounts[mountA], 2, 150, color);
    guided.Set(mounts[mountB], 2, 150, color);
}

void BOSS2::Attack(int32_t c)
{
    const bool vexo = bossframe::Vexo();
    const bool curtain = c % 100 <= (vexo ? 59 : 39) && c % 5 == 0;
    switch (phase) {
    case 3:
        if (curtain) Curtain();
        if (sevenWayInner.Now(c, vexo)) {
            SevenWayFan(2, 2);
            SevenWayFan(3, 2);
        }
        if (sevenWayOuter.Now(c, vexo)) {
            SevenWayFan(6, 3);
            SevenWayFan(7, 3);
        }
        break;
    case 2:
        if (curtain) Curtain();
        if (wideInner2.Now(c, vexo)) {
            WideFan(2, 2);
            WideFan(3, 2);
        }
        if (wideOuter2.Now(c, vexo)) {
            WideFan(6, 3);
            WideFan(7, 3);
        }
        break;
    case 1:
        if (missiles1.Now(c, vexo)) MissileSalvo();
        if (wideInner1.Now(c, vexo)) {
            WideFan(2, 2);
            WideFan(3, 2);
        }
        if (wideOuter1.Now(c, vexo)) {
            WideFan(6, 3);
            WideFan(7, 3);
        }
        break;
    default:
        if (randomInner.Now(c, vexo)) RandomPair(2, 3, 2);
        if (randomOuter.Now(c, vexo)) RandomPair(6, 7, 3);
        if (homingInner.Now(c, vexo)) HomingPair(0, 1, 0);
        if (homingOuter.Now(c, vexo)) HomingPair(4, 5, 1);
        break;
    }
}
