// Ring gunner: dives, halts to fire a ring of bullets that flies at the
// ship in formation, then leaves toward it; dies in a ring of bullets.
#pragma once

#include "Planix.h"
#include "enemies/EnemyFrame.h"

#include <cstdint>

class TEKI7 {
public:
    static constexpr int Count = enemyFrame::Count;
    static constexpr double HitRadius = 30;
    static constexpr double ContactRadius = 20;
    static constexpr double ExplosionSize = 40;
    static constexpr bool PlayfieldLast = true;
    static constexpr bool HasCarriers = true;
    static constexpr int WaveCount = 6;
    static constexpr int FireFrames = 100;
    static constexpr double RingRadius = 25;

    bool active[Count];
    int32_t frame[Count];
    PLANIX position[Count];
    PLANIX velocity[Count];  // this frame's movement
    double halfWidth;
    double halfHeight;
    int32_t hp[Count];
    int32_t scorePerDamage[Count];
    int32_t killScore[Count];
    int32_t carrier[Count];
    int32_t stopFrame[Count];  // the dive ends here
    PLANIX ringPoint;     // scratch
    PLANIX shotVelocity;  // scratch
    PLANIX itemPoint;     // scratch
    int32_t damage;       // scratch

    TEKI7() : halfWidth(29), halfHeight(23), damage(0)
    {
        for (bool& a : active) a = false;
    }
    void Initialize();
    void Set(PLANIX position, int frame, int hp, int scorePerDamage, int killScore, int carrier,
             int stopFrame);
    void Action();
    void Sequence(int wave);

    // The frame's hooks.
    PLANIX Move(int i);
    int Sprite(int i) const;
    double Angle(int i) const;
    void Fire(int i);
    void DeathBurst(int i);
};

extern TEKI7& teki7;
