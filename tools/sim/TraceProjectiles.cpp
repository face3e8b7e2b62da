// How many enemy projectiles of each kind are in flight.
#include "Trace.h"
#include "projectiles/BlackHole.h"
#include "projectiles/Guided.h"
#include "projectiles/Laser.h"
#include "projectiles/Missile.h"
#include "projectiles/Tama.h"

namespace {
// Taking the array by reference keeps its length in the type, so N is deduced for each pool and
// the loop covers every slot.
template <int N>
int InFlight(const bool (&active)[N])
{
    int n = 0;
    for (bool a : active) n += a;
    return n;
}

void TraceProjectiles(TraceOut& t)
{
    t.Int("bullets", InFlight(tama.active));
    t.Int("missiles", InFlight(missile.active));
    t.Int("lasers", InFlight(laser.active));
    t.Int("chains", InFlight(guided.active));
    t.Int("blackHoles", InFlight(blackHole.active));
}
}  // namespace

VEXO2_TRACE_SECTION("projectiles", TraceProjectiles)
