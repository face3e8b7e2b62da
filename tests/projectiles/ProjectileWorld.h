// A fresh world with a vulnerable ship at (400, 300) and the projectile
// pools driven directly: one Action per update, draws and requests read back.
#pragma once

#include "TestWorld.h"
#include "app/Data.h"
#include "app/DirectMusic.h"
#include "player/Jiki.h"
#include "projectiles/BlackHole.h"
#include "projectiles/Guided.h"
#include "projectiles/Laser.h"
#include "projectiles/Missile.h"
#include "projectiles/Tama.h"

#include <cmath>

class ProjectileWorld : public TestWorld {
protected:
    static constexpr double kPi = 3.141592653589793;

    void SetUp() override
    {
        TestWorld::SetUp();
        Fresh();
    }

    // Back to the start of a case: empty pools and the ship as above.
    static void Fresh()
    {
        AllTamaInitialize();
        data.scene = 2;
        data.difficulty = 0;
        jiki.shipType = 0;
        jiki.Initialize();
        jiki.invincible = false;
        jiki.position.Set(400, 300);
        BeginUpdate(2);
    }

    // A new picture and no requests on the given scene frame; the score
    // counts from 0.
    static void BeginUpdate(int sceneFrame)
    {
        PlatBeginFrame();
        directMusic.Initialize();
        data.sceneFrame = sceneFrame;
        data.score = 0;
    }

    static bool Requested(snd::Effect e) { return directMusic.requests[e]; }

    template <int N>
    static int InFlight(const bool (&active)[N])
    {
        int n = 0;
        for (bool a : active) n += a;
        return n;
    }

    // The ship was hit: one life gone and every pool emptied.
    static bool ShipWasHit() { return jiki.lives == JIKI::StartLives - 1; }

    static void ExpectNear(PLANIX got, double x, double y, double eps = 1e-9)
    {
        EXPECT_NEAR(got.x, x, eps);
        EXPECT_NEAR(got.y, y, eps);
    }
};
