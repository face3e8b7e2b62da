// The generated pictures against the texture registry and the drawing
// rules: sizes and headers, the colour key, the seamless field, lettering,
// highlights, and guns where the game fires from.
#include "app/TextureTable.h"
#include "assets/AssetRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using assets::Bmp;
using assets::Picture;

bool Seen(const Bmp& b, int x, int y) { return x >= 0 && y >= 0 && x < b.w && y < b.h && !b.black(x, y); }

TEST(BitmapFiles, EveryRegistryPictureExistsAtItsSizeWithAValidHeader)
{
    for (int id = 0; id < tex::Count; id++) {
        const tex::Entry& e = tex::table[id];
        SCOPED_TRACE(e.name);
        const Bmp& b = Picture(id);
        ASSERT_TRUE(b.ok) << b.error;
        EXPECT_EQ(b.w, e.width);
        EXPECT_EQ(b.h, e.height);
    }
}

TEST(BitmapFiles, ReaderRefusesDamagedFiles)
{
    std::vector<uint8_t> good = assets::Slurp(assets::BinaryDir() + "/Bitmap/Jiki1.bmp");
    ASSERT_TRUE(assets::ReadBmp(good).ok);
    std::vector<uint8_t> cut(good.begin(), good.end() - 7);
    EXPECT_FALSE(assets::ReadBmp(cut).ok);
    std::vector<uint8_t> topDown = good;
    topDown[25] = 0xff;  // negative height
    EXPECT_FALSE(assets::ReadBmp(topDown).ok);
    std::vector<uint8_t> deep = good;
    deep[28] = 32;
    EXPECT_FALSE(assets::ReadBmp(deep).ok);
}

TEST(BitmapFiles, BackgroundsAreOpaqueAndTheBlackSurfaceIsBlack)
{
    for (int id : {tex::TileLeft, tex::TileRight, tex::TileMiddle}) {
        SCOPED_TRACE(tex::table[id].name);
        const Bmp& b = Picture(id);
        ASSERT_TRUE(b.ok);
        int black = 0;
        for (int y = 0; y < b.h; y++)
            for (int x = 0; x < b.w; x++) black += b.black(x, y);
        EXPECT_EQ(black, 0) << "an unpainted pixel would show as a hole in the frame";
    }
    const Bmp& s = Picture(tex::BlackSurface);
    ASSERT_TRUE(s.ok);
    for (int y = 0; y < s.h; y++)
        for (int x = 0; x < s.w; x++) EXPECT_TRUE(s.black(x, y)) << x << "," << y;
}

// Colour-keyed pictures: no keyed pixel may sit inside the painted shape
// (a pinhole would show the background through the sprite), and the rim
// must not be a near-black fringe.
TEST(BitmapFiles, SpritesHaveNoPinholesAndNoDarkFringe)
{
    for (int id = 0; id < tex::Count; id++) {
        const tex::Entry& e = tex::table[id];
        if (!e.colorKey) continue;
        SCOPED_TRACE(e.name);
        const Bmp& b = Picture(id);
        ASSERT_TRUE(b.ok);
        int seen = 0, pinholes = 0, darkRim = 0;
        for (int y = 0; y < b.h; y++)
            for (int x = 0; x < b.w; x++) {
                bool n4 = Seen(b, x - 1, y) && Seen(b, x + 1, y) && Seen(b, x, y - 1) && Seen(b, x, y + 1);
                if (b.black(x, y)) {
                    pinholes += n4;
                    continue;
                }
                seen++;
                if (!n4) {
                    const uint8_t* p = b.at(x, y);
                    if (std::max({p[0], p[1], p[2]}) < 14) darkRim++;
                }
            }
        EXPECT_GT(seen, 0) << "nothing visible";
        EXPECT_EQ(pinholes, 0);
        EXPECT_EQ(darkRim, 0);
    }
}

