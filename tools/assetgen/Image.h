// Pictures as the generator builds them: an RGB grid plus a mask of which
// pixels are seen. Colour-keyed images turn unseen pixels into pure black on
// the way out, so every seen pixel is kept off pure black.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

struct Image {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    std::vector<uint8_t> seen;  // 1 = visible pixel

    Image() = default;
    Image(int width, int height) : w(width), h(height), px(size_t(width) * height), seen(size_t(width) * height, 0) {}

    Rgb& at(int x, int y) { return px[size_t(y) * w + x]; }
    const Rgb& at(int x, int y) const { return px[size_t(y) * w + x]; }
    bool on(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && seen[size_t(y) * w + x]; }
    void set(int x, int y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        px[size_t(y) * w + x] = c;
        seen[size_t(y) * w + x] = 1;
    }
    void clear(int x, int y)
    {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        px[size_t(y) * w + x] = Rgb{};
        seen[size_t(y) * w + x] = 0;
    }
};

// The bytes of a 24-bit, bottom-up, uncompressed BMP. With colorKey, unseen
// pixels become (0, 0, 0) and seen pure-black pixels are lifted to (1, 1, 1);
// without it every pixel is written as it is (an opaque picture).
std::vector<uint8_t> EncodeBmp(const Image& img, bool colorKey);

// An 8-bit RGB PNG (for the contact sheet).
std::vector<uint8_t> EncodePng(const Image& img);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace gen
