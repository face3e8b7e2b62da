/*
 * Runs a fixed pool of destructible missiles. Set fills the lowest free slot, fixing course and
 * hit points, and drops the request when the pool is full. Action then moves, draws, damages and
 * collides each active slot once per call, handing bullets to tama when one is shot down.
 */
#include "projectiles/Missile.h"
#include "app/Pool.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "app/Random.h"
#include "app/Texture.h"
#include "player/Jiki.h"
#include "player/JikiTamaHit.h"
#include "projectiles/Tama.h"
#include "session/Explosion.h"

#include "PlanixMath.h"

namespace {
constexpr double kPi = 3.141592653589793;
}

MISSILE::MISSILE() : centerX(30), centerY(10) { Initialize(); }

void MISSILE::Set(PLANIX p, PLANIX v, int hpAtStart, int aim, int burstCount)
{
    const int slot = LowestFreeSlot(active, Count);
    if (slot < 0) return;

    active[slot] = true;
    position[slot] = p;
    if (aim == 0) {
        velocity[slot] = v;
    } else {
        PLANIX toward;
        jiki.GetDirectionalVector(position[slot], &toward);
        // Only the length of v counts here: (3, 4) gives a speed of 5 toward the ship.
        velocity[slot] = toward * v.Distance();
    }
    hp[slot] = hpAtStart;
    burst[slot] = burstCount;
    scorePerDamage[slot] = ScorePerDamage;
    killScore[slot] = KillScore;
}

void MISSILE::Initialize()
{
    for (bool& a : active) a = false;
}

void MISSILE::Action()
{
    for (int i = 0; i < Count; i++) {
        if (!active[i]) continue;
        position[i] += velocity[i];
        // Missiles run after the ship, so this aims the ship's next volley.
        jiki.SetTarget(position[i], velocity[i]);
        const double heading = velocity[i].GetAngle();
        texture.Draw(tex::TamaMissile, position[i].x - centerX, position[i].y - centerY, centerX, centerY,
                     heading);

        damage = jikiTamaHit.HitDecision(position[i], ShotRadius);
        hp[i] -= damage;
        // The whole damage pays, even beyond the hit points left: 12 damage on 10 hp scores 3000,
        // then the kill score.
        data.score += static_cast<int64_t>(damage) * scorePerDamage[i];
        // Zero hit points still survive, so a missile set with 10 needs 11 damage.
        if (hp[i] < 0) {
            explosion.Set(position[i], ExplosionSize);
            directMusic.Request(snd::SoundTekiBaku1);
            data.score += killScore[i];
            active[i] = false;
            const int n = data.difficulty == 0 ? burst[i] : 2 * burst[i];
            for (int b = 0; b < n; b++) {
                // Angle first, then speed: two separate draws in this order.
                const int r1 = Rand();
                const int r2 = Rand();
                // Steps of a 500th of a turn: r1 = 625 leaves 125, a quarter turn. Speeds run from
                // 2 to 2.998.
                const double a = (r1 % 500) * 2 * kPi / 500;
                const double s = (r2 % 500) / 500.0 + 2;
                tama.Set(position[i], PLANIX(s * planix::Cos(a), s * planix::Sin(a)), 0, 1, 1);
            }
        }

        // The nose still hurts in the update that shot the missile down.
        tip.Set(NoseAhead, 0);
        // Turned before the position is added, so the offset swings about the missile's centre.
        tip.Rotate(heading);
        tip += position[i];
        if (!jiki.invincible && jiki.position.HitDecision(tip, NoseRadius)) jiki.Damaged();
        if (!position[i].InnerDecision()) active[i] = false;
    }
}
