/*
 * Pins down the behaviour of PLANIX, a pair of doubles used as vector and point: its angle range,
 * rotation, hit and playfield tests, and arithmetic. Results that are exact in binary are compared
 * with EXPECT_EQ, while those that pass through rounded angles mostly get a small tolerance.
 */
#include "Planix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr double kPi = 3.141592653589793;

struct AngleCase {
    double x, y, angle;
};

// The left half runs on past pi/2 instead of wrapping: (-1, -1) gives 5 pi / 4, where atan2 would
// give -3 pi / 4. The zero vector gives 0, and (3, 4) and (6, 8) agree because length doesn't
// matter.
TEST(Planix, GetAngleCoversMinusHalfPiToThreeHalvesPi)
{
    const AngleCase cases[] = {
        {0, 0, 0},           {1, 0, 0},           {0, 1, kPi / 2},        {-1, 0, kPi},
        {0, -1, -kPi / 2},   {1, -1, -kPi / 4},   {-1, -1, 5 * kPi / 4},  {-1, 1, 3 * kPi / 4},
        {3, 4, std::atan2(4, 3)}, {6, 8, std::atan2(4, 3)},
    };
    for (const AngleCase& c : cases)
        EXPECT_NEAR(PLANIX(c.x, c.y).GetAngle(), c.angle, 1e-12) << c.x << "," << c.y;
}

TEST(Planix, RotateUsesPlainSinAndCos)
{
    PLANIX v(1, 0);
    v.Rotate(kPi / 2);
    EXPECT_EQ(v.x, std::cos(kPi / 2));  // about 6.1e-17, not snapped to 0
    EXPECT_EQ(v.y, 1.0);
    EXPECT_NEAR(v.GetAngle(), kPi / 2, 1e-15);

    PLANIX w(3, -2);
    w.Rotate(0);
    EXPECT_EQ(w.x, 3);
    EXPECT_EQ(w.y, -2);
    w.Rotate(2 * kPi);
    EXPECT_NEAR(w.x, 3, 1e-12);
    EXPECT_NEAR(w.y, -2, 1e-12);

    // Rotation and GetAngle agree in sense: clockwise on screen is positive.
    PLANIX u(1, 0);
    u.Rotate(0.7);
    EXPECT_NEAR(u.GetAngle(), 0.7, 1e-12);
}

TEST(Planix, HitDecisionIncludesTheCircleEdge)
{
    EXPECT_TRUE(PLANIX(3, 4).HitDecision(PLANIX(0, 0), 5));
    EXPECT_FALSE(PLANIX(3, 4).HitDecision(PLANIX(0, 0), 4.999));
    EXPECT_TRUE(PLANIX(1, 1).HitDecision(PLANIX(1, 1), 0));
    EXPECT_FALSE(PLANIX(1, 1).HitDecision(PLANIX(1, 1.0001), 0));
    // A NaN coordinate must miss even with a huge radius.
    EXPECT_FALSE(PLANIX(std::nan(""), 0).HitDecision(PLANIX(0, 0), 1e9));
}

// All four edges count as inside: x from 160 to 640 and y from 0 to 600.
TEST(Planix, InnerDecisionIsThePlayfieldWithItsEdges)
{
    const struct {
        double x, y;
        bool inside;
    } cases[] = {
        {160, 0, true},   {640, 600, true},  {160, 600, true},      {640, 0, true},     {400, 300, true},
        {159.999, 0, false}, {640.001, 0, false}, {160, -0.001, false}, {160, 600.001, false},
    };
    for (const auto& c : cases) EXPECT_EQ(PLANIX(c.x, c.y).InnerDecision(), c.inside) << c.x << "," << c.y;
}

TEST(Planix, ArithmeticAndDivisionByZero)
{
    // Step by step: (4, 6), (5, 7), (4, 6), (3.5, 5.5), then doubled to (7, 11).
    PLANIX a(1, 2);
    a.Add(PLANIX(3, 4));
    a.Add(1, 1);
    a.Sub(PLANIX(1, 1));
    a.Sub(0.5, 0.5);
    a.Multi(2);
    EXPECT_EQ(a.x, 7);
    EXPECT_EQ(a.y, 11);
    a += PLANIX(1, 1);
    a -= PLANIX(2, 2);
    a *= 0.5;
    a /= 2;
    EXPECT_EQ(a.x, 1.5);
    EXPECT_EQ(a.y, 2.5);
    const PLANIX b = PLANIX(1, 1) + PLANIX(2, 3) - PLANIX(1, 1);
    EXPECT_EQ((b * 2).x, 4);
    EXPECT_EQ((b / 2).y, 1.5);
    EXPECT_EQ(PLANIX(3, 4).Distance(), 5);
    EXPECT_EQ(PLANIX().Distance(), 0);

    PLANIX z(1, 0);
    // Division by zero follows IEEE rules: 1 / 0 is infinity and 0 / 0 is NaN.
    z.Div(0);
    EXPECT_EQ(z.x, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(z.y));
}
}  // namespace
