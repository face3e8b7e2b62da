// Sine, cosine and arc sine from the classic minimax polynomials and
// Cody-Waite reduction (the coefficients and the steps of Sun's freely
// distributable fdlibm, whose results are known to stay under one ulp).
// Every step is a single IEEE operation written in the order it must run:
// this file is compiled with contraction and vectorising off.
#include "PlanixMath.h"

#include <cstdint>
#include <cstring>

namespace planix {

namespace {

uint64_t Bits(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double FromBits(uint64_t b)
{
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// The upper word with the sign cleared, as the thresholds below are written.
uint32_t High(double v) { return static_cast<uint32_t>(Bits(v) >> 32) & 0x7fffffffu; }

// sin on [-pi/4, pi/4] of x + y, y the tail of a reduced argument.
double KernelSin(double x, double y, bool tail)
{
    constexpr double S1 = -1.66666666666666324348e-01;
    constexpr double S2 = 8.33333333332248946124e-03;
    constexpr double S3 = -1.98412698298579493134e-04;
    constexpr double S4 = 2.75573137070700676789e-06;
    constexpr double S5 = -2.50507602534068634195e-08;
    constexpr double S6 = 1.58969099521155010221e-10;
    if (High(x) < 0x3e400000u) return x;  // |x| < 2^-27: sin x rounds to x
    const double z = x * x;
    const double v = z * x;
    const double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
    if (!tail) return x + v * (S1 + z * r);
    return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos on [-pi/4, pi/4] of x + y.
double KernelCos(double x, double y)
{
    constexpr double C1 = 4.16666666666666019037e-02;
    constexpr double C2 = -1.38888888888741095749e-03;
    constexpr double C3 = 2.48015872894767294178e-05;
    constexpr double C4 = -2.75573143513906633035e-07;
    constexpr double C5 = 2.08757232129817482790e-09;
    constexpr double C6 = -1.13596475577881948265e-11;
    const double z = x * x;
    const double w = z * z;
    const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double hz = 0.5 * z;
    const double a = 1.0 - hz;
    // 1 - z/2 carried with its rounding error, so the small terms count.
    return a + (((1.0 - a) - hz) + (z * r - x * y));
}

// x = n * pi/2 + (y0 + y1) with |y0 + y1| <= pi/4; returns n. The constant
// pi/2 is split in pieces short enough that n times a piece is exact, and a
// further piece is taken only when the first ones cancel most of x. Exact
// for |x| below 2^19 pi/2; far beyond any angle the game turns through.
int Reduce(double x, double& y0, double& y1)
{
    constexpr double InvPio2 = 6.36619772367581382433e-01;
    constexpr double Pio2_1 = 1.57079632673412561417e+00;   // first 33 bits
    constexpr double Pio2_1t = 6.07710050650619224932e-11;  // pi/2 - Pio2_1
    constexpr double Pio2_2 = 6.07710050630396597660e-11;   // next 33 bits
    constexpr double Pio2_2t = 2.02226624879595063154e-21;
    constexpr double Pio2_3 = 2.02226624871116645580e-21;   // next 33 bits
    constexpr double Pio2_3t = 8.47842766036889956997e-32;
    const bool negative = x < 0;
    const double t = negative ? -x : x;
    const int n = static_cast<int>(t * InvPio2 + 0.5);
    const double fn = static_cast<double>(n);
    double r = t - fn * Pio2_1;
    double w = fn * Pio2_1t;
    y0 = r - w;
    const int exponent = static_cast<int>(High(t) >> 20);
    if (exponent - static_cast<int>(High(y0) >> 20) > 16) {
        double u = r;
        w = fn * Pio2_2;
        r = u - w;
        w = fn * Pio2_2t - ((u - r) - w);
        y0 = r - w;
        if (exponent - static_cast<int>(High(y0) >> 20) > 49) {
            u = r;
            w = fn * Pio2_3;
            r = u - w;
            w = fn * Pio2_3t - ((u - r) - w);
            y0 = r - w;
        }
    }
    y1 = (r - y0) - w;
    if (negative) {
        y0 = -y0;
        y1 = -y1;
        return -n;
    }
    return n;
}

constexpr uint32_t QuarterPi = 0x3fe921fbu;  // |x| up to about pi/4 needs no reduction
constexpr uint32_t NotFinite = 0x7ff00000u;

}  // namespace

double Sin(double x)
{
    const uint32_t ix = High(x);
    if (ix <= QuarterPi) return KernelSin(x, 0, false);
    if (ix >= NotFinite) return x - x;
    double y0, y1;
    switch (Reduce(x, y0, y1) & 3) {
    case 0: return KernelSin(y0, y1, true);
    case 1: return KernelCos(y0, y1);
    case 2: return -KernelSin(y0, y1, true);
    default: return -KernelCos(y0, y1);
    }
}

double Cos(double x)
{
    const uint32_t ix = High(x);
    if (ix <= QuarterPi) return ix < 0x3e400000u ? 1.0 : KernelCos(x, 0);
    if (ix >= NotFinite) return x - x;
    double y0, y1;
    switch (Reduce(x, y0, y1) & 3) {
    case 0: return KernelCos(y0, y1);
    case 1: return -KernelSin(y0, y1, true);
    case 2: return -KernelCos(y0, y1);
    default: return KernelSin(y0, y1, true);
    }
}

double Asin(double x)
{
    constexpr double Pio2Hi = 1.57079632679489655800e+00;
    constexpr double Pio2Lo = 6.12323399573676603587e-17;
    constexpr double Pio4Hi = 7.85398163397448278999e-01;
    constexpr double P0 = 1.66666666666666657415e-01;
    constexpr double P1 = -3.25565818622400915405e-01;
    constexpr double P2 = 2.01212532134862925881e-01;
    constexpr double P3 = -4.00555345006794114027e-02;
    constexpr double P4 = 7.91534994289814532176e-04;
    constexpr double P5 = 3.47933107596021167570e-05;
    constexpr double Q1 = -2.40339491173441421878e+00;
    constexpr double Q2 = 2.02094576023350569471e+00;
    constexpr double Q3 = -6.88283971605453293030e-01;
    constexpr double Q4 = 7.70381505559019352791e-02;
    const uint32_t ix = High(x);
    if (ix >= 0x3ff00000u) {
        if (x == 1.0) return Pio2Hi;
        if (x == -1.0) return -Pio2Hi;
        return (x - x) / (x - x);  // outside [-1, 1], or NaN
    }
    if (ix < 0x3fe00000u) {  // |x| < 0.5: a rational function of x^2
        if (ix < 0x3e400000u) return x;
        const double t = x * x;
        const double p = t * (P0 + t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5)))));
        const double q = 1.0 + t * (Q1 + t * (Q2 + t * (Q3 + t * Q4)));
        return x + x * (p / q);
    }
    // 0.5 <= |x| < 1: asin x = pi/2 - 2 asin sqrt((1 - |x|) / 2)
    const double w = 1.0 - (x < 0 ? -x : x);
    const double t = w * 0.5;
    const double p = t * (P0 + t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5)))));
    const double q = 1.0 + t * (Q1 + t * (Q2 + t * (Q3 + t * Q4)));
    const double s = Sqrt(t);
    double result;
    if (ix >= 0x3fef3333u) {  // |x| > 0.975
        result = Pio2Hi - (2.0 * (s + s * (p / q)) - Pio2Lo);
    } else {
        // s split so that its head squared is exact: c is what it leaves out.
        const double head = FromBits(Bits(s) & 0xffffffff00000000ull);
        const double c = (t - head * head) / (s + head);
        const double r = p / q;
        const double pp = 2.0 * s * r - (Pio2Lo - 2.0 * c);
        const double qq = Pio4Hi - 2.0 * head;
        result = Pio4Hi - (pp - qq);
    }
    return x < 0 ? -result : result;
}

double Sqrt(double x) { return __builtin_sqrt(x); }

}  // namespace planix
