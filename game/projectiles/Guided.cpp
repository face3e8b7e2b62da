#include "projectiles/Guided.h"
#include "app/Pool.h"

#include "app/Texture.h"
#include "player/Jiki.h"
#include "projectiles/Graze.h"

namespace {
// The slowest chain still ticks now and then (every 1500 updates): the
// interval 15 / speed must stay a positive integer.
constexpr double kMinSpeed = 0.01;
constexpr int kBulletTextures = 10;
}  // namespace

GUIDED::GUIDED() : centerX(8), centerY(4) { Initialize(); }

void GUIDED::Set(PLANIX p, double headSpeed, int homing, int color)
{
    if (color < 0 || color >= kBulletTextures) return;
    const int chain = LowestFreeSlot(active, Count);
    if (chain < 0) return;

    active[chain] = true;
    age[chain] = 0;
    const double toShip = jiki.GetAngle(p);
    for (int k = 0; k < Segments; k++) {
        position[chain][k] = p;
        velocity[chain][k].Set(0, 0);
        angle[chain][k] = toShip;
    }
    // Out-of-range speeds are brought into (0, 15] here, where the tick
    // interval is born, rather than dividing by zero later.
    if (!(headSpeed >= kMinSpeed)) headSpeed = kMinSpeed;
    if (headSpeed > MaxSpeed) headSpeed = MaxSpeed;
    speed[chain] = headSpeed;
    homingFrames[chain] = homing;
    texture[chain] = color;
}

void GUIDED::Initialize()
{
    for (bool& a : active) a = false;
}

void GUIDED::Action()
{
    for (int i = 0; i < Count; i++) {
        if (!active[i]) continue;
        PLANIX* seg = position[i];
        PLANIX* vel = velocity[i];
        double* ang = angle[i];

        age[i]++;
        const int ticks = static_cast<int>(MaxSpeed / speed[i]);
        if (age[i] % ticks == 0) {
            // Each follower takes over the move of the one ahead of it.
            for (int k = Segments - 1; k >= 1; k--) {
                vel[k] = vel[k - 1];
                ang[k] = ang[k - 1];
            }
            if (age[i] < homingFrames[i]) {
                jiki.GetDirectionalVector(seg[0], &vel[0]);
                vel[0] *= speed[i];
                ang[0] = vel[0].GetAngle();
            }
        }
        if (age[i] == homingFrames[i]) vel[0] *= SpeedUp;
        for (int k = 0; k < Segments; k++) seg[k] += vel[k];

        // The chain lives until its tail is out, not its head.
        inside = seg[Segments - 1].InnerDecision();
        if (!inside) active[i] = false;
        for (int k = 0; k < Segments; k++)
            ::texture.Draw(tex::TamaFamily + texture[i], seg[k].x - centerX, seg[k].y - centerY, centerX, centerY,
                           ang[k]);
        for (int k = 0; k < Segments; k++) {
            if (!jiki.invincible && jiki.position.HitDecision(seg[k], HitRadius)) jiki.Damaged();
            if (!jiki.invincible && jiki.position.HitDecision(seg[k], GrazeRadius)) Graze(GrazeScore);
        }
    }
}
