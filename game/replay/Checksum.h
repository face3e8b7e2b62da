// One number for the whole game state that matters to a replay: scene and
// clocks, score, the ship, and every pool's active slots with their places.
#pragma once

#include "replay/ReplayFile.h"

#include <cstdint>

uint64_t WorldChecksum();
// The same for a replay's checkpoints, which must agree on any machine: the
// high score on show (this machine's record) is left out, and so is which
// scene a finished game goes to (that depends on it); the random
// generator's state is taken in, so a draw out of turn shows at once. Each
// part of the game has a small checksum of its own besides.
replayFile::Check ReplayCheckpoint();
