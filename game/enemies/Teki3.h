// Crosser: flies sideways and, while above the ship, slows to half speed
// and drops bullets straight down.
#pragma once

#include "Planix.h"
#include "enemies/EnemyFrame.h"

#include <cstdint>

class TEKI3 {
public:
    static constexpr int Count = enemyFrame::Count;
    static constexpr double HitRadius = 20;
    static constexpr double ContactRadius = 15;
    static constexpr double ExplosionSize = 50;
    static constexpr bool PlayfieldLast = false;
    static constexpr bool HasCarriers = true;
    static constexpr int WaveCount = 7;
    static constexpr double SlowBand = 50;  // x distance to the ship that counts as above it

    bool active[Count];
    int32_t frame[Count];
    PLANIX position[Count];
    PLANIX velocity[Count];  // cruising velocity, fixed at spawn
    PLANIX step;             // scratch: this frame's movement
    bool slowed;             // scratch: above the ship
    double halfWidth;
    double halfHeight;
    int32_t carrier[Count];
    int32_t hp[Count];
    int32_t scorePerDamage[Count];
    int32_t killScore[Count];
    int32_t damage;       // scratch
    PLANIX mount;         // scratch
    PLANIX shotVelocity;  // scratch
    PLANIX itemPoint;     // scratch

    TEKI3() : slowed(false), halfWidth(29), halfHeight(14)
    {
        for (bool& a : active) a = false;
    }
    void Initialize();
    void Set(PLANIX position, PLANIX velocity, int frame, int hp, int scorePerDamage, int killScore,
             int carrier);
    void Action();
    void Sequence(int wave);

    // The frame's hooks.
    PLANIX Move(int i);
    int Sprite(int i) const;
    double Angle(int i) const;
    void Fire(int i);
    void DeathBurst(int) {}
};

extern TEKI3& teki3;
