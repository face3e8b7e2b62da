// Laser segments: 40 pixels long, one emitted per frame builds a beam.
// Each hurts and grazes along its whole length.
#pragma once

#include "Planix.h"

#include <cstdint>

class LASER {
public:
    static constexpr int Count = 256;
    static constexpr int CheckPointCount = 5;
    static constexpr double HitRadius = 10;
    static constexpr double GrazeRadius = 35;
    static constexpr int64_t GrazeScore = 2000;

    bool active[Count];
    PLANIX position[Count];  // segment centre
    PLANIX velocity[Count];  // movement per frame, also the segment's direction
    double centerX;
    double centerY;
    PLANIX checkPoints[CheckPointCount];  // scratch
    bool hit;                              // scratch
    bool grazed;                           // scratch

    LASER();
    void Set(PLANIX position, PLANIX direction);
    void Initialize();
    void Action();
};

extern LASER& laser;
