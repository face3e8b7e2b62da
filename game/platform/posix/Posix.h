// Pieces of the system layer that both backends share on Linux.
#pragma once

// SIGTERM, SIGINT and SIGHUP ask the game to close through its saving exit.
// The handlers are installed by the first call of PosixSignalled.
void PosixInstallSignalHandlers();
bool PosixSignalled();

// A lock held by this process until it ends, however it ends: an abstract
// socket name, which the kernel frees with the process and which leaves no
// file behind. False when another process holds the name; true again when
// this process already holds it.
bool PosixTakeLock(const char* name);
