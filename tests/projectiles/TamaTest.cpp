// Enemy bullets: spawning, flight, the hit and the graze.
#include "AllocationCount.h"
#include "ProjectileWorld.h"

#include <string>

namespace {

// Puts bullets into the pool with Set, runs a single Action as one update, then reads back what
// that update left: lives, score, sound requests, draws and slots. The pools, the ship and the
// score are globals shared by all the tests, so a case that needs a clean start calls Fresh.
// BeginUpdate must come before an Action whose score or draws are counted, because it zeroes the
// one and clears the other.
class Bullets : public ProjectileWorld {
protected:
    // A bullet that arrives at the ship's hit point plus (dx, dy) in its next update.
    static void BulletArrivingAt(double dx, double dy, int kind, int color = 0)
    {
        // Starts one pixel above the target because Action moves a bullet before testing it: for
        // dy = 4 it starts at y 303 and is tested at 304. The 400 and 300 are the ship position
        // set by Fresh, so a test that moves the ship cannot use this helper.
        tama.Set(PLANIX(400 + dx, 300 + dy - 1), PLANIX(0, 1), 0, kind, color);
    }
};

TEST_F(Bullets, HitAndGrazeRadiiPerFamily)
{
    // The offsets are right triangles that land exactly on a radius: (3, 4) is 5, (6, 8) is 10,
    // (18, 24) is 30. Kinds 0 and 1 hit within 5, kind 2 within 10, and all three graze within 30,
    // the edge included each time. A hit pays no graze.
    const struct {
        int kind;
        double dx, dy;
        bool hit;
        bool graze;
    } cases[] = {
        {0, 3, 4, true, false},      {0, 3, 4.01, false, true},  {1, 3, 4, true, false},
        {1, 5.01, 0, false, true},   {2, 6, 8, true, false},     {2, 0, -10.01, false, true},
        {1, 18, 24, false, true},    {2, -30, 0, false, true},   {0, 18, 24.01, false, false},
        {2, 0, 30.01, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " at (" + std::to_string(c.dx) + ", " +
                     std::to_string(c.dy) + ")");
        Fresh();
        BulletArrivingAt(c.dx, c.dy, c.kind);
        tama.Action();
        EXPECT_EQ(ShipWasHit(), c.hit);
        // Fresh cleared the flag, so finding it set means the hit itself made the ship invincible.
        EXPECT_EQ(jiki.invincible, c.hit);
        // A hitting bullet empties the pool, itself included; others fly on.
        EXPECT_EQ(tama.active[0], !c.hit);
        EXPECT_EQ(data.score, c.graze ? 2500 : 0);
        EXPECT_EQ(jiki.grazing, c.graze);
    }
}

TEST_F(Bullets, EveryBulletInRangePaysEveryFrameAndTheSoundOnlyOnEvenFrames)
{
    for (int frame : {2, 3}) {
        SCOPED_TRACE(frame);
        // Without this the second pass would have four bullets in range and score 10000.
        tama.Initialize();
        // Both stay in range: one sits still, one drifts slowly past.
        tama.Set(PLANIX(420, 300), PLANIX(0, 0), 0, 1, 0);
        tama.Set(PLANIX(400, 280), PLANIX(0.5, 0), 0, 0, 2);
        BeginUpdate(frame);
        tama.Action();
        EXPECT_EQ(data.score, 5000);
        EXPECT_EQ(Requested(snd::SoundKasuri), frame % 2 == 0);
        EXPECT_TRUE(jiki.grazing);
    }
    // A bullet that stays in range for 12 frames earns 30,000 points.
    tama.Initialize();
    tama.Set(PLANIX(400, 280), PLANIX(0, 0), 0, 0, 0);
    long long total = 0;
    // BeginUpdate zeroes the score each frame, so the sum is kept outside it: 12 frames at 2500
    // each.
    for (int f = 1; f <= 12; f++) {
        BeginUpdate(f);
        tama.Action();
        total += data.score;
    }
    EXPECT_EQ(total, 30000);
}

TEST_F(Bullets, AnInvincibleShipIsNeitherHitNorGrazed)
{
    jiki.invincible = true;
    // For a vulnerable ship the first bullet would be a hit at distance 0 and the second a graze
    // at distance 10.
    BulletArrivingAt(0, 0, 2);
    BulletArrivingAt(10, 0, 0);
    tama.Action();
    EXPECT_EQ(jiki.lives, JIKI::StartLives);
    EXPECT_EQ(data.score, 0);
    EXPECT_FALSE(jiki.grazing);
    EXPECT_FALSE(Requested(snd::SoundKasuri));
    EXPECT_EQ(InFlight(tama.active), 2);
}

TEST_F(Bullets, ABulletIsTestedOnceMoreAtItsOutsidePosition)
{
    const struct {
        double shipY;
        bool hit;
        bool graze;
    } cases[] = {
        {595, true, false},   // the bullet ends 8 below: inside kind 2's radius
        {580, false, true},   // 23 below: a graze
        {560, false, false},  // 43 below: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shipY);
        Fresh();
        jiki.position.Set(400, c.shipY);
        // One step takes the bullet from y 599 to 603, outside the field, and the ship distances
        // in the table are measured from there.
        tama.Set(PLANIX(400, 599), PLANIX(0, 4), 0, 2, 1);
        tama.Action();
        // A hit would clear this slot too; the rows without a hit show that leaving is enough.
        EXPECT_FALSE(tama.active[0]);  // freed as it left
        EXPECT_EQ(CountDraws("Tama2_1"), 1);
        EXPECT_EQ(ShipWasHit(), c.hit);
        EXPECT_EQ(data.score, c.graze ? 2500 : 0);
    }
}

TEST_F(Bullets, AnAimedBulletHeadsForTheShipOnceAtTheSpeedGiven)
{
    jiki.position.Set(400, 500);
    // The given velocity supplies only the speed, here 5. The direction comes from the ship: (300,
    // 400) over 500 is (0.6, 0.8), which gives (3, 4).
    tama.Set(PLANIX(100, 100), PLANIX(3, 4), 1, 1, 3);
    tama.Set(PLANIX(600, 100), PLANIX(3, 4), 0, 0, 1);
    EXPECT_NEAR(tama.velocity[0].Distance(), 5, 1e-12);
    ExpectNear(tama.velocity[0], 5 * 0.6, 5 * 0.8, 1e-12);
    ExpectNear(tama.velocity[1], 3, 4);  // not aimed: as given

    // The ship moves away; the bullet keeps its course.
    jiki.position.Set(200, 500);
    tama.Action();
    ExpectNear(tama.velocity[0], 3, 4, 1e-12);
    ExpectNear(tama.position[0], 103, 104, 1e-12);
}

TEST_F(Bullets, EachFamilyDrawsItsColourCentredAndTurnedToItsCourse)
{
    const struct {
        int kind, color;
        const char* name;
        double cx, cy;
    } cases[] = {
        {0, 3, "Tama0_3", 8, 4},
        {1, 1, "Tama1_1", 7, 7},
        {2, 1, "Tama2_1", 16, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tama.Initialize();
        // Drops the draws of the previous case, so that exactly one is counted below.
        BeginUpdate(2);
        tama.Set(PLANIX(200, 100), PLANIX(-1, -1), 0, c.kind, c.color);
        tama.Action();
        ASSERT_EQ(HeadlessDrawCount(), 1);
        const HeadlessDraw* d = FindDraw(c.name);
        ASSERT_NE(d, nullptr);
        EXPECT_FLOAT_EQ(d->x, 199 - c.cx);
        EXPECT_FLOAT_EQ(d->y, 99 - c.cy);
        EXPECT_FLOAT_EQ(d->cx, c.cx);
        EXPECT_FLOAT_EQ(d->cy, c.cy);
        // A course up and to the left is expected as 5π/4, not as the equal angle -3π/4.
        EXPECT_FLOAT_EQ(d->angle, 5 * kPi / 4);
    }
}

TEST_F(Bullets, AHitEmptiesEveryPoolAndLaterBulletsAreNotUpdated)
{
    // Slot order matters here: slot 0 moves and is drawn, slot 1 hits, and slot 2 is never
    // reached. Clearing a pool leaves the positions in place, which is how the test can tell who
    // moved.
    tama.Set(PLANIX(200, 100), PLANIX(1, 0), 0, 0, 0);
    BulletArrivingAt(0, 0, 1);
    tama.Set(PLANIX(600, 100), PLANIX(-1, 0), 0, 0, 1);
    missile.Set(PLANIX(200, 50), PLANIX(0, 1), 100, 0, 4);
    laser.Set(PLANIX(600, 50), PLANIX(0, 1));
    tama.Action();
    EXPECT_TRUE(ShipWasHit());
    EXPECT_EQ(InFlight(tama.active), 0);
    EXPECT_EQ(InFlight(missile.active), 0);
    EXPECT_EQ(InFlight(laser.active), 0);
    ExpectNear(tama.position[0], 201, 100);
    ExpectNear(tama.position[2], 600, 100);  // never moved
    EXPECT_EQ(CountDraws("Tama0_0"), 1);
    EXPECT_EQ(CountDraws("Tama0_1"), 0);
}

TEST_F(Bullets, AllTamaInitializeEmptiesEveryPoolAndOnlyNewProjectilesFly)
{
    tama.Set(PLANIX(200, 100), PLANIX(0, 1), 0, 0, 0);
    missile.Set(PLANIX(200, 50), PLANIX(0, 1), 100, 0, 4);
    laser.Set(PLANIX(600, 50), PLANIX(0, 1));
    guided.Set(PLANIX(300, 50), 2, 90, 1);
    blackHole.Set(PLANIX(500, 50), PLANIX(0, 1));
    AllTamaInitialize();
    EXPECT_EQ(InFlight(tama.active) + InFlight(missile.active) + InFlight(laser.active) +
                  InFlight(guided.active) + InFlight(blackHole.active),
              0);

    tama.Set(PLANIX(250, 100), PLANIX(0, 1), 0, 1, 2);
    blackHole.Action();
    laser.Action();
    missile.Action();
    guided.Action();
    tama.Action();
    // All five pools have run, so a projectile surviving the reset would add a second draw.
    ASSERT_EQ(HeadlessDrawCount(), 1);
    EXPECT_EQ(CountDraws("Tama1_2"), 1);
}

TEST_F(Bullets, SpawnsTakeTheLowestFreeSlotAndAFullPoolDropsThem)
{
    for (int i = 0; i < TAMA::Count; i++) tama.Set(PLANIX(200, 100), PLANIX(0, 1), 0, 0, 0);
    EXPECT_EQ(InFlight(tama.active), TAMA::Count);
    tama.Set(PLANIX(300, 100), PLANIX(0, 1), 0, 2, 1);
    EXPECT_EQ(InFlight(tama.active), TAMA::Count);
    // The dropped bullet would have carried texture 9, so zeros throughout prove it overwrote no
    // slot.
    for (int i = 0; i < TAMA::Count; i++) EXPECT_EQ(tama.texture[i], 0) << i;

    tama.active[700] = false;
    tama.active[5] = false;
    tama.Set(PLANIX(300, 100), PLANIX(0, 1), 0, 2, 1);
    EXPECT_TRUE(tama.active[5]);
    EXPECT_EQ(tama.texture[5], 9);
    EXPECT_EQ(tama.radius[5], 10);
    EXPECT_FALSE(tama.active[700]);
}

TEST_F(Bullets, AKindOrColourOutsideTheFamiliesIsDropped)
{
    // The families have 4, 4 and 2 colours, and textures are numbered straight through them.
    // Unchecked, kind 0 with colour 4 would land on texture 4, the first of kind 1, and kind 1
    // with colour -1 on texture 3, the last of kind 0.
    const struct {
        int kind, color;
    } cases[] = {{-1, 0}, {3, 0}, {0, 4}, {2, 2}, {1, -1}};
    for (const auto& c : cases) tama.Set(PLANIX(300, 100), PLANIX(0, 1), 0, c.kind, c.color);
    EXPECT_EQ(InFlight(tama.active), 0);
}

TEST_F(Bullets, AFullPoolFliesWithoutAllocating)
{
    // Spread over the field, none near the ship, so all 1024 fly on.
    for (int i = 0; i < TAMA::Count; i++)
        tama.Set(PLANIX(170 + (i % 32) * 14, 20 + (i / 32) * 5), PLANIX(0.1, 0.1), 0, i % 3, 0);
    tama.Action();  // the draw list reaches its size once
    PlatBeginFrame();
    long long before = AllocationsSoFar();
    // A string of 100 characters is too long for the string's inner buffer and must allocate,
    // which proves the counter works before a difference of zero is trusted.
    std::string counted(100, 'x');
    ASSERT_GT(AllocationsSoFar(), before) << "the allocation counter is not in the program";
    before = AllocationsSoFar();
    tama.Action();
    EXPECT_EQ(AllocationsSoFar() - before, 0);
    EXPECT_EQ(HeadlessDrawCount(), TAMA::Count);
    EXPECT_EQ(InFlight(tama.active), TAMA::Count);
}

}  // namespace
