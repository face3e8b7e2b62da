/*
 * Dives each enemy to its stop frame, holds it there facing the ship, then sends it off along a
 * line fixed at departure. Move keeps angle up to date, and Fire, which follows it in
 * enemyFrame::Run, uses that angle to place the muzzle. A kill leads to DeathBurst, which throws
 * bullets in random directions. Wave 2 queues both mirrored groups.
 */
#include "enemies/Teki5.h"

#include "app/TextureTable.h"
#include "player/Jiki.h"
#include "projectiles/Tama.h"

#include "PlanixMath.h"

#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double Down = Pi / 2;
constexpr double DiveSpeed = 5;
constexpr double LeaveSpeed = 3;
constexpr double MountAhead = 35;  // sprite point (70, 32): the nose
constexpr double HeavySpeed = 7.5;
constexpr int HeavyKind = 2;
constexpr int BurstKind = 1;
constexpr int BurstColor = 2;

// Ten members, one every 15 frames; wave 1 mirrors wave 0 about x 400.
struct Call {
    double x[2];  // waves 0, 1
    int stopFrame;
    int delay;
};
constexpr Call Calls[10] = {
    {{250, 550}, 30, 135}, {{300, 500}, 35, 120}, {{380, 420}, 20, 105}, {{220, 580}, 30, 90},
    {{280, 520}, 25, 75},  {{320, 480}, 35, 60},  {{250, 550}, 30, 45},  {{350, 450}, 25, 30},
    {{200, 600}, 20, 15},  {{300, 500}, 30, 0},
};
constexpr int Hp = 200;
constexpr int ScorePerDamage = 80;
constexpr int KillScore = 8000;
}  // namespace

void TEKI5::Initialize()
{
    for (bool& a : active) a = false;
}

void TEKI5::Set(PLANIX p, int f, int h, int spd, int ks, int stop)
{
    int i = enemyFrame::FreeSlot(active);
    if (i < 0) return;
    position[i] = p;
    frame[i] = f;
    hp[i] = h;
    scorePerDamage[i] = spd;
    killScore[i] = ks;
    stopFrame[i] = stop;
    // With stopFrame 30 the halt covers frames 30 to 129, and the member leaves on frame 130.
    leaveFrame[i] = stop + FireFrames;
    active[i] = true;
}

void TEKI5::Action() { enemyFrame::Run(*this); }

void TEKI5::Sequence(int wave)
{
    if (wave < 0 || wave >= WaveCount) return;
    if (wave == 2) {
        Sequence(0);
        Sequence(1);
        return;
    }
    for (const Call& c : Calls) Set(PLANIX(c.x[wave], 0), -c.delay, Hp, ScorePerDamage, KillScore, c.stopFrame);
}

PLANIX TEKI5::Move(int i)
{
    const int f = frame[i];
    if (f < stopFrame[i]) {
        velocity[i].Set(0, DiveSpeed);
        angle[i] = Down;
    }
    if (stopFrame[i] <= f && f < leaveFrame[i]) {
        velocity[i].Set(0, 0);
        angle[i] = jiki.GetAngle(position[i]);
    }
    // Reached once per member, since frames rise by one; velocity and angle then stay as set here,
    // so the ship is not followed.
    if (f == leaveFrame[i]) {
        jiki.GetDirectionalVector(position[i], &velocity[i]);
        velocity[i] *= LeaveSpeed;
        angle[i] = velocity[i].GetAngle();
    }
    position[i] += velocity[i];
    return velocity[i];
}

int TEKI5::Sprite(int) const { return tex::Teki5; }

double TEKI5::Angle(int i) const { return angle[i]; }

void TEKI5::Fire(int i)
{
    mount.Set(MountAhead, 0);
    mount.Rotate(angle[i]);
    mount += position[i];
    const int f = frame[i];
    if (f < stopFrame[i] || f >= leaveFrame[i]) return;
    // Gives only the speed, along +x; the 1 passed to tama.Set marks an aimed bullet, as in
    // TEKI2::Aimed.
    shotVelocity.Set(HeavySpeed, 0);
    const int after = f - stopFrame[i];
    const bool fire = enemyFrame::Vexo() ? (after == 0 || after == 5 || after == 10) : after == 0;
    if (fire) tama.Set(mount, shotVelocity, 1, HeavyKind, 0);
}

// Run calls this after freeing the slot, whose position is still intact.
void TEKI5::DeathBurst(int i)
{
    const int n = enemyFrame::Vexo() ? 8 : 4;
    for (int k = 0; k < n; k++) {
        // The 500.0 forces real division, giving speeds from 2 to just under 3. Draws of 250 and
        // then 125 give speed 2.5 at a quarter turn, straight down.
        const double speed = 2 + enemyFrame::Random() / 500.0;  // the speed is drawn first
        const double theta = 2 * Pi * enemyFrame::Random() / 500;
        shotVelocity.Set(planix::Cos(theta), planix::Sin(theta));
        shotVelocity *= speed;
        tama.Set(position[i], shotVelocity, 0, BurstKind, BurstColor);
    }
}
