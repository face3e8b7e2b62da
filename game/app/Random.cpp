/*
 * Builds the seed-1 state at compile time, before any constructor runs.
 */
#include "app/Random.h"

constinit RandomState randomState = SeededRandom(1);
