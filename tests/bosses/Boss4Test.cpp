// Boss 4's options: where they hang, how they turn, fire and die, and what a
// bomb and the lowest threshold do to them.
#include "BossWorld.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "bosses/Boss4.h"
#include "player/Jiki.h"
#include "player/JikiTama.h"
#include "projectiles/Guided.h"
#include "projectiles/Laser.h"
#include "projectiles/Tama.h"
#include "session/Explosion.h"
#include "session/Game.h"
#include "session/Item.h"

#include <algorithm>
#include <cmath>

namespace {

// Angles are in radians with y growing down the screen, so Pi / 2 points straight down and -Pi / 2
// straight up.
constexpr double Pi = 3.141592653589793;

// Start leaves boss 4 one frame short of its first attack, and At then moves it forward to a
// chosen frame. The attack clock C used in the tests is the frame number minus 400, so At(400 + C)
// ends on clock C.
class Boss4Options : public BossWorld {
protected:
    void Start(int difficulty)
    {
        ResetWorld();
        data.difficulty = difficulty;
        jiki.position.Set(400, 500);
        b = Boss(4);
        Descend(b);  // up to frame 399
    }
    // Runs silently to the frame before the wanted one, then steps that last frame and returns
    // what it spawned. It cannot go back: if the frame has already passed, the loop does nothing
    // and the boss still moves on by one. After Start, At(400) is a single step.
    Spawns At(int32_t frame)
    {
        while (boss4.frame < frame - 1) boss4.Action();
        return Step(b);
    }
    static PLANIX Muzzle(int k)
    {
        // The muzzle lies 23 ahead of the option's centre and 1 to the side, and turns with the
        // option. Facing down, (23, 1) becomes (-1, 23), the same offset the laser test checks.
        PLANIX m(23, 1);
        m.Rotate(boss4.optionAngles[k]);
        return boss4.optionPositions[k] + m;
    }
    static int Explosions()
    {
        return static_cast<int>(std::count(std::begin(explosion.active), std::end(explosion.active), true));
    }
    static int Items() { return static_cast<int>(std::count(std::begin(item.active), std::end(item.active), true)); }
    BossRef b {};
};

TEST_F(Boss4Options, HangBelowTheBodyFacingDownDuringTheDescent)
{
    b = Boss(4);
    boss4.Set();
    // The body starts at (400, -118), so these points already have the offsets checked after the
    // descent: 480 - 400 = 80 and 0 + 118 = 118 for option 0.
    const double starts[4][2] = {{480, 0}, {320, 0}, {560, -40}, {240, -40}};
    for (int k = 0; k < 4; k++) {
        EXPECT_TRUE(boss4.optionActive[k]);
        EXPECT_EQ(boss4.optionHp[k], BOSS4::OptionMaxHp[k]);
        EXPECT_EQ(boss4.optionPositions[k].x, starts[k][0]);
        EXPECT_EQ(boss4.optionPositions[k].y, starts[k][1]);
    }
    EXPECT_EQ(BOSS4::OptionMaxHp[0], 60000);
    EXPECT_EQ(BOSS4::OptionMaxHp[2], 25000);
    // Stops after frame 399, the last one before the attack. At 0.6 a frame the body has then come
    // down 239.4, and the options must have kept pace with it.
    for (int f = 1; f < 400; f++) {
        Step(b);
        ASSERT_EQ(CountPools().tama, 0);
        for (double a : boss4.optionAngles) ASSERT_EQ(a, Pi / 2);
    }
    // Relative to the body: (80, 118), (-80, 118), (160, 78), (-160, 78).
    const double offsets[4][2] = {{80, 118}, {-80, 118}, {160, 78}, {-160, 78}};
    for (int k = 0; k < 4; k++) {
        EXPECT_NEAR(boss4.optionPositions[k].x - boss4.position.x, offsets[k][0], 1e-9);
        EXPECT_NEAR(boss4.optionPositions[k].y - boss4.position.y, offsets[k][1], 1e-9);
    }
    // The body, then each option turned about its own point (25, 28).
    EXPECT_EQ(CountDraws("Boss4Option"), 4);
    const HeadlessDraw* body = FindDraw("Boss4");
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->x, static_cast<float>(boss4.position.x - 200));
    EXPECT_FLOAT_EQ(body->y, static_cast<float>(boss4.position.y - 118));
    const HeadlessDraw* option = FindDraw("Boss4Option", 1);
    ASSERT_NE(option, nullptr);
    // The sprite is placed by its top-left corner but turns about (25, 28), so subtracting that
    // point keeps the option's centre fixed at every angle.
    EXPECT_FLOAT_EQ(option->x, static_cast<float>(boss4.optionPositions[1].x - 25));
    EXPECT_FLOAT_EQ(option->y, static_cast<float>(boss4.optionPositions[1].y - 28));
    EXPECT_EQ(option->cx, 25);
    EXPECT_EQ(option->cy, 28);
    EXPECT_FLOAT_EQ(option->angle, static_cast<float>(Pi / 2));
}

