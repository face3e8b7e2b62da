#include "bosses/Burst.h"

#include "PlanixMath.h"

#include <cstdint>
#include <cstring>

namespace burst {

namespace {

constexpr double Pi = 3.141592653589793;
// How far, in steps of the last bit, the sine of a scaled vector's angle
// strays from the unscaled one's: two at most for all but a few dozen of
// the 500,000 headings, which are still right, only worked out in full.
constexpr int Spread = 2;

int64_t Bits(double v)
{
    int64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// One cache line per direction: the burst happens once a game, so its
// table is cold by then, and a bullet should cost one miss, not four.
struct alignas(64) Row {
    double cosine, sine;
    double ratio;                     // sin a / |(cos a, sin a)|
    double arcSine[2 * Spread + 1];   // asin of the ratio and its neighbours
};
static_assert(sizeof(Row) == 64);

struct Table {
    Row rows[Directions];
    Table()
    {
        for (int d = 0; d < Directions; d++) {
            Row& r = rows[d];
            const double angle = 2 * Pi * d / 1000.0;
            r.cosine = planix::Cos(angle);
            r.sine = planix::Sin(angle);
            r.ratio = r.sine / planix::Sqrt(r.cosine * r.cosine + r.sine * r.sine);
            for (int i = -Spread; i <= Spread; i++) {
                const int64_t b = Bits(r.ratio) + i;
                double q;
                std::memcpy(&q, &b, sizeof q);
                r.arcSine[i + Spread] = planix::Asin(q);
            }
        }
    }
};

const Table table;

}  // namespace

void Prefetch(int direction) { __builtin_prefetch(&table.rows[direction]); }

Heading At(int direction, int speed)
{
    const Row& r = table.rows[direction];
    const double s = 1 + 3 * speed / 500.0;
    const double x = r.cosine * s, y = r.sine * s;
    // GetAngle's own steps, its arc sine looked up where the table has it.
    const double len = planix::Sqrt(x * x + y * y);
    double angle = 0;
    if (len != 0) {
        const double q = y / len;
        const int64_t off = Bits(q) - Bits(r.ratio);
        const double a = off >= -Spread && off <= Spread ? r.arcSine[off + Spread] : planix::Asin(q);
        angle = x / len < 0 ? 3.141592653589793 - a : a;
    }
    return Heading{PLANIX(x, y), angle};
}

}  // namespace burst
