/*
 * Sends spinning enemies on a straight line toward where the ship was as they entered, scattering
 * bullets in random directions during a window of frames. Set picks one bullet colour per member,
 * and Fire reuses it for that member's whole life. Sequence queues ten members, or two such groups
 * for waves 4 to 6.
 */
#include "enemies/Teki6.h"

#include "app/TextureTable.h"
#include "player/Jiki.h"
#include "projectiles/Tama.h"

#include "PlanixMath.h"

#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double DriftSpeed = 2;
// A full turn takes 80 frames.
constexpr double SpinPerFrame = 0.025 * Pi;  // 4.5 degrees

// Ten members, one every 10 frames; waves 1 and 3 mirror 0 and 2 about x 400.
struct Call {
    double x[2];  // waves 0 and 2, waves 1 and 3
    int delay;
};
constexpr Call Calls[10] = {
    {{270, 530}, 90}, {{310, 490}, 80}, {{370, 430}, 70}, {{200, 600}, 60}, {{280, 520}, 50},
    {{220, 580}, 40}, {{320, 480}, 30}, {{350, 450}, 20}, {{250, 550}, 10}, {{300, 500}, 0},
};
constexpr int ScorePerDamage = 70;
constexpr int KillScore = 9000;
constexpr int Hp = 300;
constexpr int CarrierHp = 600;  // the first call of waves 2 and 3

// Waves 4 to 6: two of the single waves at once.
constexpr int Pairs[3][2] = {{0, 1}, {0, 3}, {1, 2}};
}  // namespace

void TEKI6::Initialize()
{
    for (bool& a : active) a = false;
}

void TEKI6::Set(PLANIX p, int f, int h, int spd, int ks, int c)
{
    int i = enemyFrame::FreeSlot(active);
    if (i < 0) return;
    position[i] = p;
    frame[i] = f;
    hp[i] = h;
    scorePerDamage[i] = spd;
    killScore[i] = ks;
    carrier[i] = c;
    // Drawn once for each member that gets a slot; a dropped spawn uses no random number.
    color[i] = enemyFrame::RandomColor();
    active[i] = true;
}

void TEKI6::Action() { enemyFrame::Run(*this); }

void TEKI6::Sequence(int wave)
{
    if (wave < 0 || wave >= WaveCount) return;
    if (wave >= 4) {
        for (int single : Pairs[wave - 4]) Sequence(single);
        return;
    }
    for (int k = 0; k < 10; k++) {
        // The carrier is call 0 with delay 90, so it enters last of its ten.
        const bool special = k == 0 && wave >= 2;
        Set(PLANIX(Calls[k].x[wave % 2], 0), -Calls[k].delay, special ? CarrierHp : Hp, ScorePerDamage,
            KillScore, special ? 1 : 0);
    }
}

PLANIX TEKI6::Move(int i)
{
    // This is where velocity is first set, so a member must be queued with a frame of 0 or less;
    // Run then brings it to exactly 1.
    if (frame[i] == 1) {
        // Aimed once as it enters; the ship is not followed afterwards.
        jiki.GetDirectionalVector(position[i], &velocity[i]);
        velocity[i] *= DriftSpeed;
    }
    position[i] += velocity[i];
    return velocity[i];
}

int TEKI6::Sprite(int i) const { return carrier[i] == 0 ? tex::Teki6_1 : tex::Teki6_2; }

double TEKI6::Angle(int i) const { return frame[i] * SpinPerFrame; }

void TEKI6::Fire(int i)
{
    const int f = frame[i];
    if (f < fireStart || f >= fireEnd) return;
    // Uses the member's own frame count, so VEXO doubles the rate of fire.
    if (f % (enemyFrame::Vexo() ? 2 : 4) != 0) return;
    // Speeds run from 1.5 to just under 3.5: a draw of 250 gives 2.5.
    const double speed = 1.5 + 2 * enemyFrame::Random() / 500.0;  // the speed is drawn first
    const double theta = 2 * Pi * enemyFrame::Random() / 500;
    shotVelocity.Set(planix::Cos(theta), planix::Sin(theta));
    shotVelocity *= speed;
    // Bullets leave from the centre, so the spin does not affect them.
    tama.Set(position[i], shotVelocity, 0, 0, color[i]);
}
