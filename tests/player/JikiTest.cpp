/*
 * Drives the ship object directly and checks its start values, movement, invincibility clock, draw
 * order, options, damage and the aiming helpers. Tests usually call UseShip, set the held keys and
 * run ShipFrame, then read the ship's fields or the draw list of that one frame. UseShip runs
 * Initialize, which leaves the ship invincible with its count at 0, so tests of the plain bitmaps
 * must switch invincible off first. Held keys last until the next Hold, and the count of
 * invincible frames is separate from the scene frame number.
 */
#include "PlayerWorld.h"
#include "app/Settings.h"
#include "projectiles/Tama.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;

using JikiTest = PlayerWorld;

// The reachable range follows from the extents in a field of x 160 to 640 and y 0 to 600. Half the
// width is kept on both sides, top above and bottom below. For ship 0 that is 160 + 35 = 195, 640
// - 35 = 605, 17, and 600 - 33 = 567.
struct RangeCase {
    int type;
    double speed, width, top, bottom;
    double minX, maxX, minY, maxY;
};

TEST_F(JikiTest, InitializeAndClampingGiveEachShipItsReachableRange)
{
    const RangeCase cases[] = {
        {0, 4.0, 70, 17, 33, 195, 605, 17, 567},
        {1, 3.2, 70, 15, 35, 195, 605, 15, 565},
        {2, 4.8, 25, 19, 31, 172.5, 627.5, 19, 569},
        {3, 4.0, 60, 19, 31, 190, 610, 19, 569},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.type);
        jiki.shipType = c.type;
        // Values other than the defaults, so that the checks below show Initialize resetting bombs
        // to 4 and power to 0.
        jiki.bombs = 7;
        jiki.power = 3;
        jiki.Initialize();
        EXPECT_EQ(jiki.position.x, 400);
        EXPECT_EQ(jiki.position.y, 500);
        EXPECT_TRUE(jiki.invincible);
        EXPECT_EQ(jiki.invincibleFrames, 0);
        EXPECT_EQ(jiki.lives, 2);
        EXPECT_EQ(jiki.bombs, 4);
        EXPECT_EQ(jiki.power, 0);
        EXPECT_EQ(jiki.speed, c.speed);
        EXPECT_EQ(jiki.width, c.width);
        EXPECT_EQ(jiki.top, c.top);
        EXPECT_EQ(jiki.bottom, c.bottom);

        Hold({in::Left, in::Up});
        // Even the slowest diagonal, 3.2 / 1.414 or about 2.26 a frame, covers some 900 pixels in
        // 400 frames, so the ship surely reaches the corner. The exact comparison holds because
        // the position is clamped onto the limit, whatever the size of the last step.
        for (int f = 1; f <= 400; f++) ShipFrame(f);
        EXPECT_EQ(jiki.position.x, c.minX);
        EXPECT_EQ(jiki.position.y, c.minY);
        Hold({in::StickRight, in::StickDown});
        for (int f = 1; f <= 400; f++) ShipFrame(f);
        EXPECT_EQ(jiki.position.x, c.maxX);
        EXPECT_EQ(jiki.position.y, c.maxY);
    }
}

// The speed and extents stay as the previous Initialize left them, so ship 2 has to be set up
// first to give known values.
TEST_F(JikiTest, InitializeWithAnUnknownTypeKeepsTheShipTable)
{
    UseShip(2);
    jiki.shipType = 7;
    jiki.Initialize();
    EXPECT_EQ(jiki.speed, 4.8);
    EXPECT_EQ(jiki.width, 25);
}

// A key combination and the movement it must cause in a single frame.
struct MoveCase {
    const char* name;
    int type;
    std::initializer_list<in::Line> keys;
    double dx, dy;
};

