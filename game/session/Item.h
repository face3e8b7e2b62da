// Power-up items: they drift and bounce inside the playfield until the ship
// touches one, which raises its weapon power or, at full power, scores.
#pragma once

#include "Planix.h"

#include <cstdint>

class ITEM {
public:
    static constexpr int Slots = 4;
    static constexpr double Speed = 4.5;
    static constexpr double PickUpRadius = 40;
    static constexpr int64_t FullPowerScore = 1000000;

    bool active[Slots];
    PLANIX position[Slots];   // centre
    PLANIX velocity[Slots];   // movement per frame
    double halfSize;          // 14: the wall bounce and the drawing

    ITEM();
    void Initialize();
    void Set(PLANIX at);      // draws one rand() for the launch angle
    void Action();
};

extern ITEM& item;
