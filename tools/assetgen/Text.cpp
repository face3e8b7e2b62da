// Every picture that is a word, a digit, a letter or a sign.
#include "../../game/app/TextureTable.h"
#include "Art.h"
#include "Font.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace gen {

namespace {

enum class Tone { Blue, Gold, Red, Green, Silver };

TextStyle StyleOf(Tone t)
{
    switch (t) {
    case Tone::Gold: return ChromeGold();
    case Tone::Red: return ChromeRed();
    case Tone::Green: return ChromeGreen();
    case Tone::Silver: return Silver();
    default: return ChromeBlue();
    }
}

struct Word {
    int id;
    const char* text;
    Tone tone;
    // Labels that head a column or sit under one another start at their
    // picture's left edge, so that words drawn at the same x line up.
    Align align = Align::Centre;
    bool spread = true;
    // Drawn large over the play or a bright picture: a dark rim keeps the
    // letters apart from what lies behind them.
    bool outlined = false;
};

// The words of the game. "Selected" images are the same word lit gold.
const Word kWords[] = {
    // Set tight from the left, so that the notice ends well inside the plate
    // it is drawn over in the launch picture.
    {tex::NowLoading, "NOW LOADING...", Tone::Blue, Align::Left, false},
    {tex::BossEnergy, "BOSS ENERGY", Tone::Red},
    {tex::Name, "NAME:", Tone::Blue, Align::Left},
    {tex::YouGetHighScore, "YOU GET HIGH SCORE", Tone::Gold},
    {tex::SaveLogLetters, "SAVING YOUR NAME...", Tone::Blue},
    {tex::ConfigTitle, "CONFIGURATION", Tone::Blue},
    {tex::BGM, "BGM", Tone::Blue, Align::Left},
    {tex::BGMSelected, "BGM", Tone::Gold, Align::Left},
    {tex::Continue, "CONTINUE", Tone::Blue, Align::Left},
    {tex::ContinueSelected, "CONTINUE", Tone::Gold, Align::Left},
    {tex::Default, "DEFAULT", Tone::Blue},
    {tex::DefaultSelected, "DEFAULT", Tone::Gold},
    {tex::Difficulty, "DIFFICULTY", Tone::Blue, Align::Left},
    {tex::DifficultySelected, "DIFFICULTY", Tone::Gold, Align::Left},
    {tex::Return, "RETURN", Tone::Blue, Align::Left},
    {tex::ReturnSelected, "RETURN", Tone::Gold, Align::Left},
    {tex::SoundEffect, "SOUND EFFECT", Tone::Blue, Align::Left},
    {tex::SoundEffectSelected, "SOUND EFFECT", Tone::Gold, Align::Left},
    {tex::On, "ON", Tone::Green},
    {tex::Off, "OFF", Tone::Silver},
    {tex::Normal, "NORMAL", Tone::Blue},
    {tex::VEXO, "VEXO", Tone::Red},
    {tex::DoYouContinue, "CONTINUE?", Tone::Blue, Align::Centre, true, true},
    {tex::Yes, "YES", Tone::Blue, Align::Centre, true, true},
    {tex::YesSelected, "YES", Tone::Gold, Align::Centre, true, true},
    {tex::No, "NO", Tone::Blue, Align::Centre, true, true},
    {tex::NoSelected, "NO", Tone::Gold, Align::Centre, true, true},
    {tex::HighScore, "HIGH SCORE", Tone::Blue, Align::Left},
    {tex::NewRecord, "NEW RECORD", Tone::Gold, Align::Left},
    {tex::Bomb, "BOMB", Tone::Gold},
    {tex::Bonus, "BONUS", Tone::Gold, Align::Centre, true, true},
    {tex::Warning, "WARNING", Tone::Red, Align::Centre, true, true},
    {tex::MissionComplete, "MISSION\nCOMPLETE", Tone::Gold, Align::Centre, true, true},
    {tex::MissionPseudoComplete, "MISSION\nPSEUDO\nCOMPLETE", Tone::Silver, Align::Centre, true, true},
    // The options screen's heading, and its hint on the title.
    {tex::OptionsTitle, "OPTIONS", Tone::Blue},
    {tex::HintOptions, "F1 OPTIONS", Tone::Silver, Align::Centre, false},
};

// Paints lettering laid out by LayOut: each 12-pixel line gets the full
// chrome band of its own.
void PaintLines(Image& img, const Mask& m, const TextStyle& style, int lines)
{
    int total = lines * 12 + (lines - 1) * 4;
    int top = (img.h - total) / 2;
    for (int l = 0; l < lines; l++) {
        int y0 = top + l * 16;
        Mask part(m.w, m.h);
        for (int y = y0; y < y0 + 12; y++)
            for (int x = 0; x < m.w; x++)
                if (m.at(x, y)) part.set(x, y);
        PaintMask(img, part, style, y0, y0 + 12);
    }
}

// A one-pixel rim around the lettering, corners included.
void Rim(Image& img, Rgb c)
{
    const Image src = img;
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            if (src.on(x, y)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) near = near || src.on(x + dx, y + dy);
            if (near) img.set(x, y, c);
        }
    FillPinholes(img);
}

