// The game's lettering: one hand-made pixel face, 12 pixels tall with
// two-pixel strokes and cut corners. Larger lettering is the same face
// blown up with edge-smoothing, so every word in the game shares one style.
#pragma once

#include "Image.h"

#include <functional>
#include <string>

namespace gen {

// A one-bit picture: 1 where lettering is.
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> m;
    Mask() = default;
    Mask(int width, int height) : w(width), h(height), m(size_t(width) * height, 0) {}
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && m[size_t(y) * w + x]; }
    void set(int x, int y, bool v = true)
    {
        if (x >= 0 && y >= 0 && x < w && y < h) m[size_t(y) * w + x] = v ? 1 : 0;
    }
};

// One glyph of the 12-pixel face; empty mask for characters it lacks.
Mask Glyph(char c);
// Natural width of a line of text (1-pixel gaps, narrow space).
int TextWidth(const std::string& text);
// Text laid out in a box of w x h; lines separated by '\n' are stacked with
// 4 pixels between them; each line is centred (or starts at the left edge)
// and, when the box is wider, its letters are spread apart a little to fill
// it. A line too wide for the box takes narrower cuts of its widest letters,
// then tighter spaces, and only then loses gaps.
enum class Align { Centre, Left };
Mask LayOut(const std::string& text, int w, int h, bool spread = true, Align align = Align::Centre);
// Edge-smoothing enlargement (the Scale2x / Scale3x rules) of a pixel mask.
Mask Scale2(const Mask& src);
Mask Scale3(const Mask& src);
Mask Stretch(const Mask& src, int sx, int sy);
// Blits src into dst at (x, y).
void Blit(Mask& dst, const Mask& src, int x, int y);

// Colours one lettering pixel: (x, y) in the image, v = 0..1 from the top
// of the lettering's band to its bottom.
using TextStyle = std::function<Rgb(int x, int y, float v)>;
TextStyle ChromeBlue();
TextStyle ChromeGold();
TextStyle ChromeRed();
TextStyle ChromeGreen();
TextStyle Silver();

// Paints a mask into an image; rows top..bottom span the style's band.
void PaintMask(Image& img, const Mask& m, const TextStyle& style, int bandTop, int bandBottom);
// Adds a one-pixel darker rim just outside the lettering where there is room.
void ShadowRight(Image& img, const Mask& m, Rgb c);

}  // namespace gen
