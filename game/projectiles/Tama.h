// Enemy bullets: up to 1024 sprites flying straight, hurting the ship on
// contact and paying for every frame they pass close by (the graze).
#pragma once

#include "Planix.h"

#include <cstdint>

class TAMA {
public:
    static constexpr int Count = 1024;
    static constexpr double GrazeRadius = 30;
    static constexpr int64_t GrazeScore = 2500;

    // One row per kind: where its colours start in the bullet texture list,
    // how many there are, the sprite's middle and the hit radius.
    struct Family {
        int32_t base;
        int32_t colors;
        double centerX;
        double centerY;
        double radius;
    };
    static constexpr int FamilyCount = 3;
    static constexpr Family families[FamilyCount] = {
        {0, 4, 8, 4, 5},
        {4, 4, 7, 7, 5},
        {8, 2, 16, 8, 10},
    };

    bool active[Count];
    PLANIX position[Count];  // bullet centre
    PLANIX velocity[Count];  // fixed at spawn
    int32_t texture[Count];  // index into the bullet texture list
    double centerX[Count];
    double centerY[Count];
    double radius[Count];
    double angle[Count];     // drawing angle: the velocity's, fixed with it at spawn

    TAMA();
    // aim 0 flies with velocity as given; aim 1 flies at the ship with the
    // speed of velocity, aimed once now. A full pool drops the bullet.
    void Set(PLANIX position, PLANIX velocity, int aim, int kind, int color);
    // A burst's bullet: Set with aim 0, the velocity's GetAngle() known, and
    // every slot below `from` known taken (this burst took them), so the
    // search for a free one starts there. Returns where the next may start.
    int SetHeaded(PLANIX position, PLANIX velocity, double heading, int kind, int color, int from);
    void Initialize();
    void Action();

private:
    // The slot a new bullet of this kind and colour takes, filled but for
    // its velocity and angle; -1 when it is dropped.
    int Spawn(PLANIX position, int kind, int color, int from);
};

// Empties every enemy projectile pool: a hit, a bomb, a new game, a continue.
void AllTamaInitialize();

extern TAMA& tama;
