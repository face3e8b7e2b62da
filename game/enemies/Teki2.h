// Stopper: dives, halts to fire at the ship for 100 frames, then rams
// toward where the ship was.
#pragma once

#include "Planix.h"
#include "enemies/EnemyFrame.h"

#include <cstdint>

class TEKI2 {
public:
    static constexpr int Count = enemyFrame::Count;
    static constexpr double HitRadius = 30;
    static constexpr double ContactRadius = 20;
    static constexpr double ExplosionSize = 40;
    static constexpr bool PlayfieldLast = false;
    static constexpr bool HasCarriers = false;
    static constexpr int WaveCount = 6;
    static constexpr int FireFrames = 100;  // halted this long before ramming

    bool active[Count];
    int32_t frame[Count];
    PLANIX position[Count];
    PLANIX velocity[Count];  // recomputed every frame
    double halfWidth;
    double halfHeight;
    int32_t hp[Count];
    int32_t scorePerDamage[Count];
    int32_t killScore[Count];
    int32_t pattern[Count];    // firing pattern 0, 1 or 2
    int32_t stopFrame[Count];  // halts and opens fire on this frame
    PLANIX mount;         // scratch
    PLANIX shotVelocity;  // scratch
    int32_t damage;       // scratch

    TEKI2() : halfWidth(25), halfHeight(26)
    {
        for (bool& a : active) a = false;
    }
    void Initialize();
    void Set(PLANIX position, int frame, int hp, int scorePerDamage, int killScore, int pattern,
             int stopFrame);
    void Action();
    void Sequence(int wave);

    // The frame's hooks.
    PLANIX Move(int i);
    int Sprite(int i) const;
    double Angle(int i) const;
    void Fire(int i);
    void DeathBurst(int) {}

private:
    void Aimed(double speed);
    void Pair(double theta, double speed);
    void Fan(int n, double from, double speed);
};

extern TEKI2& teki2;
