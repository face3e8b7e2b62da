// The player shot pool: 75 shots in parallel arrays, moved and drawn once
// per frame, spawned into the lowest free slot.
#pragma once

#include "Planix.h"

#include <cstdint>

class JIKITAMA {
public:
    static constexpr int Count = 75;
    static constexpr int KindCount = 23;
    static constexpr int MissileKind = 22;

    // Sprite anchor (the bitmap's right-edge middle sits on the tip) and damage.
    struct Kind {
        double centerX;
        double centerY;
        int32_t power;
    };
    static constexpr Kind kinds[KindCount] = {
        {30, 10, 44}, {30, 10, 9},  {36, 19, 46}, {30, 14, 11}, {40, 25, 48}, {34, 18, 13},
        {30, 10, 40}, {30, 10, 8},  {30, 10, 5},  {36, 19, 45}, {30, 14, 9},  {30, 14, 7},
        {40, 25, 50}, {34, 18, 11}, {34, 18, 10}, {30, 10, 50}, {36, 19, 55}, {40, 25, 60},
        {30, 10, 50}, {36, 19, 53}, {40, 25, 56}, {34, 18, 13}, {60, 10, 300},
    };

    bool active[Count];
    PLANIX position[Count];  // the shot's tip
    PLANIX velocity[Count];
    int32_t kind[Count];
    int32_t power[Count];
    double centerX[Count];
    double centerY[Count];

    JIKITAMA();
    void Initialize();
    void Set(PLANIX position, PLANIX velocity, int kind);
    void Action();
};

extern JIKITAMA& jikiTama;
