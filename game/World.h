// The game's global instances, one per class, live in World.cpp in their
// construction order.
#pragma once

// Runs every constructor again, in order, on zero-filled storage: the state
// a fresh process starts with (reads the persisted files and creates the log
// in the current directory). The program calls it once before anything else;
// tests call it for a fresh world.
void ConstructWorld();
