/*
 * These are the steps that Run applies to an active slot, plus the draws and the slot search the
 * enemy classes use. They keep no state of their own: results go back through reference parameters
 * or into shared objects such as the score, the ship and the explosions. HitTest only reports a
 * kill, and its caller frees the slot.
 */
#include "enemies/EnemyFrame.h"
#include "app/Pool.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "app/Random.h"
#include "app/Texture.h"
#include "player/Jiki.h"
#include "player/JikiTamaHit.h"
#include "session/Explosion.h"
#include "session/Item.h"

#include <cstdlib>

namespace enemyFrame {

namespace {
constexpr double ItemTop = 30;  // an item dropped higher would start under the top edge
}

bool Vexo() { return data.difficulty != 0; }

int Random() { return Rand() % 500; }

int RandomColor() { return Rand() % 4; }

int FreeSlot(const bool* active) { return LowestFreeSlot(active, Count); }

void Target(PLANIX position, PLANIX step) { jiki.SetTarget(position, step); }

void Draw(int sprite, PLANIX position, double halfWidth, double halfHeight, double angle)
{
    // Converts the centre to a top-left corner: centre (400, 100) with halves 25 and 33 gives
    // (375, 67).
    texture.Draw(sprite, position.x - halfWidth, position.y - halfHeight, halfWidth, halfHeight, angle);
}

bool HitTest(PLANIX position, double radius, double explosionSize, int32_t& hp,
             int32_t scorePerDamage, int32_t killScore, int32_t& damage)
{
    damage = jikiTamaHit.HitDecision(position, radius);
    hp -= damage;
    // Overkill scores too: the whole hit counts, not just what was left.
    data.score += static_cast<int64_t>(damage) * scorePerDamage;
    // Death needs hp below zero: from 100 hp, 100 damage leaves the enemy flying and 101 kills it.
    if (hp >= 0) return false;
    explosion.Set(position, explosionSize);
    directMusic.Request(snd::SoundTekiBaku1);
    data.score += killScore;
    return true;
}

void DropItem(PLANIX position, PLANIX& itemPoint)
{
    itemPoint = position;
    if (itemPoint.y < ItemTop) itemPoint.y = ItemTop;
    item.Set(itemPoint);
}

void Contact(PLANIX position, double radius)
{
    if (jiki.position.HitDecision(position, radius) && !jiki.invincible) jiki.Damaged();
}

void Playfield(PLANIX position, bool& active)
{
    // Only ever clears the flag, so a slot already freed by a kill stays free.
    if (!position.InnerDecision()) active = false;
}

}  // namespace enemyFrame
