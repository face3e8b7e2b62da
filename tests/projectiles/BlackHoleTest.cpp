// Black holes: the pull on the ship, the contact, the spin.
#include "ProjectileWorld.h"

#include <string>

namespace {

using BlackHoles = ProjectileWorld;

TEST_F(BlackHoles, EachHolePullsByAFifthOfTheShipsSpeedInvincibleOrNot)
{
    // The pull is the ship's speed over 5: 4 / 5 = 0.8, 3.2 / 5 = 0.64 and 4.8 / 5 = 0.96.
    const struct {
        int shipType;
        bool invincible;
        double pull;  // per hole
    } cases[] = {{0, false, 0.8}, {0, true, 0.8}, {1, false, 0.64}, {2, true, 0.96}};
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.shipType));
        Fresh();
        jiki.shipType = c.shipType;
        jiki.Initialize();
        jiki.invincible = c.invincible;
        // Has to follow Initialize, which moves the ship to its start position.
        jiki.position.Set(400, 300);
        // Both straight above, far enough never to touch.
        blackHole.Set(PLANIX(400, 100), PLANIX(0, 0));
        blackHole.Set(PLANIX(400, 150), PLANIX(0, 0));
        blackHole.Action();
        // Pulls add up, so two holes move ship 0 from y = 300 to 298.4.
        ExpectNear(jiki.position, 400, 300 - 2 * c.pull, 1e-12);
        EXPECT_EQ(jiki.lives, JIKI::StartLives);
        EXPECT_EQ(data.score, 0);  // never a graze
        EXPECT_FALSE(jiki.grazing);
    }
}

// The second hole sits at y = 299.2, level with the ship only after the first pull. Aiming from
// the ship's old place at y = 300 would tilt the second pull slightly upward.
TEST_F(BlackHoles, TheSecondHolePullsFromWhereTheFirstLeftTheShip)
{
    blackHole.Set(PLANIX(400, 100), PLANIX(0, 0));
    blackHole.Set(PLANIX(600, 299.2), PLANIX(0, 0));
    blackHole.Action();
    // First straight up by 0.8 to (400, 299.2); then straight right by 0.8.
    ExpectNear(jiki.position, 400.8, 299.2, 1e-9);
}

// The distance is measured after the pull has brought the ship closer. At speed 4 the pull is 0.8,
// so 15.8 shrinks to 15 and hits, while 15.81 ends at 15.01 and misses.
TEST_F(BlackHoles, ContactWithinFifteenPixelsAfterThePull)
{
    const struct {
        double shipSpeed;
        double distance;
        bool hit;
    } cases[] = {
        {0, 15, true}, {0, 15.01, false}, {4, 14.9, true}, {4, 15.8, true}, {4, 15.81, false},
        {4, 0, true},  // right on the centre: no pull, and a hit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shipSpeed) + " at " + std::to_string(c.distance));
        Fresh();
        jiki.speed = c.shipSpeed;
        jiki.position.Set(400 + c.distance, 300);
        // The hole moves before it acts, so it stands at (400, 300), level with the ship, when
        // pull and contact are worked out.
        blackHole.Set(PLANIX(400, 299), PLANIX(0, 1));
        blackHole.Action();
        EXPECT_EQ(ShipWasHit(), c.hit);
        EXPECT_EQ(data.score, 0);
    }
}

TEST_F(BlackHoles, AShipOnTheCentreIsNotPulledAnywhere)
{
    // Keeps the contact at distance 0 from counting as a hit, so only the pull is under test.
    jiki.invincible = true;
    blackHole.Set(PLANIX(400, 300), PLANIX(0, 0));
    blackHole.Action();
    // At distance 0 there is no direction to normalise, so the pull must be exactly zero, with no
    // tolerance.
    ExpectNear(blackHole.pull, 0, 0, 0);
    ExpectNear(jiki.position, 400, 300, 0);
}

TEST_F(BlackHoles, ItSpinsOnceEveryHundredFramesAndLeavesAtTheEdge)
{
    // The angle is the scene frame times 2 pi / 100, so frame 25 gives a quarter turn.
    const struct {
        int sceneFrame;
        double angle;
    } cases[] = {{0, 0}, {25, kPi / 2}, {50, kPi}, {100, 2 * kPi}};
    blackHole.Set(PLANIX(200, 500), PLANIX(0, 0));
    for (const auto& c : cases) {
        BeginUpdate(c.sceneFrame);
        blackHole.Action();
        const HeadlessDraw* d = FindDraw("BlackHole");
        ASSERT_NE(d, nullptr);
        EXPECT_FLOAT_EQ(d->angle, c.angle);
        EXPECT_FLOAT_EQ(d->x, 175);
        EXPECT_FLOAT_EQ(d->y, 475);
        EXPECT_FLOAT_EQ(d->cx, 25);
    }
    blackHole.Initialize();
    blackHole.Set(PLANIX(158, 300), PLANIX(-3, 0));
    BeginUpdate(2);
    blackHole.Action();
    EXPECT_FALSE(blackHole.active[0]);
    EXPECT_EQ(CountDraws("BlackHole"), 1);  // still pulls and draws as it leaves
    EXPECT_LT(jiki.position.x, 400);
}

}  // namespace
