// Bullet groups replayed from their recipes: the same seed through a group's
// recipe gives every bullet's mount, velocity, kind and colour, in order. For
// the random groups this pins the order of the rand() draws.
#include "BossWorld.h"

#include "app/Data.h"
#include "app/Random.h"
#include "bosses/Boss4.h"
#include "player/Jiki.h"
#include "projectiles/Tama.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;

struct Bullet {
    int mount;  // -1: the boss's centre
    PLANIX velocity;
    int kind;
    int color;
};
using Bullets = std::vector<Bullet>;

int R500() { return Rand() % 500; }
int Color() { return Rand() % 4; }
PLANIX Polar(double angle, double speed) { return PLANIX(std::cos(angle), std::sin(angle)) * speed; }

PLANIX TowardShip(PLANIX from, double speed)
{
    PLANIX d = jiki.position - from;
    return d / d.Distance() * speed;
}

void Ring(Bullets& out, int mount, PLANIX start, int count, double step, int color)
{
    for (int n = 0; n < count; n++) {
        out.push_back({mount, start, 0, color});
        start.Rotate(step);
    }
}

// Speed first, then the full-circle angle.
void Burst(Bullets& out, int mount, int count, double base, double spread, int kind, int color)
{
    for (int n = 0; n < count; n++) {
        const double speed = base + spread * R500() / 500;
        out.push_back({mount, Polar(2 * Pi * R500() / 500, speed), kind, color});
    }
}

// Direction first, then colour.
void Scatter(Bullets& out, int mount, double speed, int kind)
{
    const double angle = 2 * Pi * R500() / 500;
    out.push_back({mount, Polar(angle, speed), kind, Color()});
}

Bullets Boss1WingRings(bool vexo, const PLANIX*)
{
    Bullets out;
    Burst(out, 1, vexo ? 16 : 8, 2, 2, 1, 1);
    Burst(out, 2, vexo ? 16 : 8, 2, 2, 1, 1);
    return out;
}

Bullets Boss1Spray(bool, const PLANIX*)
{
    Bullets out;
    out.push_back({4, Polar(Pi * R500() / 500, 3), 1, 0});
    out.push_back({5, Polar(Pi * R500() / 500, 3), 1, 2});
    return out;
}

Bullets Boss1LargePair(bool, const PLANIX* m)
{
    return {{1, TowardShip(m[1], 7.5), 2, 0}, {2, TowardShip(m[2], 7.5), 2, 0}};
}

Bullets Boss2RandomPair(bool, const PLANIX*)
{
    Bullets out;
    for (int mount : {2, 3}) {
        const double theta = Pi * R500() / 600 - 5 * Pi / 12;
        out.push_back({mount, PLANIX(1.5 * std::sin(theta), 1.5 * std::cos(theta)), 1, 2});
    }
    return out;
}

Bullets Boss3Phase2Rings(bool, const PLANIX*)
{
    Bullets out;
    Ring(out, 0, PLANIX(0, 2), 32, Pi / 16, Color());
    Ring(out, 2, PLANIX(0, 2), 16, Pi / 8, Color());
    return out;
}

// The great ring: colour, then its start angle; then a mount ring's colour.
Bullets Boss3GreatRing(bool vexo, const PLANIX*)
{
    Bullets out;
    const int color = Color();
    PLANIX start(0, 1);
    start.Rotate(2 * Pi * R500() / 500);
    if (vexo) {
        Ring(out, 0, start, 128, Pi / 64, color);
        Ring(out, 2, PLANIX(0, 1.5), 64, Pi / 32, Color());
    } else {
        Ring(out, 0, start, 90, 2 * Pi / 90, color);
        Ring(out, 2, PLANIX(0, 1.5), 40, Pi / 20, Color());
    }
    return out;
}

// C = 0 on both difficulties.
Bullets Boss4Ring(bool vexo, const PLANIX*)
{
    Bullets out;
    const int n = vexo ? 50 : 30;
    Ring(out, 0, PLANIX(1, 0), n, 2 * Pi / n, Color());
    return out;
}

// C = 30, the ship under mount 0: on Normal three ways 18 degrees apart.
Bullets Boss4NormalBodyFan(bool, const PLANIX* m)
{
    Bullets out;
    PLANIX v = TowardShip(m[0], 2.5);
    v.Rotate(-Pi / 10);
    for (int n = 0; n < 3; n++) {
        out.push_back({0, v, 0, 3});
        v.Rotate(Pi / 10);
    }
    return out;
}

// C = 30: the crosses of mounts 1 and 3 at 108 degrees and on, turning
// clockwise; those of mounts 2 and 4 a further 216 degrees on, turning back.
Bullets Boss4Crosses(bool, const PLANIX*)
{
    Bullets out;
    PLANIX v(6.5, 0);
    v.Rotate(2 * Pi * 30 / 100);
    for (int n = 0; n < 4; n++) {
        out.push_back({1, v, 2, 1});
        out.push_back({3, v, 2, 1});
        v.Rotate(Pi / 2);
    }
    v.Rotate(2 * Pi * 30 / 50);
    for (int n = 0; n < 4; n++) {
        out.push_back({2, v, 2, 1});
        out.push_back({4, v, 2, 1});
        v.Rotate(-Pi / 2);
    }
    return out;
}

