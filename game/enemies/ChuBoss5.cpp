#include "enemies/ChuBoss5.h"

#include "app/Random.h"
#include "app/TextureTable.h"
#include "enemies/ChuBossFrame.h"
#include "projectiles/BlackHole.h"
#include "projectiles/Tama.h"

#include <cstdlib>
#include <span>

using enemyFrame::Vexo;
using chuboss::Pi;

namespace {

using chuboss::Call;

constexpr Call wave0[] = {{400, 0, 9000, 45, 300000, 0}};
constexpr Call wave1[] = {{400, 0, 9000, 45, 300000, 2}};
constexpr Call wave2[] = {{500, 300, 6000, 45, 250000, 3}, {300, 0, 6000, 45, 250000, 0}};
constexpr Call wave3[] = {{300, 300, 6000, 45, 250000, 2}, {500, 0, 6000, 45, 250000, 1}};
constexpr Call wave4[] = {{500, 150, 7500, 45, 300000, 3}, {300, 0, 7500, 45, 300000, 2}};
constexpr chuboss::Wave waves[] = {wave0, wave1, wave2, wave3, wave4};

// Screen offsets from the centre, with the bitmap points they come from.
constexpr double mountOffsets[5][2] = {
    {1, 7},     // (62, 69)   the centre: black holes
    {-40, -38}, // (21, 24)   the four corners: rings
    {42, -38},  // (103, 24)
    {-43, 44},  // (18, 106)
    {45, 44},   // (106, 106)
};

// The corner each ring comes from, k = (d div 25) mod 4, by variant parity:
// the two parities mirror each other.
constexpr int ringMounts[4][2] = {{1, 2}, {4, 3}, {2, 1}, {3, 4}};

struct DeathRing {
    int count;
    double speed;
};
constexpr DeathRing deathRingsNormal[] = {{40, 3}, {60, 1}};
constexpr DeathRing deathRingsVexo[] = {{50, 3}, {60, 2}, {70, 1}};

}  // namespace

CHUBOSS5::CHUBOSS5()
{
    halfWidth = 61;
    halfHeight = 62;
    stopFrame = 70;
    leaveFrame = 670;
}

void CHUBOSS5::Initialize()
{
    for (bool& a : active) a = false;
}

void CHUBOSS5::Set(PLANIX at, int startFrame, int hitPoints, int perDamage, int kill, int kind)
{
    const int i = chuboss::Store(*this, at, startFrame, hitPoints, perDamage, kill);
    if (i >= 0) variant[i] = kind;
}

void CHUBOSS5::Action() { chuboss::Action(*this); }

void CHUBOSS5::Sequence(int wave) { chuboss::Sequence(*this, waves, wave); }

// Enters at 3, sways (odd variants right first), rises slowly out at 1.
void CHUBOSS5::Phase(int i)
{
    if (frame[i] < stopFrame)
        velocity[i].Set(0, 3);
    else if (frame[i] < leaveFrame)
        velocity[i] = chuboss::Sway(frame[i] - stopFrame, variant[i] % 2 == 0);
    else
        velocity[i].Set(0, -1);
}

void CHUBOSS5::Draw(int i)
{
    const int sprite = Armoured(i) ? tex::ChuBoss5_2 : tex::ChuBoss5_1;
    enemyFrame::Draw(sprite, position[i], halfWidth, halfHeight, DrawAngle);
}

// n bullets evenly spaced, the first toward +x.
void CHUBOSS5::Ring(PLANIX from, int n, double speed, int color)
{
    shotVelocity.Set(speed, 0);
    for (int k = 0; k < n; k++) {
        tama.Set(from, shotVelocity, 0, 0, color);
        shotVelocity.Rotate(2 * Pi / n);
    }
}

void CHUBOSS5::Attack(int i, int d)
{
    for (int m = 0; m < 5; m++) mounts[m] = position[i] + PLANIX(mountOffsets[m][0], mountOffsets[m][1]);

    // 1. Black holes drifting straight down.
    if (d == 0 || (Vexo() && d == 300)) {
        shotVelocity.Set(0, 2);
        blackHole.Set(mounts[0], shotVelocity);
    }
    // 2. A ring from the next corner.
    if (d % 25 == 0) {
        const int n = Rand() % 10 + (Vexo() ? 45 : 30);
        const int color = enemyFrame::RandomColor();
        Ring(mounts[ringMounts[(d / 25) % 4][variant[i] & 1]], n, 1.5, color);
    }
}

void CHUBOSS5::DeathBurst(int i)
{
    const auto rings = Vexo() ? std::span<const DeathRing>(deathRingsVexo) : std::span<const DeathRing>(deathRingsNormal);
    for (const DeathRing& r : rings) {
        const int color = enemyFrame::RandomColor();
        Ring(position[i], r.count, r.speed, color);
    }
}
