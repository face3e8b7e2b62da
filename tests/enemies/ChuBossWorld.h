// A fresh world for the mid-bosses: every pool they touch emptied, the ship
// parked out of the way, and one view that reads all five classes alike so
// the shared behaviour can be checked class by class from one table.
#pragma once

#include "TestWorld.h"
#include "app/Data.h"
#include "app/DirectMusic.h"
#include "enemies/ChuBoss1.h"
#include "enemies/ChuBoss2.h"
#include "enemies/ChuBoss3.h"
#include "enemies/ChuBoss4.h"
#include "enemies/ChuBoss5.h"
#include "player/Jiki.h"
#include "player/JikiTama.h"
#include "player/JikiTamaHit.h"
#include "projectiles/BlackHole.h"
#include "projectiles/Guided.h"
#include "projectiles/Laser.h"
#include "projectiles/Tama.h"
#include "session/Explosion.h"
#include "session/Item.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr double kPi = 3.141592653589793;

// The fields every mid-boss class has, by pointer, and its operations.
struct MidBoss {
    const char* name;
    bool* active;
    int32_t* frame;
    PLANIX* position;
    PLANIX* velocity;
    int32_t* hp;
    int32_t* scorePerDamage;
    int32_t* killScore;
    int32_t* variant;  // nullptr: the class has none
    int32_t stopFrame;
    int32_t leaveFrame;
    void (*sequence)(int);
    void (*action)();
    // Spawns one mid-boss (the variant is ignored by a class without one).
    void (*set)(PLANIX at, int frame, int hp, int scorePerDamage, int killScore, int variant);

    int Active() const
    {
        int n = 0;
        for (int i = 0; i < 4; i++) n += active[i];
        return n;
    }
};

template <class C>
MidBoss View(C& c, const char* name, void (*sequence)(int), void (*action)(),
             void (*set)(PLANIX, int, int, int, int, int))
{
    int32_t* variant = nullptr;
    if constexpr (requires { c.variant; }) variant = c.variant;
    return MidBoss{name, c.active, c.frame, c.position, c.velocity, c.hp, c.scorePerDamage, c.killScore, variant,
                   c.stopFrame, c.leaveFrame, sequence, action, set};
}

inline MidBoss Boss(int n)
{
    switch (n) {
    case 1:
        return View(chuBoss1, "CHUBOSS1", [](int w) { chuBoss1.Sequence(w); }, [] { chuBoss1.Action(); },
                    [](PLANIX p, int f, int h, int s, int k, int v) { chuBoss1.Set(p, f, h, s, k, v); });
    case 2:
        return View(chuBoss2, "CHUBOSS2", [](int w) { chuBoss2.Sequence(w); }, [] { chuBoss2.Action(); },
                    [](PLANIX p, int f, int h, int s, int k, int) { chuBoss2.Set(p, f, h, s, k); });
    case 3:
        return View(chuBoss3, "CHUBOSS3", [](int w) { chuBoss3.Sequence(w); }, [] { chuBoss3.Action(); },
                    [](PLANIX p, int f, int h, int s, int k, int v) { chuBoss3.Set(p, f, h, s, k, v); });
    case 4:
        return View(chuBoss4, "CHUBOSS4", [](int w) { chuBoss4.Sequence(w); }, [] { chuBoss4.Action(); },
                    [](PLANIX p, int f, int h, int s, int k, int v) { chuBoss4.Set(p, f, h, s, k, v); });
    default:
        return View(chuBoss5, "CHUBOSS5", [](int w) { chuBoss5.Sequence(w); }, [] { chuBoss5.Action(); },
                    [](PLANIX p, int f, int h, int s, int k, int v) { chuBoss5.Set(p, f, h, s, k, v); });
    }
}

struct Spawned {
    int bullets = 0;
    int lasers = 0;
    int chains = 0;
    int blackHoles = 0;
};

// What one frame of a mid-boss spawned, by its clock.
struct FrameRecord {
    int frame;
    Spawned spawned;
    int bulletsByTexture[10];  // index into the bullet texture list
};

class ChuBossWorld : public TestWorld {
protected:
    void SetUp() override
    {
        TestWorld::SetUp();
        Fresh();
    }

    // A new world in the same directory, for one row of a table.
    void Fresh()
    {
        ResetWorld();
        data.scene = 2;
        data.difficulty = 0;
        jiki.Initialize();
        Park();
        jikiTama.Initialize();
        jikiTamaHit.Initialize();
        AllTamaInitialize();
        explosion.Initialize();
        item.Initialize();
        chuBoss1.Initialize();
        chuBoss2.Initialize();
        chuBoss3.Initialize();
        chuBoss4.Initialize();
        chuBoss5.Initialize();
    }

    // The ship far below every mid-boss and out of reach of hits.
    static void Park()
    {
        jiki.position.Set(400, 590);
        jiki.invincible = true;
    }

    // One frame of one class on a clean slate: no draws, no requests and no
    // enemy projectiles left from before, so what is there afterwards was
    // spawned in this frame.
    static Spawned Step(const MidBoss& b)
    {
        PlatBeginFrame();
        directMusic.Initialize();
        AllTamaInitialize();
        b.action();
        return Spawned{Count(tama.active), Count(laser.active), Count(guided.active), Count(blackHole.active)};
    }

    // Flies slot 0 from where it is until it is gone, frame by frame.
    static std::vector<FrameRecord> Fly(const MidBoss& b)
    {
        std::vector<FrameRecord> record;
        while (b.active[0]) {
            FrameRecord r {};
            r.spawned = Step(b);
            r.frame = b.frame[0];
            for (int i = 0; i < TAMA::Count; i++)
                if (tama.active[i]) r.bulletsByTexture[tama.texture[i]]++;
            record.push_back(r);
        }
        return record;
    }

    // Runs frames until slot 0 has reached `frame`.
    static void StepTo(const MidBoss& b, int frame)
    {
        while (b.active[0] && b.frame[0] < frame) Step(b);
    }

    // A player shot of the given damage whose tip is at `at`.
    static void Shot(PLANIX at, int damage)
    {
        for (int i = 0; i < JIKITAMA::Count; i++) {
            if (jikiTama.active[i]) continue;
            jikiTama.active[i] = true;
            jikiTama.position[i] = at;
            jikiTama.velocity[i].Set(0, 0);
            jikiTama.power[i] = damage;
            return;
        }
    }

    template <std::size_t N>
    static int Count(const bool (&active)[N])
    {
        int n = 0;
        for (bool a : active) n += a;
        return n;
    }

    // The k-th active bullet in slot order.
    static int Bullet(int k)
    {
        for (int i = 0; i < TAMA::Count; i++)
            if (tama.active[i] && k-- == 0) return i;
        return -1;
    }

    static bool Requested(snd::Effect e) { return directMusic.requests[e]; }

    // Sprites drawn in the frame, by bitmap name ("ChuBoss1_1").
    int Drawn(const std::string& name) const { return CountDraws(name.c_str()); }
};
