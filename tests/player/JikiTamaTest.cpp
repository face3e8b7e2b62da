/*
 * Fires the ship's guns one scene frame at a time and checks what lands in the jikiTama pool:
 * kinds, start points, velocities, sounds and the fate of shots at a full pool or a field edge. A
 * test picks a ship, sets power and held keys, then calls ShipFrame, which runs only jiki.Action.
 * Shots therefore stand still and stay undrawn until a test calls jikiTama.Action itself. Ship,
 * pool and input are globals, so keys and power carry over between steps, and cases that need slot
 * 0 empty the pool first.
 */
#include "PlayerWorld.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;

using JikiTamaTest = PlayerWorld;

// One firing situation and the volley it must give. The numbers in kinds index JIKITAMA::kinds.
struct VolleyCase {
    int type, power;
    bool target;
    std::vector<int> kinds;  // in spawn order
};

TEST_F(JikiTamaTest, EachShipFiresItsVolleyPerPowerLevel)
{
    const VolleyCase cases[] = {
        {0, 0, true, {0}},
        {0, 1, false, {0, 1, 1, 1, 1}},
        {0, 2, false, {2, 3, 3, 3, 3}},
        {0, 3, true, {5, 5, 5, 5, 4}},
        {1, 0, true, {6}},
        {1, 1, false, {6, 7, 7}},
        {1, 1, true, {8, 8, 6, 7, 7}},
        {1, 2, true, {11, 11, 9, 10, 10}},
        {1, 3, false, {12, 13, 13}},
        {1, 3, true, {14, 14, 12, 13, 13}},
        {2, 0, true, {15}},
        {2, 1, false, {15}},
        {2, 2, false, {16}},
        {2, 3, false, {17}},
        {3, 0, true, {18}},
        {3, 1, true, {21, 18}},
        {3, 2, true, {21, 21, 19}},
        {3, 3, true, {21, 21, 21, 20}},
        {3, 3, false, {20}},
    };
    for (const VolleyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ship " << c.type << " power " << c.power << " target " << c.target);
        // Emptying the pool makes the volley start at slot 0, so slot order equals spawn order and
        // index i below matches c.kinds[i].
        jikiTama.Initialize();
        UseShip(c.type);
        jiki.power = c.power;
        if (c.target) jiki.SetTarget(PLANIX(300, 50), PLANIX(0, 0));
        Hold({in::Z});
        // Frame 2 is even, so the guns fire, and it is no multiple of 20, 40 or 60, so ship 2 adds
        // no missiles: at power 3 the volley is just {17}.
        ShipFrame(2);
        EXPECT_EQ(ShotKinds(), c.kinds);
        EXPECT_TRUE(Requested(snd::SoundJikiTama));
        for (int i = 0; i < static_cast<int>(c.kinds.size()); i++) {
            const JIKITAMA::Kind& k = JIKITAMA::kinds[c.kinds[i]];
            EXPECT_EQ(jikiTama.power[i], k.power);
            EXPECT_EQ(jikiTama.centerX[i], k.centerX);
            EXPECT_EQ(jikiTama.centerY[i], k.centerY);
        }
    }
}

// Frames 2, 4 and 6 give one shot each. Frame 8 would fire too, but the key is up, so the count
// stays at 3.
TEST_F(JikiTamaTest, FiresOnEvenFramesOnlyAndOnlyWithTheFireKey)
{
    UseShip(0);
    Hold({in::Button0});
    for (int f = 1; f <= 6; f++) {
        const int before = ActiveShots();
        ShipFrame(f);
        EXPECT_EQ(ActiveShots() - before, f % 2 == 0 ? 1 : 0) << f;
        // BeginFrame clears the sound requests, so a request seen here was made in this very
        // frame.
        EXPECT_EQ(Requested(snd::SoundJikiTama), f % 2 == 0) << f;
    }
    Hold({});
    ShipFrame(8);
    EXPECT_EQ(ActiveShots(), 3);
    EXPECT_FALSE(Requested(snd::SoundJikiTama));
}

