// The boss frame shared by bosses 1 to 3: the record they all carry, the
// values that make each boss its own, and one frame of update and drawing.
// Boss 4 keeps its own record (its options sit between the body's fields)
// and borrows the pieces that are the same: sway, phases, hit circles,
// bullets.
#pragma once

#include "Planix.h"

#include <cstdint>

// A point of a constant table (PLANIX itself cannot be constexpr).
struct BossPoint {
    double x;
    double y;
};

struct BossParameters {
    int texture;
    int32_t maxHp;
    int32_t thresholds[3];  // phase 1, 2, 3 while hp is above these
    int32_t scorePerDamage;
    int32_t killScore;
    int32_t swayPeriod;
    int32_t swayQuarter;
    double swaySpeed;
    bool attacksAtEntry;  // the first attack comes on frame entryFrames, else the frame after
    int circleCount;
    double circleRadius;
    BossPoint circleStart;        // offset of the first circle from the centre
    const BossPoint* circleSteps; // circleCount - 1 steps from one circle to the next
    bool itemAtMount0;            // else the item drops at the centre
    int burstVexo;
    int burstNormal;
    int mountCount;
    const BossPoint* mountPoints;  // on the sprite, from its top-left corner
};

// The record of bosses 1 to 3, field for field in their order; boss 1 adds
// its phase-0 clock after it.
template <int MountCount>
class BossBody {
public:
    static constexpr int Mounts = MountCount;

    bool active;
    PLANIX position;
    PLANIX velocity;
    int32_t frame;
    int32_t hp;
    int32_t scorePerDamage;
    int32_t killScore;
    int32_t damage;
    double halfWidth;
    double halfHeight;
    int32_t entryFrames;
    PLANIX hitPoint;
    PLANIX mounts[MountCount];
    PLANIX shotVelocity;
    int32_t phase;
    bool itemFlags[4];
};

namespace bossframe {

int32_t PhaseFromHp(int32_t hp, const int32_t thresholds[3]);
// Straight down during the descent, then the slow sway.
PLANIX EntryAndSway(int32_t frame, int32_t entryFrames, const BossParameters& p);

// One hit circle: takes the shots inside it, scores them and, the first time
// hp falls below 0, kills the boss with its explosion, sound and kill score.
void HitCircle(PLANIX hitPoint, double radius, bool& active, int32_t& hp, int32_t& damage,
               int32_t scorePerDamage, int32_t killScore, PLANIX position);
// The row of hit circles of bosses 1 to 3.
void HitCircles(const BossParameters& p, bool& active, int32_t& hp, int32_t& damage,
                int32_t scorePerDamage, int32_t killScore, PLANIX position, PLANIX& hitPoint);

// Marks every threshold passed; true when an item is due this frame.
bool ItemDue(int32_t hp, const int32_t thresholds[3], bool itemFlags[4]);

// The last bullets of bosses 1 to 3.
void DeathBurst(PLANIX position, int count);

// Bullet helpers shared by the attack patterns.
double RandomFraction();  // rand() mod 500, over 500
void Aimed(PLANIX from, double speed, int kind, int color);
// The unit vector from `from` toward the ship, times speed.
PLANIX TowardShip(PLANIX from, double speed);
bool Vexo();

void Gauge(int32_t hp, int32_t maxHp);
// The ship's aim point and the sprite, every frame.
void OfferAndDraw(int texture, PLANIX position, PLANIX velocity, double halfWidth,
                  double halfHeight);
// Mount k: its point on the sprite, placed with the sprite.
void PlaceMounts(const BossParameters& p, PLANIX position, double halfWidth, double halfHeight,
                 PLANIX* mounts);
void DropItem(PLANIX at);
void Finish(PLANIX position, const BossParameters& p);  // burst, then the stage-clear bonus

// One frame of bosses 1 to 3. The boss supplies BeforePhase() (run before the
// phase is recomputed) and Attack(c) for its current phase.
template <class Boss>
void Action(Boss& b, const BossParameters& p)
{
    if (!b.active) return;
    b.frame = b.frame + 1;
    b.BeforePhase();
    b.phase = PhaseFromHp(b.hp, p.thresholds);
    Gauge(b.hp, p.maxHp);
    b.velocity = EntryAndSway(b.frame, b.entryFrames, p);
    b.position = b.position + b.velocity;
    OfferAndDraw(p.texture, b.position, b.velocity, b.halfWidth, b.halfHeight);
    PlaceMounts(p, b.position, b.halfWidth, b.halfHeight, b.mounts);
    const bool attacking = p.attacksAtEntry ? b.frame >= b.entryFrames : b.frame > b.entryFrames;
    if (attacking) b.Attack(b.frame - b.entryFrames);
    HitCircles(p, b.active, b.hp, b.damage, b.scorePerDamage, b.killScore, b.position, b.hitPoint);
    if (ItemDue(b.hp, p.thresholds, b.itemFlags)) DropItem(p.itemAtMount0 ? b.mounts[0] : b.position);
    if (!b.active) Finish(b.position, p);
}

}  // namespace bossframe
