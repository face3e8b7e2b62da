// Homing chains: 8 bullets snaking after the ship, then flying on straight
// and faster once the homing time is over.
#pragma once

#include "Planix.h"

#include <cstdint>

class GUIDED {
public:
    static constexpr int Count = 32;
    static constexpr int Segments = 8;  // 0 is the head, 7 the tail
    static constexpr double MaxSpeed = 15;
    static constexpr double SpeedUp = 1.5;
    static constexpr double HitRadius = 5;
    static constexpr double GrazeRadius = 30;
    static constexpr int64_t GrazeScore = 2500;

    bool active[Count];
    int32_t age[Count];                    // updates since spawn
    PLANIX position[Count][Segments];
    PLANIX velocity[Count][Segments];
    double angle[Count][Segments];         // drawing angle
    double speed[Count];                   // head speed while homing
    int32_t homingFrames[Count];           // the head re-aims while age is below this
    int32_t texture[Count];                // index into the bullet texture list
    double centerX;
    double centerY;
    bool inside;                           // scratch: the tail is in the playfield

    GUIDED();
    // speed is kept in (0, 15]: the tick interval 15 / speed must not be 0.
    void Set(PLANIX position, double speed, int homingFrames, int color);
    void Initialize();
    void Action();
};

extern GUIDED& guided;