TEST_F(JikiTest, MovesByHeldKeysWithDiagonalAndSlowSpeeds)
{
    // Ships 0 and 3 move 4 a frame, and a diagonal splits that so the total stays 4: about 2.83 on
    // each axis. The slow key halves the speed, giving 1.41 per axis here and 3.2 / 2 = 1.6 for
    // ship 1 going straight.
    const double d = 4 / 1.4142135623730951;
    const MoveCase cases[] = {
        {"right", 0, {in::Right}, 4, 0},
        {"up on the stick", 2, {in::StickUp}, 0, -4.8},
        {"left on the stick", 3, {in::StickLeft}, -4, 0},
        {"right wins over left", 0, {in::Left, in::Right}, 4, 0},
        {"down wins over up", 3, {in::Up, in::Down}, 0, 4},
        {"diagonal", 0, {in::Right, in::Up}, d, -d},
        {"slow diagonal", 0, {in::Left, in::Down, in::X}, -d / 2, d / 2},
        {"slow straight, ship 1", 1, {in::Up, in::Button1}, 0, -1.6},
        {"nothing held", 1, {}, 0, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseShip(c.type);
        Hold(c.keys);
        ShipFrame(1);
        EXPECT_NEAR(jiki.position.x - 400, c.dx, 1e-9);
        EXPECT_NEAR(jiki.position.y - 300, c.dy, 1e-9);
    }
}

TEST_F(JikiTest, NoMovementOrFireDuringGameOverOrMissionComplete)
{
    // Pointers to the two global flags let one body test each gate alone. The flag is cleared at
    // the end of a round so that it cannot mask the other one.
    for (bool* gate : {&data.gameOver, &data.missionComplete}) {
        UseShip(0);
        *gate = true;
        Hold({in::Right, in::Z});
        // An even frame with Z held would fire if the gate were open.
        ShipFrame(2);
        EXPECT_EQ(jiki.position.x, 400);
        EXPECT_EQ(ActiveShots(), 0);
        EXPECT_FALSE(Requested(snd::SoundJikiTama));
        EXPECT_EQ(jiki.invincibleFrames, 1);  // the clock keeps running
        *gate = false;
    }
}

// The count goes up once per ship update and drops back to 0 on the 201st, when invincibility
// ends.
TEST_F(JikiTest, InvincibilityBlinksFiveOnFiveOffAndEndsOnCount201)
{
    UseShip(0);
    Hold({});
    for (int n = 1; n <= 202; n++) {
        ShipFrame(n);
        // On for counts 1 to 4, off for 5 to 9, on again for 10 to 14. Count 201 still draws the
        // overlay although the ship is vulnerable after that frame. At 202 the remainder would
        // allow it, but the time is over.
        const bool overlay = n <= 201 && n % 10 <= 4;
        EXPECT_EQ(CountDraws("Jiki1_Muteki"), overlay ? 1 : 0) << n;
        EXPECT_EQ(CountDraws("Option_Muteki"), overlay ? 4 : 0) << n;
        EXPECT_EQ(jiki.invincible, n <= 200) << n;
        EXPECT_EQ(jiki.invincibleFrames, n <= 200 ? n : 0) << n;
    }
}

// Reduced flashes: the same clock, the blink at three times a second.
TEST_F(JikiTest, WithReducedFlashesInvincibilityBlinksTenOnTenOff)
{
    settings.current.reducedFlashes = true;
    UseShip(0);
    Hold({});
    for (int n = 1; n <= 60; n++) {
        ShipFrame(n);
        // On for counts 1 to 9, off for 10 to 19, on again from 20.
        EXPECT_EQ(CountDraws("Jiki1_Muteki"), n % 20 <= 9 ? 1 : 0) << n;
        EXPECT_EQ(jiki.invincibleFrames, n) << n;
    }
    // The settings are global, so the flag is put back by hand. The checks above are EXPECT, which
    // do not return early, so this line is reached even after a failure.
    settings.current.reducedFlashes = false;
}

// The body position is the ship's (400, 300) less half its width and its top extent: for ship 2,
// 400 - 12.5 = 387.5 and 300 - 19 = 281.
struct LayerCase {
    int type, power;
    const char* overlayBody;
    double bodyX, bodyY;
    std::vector<std::string> names;
};

// The plain layer comes first with the hit marker on top, then the overlay repeats it. Ship 2's
// propeller changes place: before the options in the plain layer, after them in the overlay.
TEST_F(JikiTest, ShipMarkerAndOverlayAreLayeredInOrder)
{
    using V = std::vector<std::string>;
    const LayerCase cases[] = {
        {0, 0, "Jiki1_Muteki", 365, 283,
         V {"Jiki1", "Option", "Option", "Option", "Option", "HitField", "Jiki1_Muteki", "Option_Muteki",
            "Option_Muteki", "Option_Muteki", "Option_Muteki", "HitField_Muteki"}},
        {1, 3, "Jiki2_Muteki", 365, 285,
         V {"Jiki2", "Option", "Option", "Option", "Option", "HitField", "Jiki2_Muteki", "Option_Muteki",
            "Option_Muteki", "Option_Muteki", "Option_Muteki", "HitField_Muteki"}},
        {2, 1, "Jiki3_Muteki", 387.5, 281,
         V {"Jiki3", "Jiki3_Propeller", "Option", "Option", "HitField", "Jiki3_Muteki", "Option_Muteki",
            "Option_Muteki", "Jiki3_Propeller_Muteki", "HitField_Muteki"}},
        {3, 2, "Jiki4_Muteki", 370, 281,
         V {"Jiki4", "Option", "Option", "HitField", "Jiki4_Muteki", "Option_Muteki", "Option_Muteki",
            "HitField_Muteki"}},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.type);
        UseShip(c.type);
        jiki.power = c.power;
        // The slow key brings up the hit marker, which the expected lists include.
        Hold({in::X});
        ShipFrame(7);  // count 1: an overlay frame
        EXPECT_EQ(DrawNames(), c.names);
        const HeadlessDraw* body = FindDraw(c.overlayBody);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->x, c.bodyX);
        EXPECT_EQ(body->y, c.bodyY);
    }
    // Ship 2's overlay propeller turns with the plain one.
    UseShip(2);
    ShipFrame(7);
    const HeadlessDraw* propeller = FindDraw("Jiki3_Propeller_Muteki");
    ASSERT_NE(propeller, nullptr);
    EXPECT_EQ(propeller->x, 365);
    EXPECT_EQ(propeller->y, 293.5f);
    EXPECT_EQ(propeller->cx, 35);
    EXPECT_EQ(propeller->cy, 6.5f);
    // The angle comes from the scene frame, 7, and not from the invincibility count, which is 1
    // here. One full turn takes 10.8 frames.
    EXPECT_FLOAT_EQ(propeller->angle, 7 * kPi / 5.4);
}