TEST_F(Boss4Options, SweepInPhase3)
{
    // Angles in degrees after the frame with attack clock C.
    struct Case {
        int difficulty;
        // Frame C = 0 already turns the options, so after clock C they have made C + 1 turns. With
        // 0.3 degrees a turn the pair goes from 90 to 60 by C = 99, up to 120 by C = 299 and back
        // to 60 by C = 499.
        int32_t c;
        double pair, right, left;  // options 0 and 1, option 2, option 3
    };
    // How far options 2 and 3 have swung from straight down on difficulty 0 after the 250 turns up
    // to C = 249, about 24.3 degrees. Later turns are taken back from this, 50 of them by C = 299.
    const double normalB = 250 * 180.0 / 1850;
    const Case cases[] = {
        {1, 99, 60, 90 + 100 * 0.12, 90 - 100 * 0.12},
        {1, 249, 60 + 150 * 0.3, 120, 60},
        {1, 299, 120, 120 - 50 * 0.12, 60 + 50 * 0.12},
        {1, 399, 90, 120 - 150 * 0.12, 60 + 150 * 0.12},
        {1, 499, 60, 90, 90},
        {0, 99, 67.5, 90 + 100 * 180.0 / 1850, 90 - 100 * 180.0 / 1850},
        {0, 299, 112.5, 90 + normalB - 50 * 180.0 / 1850, 90 - normalB + 50 * 180.0 / 1850},
        {0, 399, 90, 90 + normalB - 150 * 180.0 / 1850, 90 - normalB + 150 * 180.0 / 1850},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " C " << c.c);
        // A fresh start for each case, since At can only go forward and the angles build up frame
        // by frame.
        Start(c.difficulty);
        At(400 + c.c);
        EXPECT_NEAR(Degrees(boss4.optionAngles[0]), c.pair, 1e-9);
        EXPECT_NEAR(Degrees(boss4.optionAngles[1]), c.pair, 1e-9);
        EXPECT_NEAR(Degrees(boss4.optionAngles[2]), c.right, 1e-9);
        EXPECT_NEAR(Degrees(boss4.optionAngles[3]), c.left, 1e-9);
    }
}

TEST_F(Boss4Options, Phase3StreamsFromTheMuzzlesAndRingsFromTheBody)
{
    Start(1);
    At(400);
    std::vector<int> bullets = ActiveBullets();
    // Four option shots and a ring of 50. The options fire before the body, so the first four
    // bullets belong to options 0 to 3 in order and the ring takes the rest.
    ASSERT_EQ(bullets.size(), 54u);
    for (int k = 0; k < 4; k++) {
        const PLANIX m = Muzzle(k);
        EXPECT_NEAR(tama.position[bullets[k]].x, m.x, 1e-9);
        EXPECT_NEAR(tama.position[bullets[k]].y, m.y, 1e-9);
        EXPECT_NEAR(tama.velocity[bullets[k]].GetAngle(), boss4.optionAngles[k], 1e-9);
        EXPECT_NEAR(tama.velocity[bullets[k]].Distance(), 3, 1e-9);
        EXPECT_EQ(tama.texture[bullets[k]], 3);
    }
    // The ring from mount 0, starting to the right, one colour.
    EXPECT_EQ(tama.position[bullets[4]].x, boss4.mounts[0].x);
    EXPECT_EQ(tama.velocity[bullets[4]].x, 1);
    EXPECT_EQ(tama.velocity[bullets[4]].y, 0);
    for (int n = 4; n < 54; n++) EXPECT_EQ(tama.texture[bullets[n]], boss4.shotColor);

    // The ring's mount follows C div 50 on both difficulties.
    struct Case {
        int difficulty;
        int32_t c;
        int mount;
    };
    // With five mounts the index wraps: C = 250 gives 5, which is mount 0 again. On difficulty 0
    // the rings listed are 70 frames apart but still divide by 50, so the mounts are not visited
    // in turn: 210 gives 4, and 350 gives 7, which wraps to 2.
    const Case cases[] = {{1, 50, 1}, {1, 100, 2}, {1, 200, 4}, {1, 250, 0},
                          {0, 70, 1}, {0, 140, 2}, {0, 210, 4}, {0, 280, 0}, {0, 350, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " C " << c.c);
        Start(c.difficulty);
        const Spawns s = At(400 + c.c);
        const int ring = c.difficulty ? 50 : 30;
        // The options stream on every fifth frame. Each C listed is a multiple of 5, so the totals
        // come to 54 and 34.
        ASSERT_EQ(s.tama, ring + (c.c % 5 == 0 ? 4 : 0));
        bullets = ActiveBullets();
        // The ring is fired after the streams, so the last bullet is one of the ring's and still
        // sits on the mount it left.
        EXPECT_EQ(tama.position[bullets.back()].x, boss4.mounts[c.mount].x);
        EXPECT_EQ(tama.position[bullets.back()].y, boss4.mounts[c.mount].y);
    }
}

