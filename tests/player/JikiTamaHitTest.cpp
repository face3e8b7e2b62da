/*
 * Checks how the player's shots strike a circle and what the strike leaves behind. HitDecision
 * takes a centre and a radius, retires the active shots inside, returns their summed damage,
 * requests a sound and starts sparks, which Action then moves and draws. Shots, sparks and sound
 * requests live in shared objects that outlast a call, so the tests reset them wherever an earlier
 * step could colour the next check.
 */
#include "PlayerWorld.h"
#include "app/Random.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr double kPi = 3.141592653589793;

using JikiTamaHitTest = PlayerWorld;

TEST_F(JikiTamaHitTest, ConsumesEveryShotInsideAndSumsTheirDamage)
{
    // The trailing numbers are the damage of each shot type. The circle below takes slots 0, 2 and
    // 3: 44 + 9 + 11 = 64.
    jikiTama.Set(PLANIX(400, 300), PLANIX(0, -30), 0);   // 44
    jikiTama.Set(PLANIX(500, 300), PLANIX(0, -30), 1);   // 9, outside
    jikiTama.Set(PLANIX(410, 310), PLANIX(0, -30), 1);   // 9
    jikiTama.Set(PLANIX(390, 290), PLANIX(0, -30), 3);   // 11
    // Clears earlier sound requests, so the one checked below must come from HitDecision.
    directMusic.Initialize();
    EXPECT_EQ(jikiTamaHit.HitDecision(PLANIX(400, 300), 20), 64);
    EXPECT_FALSE(jikiTama.active[0]);
    EXPECT_TRUE(jikiTama.active[1]);
    EXPECT_FALSE(jikiTama.active[2]);
    EXPECT_FALSE(jikiTama.active[3]);
    EXPECT_EQ(ActiveSparks(), 3);
    EXPECT_TRUE(Requested(snd::SoundJikiTamaHit));

    // Nothing left there: no damage, no sound, no spark.
    directMusic.Initialize();
    EXPECT_EQ(jikiTamaHit.HitDecision(PLANIX(400, 300), 20), 0);
    EXPECT_EQ(ActiveSparks(), 3);
    EXPECT_FALSE(Requested(snd::SoundJikiTamaHit));
    EXPECT_TRUE(jikiTama.active[1]);
}

struct RadiusCase {
    double dx, dy, radius;
    bool hit;
};

// A distance equal to the radius is a hit: 3 and 4 give exactly 5. At 30 and 40 the distance is
// 50, just beyond 49.99.
TEST_F(JikiTamaHitTest, TheCircleEdgeCounts)
{
    const RadiusCase cases[] = {
        {3, 4, 5, true}, {0, 25, 25, true}, {0, 25.001, 25, false}, {30, 40, 49.99, false}, {0, 0, 0, true},
    };
    for (const RadiusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " r " << c.radius);
        // A missed shot stays active. Without this, the one left 25.001 away by the third row
        // would be hit by the fourth row's radius of 49.99.
        jikiTama.Initialize();
        jikiTama.Set(PLANIX(300 + c.dx, 200 + c.dy), PLANIX(0, 0), 22);
        EXPECT_EQ(jikiTamaHit.HitDecision(PLANIX(300, 200), c.radius), c.hit ? 300 : 0);
    }
}

// The shot lies 10 from both centres. The first call uses it up, so the second finds nothing.
TEST_F(JikiTamaHitTest, AShotInTwoCirclesCountsForTheFirstOnly)
{
    jikiTama.Set(PLANIX(400, 300), PLANIX(0, 0), 15);
    EXPECT_EQ(jikiTamaHit.HitDecision(PLANIX(390, 300), 20), 50);
    EXPECT_EQ(jikiTamaHit.HitDecision(PLANIX(410, 300), 20), 0);
}

TEST_F(JikiTamaHitTest, SparkStartsOnACircleBelowTheTipAndFliesOutward)
{
    // Seeding twice alike reveals the number the spark will draw. This works only while nothing
    // else draws one between the second seeding and the spark.
    SeedRand(7);
    const int r = Rand();
    SeedRand(7);
    jikiTama.Set(PLANIX(400, 300), PLANIX(0, 0), 0);
    jikiTamaHit.HitDecision(PLANIX(400, 300), 10);
    const double angle = (r % 500) * 2 * kPi / 500;
    EXPECT_DOUBLE_EQ(jikiTamaHit.angle, angle);
    // The circle has radius 20 and its centre 10 below the shot, at (400, 310). The velocity has
    // the same angle, so the spark moves straight away from that centre.
    EXPECT_NEAR(jikiTamaHit.position[0].x, 400 + 20 * std::cos(angle), 1e-12);
    EXPECT_NEAR(jikiTamaHit.position[0].y, 310 + 20 * std::sin(angle), 1e-12);
    EXPECT_NEAR(jikiTamaHit.velocity[0].x, 2 * std::cos(angle), 1e-12);
    EXPECT_NEAR(jikiTamaHit.velocity[0].y, 2 * std::sin(angle), 1e-12);

    // Drawn on its updates 1 to 11, centred, 22 pixels further out by the last.
    const PLANIX start = jikiTamaHit.position[0];
    int draws = 0;
    // One update more than the spark lives: it goes inactive during update 11 but is still drawn
    // then, and update 12 draws nothing. Eleven moves of 2 make the 22 pixels.
    for (int n = 1; n <= 12; n++) {
        BeginFrame(n);
        jikiTamaHit.Action();
        if (CountDraws("JikiTamaHit") == 1) {
            draws++;
            EXPECT_FLOAT_EQ(FindDraw("JikiTamaHit")->x, static_cast<float>(jikiTamaHit.position[0].x - 5));
        }
        EXPECT_EQ(jikiTamaHit.active[0], n <= 10) << n;
    }
    EXPECT_EQ(draws, 11);
    EXPECT_NEAR((jikiTamaHit.position[0] - start).Distance(), 22, 1e-9);
}

TEST_F(JikiTamaHitTest, AFullSparkPoolStillCountsTheHitAndSounds)
{
    for (int i = 0; i < JIKITAMAHIT::Count; i++) jikiTamaHit.Set(PLANIX(300, 300));
    EXPECT_EQ(ActiveSparks(), JIKITAMAHIT::Count);
    // Marks a slot, so that a new spark put over an old one would show as a changed age.
    jikiTamaHit.age[0] = 5;
    jikiTama.Set(PLANIX(400, 300), PLANIX(0, 0), 4);
    directMusic.Initialize();
    EXPECT_EQ(jikiTamaHit.HitDecision(PLANIX(400, 300), 1), 48);
    EXPECT_FALSE(jikiTama.active[0]);
    EXPECT_TRUE(Requested(snd::SoundJikiTamaHit));
    EXPECT_EQ(jikiTamaHit.age[0], 5);  // no slot was taken over
    jikiTamaHit.Initialize();
    EXPECT_EQ(ActiveSparks(), 0);
}
}  // namespace
