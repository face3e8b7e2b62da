// What the game takes as a picture or a sound, judged from the file's first
// bytes before any decoder sees it: a few bytes must not be able to ask for
// gigabytes.
#pragma once

#include <cstddef>

constexpr size_t MaxBitmapBytes = 64u << 20;
constexpr int MaxBitmapSide = 4096;
constexpr size_t MaxEffectBytes = 16u << 20;
constexpr unsigned MinEffectRate = 8000, MaxEffectRate = 192000;
constexpr size_t MaxTrackBytes = 64u << 20;

// True when a BMP's header is whole and asks for no more than 4096 pixels a
// side (a file that is not a BMP is left for the decoder to refuse).
// Otherwise false with the reason in why.
bool BitmapHeaderFits(const unsigned char* bytes, size_t size, char* why, size_t whySize);

// True for a RIFF WAVE whose format chunk gives a sample rate within
// 8,000-192,000 Hz; false with the reason otherwise.
bool EffectHeaderFits(const unsigned char* bytes, size_t size, char* why, size_t whySize);