// Craft, bullets and pick-ups are solid: all of their transparent pixels
// reach the border. A hole would be a gap in the painting.
TEST(BitmapFiles, SolidSpritesHaveNoEnclosedHoles)
{
    const int solid[] = {tex::Jiki1, tex::Jiki2, tex::Jiki3, tex::Jiki3_Propeller, tex::Jiki4, tex::Option,
                         tex::HitField, tex::Tama0_0, tex::Tama0_3, tex::Tama1_0, tex::Tama1_3, tex::Tama2_0,
                         tex::Tama2_1, tex::Laser, tex::TamaMissile, tex::BlackHole, tex::JikiTamaMissile,
                         tex::Explosion1, tex::Explosion2, tex::Item, tex::Teki1_1, tex::Teki1_2, tex::Teki2,
                         tex::Teki3_1, tex::Teki3_2, tex::Teki4, tex::Teki5, tex::Teki6_1, tex::Teki6_2, tex::Teki7_1,
                         tex::Teki7_2, tex::ChuBoss1_1, tex::ChuBoss1_2, tex::ChuBoss2, tex::ChuBoss3_1,
                         tex::ChuBoss3_2, tex::ChuBoss4_1, tex::ChuBoss4_2, tex::ChuBoss5_1, tex::ChuBoss5_2,
                         tex::Boss1, tex::Boss2, tex::Boss3, tex::Boss4, tex::Boss4Option};
    for (int id : solid) {
        SCOPED_TRACE(tex::table[id].name);
        const Bmp& b = Picture(id);
        ASSERT_TRUE(b.ok);
        std::vector<uint8_t> outside(size_t(b.w) * b.h, 0);
        std::vector<std::pair<int, int>> stack;
        for (int x = 0; x < b.w; x++) stack.push_back({x, 0}), stack.push_back({x, b.h - 1});
        for (int y = 0; y < b.h; y++) stack.push_back({0, y}), stack.push_back({b.w - 1, y});
        while (!stack.empty()) {
            auto [x, y] = stack.back();
            stack.pop_back();
            if (x < 0 || y < 0 || x >= b.w || y >= b.h || !b.black(x, y) || outside[size_t(y) * b.w + x]) continue;
            outside[size_t(y) * b.w + x] = 1;
            stack.push_back({x + 1, y});
            stack.push_back({x - 1, y});
            stack.push_back({x, y + 1});
            stack.push_back({x, y - 1});
        }
        int enclosed = 0;
        for (int y = 0; y < b.h; y++)
            for (int x = 0; x < b.w; x++) enclosed += b.black(x, y) && !outside[size_t(y) * b.w + x];
        EXPECT_EQ(enclosed, 0);
    }
}

double RowDifference(const Bmp& b, int y0, int y1)
{
    double sum = 0;
    for (int x = 0; x < b.w; x++)
        for (int c = 0; c < 3; c++) sum += std::abs(int(b.at(x, y0)[c]) - int(b.at(x, y1)[c]));
    return sum / (b.w * 3);
}

// The field is drawn twice, 600 pixels apart, while it scrolls: its last
// row must run on into its first as smoothly as any two rows inside it.
TEST(BitmapFiles, TheFieldTilesSeamlesslyTopToBottom)
{
    const Bmp& b = Picture(tex::TileMiddle);
    ASSERT_TRUE(b.ok);
    double inside = 0;
    for (int y = 0; y + 1 < b.h; y++) inside += RowDifference(b, y, y + 1);
    inside /= b.h - 1;
    double seam = RowDifference(b, b.h - 1, 0);
    EXPECT_LT(seam, inside * 2.0 + 0.5) << "inside " << inside;
    // and it is not one flat colour
    EXPECT_GT(inside, 0.3);
}

