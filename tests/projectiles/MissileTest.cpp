// Enemy missiles: shot down for points, their burst, their nose, their aim.
#include "ProjectileWorld.h"

#include "app/Random.h"
#include "player/JikiTama.h"
#include "player/JikiTamaHit.h"
#include "session/Explosion.h"

#include <cstdlib>
#include <string>

namespace {

class Missiles : public ProjectileWorld {
protected:
    // A player shot of this power whose tip sits at p (it is not moved here).
    static void ShotAt(PLANIX p, int power)
    {
        int slot = 0;
        while (jikiTama.active[slot]) slot++;
        jikiTama.active[slot] = true;
        jikiTama.position[slot] = p;
        jikiTama.power[slot] = power;
    }
};

TEST_F(Missiles, DamageScoresUntilHpFallsBelowZeroThenItBursts)
{
    const struct {
        int difficulty, burst, bullets;
    } cases[] = {{0, 4, 4}, {1, 4, 8}, {0, 7, 7}, {1, 7, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty) + " burst " + std::to_string(c.burst));
        Fresh();
        data.difficulty = c.difficulty;
        missile.Set(PLANIX(300, 100), PLANIX(0, 2), 100, 0, c.burst);

        ShotAt(PLANIX(300, 110), 50);
        ShotAt(PLANIX(280, 102), 50);
        missile.Action();
        EXPECT_TRUE(missile.active[0]);
        EXPECT_EQ(missile.hp[0], 0);
        EXPECT_EQ(data.score, 25000);
        EXPECT_EQ(InFlight(tama.active), 0);

        BeginUpdate(3);
        ShotAt(PLANIX(300, 104 + 25), 1);  // the edge of the shot radius
        ShotAt(PLANIX(300, 104 + 25.01), 50);  // just past it: not consumed
        const int explosionsBefore = InFlight(explosion.active);
        missile.Action();
        EXPECT_FALSE(missile.active[0]);
        EXPECT_EQ(missile.hp[0], -1);
        EXPECT_EQ(data.score, 250 + 50000);
        EXPECT_TRUE(Requested(snd::SoundTekiBaku1));
        EXPECT_EQ(InFlight(explosion.active), explosionsBefore + 1);
        EXPECT_EQ(InFlight(jikiTama.active), 1);
        EXPECT_EQ(InFlight(tama.active), c.bullets);
        jikiTama.Initialize();
    }
}

TEST_F(Missiles, TheBurstDrawsAngleThenSpeedForEachBullet)
{
    // Already below 0: it bursts without a shot, so no spark draws first.
    missile.Set(PLANIX(300, 100), PLANIX(0, 2), -1, 0, 4);
    SeedRand(77);
    missile.Action();
    SeedRand(77);
    for (int b = 0; b < 4; b++) {
        SCOPED_TRACE(b);
        const int r1 = Rand();
        const int r2 = Rand();
        const double a = (r1 % 500) * 2 * kPi / 500;
        const double s = (r2 % 500) / 500.0 + 2;
        ASSERT_TRUE(tama.active[b]);
        EXPECT_DOUBLE_EQ(tama.velocity[b].x, s * cos(a));
        EXPECT_DOUBLE_EQ(tama.velocity[b].y, s * sin(a));
        EXPECT_GE(tama.velocity[b].Distance(), 2.0 - 1e-12);
        EXPECT_LE(tama.velocity[b].Distance(), 2.998 + 1e-12);
        ExpectNear(tama.position[b], 300, 102);
        EXPECT_EQ(tama.texture[b], 5);  // kind 1, colour 1
    }
    EXPECT_FALSE(tama.active[4]);
}

TEST_F(Missiles, TheNoseHurtsWithinTenPixelsEvenInTheUpdateThatShootsItDown)
{
    const struct {
        double shipDx, shipDy;
        bool shotDown;
        bool hit;
    } cases[] = {
        {0, 22, false, true},      // right on the nose, 22 ahead along the course
        {6, 30, false, true},      // 10 from the nose
        {0, 32.01, false, false},  // just past
        {0, 22, true, true},       // shot down and still touching
        {0, 0, false, false},      // the centre is not the contact point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shipDx) + ", " + std::to_string(c.shipDy));
        Fresh();
        missile.Set(PLANIX(300, 98), PLANIX(0, 2), 100, 0, 4);
        jiki.position.Set(300 + c.shipDx, 100 + c.shipDy);
        if (c.shotDown) ShotAt(PLANIX(300, 90), 200);
        missile.Action();
        EXPECT_EQ(ShipWasHit(), c.hit);
        EXPECT_EQ(data.score, c.shotDown ? 200 * 250 + 50000 : 0);
        EXPECT_FALSE(jiki.grazing);  // missiles never graze
        jikiTama.Initialize();
    }
}

TEST_F(Missiles, AimedAtSpawnAndOfferedAsTheShipsAimPoint)
{
    jiki.position.Set(400, 500);
    missile.Set(PLANIX(100, 100), PLANIX(5, 0), 100, 7, 4);  // any aim but 0 aims
    missile.Set(PLANIX(600, 100), PLANIX(5, 0), 100, 0, 4);
    ExpectNear(missile.velocity[0], 3, 4, 1e-12);
    ExpectNear(missile.velocity[1], 5, 0);

    missile.Action();
    ExpectNear(missile.position[0], 103, 104, 1e-12);
    // Each missile offers itself in turn; the last one is the aim point.
    const double d = (PLANIX(605, 100) - jiki.position).Distance();
    ExpectNear(jiki.target, 605 + 5 * d / 30, 100, 1e-9);

    const HeadlessDraw* draw = FindDraw("TamaMissile");
    ASSERT_NE(draw, nullptr);
    EXPECT_FLOAT_EQ(draw->x, 103 - 30);
    EXPECT_FLOAT_EQ(draw->y, 104 - 10);
    EXPECT_FLOAT_EQ(draw->cx, 30);
    EXPECT_FLOAT_EQ(draw->cy, 10);
    EXPECT_FLOAT_EQ(draw->angle, PLANIX(3, 4).GetAngle());
}

TEST_F(Missiles, LeavingThePlayfieldFreesTheSlot)
{
    missile.Set(PLANIX(641, 300), PLANIX(0, 1), 100, 0, 4);
    missile.Set(PLANIX(639, 300), PLANIX(1, 0), 100, 0, 4);
    missile.Action();
    EXPECT_FALSE(missile.active[0]);
    EXPECT_TRUE(missile.active[1]);  // on the edge: still inside
    missile.Action();
    EXPECT_FALSE(missile.active[1]);
}

}  // namespace
