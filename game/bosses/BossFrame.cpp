/*
 * Holds the pieces of a boss's frame that do not depend on which boss it is: phase, movement,
 * mounts, hit tests, item timing and the last burst. Nothing is remembered here between calls; the
 * caller passes its own fields, and those taken by reference are updated in place. Hit tests must
 * run before ItemDue and the check for death, because both act on the hp and active flag they
 * leave.
 */
#include "bosses/BossFrame.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "app/Random.h"
#include "app/Texture.h"
#include "player/Jiki.h"
#include "player/JikiTamaHit.h"
#include "projectiles/Tama.h"
#include "session/Bonus.h"
#include "session/BossHp.h"
#include "session/Explosion.h"
#include "session/Item.h"

#include "PlanixMath.h"

#include <cstdlib>

namespace bossframe {

namespace {
constexpr double Pi = 3.141592653589793;
constexpr double DescentSpeed = 0.6;
constexpr double ExplosionSize = 500;
constexpr int ExplosionStepFrames = 20;
}  // namespace

int32_t PhaseFromHp(int32_t hp, const int32_t thresholds[3])
{
    // Thresholds must ascend, as the last one passed wins. With 59999, 129999 and 199999, hp
    // 130000 gives phase 2 and 129999 gives 1.
    int32_t phase = 0;
    if (hp > thresholds[0]) phase = 1;
    if (hp > thresholds[1]) phase = 2;
    if (hp > thresholds[2]) phase = 3;
    return phase;
}

PLANIX EntryAndSway(int32_t frame, int32_t entryFrames, const BossParameters& p)
{
    if (frame < entryFrames) return PLANIX(0, DescentSpeed);
    // swayPeriod must not be 0. With 800, 200 and 0.15 the boss goes 30 left, 60 right and 30
    // left, ending each period where it began.
    const int32_t e = (frame - entryFrames) % p.swayPeriod;
    // A quarter left, half the period right, a quarter left again.
    if (e < p.swayQuarter || e >= p.swayPeriod - p.swayQuarter) return PLANIX(-p.swaySpeed, 0);
    return PLANIX(p.swaySpeed, 0);
}

void Gauge(int32_t hp, int32_t maxHp) { bossHp.Set(hp, maxHp); }

void OfferAndDraw(int textureId, PLANIX position, PLANIX velocity, double halfWidth,
                  double halfHeight)
{
    jiki.SetTarget(position, velocity);
    texture.Draw(textureId, position.x - halfWidth, position.y - halfHeight, 0, 0, 0);
}

void PlaceMounts(const BossParameters& p, PLANIX position, double halfWidth, double halfHeight,
                 PLANIX* mounts)
{
    for (int k = 0; k < p.mountCount; k++) {
        // Subtracting the half sizes turns a sprite point into an offset from the centre: (199,
        // 135) on a boss of half size 199 by 137 becomes (0, -2). The caller's array must hold
        // mountCount entries.
        mounts[k] = position + PLANIX(p.mountPoints[k].x - halfWidth, p.mountPoints[k].y - halfHeight);
    }
}

void HitCircle(PLANIX hitPoint, double radius, bool& active, int32_t& hp, int32_t& damage,
               int32_t scorePerDamage, int32_t killScore, PLANIX position)
{
    damage = jikiTamaHit.HitDecision(hitPoint, radius);
    hp = hp - damage;
    // Widened before multiplying, so a large hit cannot overflow 32 bits.
    data.score += static_cast<int64_t>(damage) * scorePerDamage;
    // Later circles still take and score shots, but the boss dies once.
    if (active && hp < 0) {
        explosion.Set(position, ExplosionSize, ExplosionStepFrames);
        directMusic.Request(snd::SoundBossBaku);
        data.score += killScore;
        active = false;
    }
}

void HitCircles(const BossParameters& p, bool& active, int32_t& hp, int32_t& damage,
                int32_t scorePerDamage, int32_t killScore, PLANIX position, PLANIX& hitPoint)
{
    // Walked circle by circle from the first, as the row is laid out.
    hitPoint = position + PLANIX(p.circleStart.x, p.circleStart.y);
    for (int k = 0; k < p.circleCount; k++) {
        // Reads circleCount - 1 steps, so the table may be null only when there is a single
        // circle.
        if (k > 0) hitPoint += PLANIX(p.circleSteps[k - 1].x, p.circleSteps[k - 1].y);
        HitCircle(hitPoint, p.circleRadius, active, hp, damage, scorePerDamage, killScore, position);
    }
}

bool ItemDue(int32_t hp, const int32_t thresholds[3], bool itemFlags[4])
{
    // One item however many thresholds are passed in one frame.
    itemFlags[0] = false;
    for (int k = 0; k < 3; k++) {
        // Flags 1 to 3 stay set, so each threshold counts once per fight, while flag 0 tells of
        // this call alone.
        if (hp <= thresholds[k] && !itemFlags[k + 1]) {
            itemFlags[k + 1] = true;
            itemFlags[0] = true;
        }
    }
    return itemFlags[0];
}

void DropItem(PLANIX at) { item.Set(at); }

// Gives 500 values from 0 to 0.998 in steps of 0.002, never 1, so a full turn times this does not
// repeat angle 0.
double RandomFraction() { return (Rand() % 500) / 500.0; }

void DeathBurst(PLANIX position, int count)
{
    for (int n = 0; n < count; n++) {
        // Speeds run from 1.5 to 4.494. Speed is drawn before angle, and swapping them would
        // change the burst for a given random sequence.
        const double speed = 1.5 + 3 * RandomFraction();
        const double angle = 2 * Pi * RandomFraction();
        tama.Set(position, PLANIX(planix::Cos(angle), planix::Sin(angle)) * speed, 0, 1, 3);
    }
}

void Finish(PLANIX position, const BossParameters& p)
{
    DeathBurst(position, Vexo() ? p.burstVexo : p.burstNormal);
    bonus.Set();
}

void Aimed(PLANIX from, double speed, int kind, int color)
{
    tama.Set(from, PLANIX(speed, 0), 1, kind, color);
}

PLANIX TowardShip(PLANIX from, double speed)
{
    PLANIX v;
    jiki.GetDirectionalVector(from, &v);
    v *= speed;
    return v;
}

bool Vexo() { return data.difficulty != 0; }

}  // namespace bossframe
