// Homing chains: the tick rule, the last turn, the speed-up, the tail's life.
#include "ProjectileWorld.h"

#include <limits>
#include <string>

namespace {

using Chains = ProjectileWorld;

// The chain acts on ages divisible by its tick, and the ticks here fit 15 / speed rounded down: 15
// / 3 = 5 and 15 / 2 = 7. The last turn is the largest multiple below homingFrames. With 90 and a
// tick of 5 that is 85, because at age 90 the head speeds up by half and keeps its direction.
TEST_F(Chains, TheHeadTurnsOnTicksUntilHomingEndsThenSpeedsUp)
{
    const struct {
        double speed;
        int homingFrames;
        int tick;
        int lastTurn;
        double fastSpeed;
    } cases[] = {
        {3, 90, 5, 85, 4.5},
        {2, 90, 7, 84, 3.0},
        {2, 200, 7, 196, 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + " homing " + std::to_string(c.homingFrames));
        Fresh();
        jiki.position.Set(250, 560);
        guided.Set(PLANIX(400, 50), c.speed, c.homingFrames, 0);
        int firstTurn = -1, lastTurn = -1;
        // The age at which each segment first has a velocity, or -1 while it has yet to move.
        int firstMove[GUIDED::Segments];
        for (int& f : firstMove) f = -1;
        PLANIX before = guided.velocity[0][0];
        // Runs 20 updates past the end of homing, so a late turn would push lastTurn beyond its
        // expected value.
        for (int age = 1; age <= c.homingFrames + 20; age++) {
            jiki.position.x += 1;  // every re-aim gives a new direction
            guided.Action();
            ASSERT_EQ(guided.age[0], age);
            const PLANIX now = guided.velocity[0][0];
            // Checked before the tick rule, since this age can itself be a multiple of the tick.
            if (age == c.homingFrames) {
                EXPECT_NEAR(now.Distance(), c.fastSpeed, 1e-12);
                EXPECT_NEAR(now.GetAngle(), before.GetAngle(), 1e-12);
            } else if (now.x != before.x || now.y != before.y) {
                EXPECT_EQ(age % c.tick, 0) << age;
                EXPECT_NEAR(now.Distance(), c.speed, 1e-12);
                if (firstTurn < 0) firstTurn = age;
                lastTurn = age;
            }
            for (int k = 0; k < GUIDED::Segments; k++) {
                const PLANIX v = guided.velocity[0][k];
                if (firstMove[k] < 0 && (v.x != 0 || v.y != 0)) firstMove[k] = age;
            }
            before = now;
        }
        EXPECT_EQ(firstTurn, c.tick);
        EXPECT_EQ(lastTurn, c.lastTurn);
        // Each follower starts one tick after the segment ahead of it.
        for (int k = 0; k < GUIDED::Segments; k++) EXPECT_EQ(firstMove[k], (k + 1) * c.tick) << k;
        EXPECT_TRUE(guided.active[0]);
        EXPECT_EQ(jiki.lives, JIKI::StartLives);
    }
}

// Each of the eight segments is tested on its own, so one update within graze range scores 8 *
// 2500 = 20000. A hit scores nothing.
TEST_F(Chains, EverySegmentHitsWithinFiveAndGrazesWithinThirty)
{
    // Freshly spawned, all eight sit on one point until the first tick.
    const struct {
        double distance;
        bool hit;
        long long score;
    } cases[] = {{5, true, 0}, {5.01, false, 8 * 2500}, {20, false, 8 * 2500}, {30, false, 8 * 2500},
                 {30.01, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        Fresh();
        // Speed 3 has a tick of 5, so the first update leaves the segments where they were spawned
        // and the distance stays exact.
        guided.Set(PLANIX(400, 300 - c.distance), 3, 90, 2);
        guided.Action();
        EXPECT_EQ(ShipWasHit(), c.hit);
        EXPECT_EQ(data.score, c.score);
        EXPECT_EQ(Requested(snd::SoundKasuri), c.score > 0);
        // The segments are all drawn even in the update that hits the ship.
        EXPECT_EQ(CountDraws("Tama0_2"), GUIDED::Segments);
    }
}

// After one update the segments have no velocity yet, so the angle must come from the line to the
// ship: 100 right and 100 down is pi / 4. The corner is the segment's position less its centre,
// 300 - 8 and 200 - 4.
TEST_F(Chains, SegmentsAreDrawnCentredAndPointingAtTheShip)
{
    guided.Set(PLANIX(300, 200), 2, 90, 3);
    guided.Action();
    ASSERT_EQ(CountDraws("Tama0_3"), GUIDED::Segments);
    for (int k = 0; k < GUIDED::Segments; k++) {
        const HeadlessDraw* d = FindDraw("Tama0_3", k);
        EXPECT_FLOAT_EQ(d->x, 292);
        EXPECT_FLOAT_EQ(d->y, 196);
        EXPECT_FLOAT_EQ(d->cx, 8);
        EXPECT_FLOAT_EQ(d->cy, 4);
        EXPECT_FLOAT_EQ(d->angle, kPi / 4);
    }
}

TEST_F(Chains, TheChainLivesUntilItsTailLeaves)
{
    const struct {
        double tailY;
        bool shipOnTail;
        bool alive;
    } cases[] = {
        {25, false, true},   // head out, tail in: flying on
        {25, true, false},   // ...and still dangerous (the hit empties the pool)
        {0.5, false, false}, // the tail leaves: freed, yet drawn this once
        {0.5, true, false},  // and tested at its outside position
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tailY) + (c.shipOnTail ? " ship on the tail" : ""));
        Fresh();
        // Homing is long over; every segment climbs straight up, 5 apart.
        guided.Set(PLANIX(400, 100), 3, 90, 1);
        // An age far beyond the 90 homing frames, so the chain neither aims at the ship nor speeds
        // up in this update.
        guided.age[0] = 1000;
        for (int k = 0; k < GUIDED::Segments; k++) {
            // The last index is the tail, at tailY, and the head is 35 above it. With tailY 25 the
            // head starts at -10, already outside.
            guided.position[0][k].Set(400, c.tailY - 5 * (GUIDED::Segments - 1 - k));
            guided.velocity[0][k].Set(0, -1);
        }
        // Segments climb 1 before they are tested, so the ship waits where the tail will arrive.
        // For tailY 0.5 that is -0.5, just out of the field.
        jiki.position.Set(400, c.shipOnTail ? c.tailY - 1 : 300);
        guided.Action();
        EXPECT_EQ(guided.active[0], c.alive);
        EXPECT_EQ(CountDraws("Tama0_1"), GUIDED::Segments);
        EXPECT_EQ(ShipWasHit(), c.shipOnTail);
    }
}

