// Movement and fire of the diver, the stopper and the crosser.
#include "TekiWorld.h"


namespace {
using Teki1To3Test = TekiWorld;

// Steps three enemies one frame at a time and compares their position, velocity, drawn angle and
// bullets with values worked out by hand. Each test spawns one enemy in slot 0, steps it, then
// reads that slot and the bullets new in that frame. Table tests call Fresh() before each row so
// no bullets or enemies carry over, and set the difficulty and the ship after it. Firing frames
// are collected in a list and compared whole, so a missing shot fails as surely as an extra one.
TEST_F(Teki1To3Test, DiverFallsAtTwoAndAHalfAndLeavesThroughTheBottom)
{
    teki1.Set(PLANIX(300, 0), 0, 100, 1, 1, 0);
    Steps(teki1, 100);
    EXPECT_EQ(teki1.position[0].x, 300);
    EXPECT_DOUBLE_EQ(teki1.position[0].y, 250);
    // 240 frames at 2.5 put it at y = 600, where it still counts as inside; the next step takes it
    // to 602.5 and frees the slot.
    Steps(teki1, 140);
    EXPECT_TRUE(teki1.active[0]);  // on the bottom edge
    Step(teki1);
    EXPECT_FALSE(teki1.active[0]);
}

TEST_F(Teki1To3Test, DiverFiresStraightDownFromBothGunsPerDifficulty)
{
    struct Case {
        int difficulty;
        std::vector<int> frames;
    };
    const Case cases[] = {{0, {20}}, {1, {10, 20, 30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        Fresh();
        data.difficulty = c.difficulty;
        teki1.Set(PLANIX(300, 0), 0, 100, 1, 1, 0);
        std::vector<int> frames;
        // The enemy spawns at frame 0 and is stepped once per pass, so f equals its own clock.
        // Running on to 60 shows that no shot follows the last one listed.
        for (int f = 1; f <= 60; f++) {
            Step(teki1);
            const std::vector<Bullet> b = NewBullets();
            if (b.empty()) continue;
            frames.push_back(f);
            // A fatal check, because the loop below indexes b[0] and b[1].
            ASSERT_EQ(b.size(), 2u);
            const PLANIX p = teki1.position[0];
            // The gun at +15 fires first; the bullets are compared in that order.
            const double dx[2] = {15, -15};
            for (int m = 0; m < 2; m++) {
                EXPECT_NEAR(b[m].position.x, p.x + dx[m], 1e-9);
                EXPECT_NEAR(b[m].position.y, p.y + 12, 1e-9);
                EXPECT_EQ(b[m].velocity.x, 0);
                EXPECT_EQ(b[m].velocity.y, 5);
                EXPECT_EQ(b[m].texture, 0);
            }
        }
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(Teki1To3Test, StopperDivesHaltsFacingTheShipThenRamsWhereItWas)
{
    jiki.position.Set(400, 500);
    teki2.Set(PLANIX(300, 0), 0, 100, 1, 1, 0, 35);
    Steps(teki2, 34);
    EXPECT_DOUBLE_EQ(teki2.position[0].y, 170);  // 5 x (35 - 1)
    Steps(teki2, 100);                             // frames 35 to 134: halted
    EXPECT_EQ(teki2.position[0].x, 300);
    EXPECT_DOUBLE_EQ(teki2.position[0].y, 170);
    EXPECT_NEAR(FindDraw("Teki2")->angle, jiki.GetAngle(teki2.position[0]), 1e-6);

    // 34 + 100 + 1 steps make 135. The heading is taken once, from (300, 170) to the ship at (400,
    // 500), which gives (100, 330).
    Step(teki2);  // frame 135: toward the ship at 3
    const PLANIX v = teki2.velocity[0];
    EXPECT_NEAR(v.Distance(), 3, 1e-12);
    EXPECT_NEAR(Angle(v), Angle(PLANIX(100, 330)), 1e-12);
    jiki.position.Set(200, 500);  // not followed
    Step(teki2);
    EXPECT_EQ(teki2.velocity[0].x, v.x);
    EXPECT_EQ(teki2.velocity[0].y, v.y);
    // While halted the sprite faced the ship; once it rams, it follows its velocity, so moving the
    // ship no longer turns it.
    EXPECT_NEAR(FindDraw("Teki2")->angle, v.GetAngle(), 1e-6);
}

TEST_F(Teki1To3Test, StopperVolleysPerPatternAndDifficulty)
{
    // Bullets per volley at S, S+20, S+40, S+60, S+80.
    struct Case {
        int pattern;
        int difficulty;
        std::vector<int> volleys;
    };
    // Each row is pattern, difficulty, then the five volley sizes. Pattern 3 stays silent even at
    // difficulty 1.
    const Case cases[] = {
        {0, 0, {1, 0, 0, 0, 0}}, {0, 1, {1, 1, 1, 0, 0}}, {1, 0, {1, 2, 0, 0, 0}},
        {1, 1, {1, 2, 3, 0, 0}}, {2, 0, {1, 2, 3, 0, 0}}, {2, 1, {1, 2, 3, 4, 5}},
        {3, 1, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pattern " + std::to_string(c.pattern) + " difficulty " + std::to_string(c.difficulty));
        Fresh();
        data.difficulty = c.difficulty;
        teki2.Set(PLANIX(300, 0), 0, 100, 1, 1, c.pattern, 25);
        std::vector<int> volleys(5, 0);
        for (int f = 1; f <= 200; f++) {
            Step(teki2);
            const int n = static_cast<int>(NewBullets().size());
            if (n == 0) continue;
            const int after = f - 25;
            // Keeps the index below in range: the latest volley allowed, 80 frames after the halt,
            // lands in entry 4. Volleys that never come leave their entry at 0.
            ASSERT_TRUE(after >= 0 && after <= 80 && after % 20 == 0) << "frame " << f;
            volleys[after / 20] = n;
        }
        EXPECT_EQ(volleys, c.volleys);
    }
}

TEST_F(Teki1To3Test, StopperAimsFromItsNoseWithPairsAndFansAboutTheShipLine)
{
    const double deg = kPi / 180;
    // Angles off the line from the nose to the ship, in firing order.
    const std::vector<double> volleys[5] = {
        {0}, {9 * deg, -9 * deg}, {0, 18 * deg, -18 * deg}, {-27 * deg, -9 * deg, 9 * deg, 27 * deg},
        {-36 * deg, -18 * deg, 0, 18 * deg, 36 * deg},
    };
    // Difficulty 1 with pattern 2 is the row of the table above that fires all five volley sizes.
    data.difficulty = 1;
    jiki.position.Set(420, 520);
    teki2.Set(PLANIX(300, 0), 0, 100, 1, 1, 2, 20);
    for (int f = 1; f <= 100; f++) {
        Step(teki2);
        const std::vector<Bullet> b = NewBullets();
        if (b.empty()) continue;
        const int after = f - 20;
        SCOPED_TRACE(after);
        // A shot before the halt fails too: after would be -19 to -1, and none of those leaves
        // remainder 0.
        ASSERT_EQ(after % 20, 0);
        const std::vector<double>& want = volleys[after / 20];
        ASSERT_EQ(b.size(), want.size());
        const PLANIX p = teki2.position[0];
        const double toShip = jiki.GetAngle(p);
        // The muzzle lies 25 pixels from the centre toward the ship.
        const PLANIX nose = p + PLANIX(25 * std::cos(toShip), 25 * std::sin(toShip));
        const double line = Angle(jiki.position - nose);
        for (size_t k = 0; k < b.size(); k++) {
            EXPECT_NEAR(b[k].position.x, nose.x, 1e-9);
            EXPECT_NEAR(b[k].position.y, nose.y, 1e-9);
            EXPECT_NEAR(b[k].velocity.Distance(), 2.5, 1e-9);
            // The expected offsets are signed, so a pair fired in swapped order fails.
            EXPECT_NEAR(AngleBetween(Angle(b[k].velocity), line), want[k], 1e-9);
            EXPECT_EQ(b[k].texture, 0);
        }
    }
}

TEST_F(Teki1To3Test, CrosserHalvesItsSpeedWithinFiftyPixelsOfTheShip)
{
    struct Case {
        double shipDx;
        double step;
    };
    // Exactly 50 pixels still counts as near. The distance is taken before the move: measured
    // after a full step of 2, a ship at -50 would be 52 away and one at 50.5 only 48.5, and both
    // rows would fail.
    const Case cases[] = {{0, 1}, {50, 1}, {-50, 1}, {50.5, 2}, {-50.5, 2}, {200, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shipDx);
        Fresh();
        jiki.position.Set(300 + c.shipDx, 500);
        teki3.Set(PLANIX(300, 100), PLANIX(2, 0), 0, 100, 1, 1, 0);
        Step(teki3);
        EXPECT_EQ(teki3.position[0].x, 300 + c.step);
        EXPECT_EQ(teki3.position[0].y, 100);
    }
}

TEST_F(Teki1To3Test, CrosserDropsBulletsOnlyWhileAboveTheShip)
{
    struct Case {
        int difficulty;
        bool above;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {0, true, {20, 40, 60}},
        {1, true, {10, 20, 30, 40, 50, 60}},
        {1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.difficulty) + (c.above ? " above" : " beside"));
        Fresh();
        data.difficulty = c.difficulty;
        teki3.Set(PLANIX(200, 100), PLANIX(2, 0), 0, 100, 1, 1, 0);
        std::vector<int> frames;
        for (int f = 1; f <= 60; f++) {
            // The ship is moved along before each step because the crosser keeps moving; this
            // holds the gap at 0 or 80 pixels for the whole run.
            jiki.position.Set(teki3.position[0].x + (c.above ? 0 : 80), 500);
            Step(teki3);
            const std::vector<Bullet> b = NewBullets();
            if (b.empty()) continue;
            frames.push_back(f);
            ASSERT_EQ(b.size(), 1u);
            EXPECT_NEAR(b[0].position.x, teki3.position[0].x, 1e-9);
            // The crosser stays at y = 100 and drops its bullet 30 pixels lower.
            EXPECT_NEAR(b[0].position.y, 130, 1e-9);
            EXPECT_EQ(b[0].velocity.x, 0);
            EXPECT_EQ(b[0].velocity.y, 5);
            EXPECT_EQ(b[0].texture, 3);
        }
        EXPECT_EQ(frames, c.frames);
    }
}
}  // namespace
