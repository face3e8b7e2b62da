// The four bosses: whether each is fighting, its clock, phase and hp, and
// boss 4's options.
#include "Trace.h"
#include "bosses/Boss1.h"
#include "bosses/Boss2.h"
#include "bosses/Boss3.h"
#include "bosses/Boss4.h"

// Writes one boss as an object under the given name. Being a template, it needs no common base
// class, only fields of these names in each boss type.
template <class BOSS>
static void Body(TraceOut& t, const char* name, const BOSS& b)
{
    t.BeginObject(name);
    t.Bool("active", b.active);
    t.Int("frame", b.frame);
    t.Int("phase", b.phase);
    t.Int("hp", b.hp);
    t.Double("x", b.position.x);
    t.Double("y", b.position.y);
    t.EndObject();
}

static void TraceBosses(TraceOut& t)
{
    Body(t, "boss1", boss1);
    Body(t, "boss2", boss2);
    Body(t, "boss3", boss3);
    Body(t, "boss4", boss4);
    // Inactive options are written too, so the element at index k is option k on every line.
    t.BeginArray("options");
    for (int k = 0; k < BOSS4::Options; k++) {
        t.BeginObject(nullptr);
        t.Bool("active", boss4.optionActive[k]);
        t.Int("hp", boss4.optionHp[k]);
        t.Double("angle", boss4.optionAngles[k]);
        t.Bool("firing", boss4.optionFiring[k]);
        t.EndObject();
    }
    t.EndArray();
}
VEXO2_TRACE_SECTION("bosses", TraceBosses)
