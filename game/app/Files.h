// Small persisted files beside the game, in its current directory.
#pragma once

#include <cstddef>

// Reads at most max bytes of the named file into buf and returns how many.
// A missing file reads as empty and is created empty (the player's umask); a
// link or anything but a regular file at its name reads as empty and is left
// as it is. *readError (when given) is 0 then, and the
// errno of the failure when the file exists but could not be read: such a
// file must not be overwritten by a value we never saw.
size_t ReadSmallFile(const char* name, char* buf, size_t max, int* readError = nullptr);

// Replaces the named file with exactly these bytes. The new content goes to a
// temporary file beside it, reaches the disk, and only then takes the name,
// so a full disk or a crash mid-save leaves the old file whole. In a folder
// we may not write, a file we may write is rewritten in place instead, so
// that at every instant it reads as the old value or the new one. A
// link at the name is replaced, never written through. With readError set
// (the file could not be read at start) nothing is written. Returns false
// (and says why on standard error) when the old file had to be kept.
bool WriteFileAtomically(const char* name, const char* bytes, size_t size, int readError = 0);
