// Explosions: a pool of six-image animations drawn at any size. Every
// destroyed enemy, mid-boss, boss and missile, and every bomb, starts one.
#pragma once

#include "Planix.h"

class EXPLOSION {
public:
    static constexpr int Slots = 64;
    static constexpr int DefaultStepFrames = 6;

    int stepFrames[Slots];    // frames each of the six images is shown
    bool active[Slots];
    int count[Slots];         // frames played
    PLANIX position[Slots];   // centre
    double scale[Slots];      // drawing scale of the 60x60 images

    EXPLOSION();
    void Initialize();
    // size is the radius in pixels: the drawn explosion is 2*size wide.
    void Set(PLANIX at, double size);
    void Set(PLANIX at, double size, int frames);
    void Action();
};

extern EXPLOSION& explosion;
