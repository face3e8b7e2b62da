// Movement, fire and death bursts of the missile carrier, the heavy
// gunner, the spinning mine and the ring gunner, with their rand() draws.
#include "TekiWorld.h"
#include "app/Random.h"
#include "session/Item.h"

#include <cstdlib>

namespace {
using Teki4To7Test = TekiWorld;

// Steps four enemies through their hover, fire, exit and death, and checks the random parts
// exactly. Draws() reads the coming numbers for a seed and then rewinds the generator, so the next
// step or spawn consumes the same numbers and the test can compute speeds, angles and colours from
// them. Nothing else may draw in between, and the order in which an enemy draws is part of what is
// checked. Deaths are forced by setting hp to -1 and stepping once.
int ActiveMissiles()
{
    int n = 0;
    for (bool a : missile.active) n += a;
    return n;
}

// The next draws of rand(), without disturbing a sequence restarted by srand.
std::vector<int> Draws(unsigned seed, int n)
{
    SeedRand(seed);
    std::vector<int> r;
    for (int k = 0; k < n; k++) r.push_back(Rand());
    // Rewinds the sequence; without this the enemy would start at draw n + 1 and no expected value
    // would match.
    SeedRand(seed);
    return r;
}

TEST_F(Teki4To7Test, CarrierHoversTurnsAndClimbsBesideWhereItHovered)
{
    // Twenty 9-degree turns of a 5-pixel step: sum of 5 sin(k pi/20), k = 1..20.
    const double drift = 5 / std::tan(kPi / 40);
    struct Case {
        int turn;
        double side;
    };
    // Turn 0 curls to the right and turn 1 to the left, so side is the sign of the sideways drift.
    for (const Case& c : {Case{0, 1}, Case{1, -1}}) {
        SCOPED_TRACE(c.turn);
        Fresh();
        // With a halt at frame 50 the turn starts 150 frames later, at 200, and lasts 20 frames.
        teki4.Set(PLANIX(300, 0), 0, 100, 1, 1, c.turn, 50);
        EXPECT_EQ(teki4.turnFrame[0], 200);
        EXPECT_EQ(teki4.turnEndFrame[0], 220);
        // 49 frames at 3 pixels make 147.
        Steps(teki4, 49);
        EXPECT_DOUBLE_EQ(teki4.position[0].y, 147);
        Steps(teki4, 150);  // frames 50 to 199
        EXPECT_EQ(teki4.position[0].x, 300);
        EXPECT_DOUBLE_EQ(teki4.position[0].y, 147);
        Step(teki4);  // frame 200: one more step down before the turn
        EXPECT_DOUBLE_EQ(teki4.position[0].y, 152);
        EXPECT_NEAR(FindDraw("Teki4")->angle, kPi / 2, 1e-6);
        // Ten turns of 9 degrees make 90, so the carrier points along x and the cosine is 1 or -1.
        Steps(teki4, 10);  // halfway round: flying sideways
        EXPECT_NEAR(std::cos(FindDraw("Teki4")->angle), c.side, 1e-6);
        Steps(teki4, 10);
        // The drift is 5 / tan(4.5 degrees), about 63.5 pixels. Twenty turns make 180 degrees,
        // which leaves the velocity straight up.
        EXPECT_NEAR(teki4.position[0].x - 300, c.side * drift, 1e-9);
        EXPECT_NEAR(teki4.velocity[0].x, 0, 1e-9);
        EXPECT_NEAR(teki4.velocity[0].y, -5, 1e-9);
        Step(teki4);
        EXPECT_NEAR(std::sin(FindDraw("Teki4")->angle), -1, 1e-6);
    }
}

TEST_F(Teki4To7Test, CarrierLaunchesMissilesWhileHovering)
{
    struct Case {
        int difficulty;
        std::vector<int> frames;
    };
    for (const Case& c : {Case{0, {50}}, Case{1, {50, 100, 150}}}) {
        SCOPED_TRACE(c.difficulty);
        Fresh();
        data.difficulty = c.difficulty;
        teki4.Set(PLANIX(300, 0), 0, 100, 1, 1, 0, 50);
        std::vector<int> frames;
        // Runs past the end of the turn at 220, so a launch at frame 200, the next multiple of 50,
        // would show up as an extra entry.
        for (int f = 1; f <= 260; f++) {
            const int before = ActiveMissiles();
            Step(teki4);
            if (ActiveMissiles() == before) continue;
            frames.push_back(f);
            // Missiles fill the pool from slot 0 and the earlier ones are still in flight, so the
            // count before the step is the index of the new one.
            const int m = before;
            EXPECT_NEAR(missile.position[m].x, 300, 1e-9);
            EXPECT_NEAR(missile.position[m].y, 147 + 27, 1e-9);
            EXPECT_EQ(missile.velocity[m].x, 0);
            EXPECT_EQ(missile.velocity[m].y, 3);
            EXPECT_EQ(missile.hp[m], 100);
            EXPECT_EQ(missile.burst[m], 4);
        }
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(Teki4To7Test, GunnerHaltsFiresHeavyBulletsAtTheShipAndLeaves)
{
    struct Case {
        int difficulty;
        std::vector<int> frames;
    };
    for (const Case& c : {Case{0, {30}}, Case{1, {30, 35, 40}}}) {
        SCOPED_TRACE(c.difficulty);
        Fresh();
        data.difficulty = c.difficulty;
        jiki.position.Set(380, 520);
        teki5.Set(PLANIX(300, 0), 0, 100, 1, 1, 30);
        std::vector<int> frames;
        // Stops one frame short of the departure at 130, which is stepped and checked after the
        // loop.
        for (int f = 1; f <= 129; f++) {
            Step(teki5);
            const std::vector<Bullet> b = NewBullets();
            if (b.empty()) continue;
            frames.push_back(f);
            ASSERT_EQ(b.size(), 1u);
            const PLANIX p = teki5.position[0];
            EXPECT_DOUBLE_EQ(p.y, 145);  // 5 x (30 - 1)
            const double a = jiki.GetAngle(p);
            EXPECT_NEAR(FindDraw("Teki5")->angle, a, 1e-6);
            // The bullet leaves 35 pixels from the centre toward the ship, and its heading is then
            // measured from that point.
            const PLANIX nose = p + PLANIX(35 * std::cos(a), 35 * std::sin(a));
            EXPECT_NEAR(b[0].position.x, nose.x, 1e-9);
            EXPECT_NEAR(b[0].position.y, nose.y, 1e-9);
            EXPECT_NEAR(b[0].velocity.Distance(), 7.5, 1e-9);
            EXPECT_NEAR(Angle(b[0].velocity), Angle(jiki.position - nose), 1e-9);
            EXPECT_EQ(b[0].texture, 8);  // the large bullet
        }
        EXPECT_EQ(frames, c.frames);
        Step(teki5);  // frame 130: leaves toward the ship at 3
        EXPECT_NEAR(teki5.velocity[0].Distance(), 3, 1e-12);
        EXPECT_NEAR(Angle(teki5.velocity[0]), Angle(jiki.position - PLANIX(300, 145)), 1e-12);
        EXPECT_NEAR(FindDraw("Teki5")->angle, teki5.velocity[0].GetAngle(), 1e-6);
    }
}

TEST_F(Teki4To7Test, GunnerBurstsIntoRandomBulletsWhenDestroyed)
{
    for (int difficulty : {0, 1}) {
        SCOPED_TRACE(difficulty);
        Fresh();
        data.difficulty = difficulty;
        teki5.Set(PLANIX(300, 0), 0, 100, 1, 1, 30);
        // Five frames are well short of the halt at 30, so the gunner has not fired and the
        // bullets found below come from the burst alone.
        Steps(teki5, 5);
        teki5.hp[0] = -1;
        const int n = difficulty ? 8 : 4;
        // Two draws per bullet, 8 or 16 in all. They are read right before the step that consumes
        // them.
        const std::vector<int> r = Draws(31, 2 * n);
        Step(teki5);
        const std::vector<Bullet> b = NewBullets();
        ASSERT_EQ(static_cast<int>(b.size()), n);
        for (int k = 0; k < n; k++) {
            // Speeds run from 2 to just under 3: a draw whose remainder is 250 gives 2.5, and the
            // same remainder as an angle gives half a turn.
            const double speed = 2 + (r[2 * k] % 500) / 500.0;  // speed first, then angle
            const double theta = 2 * kPi * (r[2 * k + 1] % 500) / 500;
            EXPECT_EQ(b[k].position.x, teki5.position[0].x);
            EXPECT_EQ(b[k].position.y, teki5.position[0].y);
            EXPECT_NEAR(b[k].velocity.x, speed * std::cos(theta), 1e-12);
            EXPECT_NEAR(b[k].velocity.y, speed * std::sin(theta), 1e-12);
            EXPECT_EQ(b[k].texture, 4 + 2);  // small round bullets, colour 2
        }
    }
}

TEST_F(Teki4To7Test, MineTakesItsColourAtSpawnAndAimsOnlyOnEntry)
{
    // Read before the spawns because Set() itself draws the colour, one number per mine. The
    // second mine starts at frame -5 and still takes its colour at once.
    const std::vector<int> r = Draws(7, 2);
    teki6.Set(PLANIX(300, 100), 0, 100, 1, 1, 0);
    teki6.Set(PLANIX(350, 100), -5, 100, 1, 1, 0);
    EXPECT_EQ(teki6.color[0], r[0] % 4);
    EXPECT_EQ(teki6.color[1], r[1] % 4);

    jiki.position.Set(400, 500);
    Step(teki6);
    const PLANIX v = teki6.velocity[0];
    EXPECT_NEAR(v.Distance(), 2, 1e-12);
    EXPECT_NEAR(Angle(v), Angle(PLANIX(100, 400)), 1e-12);
    // The heading was fixed in the first step, from (300, 100) to (400, 500), so moving the ship
    // now must change nothing.
    jiki.position.Set(200, 500);
    Steps(teki6, 9);
    EXPECT_EQ(teki6.velocity[0].x, v.x);
    EXPECT_EQ(teki6.velocity[0].y, v.y);
    EXPECT_NEAR(teki6.position[0].x, 300 + 10 * v.x, 1e-9);
    // The mine turns 0.025 pi per frame, so ten frames make pi / 4.
    EXPECT_NEAR(FindDraw("Teki6_1")->angle, 10 * 0.025 * kPi, 1e-6);
}

TEST_F(Teki4To7Test, MineSpraysBulletsOfItsColourFromFrameFiftyToNinetyNine)
{
    for (int difficulty : {0, 1}) {
        SCOPED_TRACE(difficulty);
        Fresh();
        data.difficulty = difficulty;
        teki6.Set(PLANIX(400, 50), 0, 100, 1, 1, 0);
        std::vector<int> frames;
        for (int f = 1; f <= 120; f++) {
            // Reseeded before every step with a seed that depends on f, so whichever frame fires
            // uses draws 0 and 1, and each frame tests different numbers.
            const std::vector<int> r = Draws(100 + f, 2);
            Step(teki6);
            const std::vector<Bullet> b = NewBullets();
            if (b.empty()) continue;
            frames.push_back(f);
            ASSERT_EQ(b.size(), 1u);
            // Speeds run from 1.5 to just under 3.5; a remainder of 250 gives 2.5.
            const double speed = 1.5 + 2 * (r[0] % 500) / 500.0;
            const double theta = 2 * kPi * (r[1] % 500) / 500;
            EXPECT_EQ(b[0].position.x, teki6.position[0].x);
            EXPECT_EQ(b[0].position.y, teki6.position[0].y);
            EXPECT_NEAR(b[0].velocity.x, speed * std::cos(theta), 1e-12);
            EXPECT_NEAR(b[0].velocity.y, speed * std::sin(theta), 1e-12);
            EXPECT_EQ(b[0].texture, teki6.color[0]);
        }
        std::vector<int> want;
        for (int f = 50; f < 100; f++)
            if (f % (difficulty ? 2 : 4) == 0) want.push_back(f);
        // Checks the expected list itself: 50, 52 to 98 is 25 frames, and 52, 56 to 96 is 12.
        EXPECT_EQ(want.size(), difficulty ? 25u : 12u);
        EXPECT_EQ(frames, want);
    }
}

TEST_F(Teki4To7Test, RingGunnerFiresARingThatFliesAtTheShipInFormation)
{
    for (int difficulty : {0, 1}) {
        SCOPED_TRACE(difficulty);
        Fresh();
        data.difficulty = difficulty;
        jiki.position.Set(350, 540);
        teki7.Set(PLANIX(300, 0), 0, 100, 1, 1, 0, 50);
        Steps(teki7, 49);
        EXPECT_TRUE(NewBullets().empty());
        // A single draw, taken after the 49 quiet frames and just before the firing one, colours
        // the whole ring.
        const std::vector<int> r = Draws(3, 1);
        Step(teki7);
        const PLANIX p = teki7.position[0];
        EXPECT_DOUBLE_EQ(p.y, 171.5);  // 3.5 x (50 - 1)
        const std::vector<Bullet> b = NewBullets();
        const int n = difficulty ? 12 : 6;
        ASSERT_EQ(static_cast<int>(b.size()), n);
        for (int k = 0; k < n; k++) {
            // Bullets start 25 pixels from the centre, 60 degrees apart for six and 30 for twelve,
            // beginning on the right.
            EXPECT_NEAR(b[k].position.x, p.x + 25 * std::cos(2 * kPi * k / n), 1e-9);
            EXPECT_NEAR(b[k].position.y, p.y + 25 * std::sin(2 * kPi * k / n), 1e-9);
            EXPECT_NEAR(b[k].velocity.Distance(), 3, 1e-12);
            // Every bullet gets the heading from the centre to the ship, not from its own place,
            // which is what keeps the ring in shape.
            EXPECT_NEAR(Angle(b[k].velocity), Angle(jiki.position - p), 1e-12);
            EXPECT_EQ(b[k].texture, 4 + r[0] % 4);
        }
        Steps(teki7, 99);  // halted to frame 149, no more fire
        // The ring has flown 3 x 99 = 297 pixels and is still on the field, so an unchanged count
        // means nothing was lost and nothing added.
        EXPECT_EQ(BulletCount(), n);
        EXPECT_EQ(teki7.position[0].y, p.y);
        Step(teki7);  // frame 150: leaves toward the ship at 2
        EXPECT_NEAR(teki7.velocity[0].Distance(), 2, 1e-12);
        EXPECT_NEAR(FindDraw("Teki7_1")->angle, teki7.velocity[0].GetAngle(), 1e-6);
    }
}

TEST_F(Teki4To7Test, RingGunnerDiesInAnEvenRingAfterDroppingItsItem)
{
    for (int difficulty : {0, 1}) {
        SCOPED_TRACE(difficulty);
        Fresh();
        data.difficulty = difficulty;
        teki7.Set(PLANIX(300, 0), 0, 100, 1, 1, 1, 50);
        // Stops before the halt at 50, so the ring fired there cannot mix with the death ring.
        Steps(teki7, 20);
        teki7.hp[0] = -1;
        // The item takes r[0] and the ring r[1]; if the ring were fired before the item dropped,
        // its colour would come from the wrong draw.
        const std::vector<int> r = Draws(11, 2);  // the item's draw, then the ring's colour
        Step(teki7);
        ASSERT_TRUE(item.active[0]);
        const std::vector<Bullet> b = NewBullets();
        const int n = difficulty ? 50 : 30;
        ASSERT_EQ(static_cast<int>(b.size()), n);
        for (int k = 0; k < n; k++) {
            EXPECT_EQ(b[k].position.x, teki7.position[0].x);
            EXPECT_EQ(b[k].position.y, teki7.position[0].y);
            // The ring spreads from the centre at 1.5, with 12 degrees between bullets for 30 and
            // 7.2 for 50.
            EXPECT_NEAR(b[k].velocity.x, 1.5 * std::cos(2 * kPi * k / n), 1e-9);
            EXPECT_NEAR(b[k].velocity.y, 1.5 * std::sin(2 * kPi * k / n), 1e-9);
            EXPECT_EQ(b[k].texture, r[1] % 4);
        }
    }
}
}  // namespace
