// Mid-boss 3: a laser gunship that turns to face the ship, burns two beams at
// it and rams toward it when its time on station is over.
#pragma once

#include "Planix.h"

#include <cstdint>

class CHUBOSS3 {
public:
    static constexpr int Count = 4;
    static constexpr bool PlayfieldTestAfterMove = false;
    static constexpr bool ContactBeforeBurst = false;
    static constexpr double HitRadius = 55;
    static constexpr double ContactRadius = 60;
    static constexpr double ExplosionSize = 85;
    static constexpr int DeathBurstNormal = 32;
    static constexpr int DeathBurstVexo = 96;

    bool active[Count]{};
    int32_t frame[Count]{};
    PLANIX position[Count]{};
    PLANIX velocity[Count]{};
    int32_t hp[Count]{};
    int32_t scorePerDamage[Count]{};
    int32_t killScore[Count]{};
    int32_t variant[Count]{};
    int32_t damage{};
    double halfWidth{};
    double halfHeight{};
    PLANIX mounts[4]{};
    PLANIX shotVelocity{};
    int32_t stopFrame{};
    int32_t leaveFrame{};
    double angle[Count]{};  // drawing and aiming angle, kept between frames
    PLANIX hitPoint{};
    PLANIX itemPoint{};

    CHUBOSS3();
    void Initialize();
    void Set(PLANIX position, int frame, int hp, int scorePerDamage, int killScore, int variant);
    void Action();
    void Sequence(int wave);

    // Hooks of the shared mid-boss frame.
    void Phase(int i);
    void Draw(int i);
    void Attack(int i, int d);
    void DeathBurst(int i);
    double HitRadiusOf(int) const { return HitRadius; }
    bool CarriesItem(int i) const { return variant[i] != 0; }
};

extern CHUBOSS3& chuBoss3;
