// Player shots turned into damage, and the sparks they leave behind.
#pragma once

#include "Planix.h"

#include <cstdint>

class JIKITAMAHIT {
public:
    static constexpr int Count = 128;
    static constexpr int Lifetime = 10;  // a spark is drawn at ages 1 to 11

    bool active[Count];
    int32_t age[Count];
    PLANIX position[Count];
    PLANIX velocity[Count];
    double angle;  // scratch: direction of the spark being spawned

    JIKITAMAHIT();
    // Consumes every flying shot whose tip is within radius (edge included)
    // and returns the sum of their damage.
    int32_t HitDecision(PLANIX position, double radius);
    void Set(PLANIX position);
    void Initialize();
    void Action();
};

extern JIKITAMAHIT& jikiTamaHit;
