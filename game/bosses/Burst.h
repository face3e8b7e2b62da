// Boss 4's death burst puts up to 1,024 bullets on screen in one frame, each
// on one of 1,000 directions at one of 500 speeds. Their directions come from
// tables made once at start-up, so the frame needs no sine, cosine or arc
// sine per bullet; every velocity and drawing angle is bit for bit what
// PLANIX(cos a, sin a) * speed and its GetAngle() give.
#pragma once

#include "Planix.h"

namespace burst {

constexpr int Directions = 1000;
constexpr int Speeds = 500;

struct Heading {
    PLANIX velocity;
    double angle;  // velocity.GetAngle()
};

// Direction 2 pi d / 1000 at speed 1 + 3 s / 500, for d in [0, 1000), s in [0, 500).
Heading At(int direction, int speed);
// Starts fetching a direction's table row, to be read a few bullets later.
void Prefetch(int direction);

}  // namespace burst
