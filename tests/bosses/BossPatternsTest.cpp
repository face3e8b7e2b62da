// The attack patterns of bosses 1 to 4: how much each phase fires over its
// whole cycle on both difficulties, and the shape of each group.
#include "BossWorld.h"

#include "app/Data.h"
#include "bosses/Boss1.h"
#include "bosses/Boss2.h"
#include "bosses/Boss3.h"
#include "bosses/Boss4.h"
#include "player/Jiki.h"
#include "projectiles/BlackHole.h"
#include "projectiles/Guided.h"
#include "projectiles/Laser.h"
#include "projectiles/Missile.h"
#include "projectiles/Tama.h"

#include <cmath>
#include <set>

namespace {

constexpr double Pi = 3.141592653589793;

class Patterns : public BossWorld {
protected:
    // Leaves the boss at the end of its descent: boss 1 on frame 300, the others one frame short
    // of their entry count. The first frame At can give for boss 1 is therefore 301, attack clock
    // 1. A test that wants a later phase writes `*b.hp` after this call.
    void Start(int boss, int difficulty)
    {
        ResetWorld();
        data.difficulty = difficulty;
        jiki.position.Set(400, 500);
        b = Boss(boss);
        Descend(b);
    }
    // Runs up to the frame before `frame`, then that frame alone.
    Spawns At(int32_t frame)
    {
        while (*b.frame < frame - 1) b.action();
        // Step empties the pools before the boss acts, so what they hold afterwards was fired on
        // this frame alone. Nothing rewinds the boss: a frame already passed still costs one
        // action, so callers must ask for frames in rising order.
        return Step(b);
    }
    // Angle of a bullet's flight, in degrees, from the line between `from`
    // and the ship, in (-180, 180].
    static double FromShip(int slot, PLANIX from)
    {
        // The ship is read at the time of the call, so it must not have moved since the group was
        // fired. As y grows downwards, a positive result is clockwise on screen. A raw difference
        // of 350 becomes -10, and -180 becomes 180.
        PLANIX toShip = jiki.position - from;
        double d = Degrees(tama.velocity[slot].GetAngle() - toShip.GetAngle());
        while (d > 180) d -= 360;
        while (d <= -180) d += 360;
        return d;
    }
    // Holds pointers into the global boss object, so a write to `*b.hp` reaches the real boss. It
    // is empty until Start fills it.
    BossRef b {};
};

// Everything fired over a whole cycle of each phase (the least common multiple
// of its intervals), with the ship under the boss.
TEST_F(Patterns, EachPhaseFiresItsCountsOverACycle)
{
    // `hp` is what selects the phase; `phase` is only checked against the result. The last five
    // fields are totals over `cycle` frames, not counts for one frame.
    struct Case {
        int boss, phase, difficulty;
        int32_t hp;
        int cycle;
        int tama, laser, guided, missile, blackHole;
    };
    // The totals follow from the intervals. Boss 3 in phase 0 on difficulty 1 fires a 128-bullet
    // ring every 200 frames and a 64-bullet ring every 30: over 1800 frames that is 9 * 128 + 60 *
    // 64 = 4992. Boss 1's 3591 beams are 3 a frame for 399 frames in each of three 500-frame
    // periods.
    const Case cases[] = {
        {1, 3, 1, 250000, 200, 53, 0, 0, 0, 0},
        {1, 3, 0, 250000, 200, 31, 0, 0, 0, 0},
        {1, 2, 1, 150000, 600, 278, 0, 0, 0, 0},
        {1, 2, 0, 150000, 600, 154, 0, 0, 0, 0},
        {1, 1, 1, 80000, 240, 406, 0, 0, 0, 0},
        {1, 1, 0, 80000, 240, 282, 0, 0, 0, 0},
        {1, 0, 1, 20000, 1500, 1480, 3591, 0, 0, 0},
        {1, 0, 0, 20000, 1500, 770, 3591, 0, 0, 0},
        {2, 3, 1, 270000, 100, 104, 0, 0, 0, 0},
        {2, 3, 0, 270000, 400, 268, 0, 0, 0, 0},
        {2, 2, 1, 150000, 800, 1484, 0, 0, 0, 0},
        {2, 2, 0, 150000, 1200, 1484, 0, 0, 0, 0},
        {2, 1, 1, 90000, 840, 1320, 0, 0, 28, 0},
        {2, 1, 0, 90000, 1200, 1100, 0, 0, 24, 0},
        {2, 0, 1, 30000, 240, 96, 0, 4, 0, 0},
        {2, 0, 0, 30000, 400, 80, 0, 4, 0, 0},
        {3, 3, 1, 280000, 300, 96, 0, 6, 0, 0},
        {3, 3, 0, 280000, 2400, 512, 0, 30, 0, 0},
        {3, 2, 1, 160000, 3600, 3360, 0, 0, 0, 9},
        {3, 2, 0, 160000, 4200, 2464, 0, 0, 0, 6},
        {3, 1, 1, 100000, 1200, 384, 0, 24, 0, 3},
        {3, 1, 0, 100000, 2400, 512, 0, 30, 0, 4},
        {3, 0, 1, 30000, 1800, 4992, 0, 0, 0, 0},
        {3, 0, 0, 30000, 1800, 3210, 0, 0, 0, 0},
        {4, 3, 1, 300000, 50, 90, 0, 0, 0, 0},
        {4, 3, 0, 300000, 70, 86, 0, 0, 0, 0},
        {4, 2, 1, 180000, 1650, 625, 0, 33, 0, 0},
        {4, 2, 0, 180000, 450, 75, 0, 6, 0, 0},
        {4, 1, 1, 100000, 300, 480, 0, 0, 0, 1},
        {4, 1, 0, 100000, 1200, 1280, 0, 0, 0, 3},
        {4, 0, 1, 50000, 6, 28, 0, 0, 0, 0},
        {4, 0, 0, 50000, 6, 13, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "boss " << c.boss << " phase " << c.phase << " difficulty "
                                        << c.difficulty);
        Start(c.boss, c.difficulty);
        *b.hp = c.hp;
        Spawns total;
        // The count may begin anywhere in the cycle, because a whole number of periods holds the
        // same total from any starting frame. That is why boss 1 starting at clock 1 and the
        // others at 0 makes no difference.
        for (int f = 0; f < c.cycle; f++) {
            // Keep the ship under the body (and so away from boss 4's options).
            jiki.position.Set(b.position->x, 500);
            // The pools are emptied on each step, so the sum counts spawns and does not depend on
            // how long a shot lives.
            total += Step(b);
            // Stops at once if the health chosen for the row lands in another phase, since the
            // totals would then describe the wrong attack.
            ASSERT_EQ(*b.phase, c.phase);
        }
        EXPECT_EQ(total.tama, c.tama);
        EXPECT_EQ(total.laser, c.laser);
        EXPECT_EQ(total.guided, c.guided);
        EXPECT_EQ(total.missile, c.missile);
        EXPECT_EQ(total.blackHole, c.blackHole);
    }
}

TEST_F(Patterns, Boss1StreamMountsTakeTurnsInTheirWindows)
{
    // Attack clock C = frame - 300; -1 where no mount fires.
    struct Case {
        int difficulty;
        // Values sit near the window edges. On difficulty 1 the mount changes between 48 and 52,
        // and 200 is back at mount 3, so the four mounts share a 200-frame round.
        int32_t c;
        int mount;
        int texture;
    };
    const Case cases[] = {
        {1, 48, 3, 0}, {1, 52, 5, 1}, {1, 100, 4, 2}, {1, 196, 6, 3}, {1, 200, 3, 0},
        {0, 28, 3, 0}, {0, 32, -1, 0}, {0, 80, -1, 0}, {0, 128, 4, 2}, {0, 176, 6, 3}, {0, 180, -1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << k.difficulty << " C " << k.c);
        Start(1, k.difficulty);
        At(300 + k.c);
        std::vector<int> streams;
        // Other groups can fire on the same frame, so the stream is picked out by its texture,
        // which for kind 0 is the colour itself, 0 to 3.
        for (int i : ActiveBullets())
            if (tama.texture[i] < 4) streams.push_back(i);  // kind 0 only; the large bullet is kind 2
        if (k.mount < 0) {
            EXPECT_TRUE(streams.empty());
            continue;
        }
        ASSERT_EQ(streams.size(), 1u);
        const int i = streams[0];
        // Exact equality works because Step runs only the boss: the new bullet has not flown yet
        // and still stands on its mount.
        EXPECT_EQ(tama.position[i].x, boss1.mounts[k.mount].x);
        EXPECT_EQ(tama.position[i].y, boss1.mounts[k.mount].y);
        EXPECT_EQ(tama.texture[i], k.texture);
        EXPECT_NEAR(tama.velocity[i].Distance(), 4, 1e-9);
        EXPECT_NEAR(FromShip(i, boss1.mounts[k.mount]), 0, 1e-9);
    }
}

TEST_F(Patterns, Boss1FansLeaveAtFixedAnglesFromTheShip)
{
    // The health written next, 80000, lies between the thresholds 49999 and 109999, which puts
    // boss 1 in phase 1.
    Start(1, 1);
    *b.hp = 80000;
    At(300 + 240);  // C mod 120 = 0: the first window's fans from mounts 3 and 5
    const std::vector<int> bullets = ActiveBullets();
    ASSERT_EQ(bullets.size(), 10u);
    // Firing order within one fan: the shot at the ship, then two steps of 18 degrees to one side,
    // then two to the other.
    const double angles[5] = {0, 18, 36, -18, -36};
    for (int n = 0; n < 10; n++) {
        // Slots come back in firing order, so the first five bullets are mount 3's fan and the
        // next five mount 5's.
        const int mount = n < 5 ? 3 : 5;
        const int i = bullets[n];
        EXPECT_EQ(tama.position[i].x, boss1.mounts[mount].x);
        EXPECT_NEAR(FromShip(i, boss1.mounts[mount]), angles[n % 5], 1e-9) << n;
        EXPECT_NEAR(tama.velocity[i].Distance(), 5, 1e-9);
        EXPECT_EQ(tama.texture[i], 4);  // kind 1, colour 0
    }
}

TEST_F(Patterns, Boss1BeamsRunOnTheirOwnClockFromPhase0)
{
    // The boss must be seen in phase 1 before its health drops under 50000, because only that
    // crossing starts the beam clock. Frame 400 is still phase 1, so frame 401 is the first of
    // phase 0.
    Start(1, 1);
    *b.hp = 60000;
    At(400);
    ASSERT_EQ(*b.phase, 1);
    *b.hp = 40000;
    // Off for 101 frames of every 500, counted from the crossing, on for 399.
    struct Case {
        int32_t frame;
        bool on;
    };
    // Both sides of each switch, in rising order as At requires. From the crossing at 401, frames
    // 401 to 501 are the 101 without beams, 502 to 900 the 399 with them, and 901 opens the next
    // period.
    const Case cases[] = {{401, false}, {501, false}, {502, true}, {900, true}, {901, false},
                          {1001, false}, {1002, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const Spawns s = At(c.frame);
        EXPECT_EQ(boss1.phase0Start, 401);
        ASSERT_EQ(s.laser, c.on ? 3 : 0);
        if (!c.on) continue;
        // The beams take the slots in this mount order, so slot 0 belongs to mount 1 and slot 2 to
        // mount 0.
        const int order[3] = {1, 2, 0};
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(laser.position[k].x, boss1.mounts[order[k]].x);
            EXPECT_EQ(laser.position[k].y, boss1.mounts[order[k]].y);
            EXPECT_EQ(laser.velocity[k].x, 0);
            EXPECT_EQ(laser.velocity[k].y, 30);
        }
    }
    // Entered without passing phase 1, the clock is not restarted.
    Start(1, 1);
    *b.hp = 40000;
    // Health goes straight from the opening phase to phase 0 here, so the start stays 0. This also
    // shows that the 401 of the first half did not survive the new Start.
    At(400);
    EXPECT_EQ(boss1.phase0Start, 0);
}

TEST_F(Patterns, Boss2FansAndRandomPairs)
{
    // C = 0: the curtain, then seven-way fans from mounts 2 and 3.
    Start(2, 1);
    // Attack clock 0 for boss 2, whose descent lasts 500 frames. The 18 bullets are 4 of the
    // curtain followed by two fans of 7.
    At(500);
    std::vector<int> bullets = ActiveBullets();
    ASSERT_EQ(bullets.size(), 18u);
    const int curtain[4] = {0, 1, 4, 5};
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(tama.position[bullets[n]].x, boss2.mounts[curtain[n]].x);
        EXPECT_EQ(tama.velocity[bullets[n]].x, 0);
        EXPECT_EQ(tama.velocity[bullets[n]].y, 3);
        EXPECT_EQ(tama.texture[bullets[n]], n < 2 ? 0 : 1);
    }
    const double seven[7] = {0, 9, 18, 27, -9, -18, -27};
    for (int n = 0; n < 14; n++) {
        const int mount = n < 7 ? 2 : 3;
        EXPECT_NEAR(FromShip(bullets[4 + n], boss2.mounts[mount]), seven[n % 7], 1e-9) << n;
        EXPECT_NEAR(tama.velocity[bullets[4 + n]].Distance(), 2, 1e-9);
        EXPECT_EQ(tama.texture[bullets[4 + n]], 2);
    }

