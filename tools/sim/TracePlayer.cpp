// The ship's state and the counts of player shots and sparks in flight.
#include "Trace.h"
#include "player/Jiki.h"
#include "player/JikiTama.h"
#include "player/JikiTamaHit.h"

// Writes bare fields, because WriteTraceSections has already opened the "ship" object and closes
// it afterwards.
static void TraceShip(TraceOut& t)
{
    t.Int("type", jiki.shipType);
    t.Double("x", jiki.position.x);
    t.Double("y", jiki.position.y);
    t.Int("lives", jiki.lives);
    t.Int("bombs", jiki.bombs);
    t.Int("power", jiki.power);
    t.Bool("invincible", jiki.invincible);
    t.Int("invincibleFrames", jiki.invincibleFrames);
    t.Bool("grazing", jiki.grazing);
    // Shots and sparks have their totals worked out here from the slot flags, each true adding 1.
    int shots = 0;
    for (bool a : jikiTama.active) shots += a;
    int sparks = 0;
    for (bool a : jikiTamaHit.active) sparks += a;
    t.Int("shots", shots);
    t.Int("sparks", sparks);
}

VEXO2_TRACE_SECTION("ship", TraceShip)
