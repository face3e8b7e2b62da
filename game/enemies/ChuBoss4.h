// Mid-boss 4: a hovering carrier that launches homing chains and alternating
// fans of bullets.
#pragma once

#include "Planix.h"

#include <cstdint>

// Parallel arrays hold one mid-boss per index. The chuboss templates reach these fields by name,
// so their order is free but their names are not.
class CHUBOSS4 {
public:
    static constexpr int Count = 4;
    static constexpr bool PlayfieldTestAfterMove = false;
    static constexpr bool ContactBeforeBurst = false;
    static constexpr double HitRadius = 60;
    static constexpr double ContactRadius = 55;
    static constexpr double ExplosionSize = 100;
    static constexpr double DrawAngle = 0;

    bool active[Count]{};
    // Counts up once per Action; at zero or below the slot is still waiting and is neither drawn
    // nor hit.
    int32_t frame[Count]{};
    PLANIX position[Count]{};
    PLANIX velocity[Count]{};
    // Death comes below zero, so 8500 takes 8501 damage.
    int32_t hp[Count]{};
    int32_t scorePerDamage[Count]{};
    int32_t killScore[Count]{};
    int32_t variant[Count]{};
    int32_t damage{};
    double halfWidth{};
    double halfHeight{};
    PLANIX mounts[6]{};
    PLANIX shotVelocity{};
    int32_t stopFrame{};
    int32_t leaveFrame{};
    PLANIX hitPoint{};
    PLANIX itemPoint{};

    CHUBOSS4();
    void Initialize();
    void Set(PLANIX position, int frame, int hp, int scorePerDamage, int killScore, int variant);
    void Action();
    void Sequence(int wave);

    // Hooks of the shared mid-boss frame.
    void Phase(int i);
    void Draw(int i);
    void Attack(int i, int d);
    double HitRadiusOf(int) const { return HitRadius; }
    bool CarriesItem(int i) const { return variant[i] != 0; }

private:
    // Needs mounts already set by Attack. Starting at 72 degrees with 9 steps it ends at -72; at
    // 63 with 8, at -63.
    void Fan(double startAngle, int steps);
};

extern CHUBOSS4& chuBoss4;
