// How the pictures read at a glance, measured on the generated files: the
// player's shots, options and hit marker wear no enemy bullet's hue; the
// hit flash is a white-hot copy of the craft; the marker is a white core in
// a dark ring in a bright ring; explosions stay smooth enough to be blown
// up twenty times, and their last frames are smoke with embers.
#include "app/TextureTable.h"
#include "assets/AssetRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using assets::Bmp;
using assets::Picture;

struct Hsv {
    double h, s, v;  // degrees, 0..1, 0..1
};

Hsv ToHsv(const uint8_t* p)
{
    const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    double h = 0;
    if (d > 0) {
        if (hi == r) h = 60 * std::fmod((g - b) / d + 6, 6.0);
        else if (hi == g) h = 60 * ((b - r) / d + 2);
        else h = 60 * ((r - g) / d + 4);
    }
    return {h, hi > 0 ? d / hi : 0, hi};
}

// A pixel whose colour carries its hue: saturated and not dark.
bool Vivid(const Hsv& c) { return c.s >= 0.3 && c.v >= 0.3; }

double HueGap(double a, double b)
{
    double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

std::vector<Hsv> VividPixels(const Bmp& b)
{
    std::vector<Hsv> out;
    for (int y = 0; y < b.h; y++)
        for (int x = 0; x < b.w; x++)
            if (!b.black(x, y) && Vivid(ToHsv(b.at(x, y)))) out.push_back(ToHsv(b.at(x, y)));
    return out;
}

// The colours of a bullet family, as painted.
struct Family {
    const char* name;
    double hue;
    std::vector<int> ids;
};
const std::vector<Family>& EnemyFire()
{
    static const std::vector<Family> f = {
        {"red", 352, {tex::Tama0_0, tex::Tama1_0, tex::Tama2_0}},
        {"blue", 212, {tex::Tama0_1, tex::Tama1_1, tex::Tama2_1}},
        {"green", 138, {tex::Tama0_2, tex::Tama1_2}},
        {"amber", 40, {tex::Tama0_3, tex::Tama1_3}},
        {"beam", 290, {tex::Laser}},
    };
    return f;
}

// Hue histogram of all enemy fire in 5-degree bins: every bin holding at
// least 1 % of some picture's vivid pixels belongs to "theirs".
std::set<int> EnemyBins()
{
    std::set<int> bins;
    for (const Family& f : EnemyFire())
        for (int id : f.ids) {
            std::vector<Hsv> px = VividPixels(Picture(id));
            std::map<int, int> hist;
            for (const Hsv& c : px) hist[int(c.h / 5) % 72]++;
            for (auto [bin, n] : hist)
                if (n * 100 >= int(px.size())) bins.insert(bin);
        }
    return bins;
}

// The player's pictures, and what each one must be.
std::vector<int> Mine()
{
    std::vector<int> ids;
    for (int k = 0; k <= 22; k++) ids.push_back(tex::JikiTamaFamily + k);
    for (int id : {tex::Option, tex::Option_Muteki, tex::Jiki1_Muteki, tex::Jiki2_Muteki, tex::Jiki3_Muteki,
                   tex::Jiki3_Propeller_Muteki, tex::Jiki4_Muteki, tex::HitField, tex::HitField_Muteki})
        ids.push_back(id);
    return ids;
}

TEST(Look, EnemyBulletFamiliesKeepTheirHues)
{
    for (const Family& f : EnemyFire())
        for (int id : f.ids) {
            SCOPED_TRACE(std::string(tex::table[id].name) + " of the " + f.name + " family");
            std::vector<Hsv> px = VividPixels(Picture(id));
            ASSERT_GT(px.size(), 20u);
            int near = 0;
            for (const Hsv& c : px) near += HueGap(c.h, f.hue) <= 20;
            EXPECT_GE(near * 10, int(px.size()) * 9);
        }
}

TEST(Look, NothingOfThePlayersWearsAnEnemyHue)
{
    const std::set<int> theirs = EnemyBins();
    ASSERT_GE(theirs.size(), 5u);
    for (int id : Mine()) {
        SCOPED_TRACE(tex::table[id].name);
        std::vector<Hsv> px = VividPixels(Picture(id));
        int clash = 0;
        for (const Hsv& c : px) {
            // a neighbouring bin is as good as the same hue to the eye
            int bin = int(c.h / 5) % 72;
            clash += theirs.count(bin) || theirs.count((bin + 1) % 72) || theirs.count((bin + 71) % 72);
        }
        EXPECT_LE(clash * 100, int(px.size()) * 3) << clash << " of " << px.size() << " coloured pixels";
    }
    // shots are coloured, not grey: the check above must have had something to judge
    for (int k : {0, 6, 8, 15, 18}) EXPECT_GT(VividPixels(Picture(tex::JikiTamaFamily + k)).size(), 20u) << k;
}

TEST(Look, HitFlashIsAWhiteHotCopyOfTheCraft)
{
    const std::pair<int, int> pairs[] = {{tex::Jiki1, tex::Jiki1_Muteki}, {tex::Jiki2, tex::Jiki2_Muteki},
                                         {tex::Jiki3, tex::Jiki3_Muteki}, {tex::Jiki3_Propeller, tex::Jiki3_Propeller_Muteki},
                                         {tex::Jiki4, tex::Jiki4_Muteki}, {tex::Option, tex::Option_Muteki}};
    for (auto [plain, flash] : pairs) {
        SCOPED_TRACE(tex::table[flash].name);
        const Bmp &a = Picture(plain), &b = Picture(flash);
        ASSERT_TRUE(a.ok && b.ok);
        int shape = 0, lost = 0;
        double v = 0, s = 0, plainV = 0;
        for (int y = 0; y < a.h; y++)
            for (int x = 0; x < a.w; x++) {
                if (a.black(x, y)) continue;
                shape++;
                if (b.black(x, y)) {
                    lost++;
                    continue;
                }
                Hsv c = ToHsv(b.at(x, y));
                v += c.v, s += c.s, plainV += ToHsv(a.at(x, y)).v;
            }
        ASSERT_GT(shape, 0);
        EXPECT_EQ(lost, 0) << "the flash must cover the whole craft";
        EXPECT_GE(v / shape, 0.93) << "not bright";
        EXPECT_LE(s / shape, 0.15) << "not white";
        EXPECT_GE((v - plainV) / shape, 0.15) << "hardly brighter than the craft itself";
    }
}

TEST(Look, HitMarkerIsAWhiteCoreInADarkRingInABrightRing)
{
    for (int id : {tex::HitField, tex::HitField_Muteki}) {
        SCOPED_TRACE(tex::table[id].name);
        const Bmp& b = Picture(id);
        ASSERT_TRUE(b.ok);
        // sample the rings along the eight directions from the middle (5, 5)
        double core = 1, dark = 0, outer = 0;
        int vivid = 0;
        for (int k = 0; k < 8; k++) {
            double a = k * 3.14159265 / 4, cx = std::cos(a), cy = std::sin(a);
            auto at = [&](double r) { return ToHsv(b.at(int(5 + cx * r), int(5 + cy * r))); };
            core = std::min(core, at(0.5).v - at(0.5).s);
            dark = std::max(dark, at(2.4).v);
            Hsv o = at(3.7);
            outer += o.v;
            vivid += Vivid(o) && o.s >= 0.5;
        }
        EXPECT_GE(core, 0.9) << "the core is not white";
        EXPECT_LE(dark, 0.35) << "no dark ring around the core";
        EXPECT_GE(outer / 8, 0.8) << "the outer ring is not bright";
        EXPECT_EQ(vivid, 8) << "the outer ring is not coloured all round";
    }
}

// Mean of |L - mean of its four neighbours| over pixels inside the picture:
// a broad gradient scores near 0, speckle scores high.
double Speckle(const Bmp& b)
{
    auto luma = [&](int x, int y) {
        const uint8_t* p = b.at(x, y);
        return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
    };
    double sum = 0;
    int n = 0;
    for (int y = 1; y + 1 < b.h; y++)
        for (int x = 1; x + 1 < b.w; x++) {
            if (b.black(x, y) || b.black(x - 1, y) || b.black(x + 1, y) || b.black(x, y - 1) || b.black(x, y + 1)) continue;
            sum += std::fabs(luma(x, y) - (luma(x - 1, y) + luma(x + 1, y) + luma(x, y - 1) + luma(x, y + 1)) / 4);
            n++;
        }
    return n ? sum / n : 0;
}

TEST(Look, ExplosionsAreSmoothFireThenSmokeWithEmbers)
{
    for (int k = 0; k < 6; k++) {
        SCOPED_TRACE(tex::table[tex::Explosion1 + k].name);
        const Bmp& b = Picture(tex::Explosion1 + k);
        ASSERT_TRUE(b.ok);
        EXPECT_LE(Speckle(b), 5.5) << "speckled: it turns to mosaic when blown up";
        int seen = 0, fire = 0, smoke = 0, embers = 0;
        for (int y = 0; y < b.h; y++)
            for (int x = 0; x < b.w; x++) {
                if (b.black(x, y)) continue;
                seen++;
                Hsv c = ToHsv(b.at(x, y));
                bool warm = c.h <= 60 || c.h >= 340;
                fire += warm && ((c.s >= 0.35 && c.v >= 0.15) || c.v >= 0.95);
                smoke += c.s < 0.4 && c.v < 0.75;
                embers += warm && c.v >= 0.85 && c.s >= 0.3;
            }
        ASSERT_GT(seen, 400);
        if (k < 3) {
            EXPECT_GE(fire * 10, seen * 8) << "the fireball should be fire";
        } else {
            EXPECT_GE(smoke * 2, seen) << "the late frames should be mostly smoke";
            EXPECT_GE(embers, 8) << "no embers in the smoke";
        }
    }
}

}  // namespace
