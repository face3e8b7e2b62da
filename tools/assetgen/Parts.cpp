// Pieces every craft is built from.
#include "Art.h"

namespace gen {

// Base and muzzle must differ, since the direction is divided by its length. The fills go from
// back to front: barrel, ring, then bore, each covering part of the last.
void Barrel(Canvas& c, V2 base, V2 muzzle, float r, Col metal, Col glow)
{
    V2 d = muzzle - base;
    float l = Len(d);
    V2 u = d * (1.0f / l), n{-u.y, u.x};
    // the barrel, lit along its upper side
    c.Fill(Capsule(base, muzzle - u * (r * 0.5f), r), [=](const Frag& f) {
        float across = Dot(V2{f.x, f.y} - base, n) / r;  // -1 .. 1
        // Brightest at across = -0.35 with 1.2 times the metal, about 0.91 at the -1 edge and 0.59
        // at the +1 edge.
        float k = 0.75f + 0.45f * (1.0f - std::fabs(across + 0.35f));
        return Scale(metal, k);
    });
    // muzzle ring and a hot bore
    c.Fill(Circle(muzzle - u * (r * 0.6f), r * 1.05f), Scale(metal, 1.25f));
    c.Fill(Circle(muzzle - u * (r * 0.5f), r * 0.55f), glow);
    c.Fill(Circle(muzzle - u * (r * 0.45f), r * 0.25f), Mix(glow, Hex(0xffffff), 0.7f));
}

void Lamp(Canvas& c, V2 at, float r, Col glow)
{
    c.Fill(Circle(at, r), Scale(glow, 0.45f));
    c.Fill(Circle(at, r * 0.75f), glow);
    c.Fill(Circle(at - V2{r * 0.15f, r * 0.15f}, r * 0.4f), Mix(glow, Hex(0xffffff), 0.75f));
}

void Exhaust(Canvas& c, V2 at, V2 dir, float len, float r, Col hot, Col cool)
{
    float l = Len(dir);
    V2 u = dir * (1.0f / l);
    V2 tip = at + u * len;
    std::vector<V2> flame = {at + V2{-u.y, u.x} * r, tip, at - V2{-u.y, u.x} * r};
    c.Fill(Poly(flame), [=](const Frag& f) {
        // 0 at the nozzle and 1 at the tip; dir was normalised, so len alone sets the reach.
        float t = Clamp01(Dot(V2{f.x, f.y} - at, u) / len);
        return Mix(hot, cool, t);
    });
    c.Fill(Circle(at, r * 0.8f), Mix(hot, Hex(0xffffff), 0.6f));
}

void Seam(Canvas& c, V2 a, V2 b, float width, float alpha)
{
    V2 d = b - a;
    float l = Len(d);
    if (l <= 0) return;
    V2 n{-d.y / l, d.x / l};
    c.Fill(Capsule(a, b, width), Col{0.05f, 0.05f, 0.08f, alpha}, Clip::OverSeen);
    c.Fill(Capsule(a + n * (width * 1.6f), b + n * (width * 1.6f), width * 0.5f), Col{1, 1, 1, alpha * 0.28f},
           Clip::OverSeen);
}

void Rivet(Canvas& c, V2 at, float r)
{
    c.Fill(Circle(at, r), Col{0.85f, 0.88f, 0.95f, 0.55f}, Clip::OverSeen);
    c.Fill(Circle(at + V2{r * 0.4f, r * 0.4f}, r * 0.6f), Col{0.05f, 0.05f, 0.1f, 0.45f}, Clip::OverSeen);
}

// The span of the craft being painted; each painter runs on one thread.
static thread_local Box gSpan{0, 0, 0, 0};

// Plated copies this span when it builds its paint, so a LitSpan has to be alive at that call, not
// while the paint is used. The destructor resets to zero, so an inner LitSpan does not bring the
// outer one back.
LitSpan::LitSpan(const Canvas& c) { gSpan = {0, 0, float(c.w), float(c.h)}; }
LitSpan::~LitSpan() { gSpan = {0, 0, 0, 0}; }

Paint Plated(Col base, float gx, float gy, uint32_t seed, V2 light, float bevel)
{
    Paint metal = Metal(base, bevel, light, 0.04f);
    const Box span = gSpan;
    const V2 mid{(span.x0 + span.x1) / 2, (span.y0 + span.y1) / 2};
    const float half = 0.5f * Len(V2{span.x1 - span.x0, span.y1 - span.y0});
    const V2 L = light * (1.0f / Len(light));
    return [=](const Frag& f) {
        Col c = metal(f);
        // Shades the whole craft along the light: the middle keeps its tone, half a diagonal along
        // light gives 0.76, and the same distance against it 1.24. Without a span half is 0 and
        // the step is left out.
        if (half > 0) c = Scale(c, 1.0f - 0.24f * Dot(V2{f.x, f.y} - mid, L) / half);
        float cx = std::floor(f.x / gx), cy = std::floor(f.y / gy);
        uint32_t h = Hash(uint32_t(int(cx) * 73856093) ^ uint32_t(int(cy) * 19349663) ^ seed);
        // The hash depends only on the cell and the seed, so a whole plate shares one tone between
        // 0.88 and 1.10.
        float tone = 0.88f + 0.22f * float(h & 255) / 255.0f;
        c = Scale(c, tone);
        float u = f.x - cx * gx, v = f.y - cy * gy;
        if (u < 0.7f || v < 0.7f) c = Scale(c, 0.55f);
        else if (u < 1.4f || v < 1.4f) c = Scale(c, 1.18f);
        c.a = base.a;
        return c;
    };
}

void Greebles(Canvas& c, Box area, int count, uint32_t seed, Col base, V2 light)
{
    Rng rng(seed);
    for (int i = 0; i < count; i++) {
        float w = rng.Range(2.0f, 6.0f), h = rng.Range(2.0f, 6.0f);
        // The area must be at least 6 wide and high, the largest size drawn, or the range turns
        // around.
        float x = rng.Range(area.x0, area.x1 - w), y = rng.Range(area.y0, area.y1 - h);
        float tone = rng.Range(0.85f, 1.18f);
        c.Fill(Rect(x, y, x + w, y + h), Metal(Scale(base, tone), 0.8f, light, 0.0f), Clip::OverSeen);
    }
}

void Inset(Canvas& c, ShapeP s, Col base, V2 light)
{
    // Light from the opposite side makes the bevel look sunk instead of raised.
    c.Fill(s, Metal(Scale(base, 0.62f), 1.6f, light * -1.0f, 0.03f), Clip::OverSeen);
}

void Windows(Canvas& c, V2 a, V2 step, int n, Col glow, V2 size)
{
    for (int i = 0; i < n; i++) {
        V2 p = a + step * float(i);
        c.Fill(Rect(p.x, p.y, p.x + size.x, p.y + size.y), glow, Clip::OverSeen);
    }
}

void Vent(Canvas& c, Box area, bool alongX, float pitch)
{
    if (alongX) {
        // Slots begin half a pixel in and stop when a full one no longer fits: a height of 6 with
        // a pitch of 2 gives 0.5, 2.5 and 4.5. pitch must be above 0 or the loop does not end.
        for (float y = area.y0 + 0.5f; y + 1.0f <= area.y1; y += pitch) {
            c.Fill(Rect(area.x0, y, area.x1, y + 1.0f), Col{0.06f, 0.06f, 0.09f, 0.85f}, Clip::OverSeen);
            c.Fill(Rect(area.x0, y + 1.0f, area.x1, y + 1.5f), Col{1, 1, 1, 0.18f}, Clip::OverSeen);
        }
    } else {
        for (float x = area.x0 + 0.5f; x + 1.0f <= area.x1; x += pitch) {
            c.Fill(Rect(x, area.y0, x + 1.0f, area.y1), Col{0.06f, 0.06f, 0.09f, 0.85f}, Clip::OverSeen);
            c.Fill(Rect(x + 1.0f, area.y0, x + 1.5f, area.y1), Col{1, 1, 1, 0.18f}, Clip::OverSeen);
        }
    }
}

void Turret(Canvas& c, V2 at, float r, V2 aim, float barrelR, Col metal, Col glow, V2 light)
{
    c.Fill(Circle(at, r), Metal(Scale(metal, 0.8f), r * 0.35f, light, 0.03f));
    c.Fill(Circle(at, r * 0.72f), Metal(metal, r * 0.25f, light, 0.03f));
    // aim is the muzzle's position, not a direction, and must differ from at. The glowing cap
    // comes afterwards to cover the barrel's root.
    Barrel(c, at, aim, barrelR, Scale(metal, 1.15f), glow);
    c.Fill(Circle(at, r * 0.3f), Scale(glow, 0.8f));
}

void Conduit(Canvas& c, V2 a, V2 b, float r, Col glow)
{
    // Widest and darkest first, so the narrower, brighter layers stay visible on top.
    c.Fill(Capsule(a, b, r * 1.6f), Scale(glow, 0.35f));
    c.Fill(Capsule(a, b, r), glow);
    c.Fill(Capsule(a, b, r * 0.4f), Mix(glow, Hex(0xffffff), 0.7f));
}

}  // namespace gen
