// Mid-boss 1: a swaying gunboat that sprays the lane below it and fires
// aimed pairs; the odd variants carry an item.
#pragma once

#include "Planix.h"

#include <cstdint>

class CHUBOSS1 {
public:
    static constexpr int Count = 4;
    static constexpr bool PlayfieldTestAfterMove = true;
    static constexpr bool ContactBeforeBurst = false;
    static constexpr double HitRadius = 50;
    static constexpr double ContactRadius = 50;
    static constexpr double ExplosionSize = 80;
    static constexpr double DrawAngle = 3.141592653589793 / 2;

    bool active[Count]{};
    int32_t frame[Count]{};
    PLANIX position[Count]{};
    PLANIX velocity[Count]{};
    double halfWidth{};
    double halfHeight{};
    int32_t variant[Count]{};
    int32_t hp[Count]{};
    int32_t scorePerDamage[Count]{};
    int32_t killScore[Count]{};
    int32_t damage{};
    PLANIX mounts[3]{};
    PLANIX shotVelocity{};
    PLANIX itemPoint{};
    PLANIX hitPoint{};
    int32_t stopFrame{};
    int32_t leaveFrame{};

    CHUBOSS1();
    void Initialize();
    void Set(PLANIX position, int frame, int hp, int scorePerDamage, int killScore, int variant);
    void Action();
    void Sequence(int wave);

    // Hooks of the shared mid-boss frame.
    void Phase(int i);
    void Draw(int i);
    void Attack(int i, int d);
    double HitRadiusOf(int) const { return HitRadius; }
    bool CarriesItem(int i) const { return variant[i] % 2 != 0; }
};

extern CHUBOSS1& chuBoss1;
