// Laser segments: five check points, the graze paid even by a hitting segment.
#include "ProjectileWorld.h"

#include <string>

namespace {

using Lasers = ProjectileWorld;

TEST_F(Lasers, HitAndGrazeAlongTheWholeSegment)
{
    // The segment flies down and ends its move centred on (300, 300), so it
    // lies from y 280 to 320; the ship is placed beside or beyond it.
    const struct {
        double dx, dy;
        bool hit;
        bool graze;
    } cases[] = {
        {34, 0, false, true},    {35, 0, false, true},     {35.01, 0, false, false},
        {10, 0, true, true},     {10.01, 0, false, true},  {6, 28, true, true},
        {0, -30, true, true},    {0, 30.01, false, true},  {0, 55, false, true},
        {0, -55.01, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        Fresh();
        jiki.position.Set(300 + c.dx, 300 + c.dy);
        laser.Set(PLANIX(300, 295), PLANIX(0, 5));
        laser.Action();
        EXPECT_EQ(ShipWasHit(), c.hit);
        EXPECT_EQ(data.score, c.graze ? 2000 : 0);
        EXPECT_EQ(jiki.grazing, c.graze);
        EXPECT_EQ(Requested(snd::SoundKasuri), c.graze);
    }
}

TEST_F(Lasers, TheCheckPointsFollowTheSegmentsDirection)
{
    laser.Set(PLANIX(297, 296), PLANIX(3, 4));
    laser.Action();
    for (int k = 0; k < LASER::CheckPointCount; k++)
        ExpectNear(laser.checkPoints[k], 300 + (10 * k - 20) * 0.6, 300 + (10 * k - 20) * 0.8, 1e-9);
    const HeadlessDraw* d = FindDraw("Laser");
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->x, 280);
    EXPECT_FLOAT_EQ(d->y, 290);
    EXPECT_FLOAT_EQ(d->cx, 20);
    EXPECT_FLOAT_EQ(d->cy, 10);
    EXPECT_FLOAT_EQ(d->angle, PLANIX(3, 4).GetAngle());
}

TEST_F(Lasers, AnInvincibleShipIsNeitherHitNorGrazed)
{
    jiki.invincible = true;
    laser.Set(PLANIX(400, 295), PLANIX(0, 5));
    laser.Action();
    EXPECT_EQ(jiki.lives, JIKI::StartLives);
    EXPECT_EQ(data.score, 0);
    EXPECT_TRUE(laser.active[0]);
}

TEST_F(Lasers, ASegmentLeavingIsDrawnAndTestedOnceMore)
{
    jiki.position.Set(400, 595);
    laser.Set(PLANIX(400, 598), PLANIX(0, 5));  // a second segment, higher up,
    laser.Set(PLANIX(400, 500), PLANIX(0, 5));  // is not reached after the hit
    laser.Action();
    EXPECT_FALSE(laser.active[0]);
    EXPECT_TRUE(ShipWasHit());
    EXPECT_EQ(data.score, 2000);
    EXPECT_EQ(CountDraws("Laser"), 1);
    ExpectNear(laser.position[1], 400, 500);
}

}  // namespace