// While the game is over the ship is made invincible again whenever its time runs out.
TEST_F(JikiTest, GameOverKeepsTheShipInvincibleAndBlinking)
{
    UseShip(0);
    jiki.invincible = false;
    data.gameOver = true;
    ShipFrame(1);
    EXPECT_TRUE(jiki.invincible);
    for (int n = 2; n <= 400; n++) ShipFrame(n);
    EXPECT_TRUE(jiki.invincible);
    // The first update only switches invincibility on and leaves the count at 0. The other 399 run
    // through cycles of 201, so the count ends at 198.
    EXPECT_EQ(jiki.invincibleFrames, 399 % 201);
}

TEST_F(JikiTest, HitMarkerWhileSlowAndItsOverlayOnBlinkFrames)
{
    UseShip(1);
    Hold({in::X});
    ShipFrame(1);  // count 1: overlay frame
    ASSERT_EQ(CountDraws("HitField"), 1);
    EXPECT_EQ(CountDraws("HitField_Muteki"), 1);
    EXPECT_EQ(FindDraw("HitField")->x, 400 - 5);
    EXPECT_EQ(FindDraw("HitField")->y, 300 - 5);
    for (int n = 2; n <= 5; n++) ShipFrame(n);  // count 5: no overlay
    EXPECT_EQ(CountDraws("HitField"), 1);
    EXPECT_EQ(CountDraws("HitField_Muteki"), 0);
    Hold({});
    ShipFrame(6);
    EXPECT_EQ(CountDraws("HitField"), 0);
}

