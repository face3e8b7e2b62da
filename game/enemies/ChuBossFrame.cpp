/*
 * Scatters n bullets from one point, overwriting the caller's shotVelocity for each.
 */
#include "enemies/ChuBossFrame.h"

#include "projectiles/Tama.h"

#include "PlanixMath.h"

namespace chuboss {

void RandomBurst(PLANIX from, PLANIX& shotVelocity, int n, int color)
{
    for (int k = 0; k < n; k++) {
        // A draw of 250 gives speed 2.5, or half a turn below.
        const double s = 2 + enemyFrame::Random() / 500.0;
        const double theta = 2 * Pi * enemyFrame::Random() / 500.0;
        shotVelocity.Set(planix::Cos(theta) * s, planix::Sin(theta) * s);
        tama.Set(from, shotVelocity, 0, 1, color);
    }
}

}  // namespace chuboss
