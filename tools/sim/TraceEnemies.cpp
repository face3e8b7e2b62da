// How many enemies of each type hold a slot (waiting or flying).
#include "Trace.h"
#include "enemies/Teki1.h"
#include "enemies/Teki2.h"
#include "enemies/Teki3.h"
#include "enemies/Teki4.h"
#include "enemies/Teki5.h"
#include "enemies/Teki6.h"
#include "enemies/Teki7.h"

// Adds 1 for each true slot, so {true, false, true} gives 2. As a template it takes each enemy
// class with its own number of slots.
template <class T>
static void Count(TraceOut& t, const char* key, const T& teki)
{
    int n = 0;
    for (bool a : teki.active) n += a;
    t.Int(key, n);
}

static void TraceEnemies(TraceOut& t)
{
    Count(t, "teki1", teki1);
    Count(t, "teki2", teki2);
    Count(t, "teki3", teki3);
    Count(t, "teki4", teki4);
    Count(t, "teki5", teki5);
    Count(t, "teki6", teki6);
    Count(t, "teki7", teki7);
}

VEXO2_TRACE_SECTION("enemies", TraceEnemies)
