// Opening files the way the game trusts them: only regular files, never
// blocking on a FIFO or a device, never creating a file by reading it, never
// writing through a link. Every reader of the game's files goes through here.
#pragma once

#include <cstddef>
#include <vector>

// Reasons beside errno values, for the two refusals the kernel has no word for.
constexpr int SafeNotRegular = -1;
constexpr int SafeTooLarge = -2;

// The reason behind an error from these functions, for a message line.
const char* SafeErrorText(int error);

// Opens path for reading (links followed, nothing created). The descriptor
// blocks as usual once it is known to be a regular file. -1 and *error set
// (an errno value or SafeNotRegular) otherwise.
int SafeOpenRead(const char* path, int* error);

// Opens path for writing, never through a link at its name (ELOOP then).
// extraFlags may add O_CREAT, O_EXCL. Refuses anything but a regular file.
int SafeOpenWrite(const char* path, int extraFlags, int* error);

// The whole of a regular file, refused (SafeTooLarge) past maxBytes whatever
// its size claims to be.
bool SafeReadFile(const char* path, size_t maxBytes, std::vector<unsigned char>& out, int* error);
