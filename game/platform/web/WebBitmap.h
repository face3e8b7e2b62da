// The page's picture reader: BMP files as SDL's decoder reads them on Linux
// (uncompressed 1, 4, 8, 16, 24 and 32 bits, palettes, bit fields, rows up
// or down), without SDL. A file it cannot read is refused with the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedBitmap {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;  // 0xAARRGGBB, top row first
};

// False with the reason in why. The header is judged by BitmapHeaderFits
// before anything is sized from it.
bool DecodeBmp(const unsigned char* bytes, size_t size, DecodedBitmap& out, std::string& why);

// The picture stretched to w x h taking the nearest texel, stepping through
// the source as SDL's stretching blit does.
DecodedBitmap StretchNearest(const DecodedBitmap& from, int w, int h);
