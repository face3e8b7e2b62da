// Black holes: spinning discs that drag the ship toward themselves every
// frame and hurt it on contact.
#pragma once

#include "Planix.h"

class BLACKHOLE {
public:
    static constexpr int Count = 8;
    static constexpr double HitRadius = 15;
    static constexpr double PullShare = 0.2;  // of the ship's own speed, per frame

    bool active[Count];
    PLANIX position[Count];
    PLANIX velocity[Count];
    double centerX;
    double centerY;
    double spin;  // scratch: drawing angle
    PLANIX pull;  // scratch

    BLACKHOLE();
    void Set(PLANIX position, PLANIX velocity);
    void Initialize();
    void Action();
};

extern BLACKHOLE& blackHole;