    // Phase 2, C = 160: wide fans from mounts 2 and 3; the curtain is out of its window.
    Start(2, 1);
    *b.hp = 150000;
    At(660);
    bullets = ActiveBullets();
    ASSERT_EQ(bullets.size(), 110u);
    for (int n = 0; n < 55; n++) {
        const double a = FromShip(bullets[n], boss2.mounts[2]);
        // Each mount's 55 bullets are five groups of 11. Bullets are 0.9 degrees apart and each
        // new group skips a further 18: n = 10 is at -51.3, n = 11 at -32.4, and the last, n = 54,
        // at -61.2 + 49.5 + 72 = 60.3.
        EXPECT_NEAR(a, -61.2 + 0.9 * (n + 1) + 18 * (n / 11), 1e-9) << n;
    }
    EXPECT_NEAR(FromShip(bullets[0], boss2.mounts[2]), -60.3, 1e-9);
    EXPECT_NEAR(FromShip(bullets[54], boss2.mounts[2]), 60.3, 1e-9);

    // Phase 0: random pairs fall within 75 degrees of straight down.
    Start(2, 0);
    *b.hp = 30000;
    // On this difficulty one pair leaves every 10 frames, inner and outer mounts in turn, so the
    // loop meets all 80 bullets of the 400-frame cycle.
    for (int32_t c = 0; c < 400; c += 10) {
        At(500 + c);
        for (int i : ActiveBullets()) {
            // With x passed first, atan2 measures from straight down instead of from the x axis.
            // The draw has 500 steps of 0.3 degrees starting at -75, so the highest angle is -75 +
            // 499 * 0.3 = 74.7.
            const double fromDown = Degrees(std::atan2(tama.velocity[i].x, tama.velocity[i].y));
            EXPECT_GE(fromDown, -75 - 1e-9);
            EXPECT_LE(fromDown, 74.7 + 1e-9);
            EXPECT_NEAR(tama.velocity[i].Distance(), 1.5, 1e-9);
            const bool inner = tama.position[i].y == boss2.mounts[2].y;
            EXPECT_EQ(tama.texture[i], inner ? 4 + 2 : 4 + 3);
        }
    }
}

