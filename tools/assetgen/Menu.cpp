// The title picture and the menu plates of the title screen.
#include "../../game/app/TextureTable.h"
#include "Art.h"
#include "Font.h"

#include <string>

namespace gen {

namespace {

// The logo letters on a 70 x 96 cell, before the italic slant.
ShapeP LogoLetter(char ch, float ox, float oy, float slant)
{
    const float T = 20, W = 70, H = 96;
    auto P = [&](std::vector<V2> pts) {
        // Shears the letter by its height above the baseline: with a slant of 0.2 the top edge
        // moves right by 96 * 0.2 = 19.2 and the bottom edge stays put.
        for (V2& p : pts) p = {ox + p.x + (H - p.y) * slant, oy + p.y};
        return Poly(std::move(pts));
    };
    switch (ch) {
    case 'V': return P({{0, 0}, {T + 2, 0}, {W / 2, 68}, {W - T - 2, 0}, {W, 0}, {W / 2 + 10, H}, {W / 2 - 10, H}});
    case 'E':
        return P({{12, 0}, {W, 0}, {W, T}, {T, T}, {T, 38}, {58, 38}, {58, 58}, {T, 58}, {T, H - T}, {W, H - T}, {W, H},
                  {12, H}, {0, H - 12}, {0, 12}});
    case 'X':
        return Union(P({{0, 0}, {T + 3, 0}, {W, H}, {W - T - 3, H}}), P({{W - T - 3, 0}, {W, 0}, {T + 3, H}, {0, H}}));
    case 'O':
        // The ring is the outer octagon with the inner one cut out, which leaves strokes of
        // thickness T.
        return Subtract(P({{16, 0}, {W - 16, 0}, {W, 16}, {W, H - 16}, {W - 16, H}, {16, H}, {0, H - 16}, {0, 16}}),
                        P({{T + 6, T}, {W - T - 6, T}, {W - T, T + 6}, {W - T, H - T - 6}, {W - T - 6, H - T}, {T + 6, H - T},
                           {T, H - T - 6}, {T, T + 6}}));
    default:  // '2'
        return P({{0, 0}, {W - 12, 0}, {W, 12}, {W, 46}, {W - 12, 58}, {T, 58}, {T, H - T}, {W, H - T}, {W, H}, {0, H},
                  {0, 50}, {12, 38}, {W - T, 38}, {W - T, T}, {0, T}});
    }
}

// Makes a paint of two vertical gradients that meet in a hard step at half height, like a horizon
// mirrored in metal. Rows outside top to top + height take the end colours.
Paint Chrome(Col sky, Col skyLow, Col ground, Col foot, float top, float height)
{
    // The bevel is laid on white so that any one of its channels is the light factor by itself.
    Paint bevel = Metal(Hex(0xffffff), 3.0f, kLightUp, 0.0f);
    // Captures by copy, because the paint is used after this call has returned.
    return [=](const Frag& f) {
        float v = Clamp01((f.y - top) / height);
        Col c = v < 0.5f ? Mix(sky, skyLow, v / 0.5f) : Mix(ground, foot, (v - 0.5f) / 0.5f);
        float k = bevel(f).r;  // 1 +- bevel light
        // Softens the bevel: a factor of 1 leaves the colour alone, and 0.5 darkens it to 0.775
        // rather than to half.
        return Scale(c, 0.55f + 0.45f * k);
    };
}

Image TitlePicture()
{
    Canvas c(440, 150, 4);
    const float slant = 0.2f, top = 8;
    const char* word = "VEXO2";
    const float advance = 80;
    // Centres the slanted word: 4 * 80 + 70 + 19.2 = 409.2 wide, which leaves 15.4 on either side.
    const float x0 = (440.0f - (advance * 4 + 70 + 96 * slant)) * 0.5f;
    // a burning horizon streak behind the letters
    c.Fill(Ellipse({220, 62}, 214, 5), Linear({6, 0}, Hex(0x401060), {220, 0}, Hex(0xff9a40)));
    c.Fill(Ellipse({220, 62}, 150, 2), Solid(Hex(0xfff0d0)));
    // Each layer goes over the whole word before the next one starts. The cells are 10 apart and
    // this rim grows by 6 on both sides, so in a single loop the rim of one letter would cover its
    // left neighbour.
    for (int i = 0; i < 5; i++) {
        ShapeP s = LogoLetter(word[i], x0 + advance * float(i), top, slant);
        c.Fill(Grow(s, 6), Solid(Hex(0x1c0c3c)));
    }
    for (int i = 0; i < 5; i++) {
        ShapeP s = LogoLetter(word[i], x0 + advance * float(i), top, slant);
        bool two = word[i] == '2';
        c.Fill(Grow(s, 3), Solid(two ? Hex(0xff8a30) : Hex(0x48c8ff)));
    }
    for (int i = 0; i < 5; i++) {
        ShapeP s = LogoLetter(word[i], x0 + advance * float(i), top, slant);
        if (word[i] == '2')
            c.Fill(s, Chrome(Hex(0xfff8d8), Hex(0xffb040), Hex(0xa01808), Hex(0xff8a40), top, 96));
        else
            c.Fill(s, Chrome(Hex(0xf4fcff), Hex(0x88c4ff), Hex(0x10286e), Hex(0x7ad0ff), top, 96));
    }
    // a glint on the E
    V2 g{x0 + advance + 64, top + 6};
    c.Fill(Poly({{g.x, g.y - 9}, {g.x + 1.4f, g.y - 1.4f}, {g.x + 9, g.y}, {g.x + 1.4f, g.y + 1.4f}, {g.x, g.y + 9},
                 {g.x - 1.4f, g.y + 1.4f}, {g.x - 9, g.y}, {g.x - 1.4f, g.y - 1.4f}}),
           Solid(Hex(0xffffff)));
    Image img = c.Resolve();
    FillPinholes(img);
    // the subtitle in the game's lettering
    Mask sub = LayOut("DEEP SPACE ASSAULT", 300, 12);
    // The 300-wide subtitle starts at x 70, which centres it in the 440-wide picture.
    Mask m(440, 150);
    Blit(m, sub, 70, 128);
    PaintMask(img, m, Silver(), 128, 140);
    for (int x = 40; x < 400; x++) {
        // Leaves the middle free for the subtitle, so the two-row line shows only at x 40 to 64
        // and 376 to 399.
        if (x > 64 && x < 376) continue;
        img.set(x, 133, Rgb{120, 170, 230});
        img.set(x, 134, Rgb{50, 80, 160});
    }
    return img;
}

// A menu plate: a cut-corner steel plate with the word in double-size
// lettering. Lit plates glow gold.
Image Plate(const tex::Entry& e, const char* word, bool lit)
{
    Canvas c(e.width, e.height);
    const float w = float(e.width), h = float(e.height), k = 10;
    // The plate's outline moved inwards by the given amount, with the top left and bottom right
    // corners cut by k. The fills below go from the largest to the smallest, so each leaves a rim
    // of the one before it.
    auto chamfer = [&](float in) {
        return Poly({{k + in, in}, {w - in, in}, {w - in, h - k - in}, {w - k - in, h - in}, {in, h - in}, {in, k + in}});
    };
    Col edge = lit ? Hex(0xffc040) : Hex(0x3a78c0);
    c.Fill(chamfer(0.5f), Solid(lit ? Hex(0x8a4a10) : Hex(0x1c2a40)));
    c.Fill(chamfer(1.5f), Solid(edge));
    c.Fill(chamfer(3.0f), lit ? Linear({0, 0}, Hex(0x4a2c12), {0, h}, Hex(0x22140a))
                              : Linear({0, 0}, Hex(0x283244), {0, h}, Hex(0x161b26)));
    c.Fill(chamfer(5.0f), lit ? Linear({0, 0}, Hex(0x5a3614), {0, h}, Hex(0x2a1a0c))
                              : Linear({0, 0}, Hex(0x222a3a), {0, h}, Hex(0x12161e)));
    // small corner ticks
    c.Fill(Rect(w - 14, 5, w - 6, 7), Solid(edge));
    c.Fill(Rect(6, h - 7, 14, h - 5), Solid(edge));
    Image img = c.Resolve();
    Mask small = LayOut(word, TextWidth(word), 12, false);
    Mask big = Scale2(small);
    Mask m(e.width, e.height);
    // The word sits three pixels above the middle: the launch picture lays the
    // loading notice over the lower edge of the bottom plate.
    int tx = (e.width - big.w) / 2, ty = (e.height - big.h) / 2 - 3;
    Blit(m, big, tx, ty);
    PaintMask(img, m, lit ? ChromeGold() : ChromeBlue(), ty, ty + big.h);
    // guide marks either side of the word; lit plates point them inward
    const int cy = ty + big.h / 2;
    for (int side = 0; side < 2; side++)
        for (int j = 0; j < 3; j++) {
            // Marks step outwards by 7 pixels from a gap of about 8 beside the word; j = 0 is the
            // nearest and brightest.
            int x0 = side == 0 ? tx - 14 - j * 7 : tx + big.w + 8 + j * 7;
            // True puts the tip at the right end of the mark, which points inwards on the left of
            // the word and outwards on its right.
            bool inward = lit ? side == 0 : side == 1;
            Rgb col = lit ? Rgb{255, uint8_t(210 - j * 40), uint8_t(90 - j * 25)} : Rgb{uint8_t(70 - j * 12), uint8_t(130 - j * 20), uint8_t(210 - j * 30)};
            for (int y = -5; y <= 5; y++) {
                // The tip is at the middle row: dx is 5 there and falls to 0 five rows above and
                // below, giving a chevron.
                int dx = 5 - (y < 0 ? -y : y);
                int x = inward ? x0 + dx : x0 + 5 - dx;
                // A mark that would come within 7 pixels of the plate's side is dropped whole, so
                // a wide word loses its outer marks first.
                if (x0 < 7 || x0 + 6 > e.width - 7) continue;
                img.set(x, cy + y, col);
                img.set(x + 1, cy + y, col);
            }
        }
    return img;
}

}  // namespace

// Plates take their size from the table, but the title's 440 x 150 is fixed in TitlePicture and
// must agree with its entry, or main rejects the picture. Any id not listed gets the lit EXIT
// plate.
Image PaintMenu(int id)
{
    const tex::Entry& e = tex::table[id];
    switch (id) {
    case tex::Title: return TitlePicture();
    case tex::Launch: return Plate(e, "LAUNCH", false);
    case tex::LaunchSelected: return Plate(e, "LAUNCH", true);
    case tex::Config: return Plate(e, "CONFIG", false);
    case tex::ConfigSelected: return Plate(e, "CONFIG", true);
    case tex::Exit: return Plate(e, "EXIT", false);
    default: return Plate(e, "EXIT", true);
    }
}

}  // namespace gen