// On ship 0 the flash replaces the body on scene frames divisible by 3. Ship 2 keeps its plain
// body and flashes the propeller on each grazing frame instead.
TEST_F(JikiTest, GrazeFlashesTheBodyEveryThirdFrameAndShip2sPropellerAlways)
{
    for (int type : {0, 2}) {
        SCOPED_TRACE(type);
        UseShip(type);
        // Otherwise the invincibility overlay would draw the same bitmaps and hide what grazing
        // does.
        jiki.invincible = false;
        Hold({});
        for (int f = 3; f <= 5; f++) {
            // The ship update clears the flag, so it has to be raised again before each frame.
            jiki.grazing = true;
            ShipFrame(f);
            EXPECT_FALSE(jiki.grazing);
            if (type == 0) {
                EXPECT_EQ(CountDraws("Jiki1_Muteki"), f % 3 == 0 ? 1 : 0) << f;
                EXPECT_EQ(CountDraws("Jiki1"), f % 3 == 0 ? 0 : 1) << f;
            } else {
                EXPECT_EQ(CountDraws("Jiki3_Muteki"), 0) << f;
                EXPECT_EQ(CountDraws("Jiki3_Propeller_Muteki"), 1) << f;
                EXPECT_EQ(CountDraws("Jiki3_Propeller"), 0) << f;
            }
        }
        // Frame 6 is divisible by 3, so a graze flag left standing would show up on ship 0's body.
        ShipFrame(6);  // not grazing any more
        EXPECT_EQ(CountDraws(type == 0 ? "Jiki1" : "Jiki3_Propeller"), 1);
    }
}

TEST_F(JikiTest, BodyPropellerAndOptionsAreDrawnInPlace)
{
    UseShip(2, 300, 200);
    jiki.invincible = false;
    Hold({});
    ShipFrame(3);
    EXPECT_EQ(DrawNames(), (std::vector<std::string> {"Jiki3", "Jiki3_Propeller", "Option", "Option"}));
    const HeadlessDraw* body = FindDraw("Jiki3");
    EXPECT_EQ(body->x, 300 - 12.5f);
    EXPECT_EQ(body->y, 200 - 19);
    const HeadlessDraw* propeller = FindDraw("Jiki3_Propeller");
    EXPECT_EQ(propeller->x, 265);
    EXPECT_EQ(propeller->y, 193.5f);
    EXPECT_EQ(propeller->cx, 35);
    EXPECT_EQ(propeller->cy, 6.5f);
    EXPECT_FLOAT_EQ(propeller->angle, 3 * kPi / 5.4);
    // Ship 2's options sit 40 to either side of the ship, and their bitmaps are drawn 8 left of
    // and above the option's centre.
    EXPECT_EQ(FindDraw("Option", 0)->x, 260 - 8);
    EXPECT_EQ(FindDraw("Option", 1)->x, 340 - 8);
    EXPECT_EQ(FindDraw("Option", 1)->y, 200 - 8);
}

struct OrbitCase {
    int power;
    int options;
};

TEST_F(JikiTest, Ship3OrbitsOneOptionPerPowerLevel)
{
    const OrbitCase cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    for (const OrbitCase& c : cases) {
        SCOPED_TRACE(c.power);
        UseShip(3);
        jiki.power = c.power;
        Hold({});
        ShipFrame(10);  // count 1: overlay frame
        EXPECT_EQ(CountDraws("Option"), c.options);
        EXPECT_EQ(CountDraws("Option_Muteki"), c.options);
        // At power 0 the body is skipped, so the division by c.options below never meets a zero.
        for (int k = 0; k < c.options; k++) {
            // The circle's centre lies 6 below the ship's position.
            const PLANIX centre(400, 306);
            EXPECT_NEAR((jiki.options[k] - centre).Distance(), 50, 1e-9);
            // Evenly spaced around the circle.
            const double angle = 10 * kPi / 32 + k * 2 * kPi / c.options;
            EXPECT_NEAR(jiki.options[k].x, 400 + 50 * std::cos(angle), 1e-9) << k;
            EXPECT_NEAR(jiki.options[k].y, 306 + 50 * std::sin(angle), 1e-9) << k;
        }
    }
    // A quarter turn every 16 frames, clockwise on the screen.
    UseShip(3);
    jiki.power = 1;
    // The angle grows by pi / 32 a frame, so frame 16 gives pi / 2. With y growing downward, that
    // puts the option at the bottom, 306 + 50 = 356.
    ShipFrame(16);
    EXPECT_NEAR(jiki.options[0].x, 400, 1e-9);
    EXPECT_NEAR(jiki.options[0].y, 356, 1e-9);
}

// The ship's stock before a hit and what must be left after it. The last flag says whether the
// explosion sound is requested.
struct DamageCase {
    int lives, bombs, power;
    bool continueEnabled;
    int livesAfter, bombsAfter, powerAfter;
    bool gameOver, sound;
};

