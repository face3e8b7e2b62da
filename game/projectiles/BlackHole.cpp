#include "projectiles/BlackHole.h"
#include "app/Pool.h"

#include "app/Data.h"
#include "app/Texture.h"
#include "player/Jiki.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr int kFramesPerTurn = 100;
}  // namespace

BLACKHOLE::BLACKHOLE() : centerX(25), centerY(25) { Initialize(); }

void BLACKHOLE::Set(PLANIX p, PLANIX v)
{
    const int slot = LowestFreeSlot(active, Count);
    if (slot < 0) return;

    active[slot] = true;
    position[slot] = p;
    velocity[slot] = v;
}

void BLACKHOLE::Initialize()
{
    for (bool& a : active) a = false;
}

void BLACKHOLE::Action()
{
    for (int i = 0; i < Count; i++) {
        if (!active[i]) continue;
        position[i] += velocity[i];
        if (!position[i].InnerDecision()) active[i] = false;

        // Invincible or not, the ship is dragged; it is not clamped here,
        // its own next move brings it back into the playfield.
        pull = position[i] - jiki.position;
        const double length = pull.Distance();
        if (length == 0) {
            // Right on the centre there is no direction to pull in.
            pull.Set(0, 0);
        } else {
            pull /= length;
            pull *= PullShare * jiki.speed;
        }
        jiki.position += pull;

        spin = data.sceneFrame * 2 * kPi / kFramesPerTurn;
        texture.Draw(tex::BlackHole, position[i].x - centerX, position[i].y - centerY, centerX, centerY, spin);
        if (!jiki.invincible && jiki.position.HitDecision(position[i], HitRadius)) jiki.Damaged();
    }
}