TEST_F(Patterns, Boss2MissilesAndHomingPairs)
{
    Start(2, 1);
    *b.hp = 90000;
    At(500);  // C = 0: a missile salvo
    const int salvo[4] = {0, 1, 4, 5};
    for (int k = 0; k < 4; k++) {
        ASSERT_TRUE(missile.active[k]);
        EXPECT_EQ(missile.position[k].x, boss2.mounts[salvo[k]].x);
        EXPECT_EQ(missile.position[k].y, boss2.mounts[salvo[k]].y);
        EXPECT_EQ(missile.velocity[k].y, 3);
        EXPECT_EQ(missile.hp[k], 200);
        EXPECT_EQ(missile.burst[k], 7);
    }
    *b.hp = 30000;
    // The homing pairs repeat every 240 frames with the second pair half-way: 240 is the first
    // pair, from mounts 0 and 1, and 360 the second, from mounts 4 and 5.
    for (int32_t c : {240, 360}) {
        const Spawns s = At(500 + c);
        ASSERT_EQ(s.guided, 2);
        const int first = c == 240 ? 0 : 4;
        for (int k = 0; k < 2; k++) {
            EXPECT_EQ(guided.position[k][0].x, boss2.mounts[first + k].x);
            EXPECT_EQ(guided.speed[k], 2);
            EXPECT_EQ(guided.homingFrames[k], 150);
            EXPECT_EQ(guided.texture[k], c == 240 ? 0 : 1);
        }
    }
}

