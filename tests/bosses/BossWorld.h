// A fresh world for driving the bosses directly: each boss seen through the
// fields every boss shares, the projectile pools counted, player shots placed
// by hand.
#pragma once

#include "TestWorld.h"

#include "Planix.h"

#include <cstdint>
#include <vector>

struct BossRef {
    int number;  // 1 to 4
    void (*set)();
    void (*action)();
    bool* active;
    PLANIX* position;
    PLANIX* velocity;
    int32_t* frame;
    int32_t* hp;
    int32_t* phase;
    bool* itemFlags;
    PLANIX* mounts;
    int32_t entryFrames;
    int32_t maxHp;
    int32_t thresholds[3];
    int32_t scorePerDamage;
    int64_t killScore;
    const char* sprite;
};

// Spawns counted in the enemy projectile pools.
struct Spawns {
    int tama = 0;
    int laser = 0;
    int guided = 0;
    int missile = 0;
    int blackHole = 0;
    void operator+=(const Spawns& s)
    {
        tama += s.tama;
        laser += s.laser;
        guided += s.guided;
        missile += s.missile;
        blackHole += s.blackHole;
    }
};

class BossWorld : public TestWorld {
protected:
    void SetUp() override;

    static BossRef Boss(int number);
    static Spawns CountPools();
    static void ClearPools();
    // One boss frame with the pools and the draw list emptied first: what
    // that frame spawned.
    static Spawns Step(const BossRef& b);
    // Starts the fight and runs the descent up to the frame before the first
    // attack can come.
    static void Descend(const BossRef& b);
    // A player shot of this damage with its tip at `at`.
    static void Shot(PLANIX at, int32_t damage);
    // Active bullets of the pool, in slot order.
    static std::vector<int> ActiveBullets();
    static double Degrees(double radians);
};