Image WordImage(const tex::Entry& e, const Word& w)
{
    Image img(e.width, e.height);
    int lines = 1;
    for (const char* p = w.text; *p; p++)
        if (*p == '\n') lines++;
    Mask m = LayOut(w.text, e.width, e.height, w.spread, w.align);
    PaintLines(img, m, StyleOf(w.tone), lines);
    if (w.outlined) Rim(img, Rgb{14, 18, 40});
    return img;
}

Image FromRows(const char* const* rows, int h, Tone tone, int bandTop, int bandBottom)
{
    int w = int(std::strlen(rows[0]));
    Mask m(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) m.set(x, y, rows[y][x] == '#');
    Image img(w, h);
    PaintMask(img, m, StyleOf(tone), bandTop, bandBottom);
    return img;
}

Image Percent()
{
    static const char* const rows[13] = {
        ".##......##", "####....###", "####...###.", ".##...###..", ".....###...", "....###....", "...###.....",
        "..###......", ".###...##..", "###...####.", "##....####.", "#......##..", "...........",
    };
    return FromRows(rows, 13, Tone::Blue, 0, 12);
}

Image Times()
{
    static const char* const rows[9] = {
        "##.......##", "###.....###", ".###...###.", "..###.###..", "...#####...",
        "..###.###..", ".###...###.", "###.....###", "##.......##",
    };
    return FromRows(rows, 9, Tone::Gold, 0, 9);
}

// The stage banner: the title between two rules with end caps.
Image StageBanner(const tex::Entry& e, int stage)
{
    Image img(e.width, e.height);
    std::string text = "STAGE " + std::to_string(stage);
    Mask m(e.width, e.height);
    Mask line = LayOut(text, e.width - 16, 12);
    int ty = (e.height - 12) / 2;
    Blit(m, line, 8, ty);
    PaintMask(img, m, ChromeBlue(), ty, ty + 12);
    auto rule = [&](int y, bool top) {
        for (int x = 0; x < e.width; x++) {
            bool cap = x < 3 || x >= e.width - 3;
            Rgb c = top ? Rgb{120, 200, 255} : Rgb{50, 110, 220};
            if (cap) c = Rgb{255, 200, 80};
            img.set(x, y, c);
            if (cap || (x % 8) < 4) img.set(x, y + 1, Rgb{40, 80, 170});
        }
    };
    rule(1, true);
    rule(e.height - 3, false);
    if (stage == 4) {
        // the last stage carries warning chevrons at both ends
        for (int k = 0; k < 2; k++)
            for (int y = 0; y < 10; y++) {
                int dx = y < 5 ? y : 9 - y;
                for (int t = 0; t < 2; t++) {
                    img.set(1 + dx + t + k * 4, ty + 1 + y, Rgb{255, 150, 40});
                    img.set(e.width - 2 - dx - t - k * 4, ty + 1 + y, Rgb{255, 150, 40});
                }
            }
    }
    return img;
}

