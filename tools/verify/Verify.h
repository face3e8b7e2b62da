// vexo2 --verify: the simulator's replay check, carried by the installed
// game in a private library of its own (the game itself links the SDL
// backend; this holds the logic again on the headless one).
#pragma once

// The one name the library shows; vexo2 finds it with dlsym.
#define VEXO2_VERIFY_LIBRARY "libvexo2verify.so.1"
#define VEXO2_VERIFY_SYMBOL "Vexo2VerifyReplay"

extern "C" {
// Plays the replay headless in a private scratch folder, as fast as the
// machine allows, and prints what vexo2-sim --replay prints; returns its
// exit code (0 agrees, 1 departs, 2 a bad file, 3 another build's replay).
int Vexo2VerifyReplay(const char* file, int force);
}