// C = 0: on VEXO mounts 0, 3, 4, then 1, 1, 2, 2, 2; on Normal mounts 0 to 4.
Bullets Boss4Phase0(bool vexo, const PLANIX*)
{
    Bullets out;
    if (vexo) {
        for (int mount : {0, 3, 4}) Scatter(out, mount, 1, 0);
        for (int mount : {1, 1, 2, 2, 2}) Scatter(out, mount, 1.5, 1);
    } else {
        Scatter(out, 0, 1, 0);
        Scatter(out, 1, 1.5, 1);
        Scatter(out, 2, 1.5, 1);
        Scatter(out, 3, 1, 0);
        Scatter(out, 4, 1, 0);
    }
    return out;
}

// Bosses 1 and 2.
Bullets DeathBurst(bool vexo, const PLANIX*)
{
    Bullets out;
    Burst(out, -1, vexo ? 256 : 128, 1.5, 3, 1, 3);
    return out;
}

// Three draws a bullet: speed, angle over 1000 steps, colour.
Bullets Boss4DeathBurst(bool vexo, const PLANIX*)
{
    Bullets out;
    for (int n = 0; n < (vexo ? 1024 : 512); n++) {
        const double speed = 1 + 3.0 * (Rand() % 500) / 500;
        const double angle = 2 * Pi * (Rand() % 1000) / 1000;
        out.push_back({-1, Polar(angle, speed), 1, Color()});
    }
    return out;
}

using Recipes = BossWorld;

TEST_F(Recipes, EachGroupReplaysFromItsRecipe)
{
    struct Case {
        const char* what;
        int boss;
        int difficulty;
        int32_t hp;  // below 0: the boss dies on the frame, during its descent
        int32_t c;
        Bullets (*recipe)(bool vexo, const PLANIX* mounts);
    };
    const Case cases[] = {
        {"boss 1 wing-tip rings", 1, 1, 150000, 150, Boss1WingRings},
        {"boss 1 wing-tip rings", 1, 0, 150000, 150, Boss1WingRings},
        {"boss 1 spray", 1, 1, 20000, 34, Boss1Spray},
        {"boss 1 spray", 1, 0, 20000, 32, Boss1Spray},
        {"boss 1 large pair", 1, 0, 80000, 110, Boss1LargePair},
        {"boss 2 random pair", 2, 1, 30000, 0, Boss2RandomPair},
        {"boss 3 random-colour rings", 3, 1, 160000, 0, Boss3Phase2Rings},
        {"boss 3 great ring", 3, 1, 30000, 0, Boss3GreatRing},
        {"boss 3 great ring", 3, 0, 30000, 0, Boss3GreatRing},
        {"boss 4 ring", 4, 1, 300000, 0, Boss4Ring},
        {"boss 4 ring", 4, 0, 300000, 0, Boss4Ring},
        {"boss 4 body fan", 4, 0, 180000, 30, Boss4NormalBodyFan},
        {"boss 4 crosses", 4, 1, 100000, 30, Boss4Crosses},
        {"boss 4 phase 0", 4, 1, 50000, 0, Boss4Phase0},
        {"boss 4 phase 0", 4, 0, 50000, 0, Boss4Phase0},
        {"boss 1 death burst", 1, 1, -1, 0, DeathBurst},
        {"boss 2 death burst", 2, 0, -1, 0, DeathBurst},
        {"boss 4 death burst", 4, 1, -1, 0, Boss4DeathBurst},
        {"boss 4 death burst", 4, 0, -1, 0, Boss4DeathBurst},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.what << ", difficulty " << k.difficulty);
        ResetWorld();
        data.difficulty = k.difficulty;
        const BossRef b = Boss(k.boss);
        b.set();
        // Only the group fires: boss 4's options hold their own fire.
        if (k.boss == 4) for (bool& alive : boss4.optionActive) alive = false;
        if (k.hp < 0) {
            while (*b.frame < 10) b.action();
            for (int t = 1; t < 4; t++) b.itemFlags[t] = true;  // no item draws before the burst
        } else {
            *b.hp = k.hp;
            while (*b.frame < b.entryFrames + k.c - 1) b.action();
        }
        *b.hp = k.hp;
        // The ship where the boss will be after its move, below it.
        jiki.position.Set(b.position->x + b.velocity->x, 500);
        SeedRand(2024);
        ClearPools();
        b.action();
        if (k.hp >= 0) {
            ASSERT_EQ(*b.frame - b.entryFrames, k.c);
        }
        SeedRand(2024);
        const Bullets want = k.recipe(k.difficulty == 1, b.mounts);
        const std::vector<int> got = ActiveBullets();
        ASSERT_EQ(got.size(), want.size());
        for (size_t n = 0; n < got.size(); n++) {
            SCOPED_TRACE(n);
            const int i = got[n];
            const PLANIX from = want[n].mount < 0 ? *b.position : b.mounts[want[n].mount];
            ASSERT_EQ(tama.position[i].x, from.x);
            ASSERT_EQ(tama.position[i].y, from.y);
            ASSERT_NEAR(tama.velocity[i].x, want[n].velocity.x, 1e-9);
            ASSERT_NEAR(tama.velocity[i].y, want[n].velocity.y, 1e-9);
            ASSERT_EQ(tama.texture[i], TAMA::families[want[n].kind].base + want[n].color);
        }
    }
}

}  // namespace
