/*
 * Releases scripted groups of enemies into the shared per-slot arrays and steers each slot by its
 * own frame counter. Sequence fills slots through Set, and Action hands the object to
 * enemyFrame::Run together with the hooks Move, Sprite, Angle, Fire and DeathBurst. stopFrame ties
 * the hooks together: below it the enemy dives, on it Fire shoots once, for FireFrames it stands
 * still, and then it leaves along one fixed line.
 */
#include "enemies/Teki7.h"

#include "app/TextureTable.h"
#include "player/Jiki.h"
#include "projectiles/Tama.h"

#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double DiveSpeed = 3.5;
constexpr double LeaveSpeed = 2;
constexpr double RingSpeed = 3;
constexpr int RingKind = 1;
constexpr double DeathRingSpeed = 1.5;
constexpr int DeathRingKind = 0;

// Ten members, one every 20 frames; waves 1 and 3 mirror 0 and 2 about x 400.
struct Call {
    double x[2];  // waves 0 and 2, waves 1 and 3
    int stopFrame;
    int delay;
};
constexpr Call Calls[10] = {
    {{310, 490}, 50, 180}, {{230, 570}, 60, 160}, {{280, 520}, 50, 140}, {{360, 440}, 40, 120},
    {{320, 480}, 55, 100}, {{220, 580}, 45, 80},  {{270, 530}, 60, 60},  {{310, 490}, 55, 40},
    {{240, 560}, 40, 20},  {{340, 460}, 50, 0},
};

struct Member {
    int hp;
    int scorePerDamage;
    int killScore;
    int carrier;
};
constexpr Member Ordinary{400, 100, 10000, 0};
constexpr Member Special{600, 100, 20000, 1};  // the first call of waves 2 and 3

// Waves 4 and 5: two of the single waves at once.
constexpr int Pairs[2][2] = {{0, 1}, {2, 3}};
}  // namespace

void TEKI7::Initialize()
{
    for (bool& a : active) a = false;
}

void TEKI7::Set(PLANIX p, int f, int h, int spd, int ks, int c, int stop)
{
    int i = enemyFrame::FreeSlot(active);
    // With no slot free the enemy is dropped without notice. velocity needs no start value here,
    // because Move writes it on every frame up to the departure.
    if (i < 0) return;
    position[i] = p;
    frame[i] = f;
    hp[i] = h;
    scorePerDamage[i] = spd;
    killScore[i] = ks;
    carrier[i] = c;
    stopFrame[i] = stop;
    active[i] = true;
}

void TEKI7::Action() { enemyFrame::Run(*this); }

void TEKI7::Sequence(int wave)
{
    if (wave < 0 || wave >= WaveCount) return;
    // Wave 4 calls waves 0 and 1, wave 5 calls 2 and 3. Those are below 4, so the recursion ends
    // after one level.
    if (wave >= 4) {
        for (int single : Pairs[wave - 4]) Sequence(single);
        return;
    }
    for (int k = 0; k < 10; k++) {
        const Member& m = k == 0 && wave >= 2 ? Special : Ordinary;
        Set(PLANIX(Calls[k].x[wave % 2], 0), -Calls[k].delay, m.hp, m.scorePerDamage, m.killScore,
            m.carrier, Calls[k].stopFrame);
    }
}

PLANIX TEKI7::Move(int i)
{
    const int f = frame[i];
    const int s = stopFrame[i];
    if (f < s) velocity[i].Set(0, DiveSpeed);
    if (s <= f && f < s + FireFrames) velocity[i].Set(0, 0);
    // Aimed on this single frame and then kept, so the exit is a straight line. With stopFrame 50
    // the enemy dives below frame 50, stands from 50 to 149 and takes aim at 150.
    if (f == s + FireFrames) {
        jiki.GetDirectionalVector(position[i], &velocity[i]);
        velocity[i] *= LeaveSpeed;
    }
    position[i] += velocity[i];
    return velocity[i];
}

int TEKI7::Sprite(int i) const { return carrier[i] == 0 ? tex::Teki7_1 : tex::Teki7_2; }

double TEKI7::Angle(int i) const
{
    if (frame[i] < stopFrame[i] + FireFrames) return jiki.GetAngle(position[i]);
    return velocity[i].GetAngle();
}

void TEKI7::Fire(int i)
{
    if (frame[i] != stopFrame[i]) return;
    const int c = enemyFrame::RandomColor();
    jiki.GetDirectionalVector(position[i], &shotVelocity);
    shotVelocity *= RingSpeed;
    // Spawned on a circle around the enemy, all flying the same way: the
    // ring keeps its shape on its way to the ship.
    const int n = enemyFrame::Vexo() ? 12 : 6;
    for (int k = 0; k < n; k++) {
        ringPoint.Set(RingRadius, 0);
        ringPoint.Rotate(2 * Pi * k / n);
        ringPoint += position[i];
        tama.Set(ringPoint, shotVelocity, 0, RingKind, c);
    }
}

void TEKI7::DeathBurst(int i)
{
    const int c = enemyFrame::RandomColor();
    shotVelocity.Set(DeathRingSpeed, 0);
    const int n = enemyFrame::Vexo() ? 50 : 30;
    for (int k = 0; k < n; k++) {
        tama.Set(position[i], shotVelocity, 0, DeathRingKind, c);
        // Turning the same vector step by step closes the circle after n shots: 12 degrees apart
        // for 30, 7.2 for 50.
        shotVelocity.Rotate(2 * Pi / n);
    }
}
