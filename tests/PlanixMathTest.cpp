// The game's own sine, cosine and arc sine against a reference with eleven
// more bits (the C library's long double functions), over millions of
// arguments: the angles the game turns through (a few turns either way),
// the places where reduction cancels most of the argument, and the arc
// sine's whole domain with its seams at 0.5 and 0.975. Each result must lie
// within one unit in the last place of the true value.
#include "PlanixMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

static_assert(LDBL_MANT_DIG > DBL_MANT_DIG, "the reference needs a wider type");

// |got - truth| in units of the last place of the double nearest truth.
double UlpError(double got, long double truth)
{
    const double nearest = static_cast<double>(truth);
    if (nearest == 0) return got == 0 ? 0 : INFINITY;
    int exponent;
    std::frexp(nearest, &exponent);
    const long double ulp = std::ldexp(1.0L, exponent - DBL_MANT_DIG);
    return static_cast<double>(std::fabs(static_cast<long double>(got) - truth) / ulp);
}

struct Worst {
    double error = 0;
    double at = 0;
    long notNearest = 0;  // results one ulp off the correctly rounded value
    long count = 0;
    void Take(double x, double got, long double truth)
    {
        const double e = UlpError(got, truth);
        if (e > error) { error = e; at = x; }
        if (got != static_cast<double>(truth)) notNearest++;
        count++;
    }
};

std::vector<double> Angles()
{
    std::mt19937_64 rng(20261219);
    std::vector<double> xs;
    std::uniform_real_distribution<double> turns(-8 * M_PI, 8 * M_PI);
    for (int i = 0; i < 3000000; i++) xs.push_back(turns(rng));
    // Right beside multiples of pi/2, where the reduction's pieces matter.
    for (int k = -64; k <= 64; k++) {
        const double centre = k * (M_PI / 2);
        double x = centre;
        for (int i = 0; i < 2000; i++) { xs.push_back(x); x = std::nextafter(x, INFINITY); }
        x = centre;
        for (int i = 0; i < 2000; i++) { xs.push_back(x); x = std::nextafter(x, -INFINITY); }
    }
    // The game's own steps: a thousand directions of the burst, degrees.
    for (int d = 0; d < 1000; d++) xs.push_back(2 * 3.141592653589793 * d / 1000.0);
    for (int d = -720; d <= 720; d++) xs.push_back(d * 3.141592653589793 / 180);
    // Far from the game's angles, still inside the exact reduction.
    std::uniform_real_distribution<double> far(-800000.0, 800000.0);
    for (int i = 0; i < 200000; i++) xs.push_back(far(rng));
    for (double tiny : {0.0, -0.0, 1e-300, -1e-300, 1e-9, 3.7e-8, -7.45e-9}) xs.push_back(tiny);
    return xs;
}

std::vector<double> Ratios()
{
    std::mt19937_64 rng(19122026);
    std::vector<double> xs;
    std::uniform_real_distribution<double> all(-1.0, 1.0);
    for (int i = 0; i < 3000000; i++) xs.push_back(all(rng));
    for (double seam : {0.5, 0.975, 1.0, 0.0, -0.5, -0.975, -1.0}) {
        double x = seam;
        for (int i = 0; i < 20000 && x <= 1; i++) { xs.push_back(x); x = std::nextafter(x, INFINITY); }
        x = seam;
        for (int i = 0; i < 20000 && x >= -1; i++) { xs.push_back(x); x = std::nextafter(x, -INFINITY); }
    }
    return xs;
}

TEST(PlanixMath, SineAndCosineStayWithinOneUlpOfTheTrueValue)
{
    Worst sine, cosine;
    for (double x : Angles()) {
        sine.Take(x, planix::Sin(x), sinl(static_cast<long double>(x)));
        cosine.Take(x, planix::Cos(x), cosl(static_cast<long double>(x)));
    }
    std::printf("sin: %ld arguments, largest error %.3f ulp (at %.17g), %ld not correctly rounded\n", sine.count,
                sine.error, sine.at, sine.notNearest);
    std::printf("cos: %ld arguments, largest error %.3f ulp (at %.17g), %ld not correctly rounded\n", cosine.count,
                cosine.error, cosine.at, cosine.notNearest);
    EXPECT_LT(sine.error, 1.0);
    EXPECT_LT(cosine.error, 1.0);
}

TEST(PlanixMath, ArcSineStaysWithinOneUlpOfTheTrueValue)
{
    Worst arc;
    for (double x : Ratios()) arc.Take(x, planix::Asin(x), asinl(static_cast<long double>(x)));
    std::printf("asin: %ld arguments, largest error %.3f ulp (at %.17g), %ld not correctly rounded\n", arc.count,
                arc.error, arc.at, arc.notNearest);
    EXPECT_LT(arc.error, 1.0);
}

uint64_t Bits(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(PlanixMath, EdgesAndTheirSigns)
{
    struct Case {
        const char* what;
        double got, want;
    } cases[] = {
        {"sin +0", planix::Sin(0.0), 0.0},
        {"sin -0", planix::Sin(-0.0), -0.0},
        {"cos 0", planix::Cos(0.0), 1.0},
        {"cos -0", planix::Cos(-0.0), 1.0},
        {"asin +0", planix::Asin(0.0), 0.0},
        {"asin -0", planix::Asin(-0.0), -0.0},
        {"asin 1", planix::Asin(1.0), 1.5707963267948966},
        {"asin -1", planix::Asin(-1.0), -1.5707963267948966},
        {"sqrt 2", planix::Sqrt(2.0), 1.4142135623730951},
    };
    for (const Case& c : cases) EXPECT_EQ(Bits(c.got), Bits(c.want)) << c.what;
    for (double bad : {double(INFINITY), -double(INFINITY), double(NAN)}) {
        EXPECT_TRUE(std::isnan(planix::Sin(bad)));
        EXPECT_TRUE(std::isnan(planix::Cos(bad)));
    }
    for (double bad : {1.0000000000000002, -1.0000000000000002, 2.0, double(INFINITY), double(NAN)})
        EXPECT_TRUE(std::isnan(planix::Asin(bad))) << bad;
}

// The bits of a few results, worked out once: a compiler or flag that fused
// or reordered a step would change some of these on this or another machine.
TEST(PlanixMath, KnownBitsOnEveryMachine)
{
    struct Case {
        double got;
        uint64_t want;
    } cases[] = {
        {planix::Sin(1.0), Bits(0.8414709848078965)},
        {planix::Cos(1.0), Bits(0.5403023058681398)},
        {planix::Sin(3.141592653589793), Bits(1.2246467991473532e-16)},
        {planix::Cos(1.5707963267948966), Bits(6.123233995736766e-17)},
        {planix::Asin(0.7), Bits(0.7753974966107530)},
        {planix::Asin(0.99), Bits(1.4292568534704693)},
    };
    for (const Case& c : cases) EXPECT_EQ(Bits(c.got), c.want) << c.got;
}

}  // namespace
