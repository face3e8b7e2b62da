// CHUBOSS2's heavy shots, scissor streams and VEXO death burst.
#include "ChuBossWorld.h"
#include "app/Random.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using ChuBoss2Test = ChuBossWorld;

// Kind times four plus colour again: 2 x 4 + 0 is 8. The death burst's 6 further down is 1 x 4 +
// 2.
constexpr int HeavyTexture = 8;   // kind 2, colour 0
constexpr int StreamTexture = 1;  // kind 0, colour 1

struct FireCase {
    int difficulty;
    int streamEvery;
    int heavies;
    int total;
};

TEST_F(ChuBoss2Test, HeavyShotsAndStreamsFireFromTheStopFrameOnPerDifficulty)
{
    // On difficulty 0, heavy shots at d 0, 200 and 400 make 3, and 60 stream pairs add 120
    // bullets, 123 in total. On difficulty 1 three heavy shots per 200 frames make 9, and 120
    // pairs add 240, giving 249.
    const FireCase cases[] = {{0, 10, 3, 123}, {1, 5, 9, 249}};
    for (const FireCase& c : cases) {
        SCOPED_TRACE(c.difficulty);
        Fresh();
        data.difficulty = c.difficulty;
        const MidBoss b = Boss(2);
        chuBoss2.Sequence(0);
        int heavies = 0, total = 0;
        for (const FrameRecord& r : Fly(b)) {
            const int d = r.frame - 30;
            const bool attacking = d >= 0 && d < 600;
            // The remainder is also taken for the entry frames, where d is negative; the attacking
            // flag keeps those from counting.
            const bool heavy = d % 200 == 0 || (c.difficulty == 1 && (d % 200 == 10 || d % 200 == 20));
            EXPECT_EQ(r.bulletsByTexture[HeavyTexture], attacking && heavy ? 1 : 0) << r.frame;
            EXPECT_EQ(r.bulletsByTexture[StreamTexture], attacking && d % c.streamEvery == 0 ? 2 : 0) << r.frame;
            heavies += r.bulletsByTexture[HeavyTexture];
            total += r.spawned.bullets;
            // The very frame it stops: a heavy shot and a stream pair.
            if (d == 0) {
                EXPECT_EQ(r.spawned.bullets, 3);
            }
        }
        EXPECT_EQ(heavies, c.heavies);
        EXPECT_EQ(total, c.total);
    }
}

struct StreamCase {
    int d;
    double angleFromDown;  // of the right-hand stream (mount 1); the left mirrors it
};

TEST_F(ChuBoss2Test, StreamsScissorFromCrossedToOutwardAndBack)
{
    // The angle moves 120 degrees in 100 frames, or 1.2 degrees a frame, and returns over the next
    // 100. At d 190 the stream is ten frames short of its starting angle: -60 + 10 x 1.2 = -48
    // degrees. The rows must stay in rising order, because a single boss flies through them all.
    const StreamCase cases[] = {{0, -kPi / 3}, {50, 0}, {100, kPi / 3}, {150, 0}, {190, -kPi / 3 + 10 * 2 * kPi / 300}};
    jiki.position.Set(470, 520);
    const MidBoss b = Boss(2);
    chuBoss2.Sequence(1);
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.d);
        // The stop frame is 30, so stepping to 29 + d leaves the boss one frame short and the next
        // step is frame 30 + d, whose bullets are then examined.
        StepTo(b, 29 + c.d);
        Step(b);
        const PLANIX p = b.position[0];
        int k = 0;
        // Among these rows this holds at d 0 alone. The heavy shot is spawned ahead of the
        // streams, so it takes the first bullet and moves the pair one place along.
        if (c.d % 200 == 0) {
            const int heavy = Bullet(k++);
            EXPECT_EQ(tama.texture[heavy], HeavyTexture);
            EXPECT_DOUBLE_EQ(tama.position[heavy].x, p.x);
            EXPECT_DOUBLE_EQ(tama.position[heavy].y, p.y + 43);
            EXPECT_NEAR(tama.velocity[heavy].Distance(), 7.5, 1e-9);
            EXPECT_NEAR(tama.velocity[heavy].GetAngle(), (jiki.position - tama.position[heavy]).GetAngle(), 1e-9);
        }
        // The two initialisers run from left to right, so the right-hand stream is the earlier
        // bullet and the left-hand one follows it.
        const int right = Bullet(k++), left = Bullet(k++);
        ASSERT_GE(left, 0);
        // Nothing may follow the pair, so a stray extra shot in this frame fails here.
        EXPECT_EQ(Bullet(k), -1);
        EXPECT_DOUBLE_EQ(tama.position[right].x, p.x + 28);
        EXPECT_DOUBLE_EQ(tama.position[right].y, p.y + 16);
        EXPECT_DOUBLE_EQ(tama.position[left].x, p.x - 29);
        EXPECT_DOUBLE_EQ(tama.position[left].y, p.y + 16);
        EXPECT_NEAR(tama.velocity[right].x, 3 * std::sin(c.angleFromDown), 1e-9);
        EXPECT_NEAR(tama.velocity[right].y, 3 * std::cos(c.angleFromDown), 1e-9);
        // The mirrored stream has the opposite sideways speed and the same downward speed.
        EXPECT_NEAR(tama.velocity[left].x, -3 * std::sin(c.angleFromDown), 1e-9);
        EXPECT_NEAR(tama.velocity[left].y, 3 * std::cos(c.angleFromDown), 1e-9);
    }
}

// Speed is drawn before direction for every bullet of the burst.
TEST_F(ChuBoss2Test, DeathBurstOnVexoDrawsSpeedThenAngle)
{
    data.difficulty = 1;
    const MidBoss b = Boss(2);
    chuBoss2.Sequence(2);
    // The next step is frame 101, d 71, when neither a heavy shot nor a stream is due. The 64
    // bullets counted below are therefore the burst alone.
    StepTo(b, 100);
    b.hp[0] = -1;  // as a bomb leaves it: it dies at its next hit test
    SeedRand(4242);
    std::vector<PLANIX> expected;
    for (int k = 0; k < 64; k++) {
        // The two draws stand in separate statements because their order matters. As arguments of
        // one call their order would be unspecified, and the prediction could pair a speed with
        // the wrong direction. Speeds run from 2 to just under 3, directions in steps of 0.72
        // degrees.
        const double s = 2 + (Rand() % 500) / 500.0;
        const double theta = 2 * kPi * (Rand() % 500) / 500.0;
        expected.push_back(PLANIX(std::cos(theta) * s, std::sin(theta) * s));
    }
    // Rewinds the generator so that the burst sees the same 128 numbers the prediction used.
    SeedRand(4242);
    const Spawned s = Step(b);
    ASSERT_FALSE(b.active[0]);
    ASSERT_EQ(s.bullets, 64);
    for (int k = 0; k < 64; k++) {
        const int i = Bullet(k);
        EXPECT_EQ(tama.texture[i], 6);  // kind 1, colour 2
        EXPECT_DOUBLE_EQ(tama.position[i].x, b.position[0].x);
        EXPECT_DOUBLE_EQ(tama.position[i].y, b.position[0].y);
        EXPECT_DOUBLE_EQ(tama.velocity[i].x, expected[k].x) << k;
        EXPECT_DOUBLE_EQ(tama.velocity[i].y, expected[k].y) << k;
    }
}

}  // namespace
