// Enemy missiles: destructible, aim points for the ship's options, and a
// burst of bullets when shot down.
#pragma once

#include "Planix.h"

#include <cstdint>

class MISSILE {
public:
    static constexpr int Count = 64;
    static constexpr double ShotRadius = 25;   // player shots within this hit it
    static constexpr double NoseAhead = 22;    // contact point ahead of the centre
    static constexpr double NoseRadius = 10;
    static constexpr int32_t ScorePerDamage = 250;
    static constexpr int32_t KillScore = 50000;
    static constexpr double ExplosionSize = 30;

    bool active[Count];
    PLANIX position[Count];  // missile centre
    PLANIX velocity[Count];  // fixed at spawn
    double centerX;
    double centerY;
    int32_t hp[Count];
    int32_t burst[Count];    // bullets released when shot down, doubled on VEXO
    int32_t scorePerDamage[Count];
    int32_t killScore[Count];
    int32_t damage;          // scratch: damage taken in this update
    PLANIX tip;              // scratch: contact point of this update

    MISSILE();
    // aim 0 keeps velocity; any other value flies at the ship with its speed.
    void Set(PLANIX position, PLANIX velocity, int hp, int aim, int burst);
    void Initialize();
    void Action();
};

extern MISSILE& missile;
