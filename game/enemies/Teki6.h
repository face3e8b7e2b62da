// Spinning mine: aims once at the ship as it enters, drifts there in a
// straight line and sprays bullets of its own colour for a while.
#pragma once

#include "Planix.h"
#include "enemies/EnemyFrame.h"

#include <cstdint>

class TEKI6 {
public:
    static constexpr int Count = enemyFrame::Count;
    static constexpr double HitRadius = 25;
    static constexpr double ContactRadius = 20;
    static constexpr double ExplosionSize = 30;
    static constexpr bool PlayfieldLast = false;
    static constexpr bool HasCarriers = true;
    static constexpr int WaveCount = 7;

    bool active[Count];
    int32_t frame[Count];
    PLANIX position[Count];
    PLANIX velocity[Count];  // aimed once, on the first live frame
    int32_t hp[Count];
    int32_t scorePerDamage[Count];
    int32_t killScore[Count];
    int32_t carrier[Count];
    int32_t damage;  // scratch
    double halfWidth;
    double halfHeight;
    int32_t color[Count];  // bullet colour of the mine, drawn at spawn
    PLANIX itemPoint;      // scratch
    PLANIX shotVelocity;   // scratch
    int32_t fireStart;     // fires while fireStart <= frame < fireEnd
    int32_t fireEnd;

    TEKI6() : damage(0), halfWidth(25), halfHeight(25), fireStart(50), fireEnd(100)
    {
        for (bool& a : active) a = false;
    }
    void Initialize();
    void Set(PLANIX position, int frame, int hp, int scorePerDamage, int killScore, int carrier);
    void Action();
    void Sequence(int wave);

    // The frame's hooks.
    PLANIX Move(int i);
    int Sprite(int i) const;
    double Angle(int i) const;
    void Fire(int i);
    void DeathBurst(int) {}
};

extern TEKI6& teki6;
