// The design's keys and pad buttons, where every backend's settings start,
// by SDL's scancode and game-controller button numbers: the numbers every
// backend and Options.ini know keys and buttons by.
#pragma once

#include "Platform.h"

namespace defaults {

// Up, Down, Left, Right, Z, X, Space, Escape, C.
inline constexpr int Keys[PK_Count] = {82, 81, 80, 79, 29, 27, 44, 41, 6};
// The d-pad, A, B, Start, Back, and both shoulders for the bomb.
inline constexpr int Buttons[PK_Count][2] = {{11, -1}, {12, -1}, {13, -1}, {14, -1}, {0, -1},
                                             {1, -1},  {6, -1},  {4, -1},  {9, 10}};

inline void Fill(PlatSettings* out)
{
    *out = PlatSettings {};
    for (int l = 0; l < PK_Count; l++) {
        out->keys[l][0] = Keys[l];
        out->keys[l][1] = -1;
        out->buttons[l][0] = Buttons[l][0];
        out->buttons[l][1] = Buttons[l][1];
    }
    out->musicVolume = out->effectsVolume = 10;
}

}  // namespace defaults