// Speeds above 15 are cut to 15, where the tick is 1. A higher speed would round 15 / speed down
// to 0 and leave nothing to take a remainder by. Zero, negative and not-a-number speeds are
// replaced by some usable value, which the test leaves open within 0 to 15.
TEST_F(Chains, SetKeepsTheSpeedWhereTheTickRuleIsDefined)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double given;
        double kept;  // 0: any speed above 0 and at most 15
    } cases[] = {{2, 2}, {15, 15}, {15.5, 15}, {1000, 15}, {0, 0}, {-3, 0}, {nan, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        Fresh();
        jiki.position.Set(400, 590);  // out of reach for 20 updates at the top speed
        guided.Set(PLANIX(400, 100), c.given, 90, 0);
        ASSERT_TRUE(guided.active[0]);
        if (c.kept > 0) {
            EXPECT_EQ(guided.speed[0], c.kept);
        } else {
            EXPECT_GT(guided.speed[0], 0);
            EXPECT_LE(guided.speed[0], 15);
        }
        for (int f = 0; f < 20; f++) guided.Action();
        // The age proves that the chain was still alive and updated on each of the 20 calls.
        EXPECT_EQ(guided.age[0], 20);
    }
    // At the top speed the head re-aims every update.
    Fresh();
    guided.Set(PLANIX(400, 100), 15, 90, 0);
    // With a tick of 1 the very first update already gives the head its full velocity.
    guided.Action();
    EXPECT_NEAR(guided.velocity[0][0].Distance(), 15, 1e-12);
}

// Colours 0 to 9 are valid. Both rejected calls leave the pool empty, so the accepted one takes
// slot 0.
TEST_F(Chains, AColourOutsideTheBulletTexturesIsDropped)
{
    guided.Set(PLANIX(400, 100), 2, 90, 10);
    guided.Set(PLANIX(400, 100), 2, 90, -1);
    EXPECT_EQ(InFlight(guided.active), 0);
    guided.Set(PLANIX(400, 100), 2, 90, 9);
    EXPECT_TRUE(guided.active[0]);
}

}  // namespace