TEST_F(JikiTamaTest, SpawnPointsAndVelocities)
{
    // Ship 0 at power 1: the main gun from the sprite's top edge, then the fan.
    UseShip(0, 400, 300);
    jiki.power = 1;
    Hold({in::Z});
    ShipFrame(2);
    EXPECT_EQ(jikiTama.position[0].x, 400);
    // The ship's y of 300 less its top extent of 17.
    EXPECT_EQ(jikiTama.position[0].y, 283);
    EXPECT_EQ(jikiTama.velocity[0].x, 0);
    EXPECT_EQ(jikiTama.velocity[0].y, -30);
    // Degrees with -90 pointing straight up, so the four shots lean 15 and 7.5 to the left, then
    // 7.5 and 15 to the right.
    const double fan[4] = {-105, -97.5, -82.5, -75};
    const double optionX[4] = {350, 370, 430, 450};
    const double optionY[4] = {300, 280, 280, 300};
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(jikiTama.position[1 + k].x, optionX[k]);
        // Option shots start 10 above their option.
        EXPECT_EQ(jikiTama.position[1 + k].y, optionY[k] - 10);
        EXPECT_NEAR(jikiTama.velocity[1 + k].x, 30 * std::cos(fan[k] * kPi / 180), 1e-12);
        EXPECT_NEAR(jikiTama.velocity[1 + k].y, 30 * std::sin(fan[k] * kPi / 180), 1e-12);
    }

    // Ship 1 at power 1: rear options aim from the option itself, front ones fly straight.
    jikiTama.Initialize();
    UseShip(1, 400, 300);
    jiki.power = 1;
    jiki.SetTarget(PLANIX(355, 400), PLANIX(0, 0));  // straight below rear option 0 at (355, 340)
    // Z is still held from the first half, so this frame fires without another Hold.
    ShipFrame(2);
    EXPECT_EQ(jikiTama.position[0].x, 355);
    EXPECT_EQ(jikiTama.position[0].y, 330);
    EXPECT_NEAR(jikiTama.velocity[0].x, 0, 1e-12);
    EXPECT_NEAR(jikiTama.velocity[0].y, 30, 1e-12);
    // Measured from the option at (445, 340) to the target at (355, 400): dx = -90, dy = 60. The
    // shot itself starts at y = 330, and aiming from there would make dy 70.
    const double toward = std::atan2(60.0, -90.0);  // rear option 1 at (445, 340)
    EXPECT_NEAR(jikiTama.velocity[1].x, 30 * std::cos(toward), 1e-12);
    EXPECT_NEAR(jikiTama.velocity[1].y, 30 * std::sin(toward), 1e-12);
    EXPECT_EQ(jikiTama.position[2].y, 285);  // main
    EXPECT_EQ(jikiTama.position[3].x, 355);
    EXPECT_EQ(jikiTama.position[3].y, 270);
    EXPECT_EQ(jikiTama.position[4].x, 445);
    EXPECT_EQ(jikiTama.velocity[4].y, -30);
}

// A level target makes dy zero, which a slope-based aim could not tell from no aim at all. Both
// the velocity and the drawn angle must come out as exactly sideways.
TEST_F(JikiTamaTest, AimedShotLevelWithItsOptionFliesAndTurnsSideways)
{
    UseShip(3, 400, 300);
    jiki.power = 1;
    Hold({in::Z});
    // On frame 0 option 0 sits at (450, 306).
    jiki.SetTarget(PLANIX(600, 306), PLANIX(0, 0));
    ShipFrame(0);
    ASSERT_EQ(jikiTama.kind[0], 21);
    EXPECT_NEAR(jikiTama.velocity[0].x, 30, 1e-12);
    EXPECT_NEAR(jikiTama.velocity[0].y, 0, 1e-12);
    // The new frame drops the ship's own draws. The shot then moves from (450, 296) to (480, 296)
    // and is drawn with its centre (34, 18) subtracted.
    BeginFrame(1);
    jikiTama.Action();
    const HeadlessDraw* d = FindDraw("JikiTama21");
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->angle, 0);
    EXPECT_FLOAT_EQ(d->x, 480 - 34);
    EXPECT_FLOAT_EQ(d->y, 296 - 18);
    EXPECT_EQ(d->cx, 34);
    EXPECT_EQ(d->cy, 18);
    // The main shot flies straight up, so its bitmap is turned to -90 degrees.
    EXPECT_NEAR(FindDraw("JikiTama18")->angle, -kPi / 2, 1e-6);
}

// An every of 0 means that this power level launches no missiles.
struct MissileCase {
    int power;
    int every;
};

TEST_F(JikiTamaTest, Ship2LaunchesMissilesOnMultiplesOfTheFrame)
{
    const MissileCase cases[] = {{0, 0}, {1, 60}, {2, 40}, {3, 20}};
    for (const MissileCase& c : cases) {
        SCOPED_TRACE(c.power);
        jikiTama.Initialize();
        UseShip(2, 400, 300);
        jiki.power = c.power;
        Hold({in::Z});
        for (int f = 1; f <= 120; f++) {
            BeginFrame(f);
            jikiTama.Action();
            // Counted after the shots have moved, so shots that leave the field in this frame do
            // not distort the difference below.
            const int before = ActiveShots();
            jiki.Action();
            const bool missiles = c.every != 0 && f % c.every == 0;
            EXPECT_EQ(Requested(snd::SoundJikiTamaMissile), missiles) << f;
            // Each launch interval is even, so missiles always join a main shot: one plus two
            // makes 3.
            EXPECT_EQ(ActiveShots() - before, f % 2 != 0 ? 0 : (missiles ? 3 : 1)) << f;
        }
    }
    // The two missiles rise from 50 above their options, 80 apart, slowly.
    jikiTama.Initialize();
    // Ship 2, power 3 and the held Z remain from the last case, and 120 is a multiple of 20, so
    // main shot and missiles come together.
    ShipFrame(120);
    EXPECT_EQ(ShotKinds(), (std::vector<int> {17, 22, 22}));
    EXPECT_EQ(jikiTama.position[1].x, 360);
    EXPECT_EQ(jikiTama.position[2].x, 440);
    EXPECT_EQ(jikiTama.position[1].y, 250);
    EXPECT_EQ(jikiTama.velocity[2].y, -10);
}

