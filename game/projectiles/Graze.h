// The reward for letting a projectile pass close by, shared by every pool
// that grazes: the ship flashes, the score grows, and the sound plays on
// even frames only so that a stream of grazes does not drown everything.
#pragma once

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "player/Jiki.h"

#include <cstdint>

inline void Graze(int64_t points)
{
    jiki.grazing = true;
    data.score += points;
    if (data.sceneFrame % 2 == 0) directMusic.Request(snd::SoundKasuri);
}