// Lettering fills its picture: the painted box spans most of it.
TEST(BitmapFiles, LetteringFillsItsPicture)
{
    const int words[] = {tex::NowLoading, tex::BossEnergy, tex::Name, tex::YouGetHighScore, tex::SaveLogLetters,
                         tex::FPS, tex::Level, tex::ConfigTitle, tex::BGM, tex::Continue, tex::Default,
                         tex::Difficulty, tex::Return, tex::SoundEffect, tex::On, tex::Off, tex::Normal, tex::VEXO,
                         tex::DoYouContinue, tex::Yes, tex::No, tex::HighScore, tex::NewRecord, tex::Bomb,
                         tex::Stage1, tex::Stage4, tex::Bonus, tex::Warning, tex::NormalPseudoComplete,
                         tex::NormalComplete, tex::VEXOPseudoComplete, tex::VEXOComplete, tex::MissionComplete,
                         tex::MissionPseudoComplete, tex::Percent, tex::Asterisk, tex::Letter_A, tex::Letter_J,
                         tex::Letter_W};
    for (int id : words) {
        SCOPED_TRACE(tex::table[id].name);
        const Bmp& b = Picture(id);
        ASSERT_TRUE(b.ok);
        int x0 = b.w, x1 = -1, y0 = b.h, y1 = -1;
        for (int y = 0; y < b.h; y++)
            for (int x = 0; x < b.w; x++)
                if (!b.black(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        ASSERT_GE(x1, 0);
        EXPECT_GE(x1 - x0 + 1, b.w * 8 / 10);
        EXPECT_GE(y1 - y0 + 1, b.h * 6 / 10);
    }
}

// The columns in which anything is brightly lit (lettering, not the dark rim
// some words carry), as [first, last] runs.
std::vector<std::pair<int, int>> LitColumnRuns(const Bmp& b)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < b.w; x++) {
        bool lit = false;
        for (int y = 0; y < b.h; y++) lit = lit || std::max({b.at(x, y)[0], b.at(x, y)[1], b.at(x, y)[2]}) >= 60;
        if (!lit) continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

// Every letter of a word stands apart from the next (one lit run of columns
// per letter), also in the words that only just fit their pictures.
TEST(BitmapFiles, LettersOfAWordNeverTouch)
{
    const std::pair<int, const char*> words[] = {
        {tex::NowLoading, "NOW LOADING..."}, {tex::BossEnergy, "BOSS ENERGY"},
        {tex::Name, "NAME:"},                {tex::YouGetHighScore, "YOU GET HIGH SCORE"},
        {tex::SaveLogLetters, "SAVING YOUR NAME..."}, {tex::ConfigTitle, "CONFIGURATION"},
        {tex::BGM, "BGM"},                   {tex::Continue, "CONTINUE"},
        {tex::Default, "DEFAULT"},           {tex::Difficulty, "DIFFICULTY"},
        {tex::Return, "RETURN"},             {tex::SoundEffect, "SOUND EFFECT"},
        {tex::On, "ON"},                     {tex::Off, "OFF"},
        {tex::Normal, "NORMAL"},             {tex::VEXO, "VEXO"},
        {tex::DoYouContinue, "CONTINUE?"},   {tex::Yes, "YES"},
        {tex::No, "NO"},                     {tex::HighScore, "HIGH SCORE"},
        {tex::NewRecord, "NEW RECORD"},      {tex::Bomb, "BOMB"},
        {tex::Bonus, "BONUS"},               {tex::Warning, "WARNING"},
        {tex::FPS, "FPS"},                   {tex::Level, "LEVEL"},
        {tex::NormalPseudoComplete, "NORMAL PSEUDO COMPLETE"}, {tex::NormalComplete, "NORMAL COMPLETE"},
        {tex::VEXOPseudoComplete, "VEXO PSEUDO COMPLETE"},     {tex::VEXOComplete, "VEXO COMPLETE"},
    };
    for (auto [id, text] : words) {
        SCOPED_TRACE(tex::table[id].name);
        const Bmp& b = Picture(id);
        ASSERT_TRUE(b.ok);
        size_t letters = 0;
        for (const char* p = text; *p; p++) letters += *p != ' ';
        EXPECT_EQ(LitColumnRuns(b).size(), letters);
    }
}

// Numbers put a digit every 10 pixels at half size (score, high score, boss
// gauge, bombs), every 20 at full size (frame-rate meter, name board) and
// every 50 at 3.8 times (the stage-clear amount). At each spacing every digit
// must end at least two pixels before the next one to its right begins, or
// the number runs together; and every digit sits centred in its picture, so
// that right-aligned numbers keep a straight edge.
TEST(BitmapFiles, DigitsStayApartAtEverySpacingTheyAreDrawnAt)
{
    struct Span {
        int left, right;
    };
    std::array<Span, 10> spans{};
    for (int d = 0; d < 10; d++) {
        SCOPED_TRACE(tex::table[tex::Digit + d].name);
        const Bmp& b = Picture(tex::Digit + d);
        ASSERT_TRUE(b.ok);
        std::vector<std::pair<int, int>> runs = LitColumnRuns(b);
        ASSERT_FALSE(runs.empty());
        spans[size_t(d)] = {runs.front().first, runs.back().second};
        EXPECT_LE(std::abs(spans[size_t(d)].left - (b.w - 1 - spans[size_t(d)].right)), 1) << "off centre";
    }
    const struct {
        double scale;
        int step;
    } spacings[] = {{0.5, 10}, {1.0, 20}, {3.8, 50}};
    for (auto [scale, step] : spacings)
        for (int a = 0; a < 10; a++)
            for (int b = 0; b < 10; b++) {
                const double aEnds = scale * (spans[size_t(a)].right + 1);
                const double bStarts = step + scale * spans[size_t(b)].left;
                EXPECT_GE(bStarts - aEnds, 2.0) << a << " then " << b << " at scale " << scale;
            }
}

// A highlighted word is the same word: the same pixels lit, recoloured.
TEST(BitmapFiles, SelectedPicturesHighlightTheSameWord)
{
    const std::pair<int, int> pairs[] = {
        {tex::Launch, tex::LaunchSelected},   {tex::Config, tex::ConfigSelected},
        {tex::Exit, tex::ExitSelected},       {tex::BGM, tex::BGMSelected},
        {tex::Continue, tex::ContinueSelected}, {tex::Default, tex::DefaultSelected},
        {tex::Difficulty, tex::DifficultySelected}, {tex::Return, tex::ReturnSelected},
        {tex::SoundEffect, tex::SoundEffectSelected}, {tex::Yes, tex::YesSelected},
        {tex::No, tex::NoSelected},
    };
    for (auto [plain, lit] : pairs) {
        SCOPED_TRACE(tex::table[lit].name);
        const Bmp& a = Picture(plain);
        const Bmp& b = Picture(lit);
        ASSERT_TRUE(a.ok && b.ok);
        int shape = 0, recoloured = 0, seen = 0;
        for (int y = 0; y < a.h; y++)
            for (int x = 0; x < a.w; x++) {
                bool sa = !a.black(x, y), sb = !b.black(x, y);
                if (sa != sb) shape++;
                if (sa && sb) {
                    seen++;
                    const uint8_t *p = a.at(x, y), *q = b.at(x, y);
                    recoloured += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
                }
            }
        EXPECT_LE(shape, seen / 20) << "the highlight changed the word's shape";
        EXPECT_GE(recoloured, seen / 2) << "the highlight is hard to see";
    }
}

TEST(BitmapFiles, DigitsAndLettersAreAllDifferent)
{
    std::vector<int> ids;
    for (int i = 0; i < 10; i++) ids.push_back(tex::Digit + i);
    for (int i = 0; i < 26; i++) ids.push_back(tex::Letter + i);
    for (size_t i = 0; i < ids.size(); i++)
        for (size_t j = i + 1; j < ids.size(); j++) {
            const Bmp& a = Picture(ids[i]);
            const Bmp& b = Picture(ids[j]);
            ASSERT_TRUE(a.ok && b.ok);
            if (a.w != b.w || a.h != b.h) continue;
            EXPECT_NE(a.rgb, b.rgb) << tex::table[ids[i]].name << " looks like " << tex::table[ids[j]].name;
        }
}

// Where the game puts a shot's tip or fires from a gun, the picture has a
// lit muzzle: a bright pixel within a few pixels of the point (points just
// outside a picture are taken at its nearest edge).
TEST(BitmapFiles, GunsAndTipsSitOnTheirAnchorPoints)
{
    struct Anchor {
        int id;
        std::vector<std::array<int, 2>> points;
    };
    std::vector<Anchor> anchors = {
        {tex::Teki1_1, {{37, 18}, {37, 48}}},
        {tex::Teki1_2, {{37, 18}, {37, 48}}},
        {tex::Teki2, {{50, 26}}},
        {tex::Teki3_1, {{59, 14}}},
        {tex::Teki3_2, {{59, 14}}},
        {tex::Teki4, {{54, 30}}},
        {tex::Teki5, {{70, 32}}},
        {tex::ChuBoss1_1, {{96, 75}, {70, 42}, {70, 105}}},
        {tex::ChuBoss1_2, {{96, 75}, {70, 42}, {70, 105}}},
        {tex::ChuBoss2, {{102, 63}, {75, 35}, {75, 92}}},
        {tex::ChuBoss3_1, {{130, 10}, {130, 139}, {111, 63}, {111, 85}}},
        {tex::ChuBoss3_2, {{130, 10}, {130, 139}, {111, 63}, {111, 85}}},
        {tex::ChuBoss4_1, {{55, 50}, {116, 50}, {7, 65}, {163, 65}, {17, 113}, {153, 113}}},
        {tex::ChuBoss4_2, {{55, 50}, {116, 50}, {7, 65}, {163, 65}, {17, 113}, {153, 113}}},
        {tex::ChuBoss5_1, {{62, 69}, {21, 24}, {103, 24}, {18, 106}, {106, 106}}},
        {tex::ChuBoss5_2, {{62, 69}, {21, 24}, {103, 24}, {18, 106}, {106, 106}}},
        {tex::Boss1, {{210, 116}, {14, 97}, {404, 97}, {102, 48}, {158, 48}, {260, 48}, {317, 48}}},
        {tex::Boss2, {{155, 248}, {245, 248}, {155, 144}, {245, 144}, {43, 300}, {357, 300}, {43, 132}, {357, 132}}},
        {tex::Boss3, {{199, 135}, {199, 259}, {62, 9}, {336, 9}, {2, 136}, {396, 136}, {59, 264}, {339, 264}}},
        {tex::Boss4, {{200, 224}, {293, 110}, {107, 110}, {385, 130}, {15, 130}}},
        {tex::Boss4Option, {{48, 29}}},
        {tex::TamaMissile, {{52, 10}}},
    };
    for (int k = 0; k <= 22; k++) {
        const tex::Entry& e = tex::table[tex::JikiTamaFamily + k];
        anchors.push_back({tex::JikiTamaFamily + k, {{e.width - 1, e.height / 2}}});
    }
    for (const Anchor& a : anchors) {
        const Bmp& b = Picture(a.id);
        ASSERT_TRUE(b.ok);
        for (auto [px, py] : a.points) {
            SCOPED_TRACE(std::string(tex::table[a.id].name) + " at " + std::to_string(px) + "," + std::to_string(py));
            int cx = std::clamp(px, 0, b.w - 1), cy = std::clamp(py, 0, b.h - 1);
            int brightest = 0;
            for (int y = cy - 4; y <= cy + 4; y++)
                for (int x = cx - 4; x <= cx + 4; x++)
                    if (Seen(b, x, y)) brightest = std::max<int>(brightest, std::max({b.at(x, y)[0], b.at(x, y)[1], b.at(x, y)[2]}));
            EXPECT_GE(brightest, 190);
        }
    }
}

}  // namespace
