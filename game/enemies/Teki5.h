// Heavy gunner: dives, halts to fire large bullets at the ship, then flies
// off toward it; bursts into bullets when destroyed.
#pragma once

#include "Planix.h"
#include "enemies/EnemyFrame.h"

#include <cstdint>

class TEKI5 {
public:
    static constexpr int Count = enemyFrame::Count;
    static constexpr double HitRadius = 35;
    static constexpr double ContactRadius = 20;
    static constexpr double ExplosionSize = 45;
    static constexpr bool PlayfieldLast = true;
    static constexpr bool HasCarriers = false;
    static constexpr int WaveCount = 3;
    static constexpr int FireFrames = 100;

    bool active[Count];
    int32_t frame[Count];
    PLANIX position[Count];
    PLANIX velocity[Count];  // this frame's movement
    double halfWidth;
    double halfHeight;
    int32_t hp[Count];
    int32_t scorePerDamage[Count];
    int32_t killScore[Count];
    int32_t damage;       // scratch
    double angle[Count];  // drawing and aiming angle
    PLANIX mount;         // scratch
    PLANIX shotVelocity;  // scratch
    int32_t stopFrame[Count];   // the dive ends here
    int32_t leaveFrame[Count];  // stopFrame + 100

    TEKI5() : halfWidth(35), halfHeight(32), damage(0)
    {
        for (bool& a : active) a = false;
    }
    void Initialize();
    void Set(PLANIX position, int frame, int hp, int scorePerDamage, int killScore, int stopFrame);
    void Action();
    void Sequence(int wave);

    // The frame's hooks.
    PLANIX Move(int i);
    int Sprite(int i) const;
    double Angle(int i) const;
    void Fire(int i);
    void DeathBurst(int i);
};

extern TEKI5& teki5;