TEST_F(Patterns, Boss3RingsChainsAndBlackHoles)
{
    // C = 0: the centre ring, straight down first, one colour; and the first
    // chain from mount 2.
    Start(3, 1);
    At(500);
    std::vector<int> bullets = ActiveBullets();
    ASSERT_EQ(bullets.size(), 32u);
    EXPECT_NEAR(tama.velocity[bullets[0]].x, 0, 1e-12);
    EXPECT_NEAR(tama.velocity[bullets[0]].y, 2, 1e-12);
    // 32 bullets share the circle, so the step is 360 / 32 = 11.25 degrees. Straight down is 90
    // degrees, and a larger angle turns clockwise on screen.
    EXPECT_NEAR(Degrees(tama.velocity[bullets[1]].GetAngle()), 90 + 11.25, 1e-9);
    for (int i : bullets) EXPECT_EQ(tama.texture[i], 0);

    // The chains walk the rotation, each with its mount's colour.
    const int mounts[6] = {2, 7, 4, 5, 6, 3};
    const int colors[6] = {1, 3, 2, 2, 3, 1};
    for (int k = 0; k < 6; k++) {
        // One chain every 50 frames makes a round of six mounts last 300 frames, so clock 300
        // begins again at mount 2 and clock 550 ends at mount 3.
        const Spawns s = At(500 + 300 + 50 * k);
        ASSERT_EQ(s.guided, 1) << k;
        EXPECT_EQ(guided.position[0][0].x, boss3.mounts[mounts[k]].x);
        EXPECT_EQ(guided.position[0][0].y, boss3.mounts[mounts[k]].y);
        EXPECT_EQ(guided.speed[0], 3);
        EXPECT_EQ(guided.homingFrames[0], 150);
        EXPECT_EQ(guided.texture[0], colors[k]);
    }

    // Phase 2: a black hole at mount 1 and random-colour rings, one colour each.
    *b.hp = 160000;
    std::set<int> ringColors;
    for (int32_t c = 1200; c < 1200 + 180; c += 30) {
        const Spawns s = At(500 + c);
        if (c == 1200) {
            EXPECT_EQ(s.blackHole, 1);
            EXPECT_EQ(blackHole.position[0].x, boss3.mounts[1].x);
            EXPECT_EQ(blackHole.position[0].y, boss3.mounts[1].y);
            EXPECT_EQ(blackHole.velocity[0].y, 1);
        }
        std::set<int> one;
        for (int i : ActiveBullets()) {
            // The centre ring draws a colour of its own and may fire on the same frame, so bullets
            // at mount 0's x are left out before checking that the mount ring has one colour.
            if (tama.position[i].x != boss3.mounts[0].x) one.insert(tama.texture[i]);
        }
        ASSERT_EQ(one.size(), 1u) << c;
        ringColors.insert(*one.begin());
    }
    EXPECT_GT(ringColors.size(), 1u) << "consecutive rings usually differ";

    // Phase 0: the great ring starts at a random angle, the mount ring straight down.
    *b.hp = 30000;
    std::set<double> starts;
    for (int32_t c = 1800; c < 1800 + 800; c += 200) {
        At(500 + c);
        bullets = ActiveBullets();
        // The great ring comes every 200 frames and the mount ring every 30, so they meet only
        // every 600: clocks 1800 and 2400 give 192 bullets, 2000 and 2200 give 128. The great ring
        // is fired first, so the mount ring starts at index 128.
        ASSERT_EQ(bullets.size(), c % 600 == 0 ? 128u + 64u : 128u) << c;
        starts.insert(tama.velocity[bullets[0]].GetAngle());
        EXPECT_NEAR(tama.velocity[bullets[0]].Distance(), 1, 1e-9);
        if (c % 600 == 0) {
            EXPECT_NEAR(tama.velocity[bullets[128]].x, 0, 1e-12);
            EXPECT_NEAR(tama.velocity[bullets[128]].y, 1.5, 1e-12);
        }
    }
    // The start angles are random, so the test asks only that the four rings do not all begin at
    // the same one.
    EXPECT_GT(starts.size(), 1u);
}

