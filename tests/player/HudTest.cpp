/*
 * Checks where the score, the spare ships and the bomb stock land on the screen. Each test sets
 * the player's state, begins a frame, calls one Show method and reads back the draws the headless
 * platform recorded, by position in the list or by texture name. The frame has to begin after the
 * state is set and before the drawing, so that the list holds that call's draws alone.
 */
#include "PlayerWorld.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;

using HudTest = PlayerWorld;

struct ScoreCase {
    int64_t score;
    const char* digits;  // leftmost first
};

// For 1234567 the first draw is the 7 at x 620 and the seventh is the 1 at 560. Zero still shows
// one digit.
TEST_F(HudTest, ScoreIsRightAlignedWithItsLastDigitAt620)
{
    // The last score does not fit in 32 bits, so a narrowing on the way to the digits would show.
    const ScoreCase cases[] = {
        {0, "0"}, {10, "10"}, {1234567, "1234567"}, {25000000000LL, "25000000000"},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.digits);
        data.score = c.score;
        PlatBeginFrame();
        jiki.ShowScore();
        const int n = static_cast<int>(strlen(c.digits));
        ASSERT_EQ(HeadlessDrawCount(), n);
        for (int k = 0; k < n; k++) {
            // Drawn last digit first.
            const HeadlessDraw& d = HeadlessDraws()[k];
            EXPECT_EQ(std::string(HeadlessTextureName(d.texture)), std::string("Bitmap/") + c.digits[n - 1 - k] + ".bmp");
            EXPECT_EQ(d.x, 620 - 10 * k);
            EXPECT_EQ(d.y, 4);
            EXPECT_EQ(d.scale, 0.5f);
        }
    }
}

struct HpCase {
    int type, lives;
    std::vector<float> xs;
};

// Spares stand 30 pixels apart, or 26 for type 3. A count of zero or below draws none.
TEST_F(HudTest, SpareShipsRunAlongTheTopEdge)
{
    const char* bodies[4] = {"Jiki1", "Jiki2", "Jiki3", "Jiki4"};
    const HpCase cases[] = {
        {0, 2, {160, 190}}, {1, 3, {160, 190, 220}}, {2, 2, {169, 199}}, {3, 2, {160, 186}},
        {0, 0, {}}, {3, -1, {}},
    };
    for (const HpCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " x" << c.lives);
        UseShip(c.type);
        jiki.lives = c.lives;
        BeginFrame(4);
        jiki.ShowHp();
        ASSERT_EQ(CountDraws(bodies[c.type]), static_cast<int>(c.xs.size()));
        for (size_t i = 0; i < c.xs.size(); i++) {
            const HeadlessDraw* d = FindDraw(bodies[c.type], static_cast<int>(i));
            EXPECT_EQ(d->x, c.xs[i]);
            EXPECT_EQ(d->y, c.type == 2 ? 7 : 0);
            EXPECT_EQ(d->scale, 0.4f);
        }
        EXPECT_EQ(CountDraws("Jiki3_Propeller"), c.type == 2 ? static_cast<int>(c.xs.size()) : 0);
    }
    // The small propeller spins about its own middle.
    UseShip(2);
    BeginFrame(4);
    jiki.ShowHp();
    // Index 1 picks the second of the two propellers. The 4 in the expected angle is the frame
    // number given to BeginFrame.
    const HeadlessDraw* p = FindDraw("Jiki3_Propeller", 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, 190);
    EXPECT_EQ(p->y, 12);
    EXPECT_FLOAT_EQ(p->cx, 14);
    EXPECT_FLOAT_EQ(p->cy, 2.6f);
    EXPECT_FLOAT_EQ(p->angle, 4 * kPi / 5.4);
}

TEST_F(HudTest, BombStockBesideItsLabel)
{
    UseShip(0);
    jiki.bombs = 7;
    PlatBeginFrame();
    jiki.ShowBomb();
    // Comparing the full list also fixes the order, label first, and rules out further draws.
    EXPECT_EQ(DrawNames(), (std::vector<std::string> {"Bomb", "7"}));
    EXPECT_EQ(FindDraw("Bomb")->x, 165);
    EXPECT_EQ(FindDraw("Bomb")->y, 580);
    EXPECT_EQ(FindDraw("7")->x, 225);
    EXPECT_EQ(FindDraw("7")->y, 581);
    EXPECT_EQ(FindDraw("7")->scale, 0.5f);
}
}  // namespace