TEST_F(JikiTamaTest, PreviewFiresWithoutKeyOrSoundWhateverTheGates)
{
    UseShip(2, 400, 400);
    jiki.power = 3;
    jiki.SetTarget(PLANIX(300, 0), PLANIX(0, 0));
    data.gameOver = true;
    Hold({});
    // Frame 20 is even and a multiple of 20, so at power 3 both the gun and the missiles are due.
    BeginFrame(20);
    jiki.Indicate();
    EXPECT_EQ(ShotKinds(), (std::vector<int> {17, 22, 22}));
    EXPECT_FALSE(Requested(snd::SoundJikiTama));
    EXPECT_FALSE(Requested(snd::SoundJikiTamaMissile));
    // The preview clears the target as a normal ship update does, but leaves the invincibility
    // count alone.
    EXPECT_EQ(jiki.target.x, 0);
    EXPECT_EQ(jiki.invincibleFrames, 0);
    // Plain bitmaps, with ship 2's propeller over its options.
    EXPECT_EQ(DrawNames(), (std::vector<std::string> {"Jiki3", "Option", "Option", "Jiki3_Propeller"}));
    BeginFrame(21);
    jiki.Indicate();
    EXPECT_EQ(ActiveShots(), 3);
}

TEST_F(JikiTamaTest, AFullPoolDropsTheRestOfTheVolley)
{
    // Leaves three free slots, 72 to 74, for a volley of five. The main shot is spawned first and
    // gets its place before the fan.
    for (int i = 0; i < JIKITAMA::Count - 3; i++) jikiTama.Set(PLANIX(400, 300), PLANIX(0, 0), 6);
    UseShip(0);
    jiki.power = 1;
    Hold({in::Z});
    ShipFrame(2);
    EXPECT_EQ(jikiTama.kind[72], 0);
    EXPECT_EQ(jikiTama.kind[73], 1);
    EXPECT_EQ(jikiTama.kind[74], 1);
    EXPECT_EQ(jikiTama.position[74].x, 370);  // the first two fan shots found slots
    // With no slot free, Set drops the shot and overwrites nothing.
    jikiTama.Set(PLANIX(200, 200), PLANIX(0, 0), 9);
    EXPECT_EQ(ActiveShots(), JIKITAMA::Count);
    // A freed slot is the next one used.
    jikiTama.active[10] = false;
    jikiTama.Set(PLANIX(200, 200), PLANIX(0, 0), 9);
    EXPECT_EQ(jikiTama.kind[10], 9);
}

struct EdgeCase {
    double x, y, vx, vy;
    bool stays;
};

// The edge is tested on the position after the move, and the limits themselves still count as
// inside. From y = 10 a step of -30 ends at -20: the shot is drawn there once and its slot is
// freed in the same update.
TEST_F(JikiTamaTest, ShotsLeaveThePlayfieldAfterTheirLastDraw)
{
    const EdgeCase cases[] = {
        {400, 10, 0, -10, true},    // lands exactly on y = 0
        {400, 10, 0, -30, false},   // passes it
        {170, 300, -10, 0, true},   // lands exactly on x = 160
        {635, 300, 6, 0, false},    // past x = 640
        {400, 590, 0, 10, true},    // y = 600
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        jikiTama.Initialize();
        jikiTama.Set(PLANIX(c.x, c.y), PLANIX(c.vx, c.vy), 0);
        BeginFrame(1);
        jikiTama.Action();
        EXPECT_EQ(jikiTama.active[0], c.stays);
        ASSERT_EQ(CountDraws("JikiTama0"), 1);
        // The draw position is the bitmap's corner, 30 left of and 10 above the shot's centre for
        // kind 0.
        EXPECT_FLOAT_EQ(FindDraw("JikiTama0")->x, c.x + c.vx - 30);
        EXPECT_FLOAT_EQ(FindDraw("JikiTama0")->y, c.y + c.vy - 10);
    }
}
}  // namespace
