// The contact sheet: every picture once, labelled with its file name, on a
// checkerboard so that transparent pixels show as holes.
#include "Sheet.h"

#include "../../game/app/TextureTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace gen {

namespace {

// A 3x5 label face for the sheet only.
const char* LabelGlyph(char c)
{
    // Each glyph is five rows of three cells joined into one string, so cell (i, j) is character j
    // * 3 + i. 'A' reads as .#. / #.# / ### / #.# / #.#. A new entry needs 15 characters in that
    // order.
    static const struct {
        char c;
        const char* bits;  // 15 chars, row by row
    } kFace[] = {
        {'A', ".#.#.#####.##.#"}, {'B', "##.#.###.#.###."}, {'C', ".###..#..#...##"}, {'D', "##.#.##.##.###."},
        {'E', "####..###..####"}, {'F', "####..###..#..."}, {'G', ".###..#.##.#.##"}, {'H', "#.##.####.##.##"},
        {'I', "###.#..#..#.###"}, {'J', "..#..#..##.#.#."}, {'K', "#.##.###.#.##.#"}, {'L', "#..#..#..#..###"},
        {'M', "#.#####.##.##.#"}, {'N', "##.#.##.##.##.#"}, {'O', ".#.#.##.##.#.#."}, {'P', "##.#.###.#..#.."},
        {'Q', ".#.#.##.##.#.##"}, {'R', "##.#.###.#.##.#"}, {'S', ".###...#...###."}, {'T', "###.#..#..#..#."},
        {'U', "#.##.##.##.####"}, {'V', "#.##.##.##.#.#."}, {'W', "#.##.##.#####.#"}, {'X', "#.##.#.#.#.##.#"},
        {'Y', "#.##.#.#..#..#."}, {'Z', "###..#.#.#..###"}, {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"},
        {'2', "##...#.#.#..###"}, {'3', "###..#.##..####"}, {'4', "#.##.####..#..#"}, {'5', "####..##...###."},
        {'6', "####..####.####"}, {'7', "###..#..#..#..#"}, {'8', "####.#####.####"}, {'9', "####.####..####"},
        {'_', "............###"}, {'.', "............#.."},
    };
    for (auto& g : kFace)
        if (g.c == c) return g.bits;
    // A character without an entry, such as a hyphen, gives a blank cell, so Label still steps
    // past it and the rest of the text keeps its place.
    return "...............";
}

void Label(Image& img, int x, int y, const char* text, Rgb c)
{
    for (const char* p = text; *p; p++) {
        // The face holds capitals only. The cast matters because toupper is undefined for negative
        // char values.
        const char* bits = LabelGlyph(char(std::toupper(static_cast<unsigned char>(*p))));
        size_t n = std::strlen(bits);
        for (int j = 0; j < 5; j++)
            for (int i = 0; i < 3; i++) {
                size_t k = size_t(j * 3 + i);
                if (k < n && bits[k] == '#') img.set(x + i, y + j, c);
            }
        // Three pixels of glyph and one of gap. ContactSheet reserves label width with the same 4,
        // so change both together.
        x += 4;
    }
}

}  // namespace

// Works in two passes, because the sheet's height is known only once every cell has been placed.
// Entry i of pics, scales and tex::table must describe the same picture, and a scale must be at
// least 1 since it is used as a divisor.
Image ContactSheet(const std::vector<Image>& pics, const std::vector<int>& scales)
{
    const int width = 1900, pad = 10;
    struct Place {
        int x, y;
    };
    std::vector<Place> at(pics.size());
    int x = pad, y = pad, rowH = 0;
    for (size_t i = 0; i < pics.size(); i++) {
        int s = scales[i];
        int cw = std::max(pics[i].w * s, int(std::strlen(tex::table[i].name)) * 4);
        // Nine extra rows hold the label: 3 of gap, 5 of glyph and 1 spare.
        int ch = pics[i].h * s + 9;
        if (x + cw > width - pad) {
            x = pad;
            y += rowH + pad;
            rowH = 0;
        }
        at[i] = {x, y};
        x += cw + pad;
        rowH = std::max(rowH, ch);
    }
    // The loop adds a row's height only when it wraps, so the last row is added here.
    int height = y + rowH + pad;
    Image sheet(width, height);
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++) sheet.set(i, j, Rgb{14, 15, 20});
    for (size_t k = 0; k < pics.size(); k++) {
        const Image& p = pics[k];
        int s = scales[k];
        const tex::Entry& e = tex::table[k];
        for (int j = 0; j < p.h * s; j++)
            for (int i = 0; i < p.w * s; i++) {
                // Integer division repeats each source pixel s times both ways: at scale 3, sheet
                // pixels 0 to 2 all read source pixel 0.
                int u = i / s, v = j / s;
                Rgb c;
                if (!e.colorKey || p.on(u, v))
                    c = p.at(u, v);
                else
                    c = ((i / 4 + j / 4) % 2) ? Rgb{34, 36, 46} : Rgb{26, 28, 36};
                // Visible pure black in a colour-keyed picture is shown in magenta, so it stands
                // out from the dark background.
                if (e.colorKey && p.on(u, v) && c.r == 0 && c.g == 0 && c.b == 0) c = Rgb{255, 0, 255};
                sheet.set(at[k].x + i, at[k].y + j, c);
            }
        Label(sheet, at[k].x, at[k].y + p.h * s + 3, e.name, Rgb{150, 160, 180});
    }
    return sheet;
}

}  // namespace gen