TEST_F(Boss4Options, Phase2OptionsWatchTheShipWithinTheirBand)
{
    struct Case {
        double dx;  // ship x from option 0's x after the frame's move
        bool firing;
    };
    const Case cases[] = {{0, true}, {34.9, true}, {-34.9, true}, {35.1, false}, {-35.1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        Start(1);
        // Set after the descent, so that the attack begins in phase 2.
        boss4.hp = 180000;
        At(400 + 10);
        // The band is tested after the boss has moved. The sway is 0.15 a frame, more than the 0.1
        // between these cases and the 35-pixel edge, so without the velocity a case on one side
        // would fall across it.
        jiki.position.Set(boss4.optionPositions[0].x + boss4.velocity.x + c.dx, 500);
        const Spawns s = At(400 + 11);  // a volley frame
        EXPECT_EQ(boss4.optionFiring[0], c.firing);
        // Option 2 is the nearest neighbour, 80 to the right. Even with the ship 35.1 to the right
        // it is 44.9 away from that option, outside its band.
        EXPECT_FALSE(boss4.optionFiring[1] || boss4.optionFiring[2] || boss4.optionFiring[3]);
        for (int k = 1; k < 4; k++) EXPECT_EQ(boss4.optionAngles[k], -Pi / 2);
        if (!c.firing) {
            EXPECT_EQ(boss4.optionAngles[0], -Pi / 2);
            EXPECT_EQ(s.tama, 0);
            continue;
        }
        EXPECT_EQ(boss4.optionAngles[0], jiki.GetAngle(boss4.optionPositions[0]));
        // A five-way fan from option 0's muzzle only: the body sees no ship.
        ASSERT_EQ(s.tama, 5);
        const PLANIX m = Muzzle(0);
        // The option turns by the angle from its centre to the ship, but the fan is aimed from the
        // muzzle, so the two directions differ slightly and the fan must be measured from here.
        PLANIX toShip = jiki.position - m;
        for (int n = 0; n < 5; n++) {
            EXPECT_NEAR(tama.position[n].x, m.x, 1e-9);
            // The five shots lie at -22.5, -11.25, 0, 11.25 and 22.5 degrees, the middle one
            // straight at the ship.
            EXPECT_NEAR(Degrees(tama.velocity[n].GetAngle() - toShip.GetAngle()), -22.5 + 11.25 * n, 1e-9);
            EXPECT_NEAR(tama.velocity[n].Distance(), 2.5, 1e-9);
            EXPECT_EQ(tama.texture[n], 2);
        }
    }
}

TEST_F(Boss4Options, Phase1LasersPourDownWithinTheBand)
{
    for (int difficulty : {1, 0}) {
        SCOPED_TRACE(difficulty);
        Start(difficulty);
        boss4.hp = 100000;
        At(400 + 1);
        // An offset of 30 falls between the two band widths, so the same ship position fires on
        // difficulty 1 and not on 0.
        jiki.position.Set(boss4.optionPositions[1].x + boss4.velocity.x + 30, 500);
        const Spawns s = At(400 + 2);
        const bool firing = difficulty == 1;  // 35 pixels on VEXO, 25 on Normal
        EXPECT_EQ(boss4.optionFiring[1], firing);
        // Unlike phase 2, a firing option does not follow the ship: it points straight down
        // although the ship is 30 to the side.
        EXPECT_EQ(boss4.optionAngles[1], firing ? Pi / 2 : -Pi / 2);
        ASSERT_EQ(s.laser, firing ? 1 : 0);
        if (firing) {
            EXPECT_NEAR(laser.position[0].x, boss4.optionPositions[1].x - 1, 1e-9);
            EXPECT_NEAR(laser.position[0].y, boss4.optionPositions[1].y + 23, 1e-9);
            EXPECT_EQ(laser.velocity[0].x, 0);
            EXPECT_EQ(laser.velocity[0].y, 15);
        }
    }
}

TEST_F(Boss4Options, AnOptionShotDownScoresDropsAnItemAndIsGone)
{
    Start(1);
    At(400 + 3);
    data.score = 0;
    std::fill(std::begin(directMusic.requests), std::end(directMusic.requests), false);
    const int explosionsBefore = Explosions();
    // Option 2 (25,000 hp) just inside its 35-pixel circle after the move.
    const PLANIX centre = boss4.optionPositions[2] + boss4.velocity;
    Shot(centre + PLANIX(0, 34.5), 25001);
    Step(b);
    EXPECT_FALSE(boss4.optionActive[2]);
    EXPECT_EQ(boss4.optionHp[2], -1);
    // 15 points for each hp of damage, the one past zero included, plus 2,500,000 for the kill:
    // 2,875,015 in all.
    EXPECT_EQ(data.score, 25001 * 15 + 2500000);
    EXPECT_TRUE(directMusic.requests[snd::SoundTekiBaku1]);
    EXPECT_EQ(Explosions(), explosionsBefore + 1);
    int slot = -1;
    // The slot is not known beforehand, so the explosion is found by its x, which must equal the
    // option's centre exactly. With no match the slot stays -1 and the assert below stops the
    // test.
    for (int i = 0; i < EXPLOSION::Slots; i++)
        if (explosion.active[i] && explosion.position[i].x == centre.x) slot = i;
    ASSERT_GE(slot, 0);
    EXPECT_DOUBLE_EQ(explosion.scale[slot], 45.0 / 30);
    EXPECT_EQ(explosion.stepFrames[slot], 6);
    ASSERT_EQ(Items(), 1);
    EXPECT_EQ(item.position[0].x, centre.x);
    EXPECT_EQ(item.position[0].y, centre.y);
    EXPECT_EQ(boss4.itemPoint.x, centre.x);
    EXPECT_TRUE(boss4.active);
    // Gone: not drawn, not firing, not hit; the last living option is the
    // ship's target.
    const Spawns s = At(400 + 5);
    EXPECT_EQ(CountDraws("Boss4Option"), 3);
    // C = 5 is a stream frame, and each of the three living options adds one bullet.
    EXPECT_EQ(s.tama, 3);
    EXPECT_NEAR(jiki.target.x, boss4.optionPositions[3].x, 2);
    EXPECT_NEAR(jiki.target.y, boss4.optionPositions[3].y, 2);
    // Aimed at the centre of the dead option. If it could still be hit, its hp would fall to -101.
    Shot(boss4.optionPositions[2] + boss4.velocity, 100);
    Step(b);
    EXPECT_EQ(boss4.optionHp[2], -1);
}

TEST_F(Boss4Options, TheLowestThresholdBlowsUpEveryOptionForNothing)
{
    Start(1);
    boss4.optionActive[0] = false;  // already shot down
    // The last hp of phase 1: the lowest threshold is 79,999, and hp equal to a threshold already
    // counts as the phase below.
    boss4.hp = 80000;
    At(400 + 3);
    ASSERT_EQ(boss4.phase, 1);
    // Falling from full hp to 80,000 passed the higher thresholds and dropped an item, which would
    // spoil the count below.
    for (bool& alive : item.active) alive = false;
    explosion.Initialize();
    data.score = 0;
    std::fill(std::begin(directMusic.requests), std::end(directMusic.requests), false);
    boss4.hp = 79999;
    Step(b);
    EXPECT_FALSE(boss4.optionActive[1] || boss4.optionActive[2] || boss4.optionActive[3]);
    // Three and not four, because the option already dead does not explode again.
    EXPECT_EQ(Explosions(), 3);
    for (int k = 0; k < 3; k++) EXPECT_DOUBLE_EQ(explosion.scale[k], 45.0 / 30);
    EXPECT_EQ(data.score, 0);
    EXPECT_FALSE(directMusic.requests[snd::SoundTekiBaku1]);
    ASSERT_EQ(Items(), 1) << "the threshold's own item, at the body";
    EXPECT_EQ(item.position[0].x, boss4.position.x);
    EXPECT_EQ(item.position[0].y, boss4.position.y);
    // Phase 0 is the body alone.
    Step(b);
    EXPECT_EQ(boss4.phase, 0);
    // Checked a frame later, since options are drawn before the crossing blows them up.
    EXPECT_EQ(CountDraws("Boss4Option"), 0);
}

TEST_F(Boss4Options, ABombHurtsTheBodyAndEveryLivingOption)
{
    Start(1);
    boss4.optionActive[1] = false;
    // A value that a bomb's 5,000 would visibly change, so the check below proves the dead option
    // was skipped.
    boss4.optionHp[1] = 100;
    boss4.optionHp[2] = 4000;
    jiki.bombs = 1;
    data.score = 0;
    // Called directly, without a boss frame after it, so option 2 can be seen below zero and still
    // active.
    game.Bomb();
    EXPECT_EQ(boss4.hp, 300000 - 10000);
    EXPECT_EQ(boss4.optionHp[0], 60000 - 5000);
    EXPECT_EQ(boss4.optionHp[1], 100) << "a dead option is spared";
    EXPECT_EQ(boss4.optionHp[2], -1000);
    EXPECT_EQ(boss4.optionHp[3], 25000 - 5000);
    // 50,000 for the bomb on the body and 50,000 for each of the three living options, whatever hp
    // they had left.
    EXPECT_EQ(data.score, 50000 + 3 * 50000);
    EXPECT_TRUE(boss4.optionActive[2]) << "it dies at its next hit test";
    data.score = 0;
    for (bool& alive : item.active) alive = false;
    Step(b);
    EXPECT_FALSE(boss4.optionActive[2]);
    // The kill score alone: the bomb's damage earns no points per hp here.
    EXPECT_EQ(data.score, 2500000);
    EXPECT_EQ(Items(), 1);
}

TEST_F(Boss4Options, OnTheBodysFatalFrameTheOptionsAreStillTestedAndEverythingIsCleared)
{
    Start(1);
    boss4.hp = 80000;
    At(400 + 1);
    // Planted so that the counts after the death can show both pools being emptied.
    laser.Set(PLANIX(300, 300), PLANIX(0, 30));
    guided.Set(PLANIX(300, 300), 2, 150, 0);
    // From phase 1 to death in one frame, with a shot in option 0 as well.
    Shot(boss4.position + boss4.velocity + PLANIX(0, -40), 80006);
    Shot(boss4.optionPositions[0] + boss4.velocity, 9);
    data.score = 0;
    PlatBeginFrame();
    boss4.Action();
    EXPECT_FALSE(boss4.active);
    EXPECT_EQ(boss4.hp, -6);
    // Option 0 still has 59,991 hp, so it is the threshold and not this shot that removes it.
    EXPECT_EQ(boss4.optionHp[0], 60000 - 9);
    // The body pays 20 a point and 10,000,000 for the kill, and the option 15 a point. The options
    // blown up add nothing, so the total is 11,600,255.
    EXPECT_EQ(data.score, 80006 * 20 + 10000000 + 9 * 15);
    EXPECT_EQ(CountDraws("Boss4Option"), 4) << "drawn before the hits";
    EXPECT_FALSE(boss4.optionActive[0] || boss4.optionActive[1]) << "then blown up by the crossing";
    const Spawns s = CountPools();
    EXPECT_EQ(s.laser + s.guided, 0);
    // Exactly the death burst of difficulty 1, so no earlier bullet is left beside it.
    EXPECT_EQ(s.tama, 1024);
    // The next frame draws nothing of boss 4, and nothing fires.
    const Spawns after = Step(b);
    EXPECT_EQ(CountDraws("Boss4") + CountDraws("Boss4Option"), 0);
    EXPECT_EQ(after.tama, 0);
}

}  // namespace
