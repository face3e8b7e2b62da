// Pieces of the system layer that both backends share on Linux.
#pragma once

#include <string>

// SIGTERM, SIGINT and SIGHUP ask the game to close through its saving exit.
// The handlers are installed by the first call of PosixSignalled.
void PosixInstallSignalHandlers();
bool PosixSignalled();

// The single-instance lock: flock on a file this process keeps open, which
// the kernel lets go of with the process however it ends. Asked again for the
// lock it holds, the process still holds it; another lock lets go of the old.
enum class PosixLock { Taken, HeldElsewhere, Unavailable };

// One copy per player: vexo2.lock in the player's own runtime folder
// ($XDG_RUNTIME_DIR, when it is a folder of the player's alone), else in the
// per-user data folder. The file is opened without following a link and
// refused unless it is a regular file of the player's; a folder or file
// anyone else could plant is never used. Unavailable with the reason in why.
PosixLock PosixLockPlayer(std::string& why);

// One copy per folder (the headless game's rule): the folder itself is locked.
PosixLock PosixLockFolder(const char* folder, std::string& why);
