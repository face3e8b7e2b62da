// CHUBOSS1's spray from the nose and aimed pairs from the wings.
#include "ChuBossWorld.h"
#include "app/Random.h"

#include <cmath>
#include <cstdlib>

namespace {

using ChuBoss1Test = ChuBossWorld;

// The index is four times the kind plus the colour, so kind 1, colour 0 gives 4 and kind 0, colour
// 1 gives 1. Counting by texture is what lets the test tell spray from pairs fired in the same
// frame.
constexpr int SprayTexture = 4;  // kind 1, colour 0
constexpr int PairTexture = 1;   // kind 0, colour 1

struct FireCase {
    int difficulty;
    int sprayEvery;
    int pairWindow;
    int sprays;
    int pairs;
};

// The spray counts the absolute frame, the pair window the attack clock:
// the first pair comes at frame 32, not on the stop frame 30.
TEST_F(ChuBoss1Test, SprayAndPairsFireOnTheirFramesPerDifficulty)
{
    // Attack frames run from 30 to 629. Multiples of 8 in that range go from 32 to 624, which is
    // 75 sprays; multiples of 4 give 150. A pair window of 20 holds frames 32, 36, 40, 44 and 48,
    // so three windows make 15 pairs, and a window of 40 makes 30.
    const FireCase cases[] = {{0, 8, 20, 75, 15}, {1, 4, 40, 150, 30}};
    for (const FireCase& c : cases) {
        SCOPED_TRACE(c.difficulty);
        Fresh();
        data.difficulty = c.difficulty;
        const MidBoss b = Boss(1);
        chuBoss1.Sequence(0);
        int sprays = 0, pairBullets = 0, total = 0, firstPair = 0;
        for (const FrameRecord& r : Fly(b)) {
            const int f = r.frame, d = f - 30;
            const bool attacking = f >= 30 && f < 630;
            total += r.spawned.bullets;
            sprays += r.bulletsByTexture[SprayTexture];
            pairBullets += r.bulletsByTexture[PairTexture];
            EXPECT_EQ(r.bulletsByTexture[SprayTexture], attacking && f % c.sprayEvery == 0 ? 1 : 0) << f;
            EXPECT_EQ(r.bulletsByTexture[PairTexture], attacking && d % 200 < c.pairWindow && f % 4 == 0 ? 2 : 0)
                << f;
            if (firstPair == 0 && r.bulletsByTexture[PairTexture] > 0) firstPair = f;
        }
        EXPECT_EQ(sprays, c.sprays);
        EXPECT_EQ(pairBullets, 2 * c.pairs);
        // 75 sprays plus 2 x 15 pair bullets make 105, and 150 plus 60 make 210. A bullet with an
        // unexpected texture would escape the two counts above but not this total.
        EXPECT_EQ(total, c.difficulty == 0 ? 105 : 210);
        EXPECT_EQ(firstPair, 32);
    }
}

TEST_F(ChuBoss1Test, SprayFallsWithinFortyFiveDegreesOfDownAndPairsAimAtTheShip)
{
    jiki.position.Set(250, 560);
    const MidBoss b = Boss(1);
    chuBoss1.Sequence(1);
    StepTo(b, 31);
    SeedRand(77);
    // Takes the draw the boss is about to make, then reseeds so that the boss gets the same
    // number. The result runs from -45 degrees to just under +45. The spray's draw has to be the
    // first of the frame for this to match.
    const double a = (kPi / 2) * (Rand() % 500) / 500.0 - kPi / 4;
    SeedRand(77);
    Step(b);  // frame 32: a spray and a pair
    const PLANIX p = b.position[0];
    const struct {
        PLANIX mount;
        int texture;
    } shots[] = {{PLANIX(0, 43), SprayTexture}, {PLANIX(33, 17), PairTexture}, {PLANIX(-30, 17), PairTexture}};
    // The table is in firing order: the spray takes the first slot, then the two wing shots.
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(k);
        const int i = Bullet(k);
        ASSERT_GE(i, 0);
        EXPECT_EQ(tama.texture[i], shots[k].texture);
        EXPECT_DOUBLE_EQ(tama.position[i].x, p.x + shots[k].mount.x);
        EXPECT_DOUBLE_EQ(tama.position[i].y, p.y + shots[k].mount.y);
    }
    // The angle is measured from straight down, so sine gives x and cosine gives y.
    EXPECT_DOUBLE_EQ(tama.velocity[Bullet(0)].x, 2 * std::sin(a));
    EXPECT_DOUBLE_EQ(tama.velocity[Bullet(0)].y, 2 * std::cos(a));
    for (int k = 1; k < 3; k++) {
        const int i = Bullet(k);
        const PLANIX toShip = jiki.position - tama.position[i];
        EXPECT_NEAR(tama.velocity[i].Distance(), 5, 1e-9);
        EXPECT_NEAR(tama.velocity[i].GetAngle(), toShip.GetAngle(), 1e-9);
    }
    EXPECT_EQ(Bullet(3), -1);
}

// An odd CHUBOSS1 ranges over the whole 45-degree spray over its attack.
TEST_F(ChuBoss1Test, SprayCoversBothSidesOfDown)
{
    const MidBoss b = Boss(1);
    chuBoss1.Sequence(1);
    // Both start beyond the reach of the spray, whose limit is about 0.785, so the first bullet
    // replaces them both.
    double lowest = 1, highest = -1;
    while (b.active[0]) {
        Step(b);
        for (int i = 0; i < TAMA::Count; i++) {
            if (!tama.active[i] || tama.texture[i] != SprayTexture) continue;
            const double a = std::atan2(tama.velocity[i].x, tama.velocity[i].y);
            EXPECT_NEAR(tama.velocity[i].Distance(), 2, 1e-9);
            EXPECT_LE(std::fabs(a), kPi / 4 + 1e-9);
            lowest = std::min(lowest, a);
            highest = std::max(highest, a);
        }
    }
    // Requires at least one bullet more than 22.5 degrees out on either side, which a spray stuck
    // near the middle or to one side would fail.
    EXPECT_LT(lowest, -kPi / 8);
    EXPECT_GT(highest, kPi / 8);
}

}  // namespace
