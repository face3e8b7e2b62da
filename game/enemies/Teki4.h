// Missile carrier: dives, hovers launching missiles, then U-turns and climbs away.
#pragma once

#include "Planix.h"
#include "enemies/EnemyFrame.h"

#include <cstdint>

class TEKI4 {
public:
    static constexpr int Count = enemyFrame::Count;
    static constexpr double HitRadius = 30;
    static constexpr double ContactRadius = 20;
    static constexpr double ExplosionSize = 40;
    static constexpr bool PlayfieldLast = false;
    static constexpr bool HasCarriers = false;
    static constexpr int WaveCount = 3;
    static constexpr int HoverFrames = 150;
    static constexpr int TurnFrames = 20;

    bool active[Count];
    int32_t frame[Count];
    PLANIX position[Count];
    PLANIX velocity[Count];  // this frame's movement
    double angle[Count];     // drawing angle, kept between frames
    int32_t hp[Count];
    int32_t scorePerDamage[Count];
    int32_t killScore[Count];
    int32_t turn[Count];  // 0 swings out toward +x, anything else toward -x
    int32_t damage;       // scratch
    double halfWidth;
    double halfHeight;
    PLANIX mount;         // scratch
    PLANIX shotVelocity;  // scratch
    int32_t stopFrame[Count];     // the dive ends here
    int32_t turnFrame[Count];     // stopFrame + 150
    int32_t turnEndFrame[Count];  // stopFrame + 170

    TEKI4() : damage(0), halfWidth(27), halfHeight(30)
    {
        for (bool& a : active) a = false;
    }
    void Initialize();
    void Set(PLANIX position, int frame, int hp, int scorePerDamage, int killScore, int turn,
             int stopFrame);
    void Action();
    void Sequence(int wave);

    // The frame's hooks.
    PLANIX Move(int i);
    int Sprite(int i) const;
    double Angle(int i) const;
    void Fire(int i);
    void DeathBurst(int) {}
};

extern TEKI4& teki4;
