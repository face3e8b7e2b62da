// Sound: the effects, the music and their file formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

inline constexpr int kRate = 44100;

// One effect of the sound table, mono 16-bit at kRate, peak-normalised.
std::vector<int16_t> MakeEffect(int effect);
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& mono, int rate);

// One music track of the sound table (by index), interleaved stereo floats
// at kRate, peaks within [-1, 1].
std::vector<float> RenderTrack(int track);
// MP3 through LAME; empty with `error` set when encoding fails.
std::vector<uint8_t> EncodeMp3(const std::vector<float>& stereo, int rate, std::string* error);

}  // namespace gen
