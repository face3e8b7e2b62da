// Pictures as both backends read them: through SDL's own BMP decoder, which
// needs no display, after the file passed the game's opening and size rules.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

// The named BMP as a 32-bit ARGB surface (the caller frees it), or nullptr
// with the reason in why: the system's, or the rule or decoder that refused.
SDL_Surface* ReadBitmapFile(const char* path, std::string& why);

// The same from the file's bytes already in memory.
SDL_Surface* DecodeBitmap(const unsigned char* bytes, size_t size, std::string& why);