// The events that come part-way through their cycle: on their frame the
// group's last spawn leaves its last mount, with the weapon's own values.
TEST_F(Patterns, MidCycleEventsLeaveTheirMountsOnTheirFrame)
{
    struct Case {
        const char* what;
        int boss, difficulty;
        int32_t hp, c;
        char pool;  // t bullet, g homing chain, b black hole
        int mount;
        double speed;      // homing chains
        int homingFrames;  // homing chains
    };
    const Case cases[] = {
        {"boss 1 second fan window", 1, 0, 80000, 50, 't', 6, 0, 0},
        {"boss 2 outer seven-way fans", 2, 1, 270000, 25, 't', 7, 0, 0},
        {"boss 2 outer seven-way fans", 2, 0, 270000, 40, 't', 7, 0, 0},
        {"boss 2 outer wide fans, phase 2", 2, 1, 150000, 80, 't', 7, 0, 0},
        {"boss 2 outer wide fans, phase 2", 2, 0, 150000, 120, 't', 7, 0, 0},
        {"boss 2 outer wide fans, phase 1", 2, 1, 90000, 70, 't', 7, 0, 0},
        {"boss 2 outer wide fans, phase 1", 2, 0, 90000, 120, 't', 7, 0, 0},
        {"boss 2 outer random pair", 2, 1, 30000, 5, 't', 7, 0, 0},
        {"boss 2 outer random pair", 2, 0, 30000, 10, 't', 7, 0, 0},
        {"boss 2 outer homing pair", 2, 1, 30000, 120, 'g', 5, 2, 150},
        {"boss 2 outer homing pair", 2, 0, 30000, 200, 'g', 5, 2, 150},
        {"boss 3 second chain", 3, 0, 280000, 80, 'g', 7, 3, 150},
        {"boss 3 second mount ring, phase 2", 3, 0, 160000, 50, 't', 7, 0, 0},
        {"boss 3 second mount ring, phase 0", 3, 1, 30000, 30, 't', 7, 0, 0},
        {"boss 4 chain, C div 50 = 1", 4, 1, 180000, 50, 'g', 2, 2, 200},
        {"boss 4 chain, C div 50 = 3", 4, 0, 180000, 150, 'g', 4, 2, 200},
        {"boss 4 black hole", 4, 1, 100000, 300, 'b', 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.what << ", difficulty " << k.difficulty);
        Start(k.boss, k.difficulty);
        *b.hp = k.hp;
        At(b.entryFrames + k.c);
        // Read after the frame has run, because the mounts move with the boss and the shots leave
        // from where they are now.
        const PLANIX m = b.mounts[k.mount];
        // A position off the screen, so a frame that fires nothing into the chosen pool fails the
        // comparison below.
        PLANIX last(-1, -1);
        switch (k.pool) {
        case 't':
            // Slots are visited in firing order and each overwrites the one before, which leaves
            // the group's final bullet.
            for (int i : ActiveBullets()) last = tama.position[i];
            break;
        case 'g':
            for (int i = 0; i < GUIDED::Count; i++) {
                if (!guided.active[i]) continue;
                last = guided.position[i][0];
                EXPECT_EQ(guided.speed[i], k.speed);
                EXPECT_EQ(guided.homingFrames[i], k.homingFrames);
            }
            break;
        default:
            for (int i = 0; i < BLACKHOLE::Count; i++) {
                if (!blackHole.active[i]) continue;
                last = blackHole.position[i];
                EXPECT_EQ(blackHole.velocity[i].x, 0);
                EXPECT_EQ(blackHole.velocity[i].y, 1);
            }
            break;
        }
        // At advances at least one frame even when its target has passed, so this confirms that
        // the boss really stands on the wanted clock value.
        EXPECT_EQ(*b.frame - b.entryFrames, k.c);
        EXPECT_EQ(last.x, m.x);
        EXPECT_EQ(last.y, m.y);
    }
}

}  // namespace
