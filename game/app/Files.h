// Small persisted files beside the game, in its current directory.
#pragma once

#include <cstddef>

// Reads at most max bytes of the named file into buf and returns how many.
// A missing file is created empty first, so it reads as empty.
size_t ReadSmallFile(const char* name, char* buf, size_t max);

// Replaces the named file with exactly these bytes. The new content goes to a
// temporary file beside it, reaches the disk, and only then takes the name,
// so a full disk or a crash mid-save leaves the old file whole. Returns false
// (and says why on standard error) when the old file had to be kept.
bool WriteFileAtomically(const char* name, const char* bytes, size_t size);