// The completion marks are only ever shown at 0.65 times, where single
// pixels of the lettering fall between the screen's: their letters are set
// in five-by-six cells doubled, every stroke a 2 x 2 block that always shows.
// They start at the picture's left edge, as they are drawn one under another.
const struct {
    char c;
    const char* rows[6];
} kMarkCells[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#"}},
    {'C', {".####", "#....", "#....", "#....", "#....", ".####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "####.", "#....", "#....", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#..#.", "#...#"}},
    {'S', {".####", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'X', {"#...#", ".#.#.", "..#..", "..#..", ".#.#.", "#...#"}},
};

Image MarkImage(const tex::Entry& e, const char* text, Tone tone)
{
    Mask cells((e.width + 1) / 2, 6);
    int x = 0;
    for (const char* p = text; *p; p++) {
        if (*p == ' ') {
            x += 2;  // with the gaps either side, three cells
            continue;
        }
        for (const auto& g : kMarkCells)
            if (g.c == *p)
                for (int y = 0; y < 6; y++)
                    for (int i = 0; i < 5; i++) cells.set(x + i, y, g.rows[y][i] == '#');
        x += 6;
    }
    Mask m(e.width, e.height);
    Blit(m, Stretch(cells, 2, 2), 0, 0);
    Image img(e.width, e.height);
    PaintMask(img, m, StyleOf(tone), 0, 12);
    return img;
}

// The number digits: the lettering's two-pixel strokes and cut corners on a
// condensed six-pixel cell, doubled without smoothing. Numbers stand a digit
// every 20 pixels at full size and every 50 on screen at 3.8 times (the
// stage-clear amount, 13 pixels of the picture apart), so the glyph keeps to
// the middle 12 of its 20 columns and neighbours never touch. Doubling keeps
// each pixel a 2 x 2 block, so the half-size numbers of the side panels pick
// one pixel of every block and show this cell exactly.
const char* const kNumberCells[10][12] = {
    {".####.", "######", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "######", ".####."},
    {"..##..", ".###..", "####..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "######", "######"},
    {".####.", "######", "....##", "....##", "....##", ".#####", "#####.", "##....", "##....", "##....", "######", "######"},
    {"#####.", "######", "....##", "....##", "....##", "..####", "..####", "....##", "....##", "....##", "######", "#####."},
    {"##..##", "##..##", "##..##", "##..##", "##..##", "######", "######", "....##", "....##", "....##", "....##", "....##"},
    {"######", "######", "##....", "##....", "##....", "#####.", "######", "....##", "....##", "....##", "######", "#####."},
    {".#####", "######", "##....", "##....", "##....", "#####.", "######", "##..##", "##..##", "##..##", "######", ".####."},
    {"######", "######", "....##", "....##", "...###", "..###.", "..##..", "..##..", "..##..", "..##..", "..##..", "..##.."},
    {".####.", "######", "##..##", "##..##", "##..##", ".####.", ".####.", "##..##", "##..##", "##..##", "######", ".####."},
    {".####.", "######", "##..##", "##..##", "##..##", "######", ".#####", "....##", "....##", "....##", "######", "#####."},
};

Image Digit(int d)
{
    Mask cell(6, 12);
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 6; x++) cell.set(x, y, kNumberCells[d][y][x] == '#');
    Mask m(20, 24);
    Blit(m, Stretch(cell, 2, 2), 4, 0);
    Image img(20, 24);
    PaintMask(img, m, ChromeBlue(), 0, 24);
    return img;
}

Image Letter(const tex::Entry& e, char c)
{
    Image img(e.width, e.height);
    Mask g = Glyph(c);
    Mask m(e.width, e.height);
    Blit(m, g, (e.width - g.w) / 2, 0);
    PaintMask(img, m, ChromeBlue(), 0, 12);
    return img;
}

// The options screen's signs: light on the dark field and on its bars.
Image Sign(const tex::Entry& e, char c)
{
    Image img(e.width, e.height);
    Mask g = Glyph(c);
    Mask m(e.width, e.height);
    Blit(m, g, (e.width - g.w) / 2, 0);
    PaintMask(img, m, Silver(), 0, 12);
    return img;
}

// A bar behind the chosen row (deep blue) or the chosen place in it (a
// lighter blue), lit along its top edge and shaded along its bottom.
Image Bar(const tex::Entry& e, Rgb body)
{
    Image img(e.width, e.height);
    for (int y = 0; y < e.height; y++)
        for (int x = 0; x < e.width; x++) {
            const bool corner = (x == 0 || x == e.width - 1) && (y == 0 || y == e.height - 1);
            if (corner) continue;
            Rgb c = body;
            if (y == 0) c = Rgb{uint8_t(std::min(255, body.r + 60)), uint8_t(std::min(255, body.g + 60)), uint8_t(std::min(255, body.b + 60))};
            if (y == e.height - 1) c = Rgb{uint8_t(body.r / 2 + 1), uint8_t(body.g / 2 + 1), uint8_t(body.b / 2 + 1)};
            img.set(x, y, c);
        }
    return img;
}

Image Fps()
{
    Mask small = LayOut("FPS", 33, 12, false);
    Image img(66, 24);
    PaintMask(img, Scale2(small), ChromeBlue(), 0, 24);
    return img;
}

// "LEVEL" in the digits' condensed cells, so that the level number beside
// it on the ship-selection screen reads as one word with it.
Image Level()
{
    static const char* const cells[12] = {
        "##....#####.##...##.#####.##...", "##....#####.##...##.#####.##...", "##....##....##...##.##....##...",
        "##....##....##...##.##....##...", "##....##....##...##.##....##...", "##....####..##...##.####..##...",
        "##....####..##...##.####..##...", "##....##.....##.##..##....##...", "##....##.....##.##..##....##...",
        "##....##......###...##....##...", "#####.#####...###...#####.#####", "#####.#####....#....#####.#####",
    };
    Mask small(31, 12);
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 31; x++) small.set(x, y, cells[y][x] == '#');
    Image img(62, 24);
    PaintMask(img, Stretch(small, 2, 2), ChromeBlue(), 0, 24);
    return img;
}

}  // namespace

Image PaintText(int id)
{
    const tex::Entry& e = tex::table[id];
    for (const Word& w : kWords)
        if (w.id == id) return WordImage(e, w);
    switch (id) {
    case tex::NormalPseudoComplete: return MarkImage(e, "NORMAL PSEUDO COMPLETE", Tone::Silver);
    case tex::NormalComplete: return MarkImage(e, "NORMAL COMPLETE", Tone::Gold);
    case tex::VEXOPseudoComplete: return MarkImage(e, "VEXO PSEUDO COMPLETE", Tone::Silver);
    case tex::VEXOComplete: return MarkImage(e, "VEXO COMPLETE", Tone::Gold);
    default: break;
    }
    if (id >= tex::Digit0 && id <= tex::Digit9) return Digit(id - tex::Digit0);
    if (id >= tex::Letter_A && id <= tex::Letter_Z) return Letter(e, char('A' + (id - tex::Letter_A)));
    if (id >= tex::GlyphFamily && id <= tex::Glyph_Greater) return Sign(e, tex::glyphChars[id - tex::GlyphFamily]);
    switch (id) {
    case tex::OptionsRowBar: return Bar(e, Rgb{22, 34, 92});
    case tex::OptionsCellBar: return Bar(e, Rgb{48, 86, 190});
    case tex::Percent: return Percent();
    case tex::Asterisk: return Times();
    case tex::FPS: return Fps();
    case tex::Level: return Level();
    case tex::Stage1: return StageBanner(e, 1);
    case tex::Stage2: return StageBanner(e, 2);
    case tex::Stage3: return StageBanner(e, 3);
    case tex::Stage4: return StageBanner(e, 4);
    default: return Image(e.width, e.height);
    }
}

}  // namespace gen
