/*
 * Flies each enemy through four phases chosen by comparing its frame count with limits that Set
 * computes once: dive, hover, half circle, then straight flight. Move sets velocity and angle for
 * the phase, and Fire launches missiles only during the hover. Sequence queues ten members, or
 * both mirrored groups for wave 2.
 */
#include "enemies/Teki4.h"

#include "app/TextureTable.h"
#include "projectiles/Missile.h"

#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double Down = Pi / 2;
constexpr double DiveSpeed = 3;
constexpr double TurnSpeed = 5;
// Over twenty frames at speed 5 the turn carries the enemy about 64 pixels sideways.
constexpr double TurnStep = Pi / 20;  // twenty of them make the U-turn
constexpr double MountBelow = 27;     // sprite point (54, 30), turned to face down
constexpr double MissileSpeed = 3;
constexpr int MissileHp = 100;
constexpr int MissileBurst = 4;
constexpr int VexoMissileGap = 50;

// Ten members, one every 10 frames; wave 1 mirrors wave 0 about x 400.
struct Call {
    double x[2];  // waves 0, 1
    int stopFrame;
    int delay;
};
constexpr Call Calls[10] = {
    {{290, 510}, 50, 90}, {{350, 450}, 60, 80}, {{310, 490}, 30, 70}, {{280, 520}, 50, 60},
    {{220, 580}, 40, 50}, {{370, 430}, 60, 40}, {{200, 600}, 50, 30}, {{360, 440}, 30, 20},
    {{250, 550}, 40, 10}, {{300, 500}, 60, 0},
};
constexpr int Hp = 250;
constexpr int ScorePerDamage = 70;
constexpr int KillScore = 7000;
}  // namespace

void TEKI4::Initialize()
{
    for (bool& a : active) a = false;
}

void TEKI4::Set(PLANIX p, int f, int h, int spd, int ks, int t, int stop)
{
    int i = enemyFrame::FreeSlot(active);
    if (i < 0) return;
    position[i] = p;
    frame[i] = f;
    hp[i] = h;
    scorePerDamage[i] = spd;
    killScore[i] = ks;
    turn[i] = t;
    stopFrame[i] = stop;
    // With stopFrame 50 the hover covers frames 50 to 199 and the turn ends on frame 220.
    turnFrame[i] = stop + HoverFrames;
    turnEndFrame[i] = stop + HoverFrames + TurnFrames;
    active[i] = true;
}

void TEKI4::Action() { enemyFrame::Run(*this); }

void TEKI4::Sequence(int wave)
{
    if (wave < 0 || wave >= WaveCount) return;
    if (wave == 2) {
        Sequence(0);
        Sequence(1);
        return;
    }
    for (const Call& c : Calls) {
        // The wave number doubles as the turn direction, so the mirrored groups also turn in
        // mirrored directions.
        Set(PLANIX(c.x[wave], 0), -c.delay, Hp, ScorePerDamage, KillScore, wave, c.stopFrame);
    }
}

PLANIX TEKI4::Move(int i)
{
    const int f = frame[i];
    if (f < stopFrame[i]) {
        velocity[i].Set(0, DiveSpeed);
        angle[i] = Down;
    }
    if (stopFrame[i] <= f && f < turnFrame[i]) {
        velocity[i].Set(0, 0);  // hovers
        angle[i] = Down;
    }
    // The hover left a zero velocity, which no rotation could turn, so a downward one is set a
    // frame before the first rotation.
    if (f == turnFrame[i]) velocity[i].Set(0, TurnSpeed);
    if (turnFrame[i] < f && f <= turnEndFrame[i]) {
        velocity[i].Rotate(turn[i] == 0 ? -TurnStep : TurnStep);
        angle[i] = velocity[i].GetAngle();
    }
    // After turnEndFrame no branch above applies, so the last velocity, now straight up, carries
    // on.
    position[i] += velocity[i];
    return velocity[i];
}

int TEKI4::Sprite(int) const { return tex::Teki4; }

double TEKI4::Angle(int i) const { return angle[i]; }

void TEKI4::Fire(int i)
{
    mount.Set(MountBelow, 0);
    mount.Rotate(Down);
    mount += position[i];
    const int f = frame[i];
    if (f < stopFrame[i] || f >= turnFrame[i]) return;
    shotVelocity.Set(0, MissileSpeed);
    const int after = f - stopFrame[i];
    // On VEXO the hover gives launches at 0, 50 and 100 frames after the stop; 150 already belongs
    // to the turn.
    const bool launch = enemyFrame::Vexo() ? after % VexoMissileGap == 0 : after == 0;
    if (launch) missile.Set(mount, shotVelocity, MissileHp, 0, MissileBurst);
}
