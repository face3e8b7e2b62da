// CHUBOSS4's homing chains and alternating fans.
#include "ChuBossWorld.h"

#include <cmath>

namespace {

using ChuBoss4Test = ChuBossWorld;

constexpr int FanTexture = 3;  // kind 0, colour 3

// One launch of two chains: d is the number of frames after the stop, and the mounts are offsets
// from the boss's centre in spawn order, left before right.
struct ChainCase {
    int difficulty;
    int d;
    PLANIX mounts[2];
    double speed;
    int homingFrames;
    int color;
};

TEST_F(ChuBoss4Test, HomingChainsLeaveTheLaunchersAtTheStopAndFiftyFramesLater)
{
    // The later launch, from the outer mounts, is faster but homes for fewer frames. Difficulty
    // changes the homing time alone: 160 becomes 200, and 90 becomes 110.
    const ChainCase cases[] = {
        {0, 0, {PLANIX(-68, 58), PLANIX(68, 58)}, 2, 160, 2},
        {1, 0, {PLANIX(-68, 58), PLANIX(68, 58)}, 2, 200, 2},
        {0, 50, {PLANIX(-78, 10), PLANIX(78, 10)}, 3, 90, 1},
        {1, 50, {PLANIX(-78, 10), PLANIX(78, 10)}, 3, 110, 1},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.difficulty) + " d " + std::to_string(c.d));
        Fresh();
        data.difficulty = c.difficulty;
        const MidBoss b = Boss(4);
        chuBoss4.Sequence(3);
        // This boss stops on frame 50, so the step after this one is frame 50 + d.
        StepTo(b, 49 + c.d);
        const Spawned s = Step(b);
        ASSERT_EQ(s.chains, 2);
        for (int k = 0; k < 2; k++) {
            // The first index is the chain and the second its segment; segment 0 sits on the
            // launcher at the moment of launch.
            EXPECT_EQ(guided.position[k][0].x, b.position[0].x + c.mounts[k].x);
            EXPECT_EQ(guided.position[k][0].y, b.position[0].y + c.mounts[k].y);
            EXPECT_EQ(guided.speed[k], c.speed);
            EXPECT_EQ(guided.homingFrames[k], c.homingFrames);
            EXPECT_EQ(guided.texture[k], c.color);
        }
    }
}

struct FanCase {
    int difficulty;
    int firstFan;
    int firstFanSize;  // bullets: 2 mounts x (9 or 8)
    int nineWay;
    int eightWay;
};

TEST_F(ChuBoss4Test, FansAlternateFromTheirFirstFramePerDifficulty)
{
    // Fans 30 frames apart from d 120 end at 570, which is 16 fans, 8 of either kind. Fans 15
    // apart from d 105 end at 585, which is 33; starting and ending on the 8-way kind gives 17 of
    // those against 16.
    const FanCase cases[] = {{0, 120, 18, 8, 8}, {1, 105, 16, 16, 17}};
    for (const FanCase& c : cases) {
        SCOPED_TRACE(c.difficulty);
        Fresh();
        data.difficulty = c.difficulty;
        const MidBoss b = Boss(4);
        chuBoss4.Sequence(0);
        int first = -1, nine = 0, eight = 0, chains = 0;
        for (const FrameRecord& r : Fly(b)) {
            const int d = r.frame - 50;
            const int fan = r.bulletsByTexture[FanTexture];
            EXPECT_EQ(fan, r.spawned.bullets);
            // Counted before the early continue, since the chains leave at d 0 and 50, in frames
            // without a fan.
            chains += r.spawned.chains;
            if (fan == 0) continue;
            EXPECT_TRUE(d >= 100 && d < 600) << d;
            if (first < 0) {
                first = d;
                EXPECT_EQ(fan, c.firstFanSize);
            }
            // Two guns make a 9-way fan 18 bullets and an 8-way fan 16, so the size of the frame's
            // volley tells which kind it was.
            nine += fan == 18;
            eight += fan == 16;
            EXPECT_TRUE(fan == 18 || fan == 16) << d;
        }
        EXPECT_EQ(first, c.firstFan);
        EXPECT_EQ(nine, c.nineWay);
        EXPECT_EQ(eight, c.eightWay);
        // Two launches of two chains.
        EXPECT_EQ(chains, 4);
    }
}

struct FanShapeCase {
    int d;
    double firstDegrees;
    int steps;
};

// Both fan guns fire each step; the fan sweeps from the left toward +x in
// 18-degree steps, the 8-way one filling the 9-way one's gaps.
TEST_F(ChuBoss4Test, FanBulletsLeaveBothGunsEighteenDegreesApart)
{
    // Nine steps from 162 degrees end at 162 - 8 x 18 = 18, and eight from 153 end at 27. Both are
    // symmetric about 90, straight down, and 153 lies midway between the 9-way fan's 162 and 144.
    // One boss flies through both rows, so d must rise.
    const FanShapeCase cases[] = {{120, 162, 9}, {150, 153, 8}};
    const MidBoss b = Boss(4);
    chuBoss4.Sequence(5);
    for (const FanShapeCase& c : cases) {
        SCOPED_TRACE(c.d);
        StepTo(b, 49 + c.d);
        const Spawned s = Step(b);
        ASSERT_EQ(s.bullets, 2 * c.steps);
        const PLANIX p = b.position[0];
        for (int k = 0; k < 2 * c.steps; k++) {
            const int i = Bullet(k);
            // The guns alternate within a step, so the parity of k picks the gun and k / 2 the
            // step. Bullet 5, for example, leaves the right-hand gun at step 2, which is 162 - 36
            // = 126 degrees in the first row.
            const PLANIX gun = k % 2 == 0 ? PLANIX(-30, -5) : PLANIX(31, -5);
            EXPECT_EQ(tama.position[i].x, p.x + gun.x);
            EXPECT_EQ(tama.position[i].y, p.y + gun.y);
            const double degrees = c.firstDegrees - 18 * (k / 2);
            EXPECT_NEAR(tama.velocity[i].x, 2.5 * std::cos(degrees * kPi / 180), 1e-9) << k;
            EXPECT_NEAR(tama.velocity[i].y, 2.5 * std::sin(degrees * kPi / 180), 1e-9) << k;
        }
    }
}

}  // namespace
