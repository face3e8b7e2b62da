#include "bosses/Boss1.h"

#include "app/TextureTable.h"
#include "projectiles/Laser.h"
#include "projectiles/Tama.h"

#include "PlanixMath.h"

BOSS1::BOSS1()
{
    active = false;
    halfWidth = HalfWidth;
    halfHeight = HalfHeight;
    entryFrames = EntryFrames;
}

void BOSS1::Initialize()
{
    active = false;
}

// Velocity, phase and the item due flag keep their old values: the first
// frame recomputes them.
void BOSS1::Set()
{
    active = true;
    frame = 0;
    position.Set(400, -halfHeight);  // the bottom edge on the top of the screen
    hp = MaxHp;
    scorePerDamage = 10;
    killScore = 2500000;
    for (int k = 1; k < 4; k++) itemFlags[k] = false;
}

namespace {
constexpr double Pi = 3.141592653589793;

constexpr BossPoint mountPoints[7] = {
    {210, 116},  // centre of the bottom edge
    {14, 97},    // left wing tip
    {404, 97},   // right wing tip
    {102, 48},   // upper row, outer left
    {158, 48},   // upper row, inner left
    {260, 48},   // upper row, inner right
    {317, 48},   // upper row, outer right
};
constexpr BossPoint circleSteps[6] = {{50, -30}, {50, 0}, {50, 0}, {50, 0}, {50, 0}, {50, 30}};

constexpr BossParameters parameters = {
    tex::Boss1,
    BOSS1::MaxHp,
    {49999, 109999, 179999},
    10,
    2500000,
    400, 100, 0.25,
    false,
    7, 60, {-150, -30}, circleSteps,
    true,
    256, 128,
    7, mountPoints,
};

// The shared streams: four mounts take turns in a 200-frame cycle.
struct Stream {
    int32_t from;
    int32_t vexoTo;
    int32_t normalTo;
    int mount;
    int color;
};
constexpr Stream streams[4] = {
    {0, 49, 29, 3, 0},
    {50, 99, 79, 5, 1},
    {100, 149, 129, 4, 2},
    {150, 199, 179, 6, 3},
};

void RandomRing(PLANIX from, int count)
{
    for (int n = 0; n < count; n++) {
        const double speed = 2 + 2 * bossframe::RandomFraction();
        const double angle = 2 * Pi * bossframe::RandomFraction();
        tama.Set(from, PLANIX(planix::Cos(angle), planix::Sin(angle)) * speed, 0, 1, 1);
    }
}

// A random angle over the lower half circle, so the spray falls.
void Spray(PLANIX from, int color)
{
    const double angle = Pi * bossframe::RandomFraction();
    tama.Set(from, PLANIX(planix::Cos(angle), planix::Sin(angle)) * 3, 0, 1, color);
}
}  // namespace

void BOSS1::Action() { bossframe::Action(*this, parameters); }

// The phase-0 lasers keep their own clock, started on the frame the boss
// passes from phase 1 into phase 0.
void BOSS1::BeforePhase()
{
    if (phase == 1 && hp <= parameters.thresholds[0]) phase0Start = frame;
}

void BOSS1::SharedStreams(int32_t c, bool vexo)
{
    if (c % 4 != 0) return;
    const int32_t t = c % 200;
    for (const Stream& s : streams) {
        if (t >= s.from && t <= (vexo ? s.vexoTo : s.normalTo)) bossframe::Aimed(mounts[s.mount], 4, 0, s.color);
    }
}

// Five bullets at 0, +18, +36, -18 and -36 degrees from the line to the ship.
void BOSS1::Fan(int mount, int color)
{
    shotVelocity = bossframe::TowardShip(mounts[mount], 5);
    tama.Set(mounts[mount], shotVelocity, 0, 1, color);
    const double turns[4] = {Pi / 10, Pi / 10, -3 * Pi / 10, -Pi / 10};
    for (double turn : turns) {
        shotVelocity.Rotate(turn);
        tama.Set(mounts[mount], shotVelocity, 0, 1, color);
    }
}

void BOSS1::Attack(int32_t c)
{
    const bool vexo = bossframe::Vexo();
    switch (phase) {
    case 3:
        SharedStreams(c, vexo);
        if (vexo ? (c % 200 == 90 || c % 200 == 100 || c % 200 == 110) : c % 200 == 100) {
            bossframe::Aimed(mounts[0], 7.5, 2, 0);
        }
        break;
    case 2:
        SharedStreams(c, vexo);
        if (c % 300 == 0) RandomRing(mounts[0], vexo ? 32 : 16);
        if (c % 300 == 150) {
            RandomRing(mounts[1], vexo ? 16 : 8);
            RandomRing(mounts[2], vexo ? 16 : 8);
        }
        break;
    case 1: {
        const int32_t t = c % 120;
        if (c % 5 == 0 && t <= (vexo ? 49 : 34)) {
            Fan(3, 0);
            Fan(5, 0);
        }
        if (c % 5 == 0 && t >= 50 && t <= (vexo ? 99 : 84)) {
            Fan(4, 2);
            Fan(6, 2);
        }
        const int32_t u = c % 240;
        if (vexo ? (u == 100 || u == 110 || u == 120) : u == 110) {
            bossframe::Aimed(mounts[1], 7.5, 2, 0);
            bossframe::Aimed(mounts[2], 7.5, 2, 0);
        }
        break;
    }
    default:
        if (c % 100 <= 89 && c % (vexo ? 2 : 4) == 0) {
            Spray(mounts[4], 0);
            Spray(mounts[5], 2);
        }
        if (c % 300 <= (vexo ? 49 : 29) && c % 4 == 0) {
            bossframe::Aimed(mounts[3], 4, 0, 0);
            bossframe::Aimed(mounts[6], 4, 0, 0);
        }
        // Three beams, off for the first 101 frames of every 500.
        if ((frame - phase0Start) % 500 > 100) {
            laser.Set(mounts[1], PLANIX(0, 30));
            laser.Set(mounts[2], PLANIX(0, 30));
            laser.Set(mounts[0], PLANIX(0, 30));
        }
        break;
    }
}
