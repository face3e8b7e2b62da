// The pictures of our own screens: the replay list's lettering in three
// tones, its title and frame, the watching panel, and the hints beside the
// design's screens. The same face and chrome as the design's words.
#include "../../game/screens/OwnArt.h"
#include "Art.h"
#include "Font.h"

#include <cstring>
#include <string>

namespace gen {

namespace {

TextStyle ToneStyle(int tone)
{
    switch (tone) {
    case own::Gold: return ChromeGold();
    case own::Red: return ChromeRed();
    default: return ChromeBlue();
    }
}

// Signs the face lacks, drawn in its manner: two-pixel strokes, 12 rows.
struct Sign {
    char c;
    const char* rows[12];
};
const Sign kSigns[] = {
    {'/', {"......##", "......##", ".....##.", ".....##.", "....##..", "....##..", "...##...", "...##...", "..##....",
           "..##....", ".##.....", ".##....."}},
    {'<', {".......", ".....##", "....###", "...###.", "..###..", ".###...", ".###...", "..###..", "...###.", "....###",
           ".....##", "......."}},
    {'>', {".......", "##.....", "###....", ".###...", "..###..", "...###.", "...###.", "..###..", ".###...", "###....",
           "##.....", "......."}},
    {'*', {"..........", "..........", "##......##", "###....###", ".###..###.", "..######..", "...####...",
           "..######..", ".###..###.", "###....###", "##......##", ".........."}},
};

Mask CharMask(char c)
{
    for (const Sign& s : kSigns)
        if (s.c == c) {
            const int w = int(std::strlen(s.rows[0]));
            Mask m(w, 12);
            for (int y = 0; y < 12; y++)
                for (int x = 0; x < w; x++) m.set(x, y, s.rows[y][x] == '#');
            return m;
        }
    return Glyph(c);
}

Image Lettering(const own::Entry& e, const char* text, int tone)
{
    Image img(e.width, e.height);
    PaintMask(img, LayOut(text, e.width, e.height, false, Align::Left), ToneStyle(tone), 0, 12);
    return img;
}

Image OneChar(const own::Entry& e, char c, int tone)
{
    Image img(e.width, e.height);
    Mask m(e.width, e.height);
    const Mask g = CharMask(c);
    Blit(m, g, (e.width - g.w) / 2, 0);
    PaintMask(img, m, ToneStyle(tone), 0, 12);
    return img;
}

// A thin gold rule around the chosen row, brighter at its corners.
Image RowFrame(const own::Entry& e)
{
    Image img(e.width, e.height);
    const Rgb rule{230, 170, 60}, corner{255, 225, 140};
    for (int x = 0; x < e.width; x++) {
        img.set(x, 0, rule);
        img.set(x, e.height - 1, rule);
    }
    for (int y = 0; y < e.height; y++) {
        img.set(0, y, rule);
        img.set(e.width - 1, y, rule);
    }
    for (int k = 0; k < 4; k++) {
        img.set(k, 1, corner);
        img.set(1, k, corner);
        img.set(e.width - 1 - k, 1, corner);
        img.set(e.width - 2, k, corner);
        img.set(k, e.height - 2, corner);
        img.set(1, e.height - 1 - k, corner);
        img.set(e.width - 1 - k, e.height - 2, corner);
        img.set(e.width - 2, e.height - 1 - k, corner);
    }
    return img;
}

// A small dark screen like the panels' own, to letter on while watching.
Image WatchPanel(const own::Entry& e)
{
    Image img(e.width, e.height);
    for (int y = 0; y < e.height; y++)
        for (int x = 0; x < e.width; x++) {
            const bool edge = x == 0 || y == 0 || x == e.width - 1 || y == e.height - 1;
            const bool inner = x == 1 || y == 1 || x == e.width - 2 || y == e.height - 2;
            const uint8_t glow = uint8_t(20 + 10 * y / e.height);
            img.set(x, y, edge ? Rgb{70, 110, 150} : inner ? Rgb{28, 40, 58} : Rgb{12, glow, 34});
        }
    return img;
}

}  // namespace

Image PaintOwnScreen(int id)
{
    const own::Entry& e = own::table[id];
    switch (id) {
    case own::ReplaysTitle: return Lettering(e, "REPLAYS", own::Gold);
    case own::HintReplays: return Lettering(e, "F2 REPLAYS", own::Blue);
    case own::HintErase: return Lettering(e, "Z CHOOSE  X ERASE", own::Blue);
    case own::RowFrame: return RowFrame(e);
    case own::WatchPanel: return WatchPanel(e);
    default: break;
    }
    const int k = id - own::Glyphs;
    return OneChar(e, own::GlyphChars[k % own::GlyphCount], k / own::GlyphCount);
}

}  // namespace gen
