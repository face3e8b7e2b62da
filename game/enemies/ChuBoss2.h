// Mid-boss 2: heavy shots at the ship and two scissoring streams; on VEXO it
// bursts into bullets when it dies.
#pragma once

#include "Planix.h"

#include <cstdint>

class CHUBOSS2 {
public:
    static constexpr int Count = 4;
    static constexpr bool PlayfieldTestAfterMove = false;
    static constexpr bool ContactBeforeBurst = false;
    static constexpr double HitRadius = 50;
    static constexpr double ContactRadius = 50;
    static constexpr double ExplosionSize = 80;
    static constexpr double DrawAngle = 3.141592653589793 / 2;
    static constexpr int DeathBurstVexo = 64;

    bool active[Count]{};
    int32_t frame[Count]{};
    PLANIX position[Count]{};
    PLANIX velocity[Count]{};
    double halfWidth{};
    double halfHeight{};
    int32_t hp[Count]{};
    int32_t scorePerDamage[Count]{};
    int32_t killScore[Count]{};
    int32_t damage{};
    PLANIX mounts[3]{};
    PLANIX shotVelocity{};
    PLANIX hitPoint{};
    int32_t stopFrame{};
    int32_t leaveFrame{};

    CHUBOSS2();
    void Initialize();
    void Set(PLANIX position, int frame, int hp, int scorePerDamage, int killScore);
    void Action();
    void Sequence(int wave);

    // Hooks of the shared mid-boss frame.
    void Phase(int i);
    void Draw(int i);
    void Attack(int i, int d);
    void DeathBurst(int i);
    double HitRadiusOf(int) const { return HitRadius; }
};

extern CHUBOSS2& chuBoss2;