// A hit with lives left sets bombs to 4, even when there were 7, and takes one power level but
// never goes below 0. A hit at 0 lives takes the count to -1, ends the game and leaves no bombs.
// The sound is then requested only if continuing is enabled.
TEST_F(JikiTest, DamagedSpendsALifeRefillsBombsAndLosesPower)
{
    const DamageCase cases[] = {
        {2, 7, 2, false, 1, 4, 1, false, true},
        {1, 0, 0, false, 0, 4, 0, false, true},
        {0, 3, 3, true, -1, 0, 2, true, true},
        {0, 3, 1, false, -1, 0, 0, true, false},
    };
    for (const DamageCase& c : cases) {
        // Packs the case into one number for the trace: lives 2, bombs 7 and power 2 show as 272.
        SCOPED_TRACE(c.lives * 100 + c.bombs * 10 + c.power);
        UseShip(0);
        jiki.invincible = false;
        jiki.lives = c.lives;
        jiki.bombs = c.bombs;
        jiki.power = c.power;
        // The third case ends the game, so the flag must be cleared before the next one.
        data.gameOver = false;
        data.continueEnabled = c.continueEnabled;
        // Damaged is called without BeginFrame, so requests from the previous case have to be
        // cleared here.
        directMusic.Initialize();
        tama.active[5] = true;
        jiki.Damaged();
        EXPECT_FALSE(tama.active[5]);  // every enemy bullet vanishes with the hit
        EXPECT_TRUE(jiki.invincible);
        EXPECT_EQ(jiki.invincibleFrames, 0);
        EXPECT_EQ(jiki.lives, c.livesAfter);
        EXPECT_EQ(jiki.bombs, c.bombsAfter);
        EXPECT_EQ(jiki.power, c.powerAfter);
        EXPECT_EQ(data.gameOver, c.gameOver);
        EXPECT_EQ(Requested(snd::SoundJikiBaku), c.sound);
        EXPECT_EQ(jiki.position.x, 400);  // flies on from where it was
    }
}

TEST_F(JikiTest, SetTargetLeadsTheEnemyAndTheFrameClearsIt)
{
    UseShip(0, 400, 500);
    // The lead is the distance divided by the shot speed of 30, times the enemy's velocity: 300 /
    // 30 = 10 frames, so x = 400 + 10 * 1 and y = 200 + 10 * 2.
    jiki.SetTarget(PLANIX(400, 200), PLANIX(1, 2));  // 300 away: 10 frames of lead
    EXPECT_DOUBLE_EQ(jiki.target.x, 410);
    EXPECT_DOUBLE_EQ(jiki.target.y, 220);
    jiki.SetTarget(PLANIX(123.25, 45.5), PLANIX(0, 0));
    EXPECT_EQ(jiki.target.x, 123.25);
    EXPECT_EQ(jiki.target.y, 45.5);
    Hold({});
    ShipFrame(1);
    // A target lasts for one ship update and must be set again for the next.
    EXPECT_EQ(jiki.target.x, 0);
    EXPECT_EQ(jiki.target.y, 0);
}

// A starting point, the unit vector from it to the ship, and the angle of that line in radians.
struct AimCase {
    double fromX, fromY;
    double ux, uy, angle;
};

// From (100, 100) the ship lies 300 right and 400 down, 500 away, which gives (0.6, 0.8). On the
// ship itself the two helpers fall back separately: the vector is (0, 1), the angle 0.
TEST_F(JikiTest, DirectionAndAngleTowardTheShip)
{
    UseShip(0, 400, 500);
    const AimCase cases[] = {
        {400, 400, 0, 1, kPi / 2},
        {100, 100, 0.6, 0.8, std::atan2(0.8, 0.6)},
        {500, 500, -1, 0, kPi},
        {400, 600, 0, -1, -kPi / 2},
        {400, 500, 0, 1, 0},  // from the ship itself: straight down, and nothing not-a-number
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.fromX * 1000 + c.fromY);
        // Starts at values no unit vector can have, so a call that left the output untouched would
        // fail.
        PLANIX out(9, 9);
        jiki.GetDirectionalVector(PLANIX(c.fromX, c.fromY), &out);
        EXPECT_NEAR(out.x, c.ux, 1e-12);
        EXPECT_NEAR(out.y, c.uy, 1e-12);
        EXPECT_NEAR(jiki.GetAngle(PLANIX(c.fromX, c.fromY)), c.angle, 1e-12);
    }
}
}  // namespace
