// CHUBOSS5's black holes, rings from its corners in turn, and death rings.
#include "ChuBossWorld.h"
#include "app/Random.h"

#include <cmath>
#include <cstdlib>

namespace {

using ChuBoss5Test = ChuBossWorld;

TEST_F(ChuBoss5Test, BlackHolesDriftDownFromTheCentreOncePlusOnceMoreOnVexo)
{
    for (int difficulty : {0, 1}) {
        SCOPED_TRACE(difficulty);
        Fresh();
        data.difficulty = difficulty;
        const MidBoss b = Boss(5);
        chuBoss5.Sequence(0);
        int holes = 0;
        for (int f = 1; b.active[0]; f++) {
            const Spawned s = Step(b);
            // The stop frame is 70 and the wave enters without delay, so the loop's own counter
            // matches the boss's frame.
            const int d = f - 70;
            const bool expected = d == 0 || (difficulty == 1 && d == 300);
            EXPECT_EQ(s.blackHoles, expected ? 1 : 0) << d;
            // Read straight after the spawning step, when the hole must still sit at its offset
            // from the boss, not yet moved by its own velocity.
            if (s.blackHoles > 0) {
                EXPECT_EQ(blackHole.position[0].x, b.position[0].x + 1);
                EXPECT_EQ(blackHole.position[0].y, b.position[0].y + 7);
                EXPECT_EQ(blackHole.velocity[0].x, 0);
                EXPECT_EQ(blackHole.velocity[0].y, 2);
            }
            holes += s.blackHoles;
        }
        EXPECT_EQ(holes, difficulty == 0 ? 1 : 2);
    }
}

// The four corners, offsets from the centre, in ring order for each
// variant parity.
const PLANIX evenCorners[4] = {PLANIX(-40, -38), PLANIX(45, 44), PLANIX(42, -38), PLANIX(-43, 44)};
// The same four corners as the even order, started two places further on.
const PLANIX oddCorners[4] = {PLANIX(42, -38), PLANIX(-43, 44), PLANIX(-40, -38), PLANIX(45, 44)};

// Each ring draws its size and then its colour.
TEST_F(ChuBoss5Test, RingsEveryTwentyFiveFramesCycleTheCornersWithRandomSizeAndColour)
{
    for (int difficulty : {0, 1}) {
        for (int variant : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::to_string(difficulty) + " variant " + std::to_string(variant));
            Fresh();
            data.difficulty = difficulty;
            const MidBoss b = Boss(5);
            // Placed directly rather than through a wave, so that the variants 0 to 3 can be tried
            // under the same conditions.
            b.set(PLANIX(400, 0), 0, 10000, 1, 1, variant);
            int rings = 0;
            for (int f = 1; b.active[0]; f++) {
                // Seeding by frame number makes the prediction independent of earlier draws.
                // Frames without a ring also draw here, which does no harm because the seed is set
                // again before the step.
                SeedRand(1000 + f);
                // Rings hold 30 to 39 bullets on difficulty 0 and 45 to 54 on difficulty 1. Size
                // must be drawn before colour, as swapping the two would change both values.
                const int n = Rand() % 10 + (difficulty == 0 ? 30 : 45);
                const int color = Rand() % 4;
                SeedRand(1000 + f);
                const Spawned s = Step(b);
                const int d = f - 70;
                if (d < 0 || d >= 600 || d % 25 != 0) {
                    EXPECT_EQ(s.bullets, 0) << f;
                    continue;
                }
                rings++;
                ASSERT_EQ(s.bullets, n) << d;
                // The integer division numbers the rings: at d 125 the ring is number 5, which
                // comes from corner 1.
                const PLANIX corner = b.position[0] + (variant % 2 == 0 ? evenCorners : oddCorners)[(d / 25) % 4];
                for (int k = 0; k < n; k++) {
                    const int i = Bullet(k);
                    EXPECT_EQ(tama.texture[i], color);  // kind 0
                    EXPECT_EQ(tama.position[i].x, corner.x);
                    EXPECT_EQ(tama.position[i].y, corner.y);
                    // Bullet 0 flies toward +x, and the rest follow at equal angles of a full turn
                    // divided by n.
                    EXPECT_NEAR(tama.velocity[i].x, 1.5 * std::cos(2 * kPi * k / n), 1e-9);
                    EXPECT_NEAR(tama.velocity[i].y, 1.5 * std::sin(2 * kPi * k / n), 1e-9);
                }
            }
            // Rings at d 0, 25 and so on to 575 make 24.
            EXPECT_EQ(rings, 24);
        }
    }
}

struct DeathRingCase {
    int difficulty;
    std::vector<std::pair<int, double>> rings;  // count, speed
};

TEST_F(ChuBoss5Test, DeathRingsEachWithItsOwnColourFromTheCentre)
{
    // The ring sizes add up to 100 bullets on difficulty 0 and 180 on difficulty 1, with the
    // faster rings listed and spawned first.
    const DeathRingCase cases[] = {{0, {{40, 3}, {60, 1}}}, {1, {{50, 3}, {60, 2}, {70, 1}}}};
    for (const DeathRingCase& c : cases) {
        SCOPED_TRACE(c.difficulty);
        Fresh();
        data.difficulty = c.difficulty;
        const MidBoss b = Boss(5);
        chuBoss5.Sequence(0);  // variant 0: no item, so the rings draw first
        // Well before the stop frame, so no attack ring can mix with the death rings.
        StepTo(b, 20);
        b.hp[0] = -1;
        SeedRand(31);
        std::vector<int> colors;
        // One draw for a whole ring. A draw for each bullet would shift the colour of the second
        // ring and fail the comparison.
        for (size_t r = 0; r < c.rings.size(); r++) colors.push_back(Rand() % 4);
        SeedRand(31);
        Step(b);
        ASSERT_FALSE(b.active[0]);
        int k = 0;
        for (size_t r = 0; r < c.rings.size(); r++) {
            const auto [n, speed] = c.rings[r];
            // The angle index j restarts with a ring while k runs on through the bullets. On
            // difficulty 0 the second ring therefore starts at bullet 40, with j back at 0.
            for (int j = 0; j < n; j++, k++) {
                const int i = Bullet(k);
                ASSERT_GE(i, 0);
                EXPECT_EQ(tama.texture[i], colors[r]);
                EXPECT_EQ(tama.position[i].x, b.position[0].x);
                EXPECT_EQ(tama.position[i].y, b.position[0].y);
                EXPECT_NEAR(tama.velocity[i].x, speed * std::cos(2 * kPi * j / n), 1e-9);
                EXPECT_NEAR(tama.velocity[i].y, speed * std::sin(2 * kPi * j / n), 1e-9);
            }
        }
        EXPECT_EQ(Bullet(k), -1);
    }
}

}  // namespace
