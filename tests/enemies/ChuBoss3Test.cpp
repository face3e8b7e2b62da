// CHUBOSS3 turns to face the ship, burns two beams and fires twin shots,
// then rams toward where the ship was; it bursts when it dies.
#include "ChuBossWorld.h"
#include "app/Random.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using ChuBoss3Test = ChuBossWorld;

constexpr int TwinTexture = 2;   // kind 0, colour 2
constexpr int BurstTexture = 5;  // kind 1, colour 1

TEST_F(ChuBoss3Test, FacesTheShipOnStationThenRamsOnWithoutTurning)
{
    jiki.position.Set(250, 500);
    const MidBoss b = Boss(3);
    chuBoss3.Sequence(0);
    for (int f = 1; f <= 629; f++) {
        const PLANIX before = b.position[0];
        // The ship circles below it; the gunship keeps turning after it.
        jiki.position.Set(400 + 150 * std::cos(f / 40.0), 450 + 50 * std::sin(f / 40.0));
        Step(b);
        ASSERT_EQ(b.frame[0], f);
        EXPECT_DOUBLE_EQ(chuBoss3.angle[0], (jiki.position - before).GetAngle()) << f;
        EXPECT_FLOAT_EQ(FindDraw("ChuBoss3_1")->angle, chuBoss3.angle[0]) << f;
    }
    EXPECT_EQ(b.position[0].y, 145);
    const PLANIX station = b.position[0];
    const PLANIX target = jiki.position;
    Step(b);  // frame 630: aims once
    const PLANIX ram = (target - station) / (target - station).Distance() * 3;
    EXPECT_NEAR(b.velocity[0].x, ram.x, 1e-12);
    EXPECT_NEAR(b.velocity[0].y, ram.y, 1e-12);
    const double heading = chuBoss3.angle[0];
    EXPECT_NEAR(heading, ram.GetAngle(), 1e-12);
    jiki.position.Set(600, 100);  // no longer followed
    for (int f = 631; b.active[0]; f++) {
        Step(b);
        EXPECT_EQ(chuBoss3.angle[0], heading) << f;
        EXPECT_NEAR(b.velocity[0].x, ram.x, 1e-12) << f;
        ASSERT_LT(f, 1200);
    }
}

// With the ship straight below, the gunship's angle is a quarter turn:
// its wing tips are 64 right / 65 left and 63 down, the inner guns 11 and
// 44 down.
TEST_F(ChuBoss3Test, BeamsFromTheWingTipsAndTwinShotsFromTheInnerGuns)
{
    jiki.position.Set(400, 560);
    const MidBoss b = Boss(3);
    chuBoss3.Sequence(0);
    StepTo(b, 29);
    const Spawned s = Step(b);  // frame 30, d = 0
    ASSERT_EQ(s.lasers, 2);
    ASSERT_EQ(s.bullets, 2);
    const PLANIX p = b.position[0];
    const PLANIX tips[2] = {PLANIX(64, 63), PLANIX(-65, 63)};
    for (int k = 0; k < 2; k++) {
        EXPECT_NEAR(laser.position[k].x, p.x + tips[k].x, 1e-9);
        EXPECT_NEAR(laser.position[k].y, p.y + tips[k].y, 1e-9);
        EXPECT_NEAR(laser.velocity[k].x, 0, 1e-9);
        EXPECT_NEAR(laser.velocity[k].y, 16, 1e-9);
    }
    const PLANIX guns[2] = {PLANIX(11, 44), PLANIX(-11, 44)};
    for (int k = 0; k < 2; k++) {
        const int i = Bullet(k);
        EXPECT_EQ(tama.texture[i], TwinTexture);
        EXPECT_NEAR(tama.position[i].x, p.x + guns[k].x, 1e-9);
        EXPECT_NEAR(tama.position[i].y, p.y + guns[k].y, 1e-9);
        EXPECT_NEAR(tama.velocity[i].x, 0, 1e-9);
        EXPECT_NEAR(tama.velocity[i].y, 5, 1e-9);
    }
}

struct FireCase {
    int difficulty;
    int twinEvery;
    int pairs;
};

TEST_F(ChuBoss3Test, TwoBeamSegmentsEveryAttackFrameAndTwinShotsPerDifficulty)
{
    const FireCase cases[] = {{0, 70, 9}, {1, 35, 18}};
    for (const FireCase& c : cases) {
        SCOPED_TRACE(c.difficulty);
        Fresh();
        data.difficulty = c.difficulty;
        const MidBoss b = Boss(3);
        chuBoss3.Sequence(2);
        int segments = 0, twins = 0;
        for (const FrameRecord& r : Fly(b)) {
            const int d = r.frame - 30;
            const bool attacking = d >= 0 && d < 600;
            EXPECT_EQ(r.spawned.lasers, attacking ? 2 : 0) << r.frame;
            EXPECT_EQ(r.bulletsByTexture[TwinTexture], attacking && d % c.twinEvery == 0 ? 2 : 0) << r.frame;
            segments += r.spawned.lasers;
            twins += r.bulletsByTexture[TwinTexture];
        }
        EXPECT_EQ(segments, 1200);
        EXPECT_EQ(twins, 2 * c.pairs);
    }
}

// Speed before direction, each bullet; the carried item's draw comes first.
TEST_F(ChuBoss3Test, DeathBurstOnBothDifficultiesDrawsSpeedThenAngle)
{
    for (int difficulty : {0, 1}) {
        SCOPED_TRACE(difficulty);
        Fresh();
        data.difficulty = difficulty;
        const int n = difficulty == 0 ? 32 : 96;
        const MidBoss b = Boss(3);
        chuBoss3.Sequence(4);
        StepTo(b, 10);
        b.hp[0] = -1;
        SeedRand(99);
        (void)Rand();  // the item it carries is launched first
        std::vector<PLANIX> expected;
        for (int k = 0; k < n; k++) {
            const double s = 2 + (Rand() % 500) / 500.0;
            const double theta = 2 * kPi * (Rand() % 500) / 500.0;
            expected.push_back(PLANIX(std::cos(theta) * s, std::sin(theta) * s));
        }
        SeedRand(99);
        const Spawned s = Step(b);  // an entry frame: nothing else is fired
        ASSERT_EQ(s.bullets, n);
        EXPECT_EQ(Count(item.active), 1);
        for (int k = 0; k < n; k++) {
            const int i = Bullet(k);
            EXPECT_EQ(tama.texture[i], BurstTexture);
            EXPECT_DOUBLE_EQ(tama.position[i].y, b.position[0].y);
            EXPECT_DOUBLE_EQ(tama.velocity[i].x, expected[k].x) << k;
            EXPECT_DOUBLE_EQ(tama.velocity[i].y, expected[k].y) << k;
        }
    }
}

}  // namespace
