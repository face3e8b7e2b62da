// One number for the whole game state that matters to a replay: scene and
// clocks, score, the ship, and every pool's active slots with their places.
#pragma once

#include <cstdint>

uint64_t WorldChecksum();
