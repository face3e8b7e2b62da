// Readers for the generated files, written from the file formats rather
// than shared with the generator, so that a fault in its writers shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

std::string BinaryDir();
std::vector<uint8_t> Slurp(const std::string& path);

struct Bmp {
    bool ok = false;
    std::string error;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;  // top row first, 3 bytes a pixel
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
    bool black(int x, int y) const
    {
        const uint8_t* p = at(x, y);
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
};
// Accepts only 24-bit, uncompressed, bottom-up files whose sizes add up.
Bmp ReadBmp(const std::vector<uint8_t>& bytes);
// The generated picture of a registry entry, read once per test program.
const Bmp& Picture(int id);

struct Wav {
    bool ok = false;
    std::string error;
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};
Wav ReadWav(const std::vector<uint8_t>& bytes);

struct Pcm {
    bool ok = false;
    std::string error;
    int rate = 0, channels = 0;
    std::vector<int16_t> left, right;
};
// Decodes a whole MP3 through LAME's decoder.
Pcm DecodeMp3(const std::vector<uint8_t>& bytes);

// Runs a command line, returning its exit status (-1 when it could not run).
int Run(const std::string& command);

}  // namespace assets
