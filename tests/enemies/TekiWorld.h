// A fresh world with the enemy pools driven directly: one Action per step,
// bullets and missiles left where they were spawned (their pools are not
// run), the draw list and sound requests of the last step read back.
#pragma once

#include "TestWorld.h"
#include "app/Data.h"
#include "app/DirectMusic.h"
#include "enemies/Teki1.h"
#include "enemies/Teki2.h"
#include "enemies/Teki3.h"
#include "enemies/Teki4.h"
#include "enemies/Teki5.h"
#include "enemies/Teki6.h"
#include "enemies/Teki7.h"
#include "player/Jiki.h"
#include "player/JikiTama.h"
#include "projectiles/Missile.h"
#include "projectiles/Tama.h"

#include <cmath>
#include <string>
#include <vector>

constexpr double kPi = 3.141592653589793;

struct Bullet {
    PLANIX position;
    PLANIX velocity;
    int texture;
};

class TekiWorld : public TestWorld {
protected:
    void SetUp() override
    {
        TestWorld::SetUp();
        Prepare();
    }

    // A fresh world again, for the next row of a table.
    void Fresh()
    {
        ResetWorld();
        Prepare();
    }

    void Prepare()
    {
        seenBullets = 0;
        data.scene = 2;
        data.difficulty = 0;
        jiki.Initialize();
        // Far from every spawn point and invincible: no contact unless a test wants one.
        jiki.position.Set(400, 560);
        jiki.invincible = true;
    }

    // A new picture, no sound requests, and the bullets so far remembered.
    void Begin()
    {
        PlatBeginFrame();
        directMusic.Initialize();
        seenBullets = BulletCount();
    }

    // One update of a pool, as one game frame would run it.
    template <class T>
    void Step(T& pool)
    {
        Begin();
        pool.Action();
    }

    template <class T>
    void Steps(T& pool, int n)
    {
        for (int k = 0; k < n; k++) Step(pool);
    }

    static int BulletCount()
    {
        int n = 0;
        for (bool a : tama.active) n += a;
        return n;
    }

    // Bullets spawned during the last step, in spawn order (the pool is
    // never run here, so new bullets take the next slots).
    std::vector<Bullet> NewBullets() const
    {
        std::vector<Bullet> out;
        for (int i = seenBullets; i < TAMA::Count && tama.active[i]; i++)
            out.push_back({tama.position[i], tama.velocity[i], tama.texture[i]});
        return out;
    }

    template <class T>
    static int ActiveCount(const T& pool)
    {
        int n = 0;
        for (bool a : pool.active) n += a;
        return n;
    }

    static bool Requested(snd::Effect e) { return directMusic.requests[e]; }

    // A player shot sitting still at p (kind 22: 300 damage).
    static void ShotAt(PLANIX p) { jikiTama.Set(p, PLANIX(0, 0), JIKITAMA::MissileKind); }

    int seenBullets = 0;
};

inline double Angle(PLANIX v) { return std::atan2(v.y, v.x); }

// Difference of two angles folded into (-pi, pi].
inline double AngleBetween(double a, double b)
{
    double d = std::fmod(a - b, 2 * kPi);
    if (d <= -kPi) d += 2 * kPi;
    if (d > kPi) d -= 2 * kPi;
    return d;
}
