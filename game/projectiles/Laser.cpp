#include "projectiles/Laser.h"
#include "app/Pool.h"

#include "app/Texture.h"
#include "player/Jiki.h"
#include "projectiles/Graze.h"

#include "PlanixMath.h"

LASER::LASER() : centerX(20), centerY(10) { Initialize(); }

void LASER::Set(PLANIX p, PLANIX direction)
{
    const int slot = LowestFreeSlot(active, Count);
    if (slot < 0) return;

    active[slot] = true;
    position[slot] = p;
    velocity[slot] = direction;
}

void LASER::Initialize()
{
    for (bool& a : active) a = false;
}

void LASER::Action()
{
    for (int i = 0; i < Count; i++) {
        if (!active[i]) continue;
        position[i] += velocity[i];
        // A segment that has just left is still drawn and tested this once.
        if (!position[i].InnerDecision()) active[i] = false;
        const double heading = velocity[i].GetAngle();
        texture.Draw(tex::Laser, position[i].x - centerX, position[i].y - centerY, centerX, centerY, heading);

        // Points every 10 pixels from one end of the segment to the other:
        // (d, 0) turned by the heading, with one sine and cosine per segment.
        const double c = planix::Cos(heading);
        const double s = planix::Sin(heading);
        hit = false;
        grazed = false;
        for (int k = 0; k < CheckPointCount; k++) {
            const double d = 10.0 * k - 20;
            checkPoints[k].Set(c * d, s * d);
            checkPoints[k] += position[i];
            if (!jiki.invincible && jiki.position.HitDecision(checkPoints[k], HitRadius)) hit = true;
            if (!jiki.invincible && jiki.position.HitDecision(checkPoints[k], GrazeRadius)) grazed = true;
        }
        // Both were decided before the hit makes the ship invincible, so a
        // hitting segment pays its graze too.
        if (hit) jiki.Damaged();
        if (grazed) Graze(GrazeScore);
    }
}
