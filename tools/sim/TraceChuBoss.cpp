// Each mid-boss class: how many slots are held (waiting or flying) and the
// hit points of each held slot, in slot order.
#include "Trace.h"
#include "enemies/ChuBoss1.h"
#include "enemies/ChuBoss2.h"
#include "enemies/ChuBoss3.h"
#include "enemies/ChuBoss4.h"
#include "enemies/ChuBoss5.h"

template <class C>
static void Pool(TraceOut& t, const char* key, const C& c)
{
    int n = 0;
    for (bool a : c.active) n += a;
    t.BeginObject(key);
    t.Int("active", n);
    t.BeginArray("hp");
    for (int i = 0; i < C::Count; i++)
        if (c.active[i]) t.Int(c.hp[i]);
    t.EndArray();
    t.EndObject();
}

static void TraceChuBoss(TraceOut& t)
{
    Pool(t, "chuBoss1", chuBoss1);
    Pool(t, "chuBoss2", chuBoss2);
    Pool(t, "chuBoss3", chuBoss3);
    Pool(t, "chuBoss4", chuBoss4);
    Pool(t, "chuBoss5", chuBoss5);
}

VEXO2_TRACE_SECTION("midbosses", TraceChuBoss)
