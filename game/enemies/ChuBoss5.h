// Mid-boss 5: lays black holes and throws rings of bullets from its four
// corners in turn; it dies in rings of bullets.
#pragma once

#include "Planix.h"

#include <cstdint>

class CHUBOSS5 {
public:
    static constexpr int Count = 4;
    static constexpr bool PlayfieldTestAfterMove = false;
    static constexpr bool ContactBeforeBurst = true;
    static constexpr double ContactRadius = 45;
    static constexpr double ExplosionSize = 100;
    static constexpr double DrawAngle = 0;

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
    PLANIX mounts[5]{};
    PLANIX shotVelocity{};
    int32_t stopFrame{};
    int32_t leaveFrame{};
    PLANIX hitPoint{};
    PLANIX itemPoint{};

    CHUBOSS5();
    void Initialize();
    void Set(PLANIX position, int frame, int hp, int scorePerDamage, int killScore, int variant);
    void Action();
    void Sequence(int wave);

    // Hooks of the shared mid-boss frame.
    void Phase(int i);
    void Draw(int i);
    void Attack(int i, int d);
    void DeathBurst(int i);
    // Variants 2 and 3 are the larger, item-carrying build.
    bool Armoured(int i) const { return variant[i] == 2 || variant[i] == 3; }
    double HitRadiusOf(int i) const { return Armoured(i) ? 60 : 50; }
    bool CarriesItem(int i) const { return Armoured(i); }

private:
    void Ring(PLANIX from, int n, double speed, int color);
};

extern CHUBOSS5& chuBoss5;
