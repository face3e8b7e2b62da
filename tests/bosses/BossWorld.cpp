/*
 * Drives one boss at a time for the tests and reports what it fires. Boss hands out a BossRef, a
 * common view of pointers and callbacks onto one of the four global bosses, so a test can steer
 * any of them through the same fields. Descend sets the boss and runs it through its entry; Step
 * then empties the shared projectile pools, runs one action and counts what appeared. Those pools
 * and the ship are globals too, so each test needs a reset world first.
 */
#include "BossWorld.h"

#include "app/Data.h"
#include "bosses/Boss1.h"
#include "bosses/Boss2.h"
#include "bosses/Boss3.h"
#include "bosses/Boss4.h"
#include "player/Jiki.h"
#include "player/JikiTama.h"
#include "projectiles/BlackHole.h"
#include "projectiles/Guided.h"
#include "projectiles/Laser.h"
#include "projectiles/Missile.h"
#include "projectiles/Tama.h"

#include <iterator>

void BossWorld::SetUp()
{
    TestWorld::SetUp();
    data.difficulty = 1;
    jiki.position.Set(400, 500);
}

// The bosses are separate types that share member names, so a template binds them all. The
// pointers refer to the live object; nothing is copied.
template <class B>
static void FillShared(BossRef& r, B& b)
{
    r.active = &b.active;
    r.position = &b.position;
    r.velocity = &b.velocity;
    r.frame = &b.frame;
    r.hp = &b.hp;
    r.phase = &b.phase;
    r.itemFlags = b.itemFlags;
    r.mounts = b.mounts;
}

BossRef BossWorld::Boss(int number)
{
    BossRef r {};
    r.number = number;
    switch (number) {
    case 1:
        FillShared(r, boss1);
        r.set = [] { boss1.Set(); };
        r.action = [] { boss1.Action(); };
        r.entryFrames = 300;
        r.maxHp = 250000;
        // Each threshold is the highest health of its phase: 49999 is phase 0, 50000 is phase 1.
        r.thresholds[0] = 49999, r.thresholds[1] = 109999, r.thresholds[2] = 179999;
        r.scorePerDamage = 10;
        r.killScore = 2500000;
        r.sprite = "Boss1";
        break;
    case 2:
        FillShared(r, boss2);
        r.set = [] { boss2.Set(); };
        r.action = [] { boss2.Action(); };
        r.entryFrames = 500;
        r.maxHp = 270000;
        r.thresholds[0] = 59999, r.thresholds[1] = 119999, r.thresholds[2] = 179999;
        r.scorePerDamage = 10;
        r.killScore = 3500000;
        r.sprite = "Boss2";
        break;
    case 3:
        FillShared(r, boss3);
        r.set = [] { boss3.Set(); };
        r.action = [] { boss3.Action(); };
        r.entryFrames = 500;
        r.maxHp = 280000;
        r.thresholds[0] = 59999, r.thresholds[1] = 129999, r.thresholds[2] = 199999;
        r.scorePerDamage = 15;
        r.killScore = 5000000;
        r.sprite = "Boss3";
        break;
    // Any number other than 1 to 3 gives boss 4.
    default:
        FillShared(r, boss4);
        r.set = [] { boss4.Set(); };
        r.action = [] { boss4.Action(); };
        r.entryFrames = 400;
        r.maxHp = 300000;
        r.thresholds[0] = 79999, r.thresholds[1] = 149999, r.thresholds[2] = 219999;
        r.scorePerDamage = 20;
        r.killScore = 10000000;
        r.sprite = "Boss4";
        break;
    }
    return r;
}

template <class POOL>
static int Active(const POOL& pool)
{
    int n = 0;
    for (size_t i = 0; i < std::size(pool.active); i++) n += pool.active[i] ? 1 : 0;
    return n;
}

Spawns BossWorld::CountPools()
{
    Spawns s;
    s.tama = Active(tama);
    s.laser = Active(laser);
    s.guided = Active(guided);
    s.missile = Active(missile);
    s.blackHole = Active(blackHole);
    return s;
}

void BossWorld::ClearPools() { AllTamaInitialize(); }

Spawns BossWorld::Step(const BossRef& b)
{
    // Must come before the action, or shots from earlier frames would be counted as new.
    ClearPools();
    PlatBeginFrame();
    b.action();
    return CountPools();
}

void BossWorld::Descend(const BossRef& b)
{
    b.set();
    // Boss 1 stops on its entry frame and the others one before, so the next action is frame 301
    // for boss 1 but 500 for boss 2.
    const int32_t quiet = b.number == 1 ? b.entryFrames : b.entryFrames - 1;
    while (*b.frame < quiet) b.action();
}

void BossWorld::Shot(PLANIX at, int32_t damage)
{
    // Takes the first free slot; when all are in use, no shot is added.
    for (int i = 0; i < JIKITAMA::Count; i++) {
        if (jikiTama.active[i]) continue;
        jikiTama.active[i] = true;
        jikiTama.position[i] = at;
        jikiTama.velocity[i].Set(0, -30);
        jikiTama.kind[i] = 0;
        jikiTama.power[i] = damage;
        return;
    }
}

std::vector<int> BossWorld::ActiveBullets()
{
    // Slots are in ascending order, which is firing order when the pool was empty beforehand.
    std::vector<int> slots;
    for (int i = 0; i < TAMA::Count; i++)
        if (tama.active[i]) slots.push_back(i);
    return slots;
}

double BossWorld::Degrees(double radians) { return radians * 180 / 3.141592653589793; }
