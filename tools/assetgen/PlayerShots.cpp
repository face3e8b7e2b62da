// Player shots. The game turns each picture to its direction of flight, so
// every shot points along +x with its front tip at the middle of the right
// edge. Their colours come from the plan (Colours.h), in hues no enemy
// bullet wears: ship 1 fires aqua bolts and crescents, ship 2 chartreuse
// arrowheads (its rear guns pale lime seekers), ship 3 lemon fireballs and
// missiles, ship 4 periwinkle lances and rings.
#include "../../game/app/TextureTable.h"
#include "Art.h"
#include "Colours.h"

namespace gen {

namespace {

struct Tones {
    Col core, mid, edge;
};
Tones FromPlan(int role)
{
    const plan::Tint& t = plan::kPlan[role];
    return {Hex(t.light), Hex(t.body), Hex(t.deep)};
}
const Tones kBlue = FromPlan(plan::Ship1Shot);
const Tones kGreen = FromPlan(plan::Ship2Shot);
const Tones kLime = FromPlan(plan::Ship2Seeker);
const Tones kRed = FromPlan(plan::Ship3Shot);
const Tones kViolet = FromPlan(plan::Ship4Shot);

// Colour by depth inside the shape: a white-hot middle fading to the edge
// tone, so every shot glows without touching black.
Paint Energy(const Tones& t, float depth)
{
    return [=](const Frag& f) {
        float k = Clamp01(-f.d / depth);
        if (k > 0.5f) return Mix(t.mid, t.core, Smooth(0.5f, 0.95f, k));
        return Mix(t.edge, t.mid, k / 0.5f);
    };
}

// A bolt: a sharp tail widening to a round head whose front touches `tipX`.
ShapeP BoltShape(float tailX, float tipX, float y, float r)
{
    V2 head{tipX - r, y};
    return Union(Poly({{tailX, y}, {head.x, y - r}, {head.x, y + r}}), Circle(head, r));
}

void Bolt(Canvas& c, float tailX, float tipX, float y, float r, const Tones& t)
{
    c.Fill(BoltShape(tailX, tipX, y, r), Energy(t, r * 0.9f));
}

// A crescent wave bulging toward +x, reaching the tip at x = tipX.
void Crescent(Canvas& c, float tipX, float cy, float halfSpan, float thick, const Tones& t)
{
    float R = halfSpan * 1.15f;
    V2 o{tipX - R, cy};
    ShapeP s = Subtract(Circle(o, R), Circle(o - V2{thick, 0}, R * 1.02f));
    s = Intersect(s, Rect(tipX - R, cy - halfSpan, tipX + 1, cy + halfSpan));
    c.Fill(s, Energy(t, thick * 0.45f));
}

// An arrowhead pointing to +x with its tip at (tipX, y).
void Chevron(Canvas& c, float tipX, float y, float len, float half, float notch, const Tones& t)
{
    c.Fill(Poly({{tipX, y}, {tipX - len, y - half}, {tipX - len + notch, y}, {tipX - len, y + half}}), Energy(t, half * 0.28f));
}

void Diamond(Canvas& c, float tipX, float y, float len, float half, const Tones& t)
{
    c.Fill(Poly({{tipX, y}, {tipX - len * 0.5f, y - half}, {tipX - len, y}, {tipX - len * 0.5f, y + half}}),
           Energy(t, half * 0.6f));
}

void Comet(Canvas& c, float tipX, float y, float r, float tail, const Tones& t)
{
    V2 head{tipX - r, y};
    c.Fill(Poly({{head.x - tail, y}, {head.x - tail * 0.35f, y - r * 0.9f}, {head.x, y - r}, {head.x, y + r},
                 {head.x - tail * 0.35f, y + r * 0.9f}}),
           Energy({t.mid, t.edge, Scale(t.edge, 0.8f)}, r * 0.8f));
    c.Fill(Circle(head, r), Energy(t, r));
}

void Halo(Canvas& c, V2 at, float r, float thick, const Tones& t)
{
    c.Fill(Ring(at, r - thick, r), Energy(t, thick * 0.5f));
}

Image Shot(int kind)
{
    const tex::Entry& e = tex::table[tex::JikiTamaFamily + kind];
    Canvas c(e.width, e.height);
    const float tip = float(e.width) - 0.2f, my = float(e.height) * 0.5f;
    switch (kind) {
    // ship 1
    case 0: Bolt(c, 1, tip, my, 4.2f, kBlue); break;
    case 1: Bolt(c, 8, tip, my, 2.4f, kBlue); break;
    case 2:
        Bolt(c, 8, tip - 5, my - 10, 3.2f, kBlue);
        Bolt(c, 8, tip - 5, my + 10, 3.2f, kBlue);
        Bolt(c, 1, tip, my, 4.6f, kBlue);
        break;
    case 3:
        Bolt(c, 6, tip, my - 6, 2.6f, kBlue);
        Bolt(c, 6, tip, my + 6, 2.6f, kBlue);
        break;
    case 4:
        Crescent(c, tip, my, 23, 6, kBlue);
        Bolt(c, 1, tip - 6, my - 11, 3.2f, kBlue);
        Bolt(c, 1, tip - 6, my + 11, 3.2f, kBlue);
        Bolt(c, 1, tip - 3, my, 4.4f, kBlue);
        break;
    case 5:
        Crescent(c, tip, my, 16, 5, kBlue);
        Bolt(c, 4, tip - 4, my, 3.0f, kBlue);
        break;
    // ship 2
    case 6:
        Chevron(c, tip - 11, my, 14, 8, 5, kGreen);
        Chevron(c, tip, my, 16, 9.5f, 6, kGreen);
        break;
    case 7: Chevron(c, tip, my, 14, 6.5f, 5, kGreen); break;
    case 8: Diamond(c, tip, my, 18, 5, kLime); break;
    case 9:
        Chevron(c, tip - 4, my - 10, 14, 8, 5, kGreen);
        Chevron(c, tip - 4, my + 10, 14, 8, 5, kGreen);
        Chevron(c, tip, my, 22, 13, 8, kGreen);
        break;
    case 10:
        Chevron(c, tip, my - 6, 15, 7, 5, kGreen);
        Chevron(c, tip, my + 6, 15, 7, 5, kGreen);
        break;
    case 11: Diamond(c, tip, my, 24, 7.5f, kLime); break;
    case 12:
        Chevron(c, tip - 10, my, 26, 24, 10, kGreen);
        Chevron(c, tip, my, 26, 22, 10, kGreen);
        break;
    case 13:
        Chevron(c, tip - 16, my, 14, 13, 6, kGreen);
        Chevron(c, tip, my, 20, 14, 7, kGreen);
        break;
    case 14:
        Diamond(c, tip, my, 30, 9, kLime);
        Diamond(c, tip - 8, my, 14, 16, kLime);
        break;
    // ship 3
    case 15: Comet(c, tip, my, 6.5f, 16, kRed); break;
    case 16: Comet(c, tip, my, 10, 20, kRed); break;
    case 17:
        Comet(c, tip - 10, my - 13, 6, 10, kRed);
        Comet(c, tip - 10, my + 13, 6, 10, kRed);
        Comet(c, tip, my, 12.5f, 22, kRed);
        break;
    // ship 4
    case 18:
        Bolt(c, 1, tip, my, 3.0f, kViolet);
        Halo(c, {10, my}, 5.5f, 2.2f, kViolet);
        break;
    case 19:
        Bolt(c, 1, tip, my, 4.0f, kViolet);
        Halo(c, {12, my}, 11, 3, kViolet);
        Halo(c, {24, my}, 7, 2.5f, kViolet);
        break;
    case 20:
        Bolt(c, 1, tip, my, 5.0f, kViolet);
        Halo(c, {10, my}, 15, 3.5f, kViolet);
        Halo(c, {22, my}, 11, 3, kViolet);
        Halo(c, {32, my}, 6.5f, 2.5f, kViolet);
        break;
    case 21:
        Halo(c, {tip - 9.5f, my}, 9.5f, 3.4f, kViolet);
        c.Fill(Circle({tip - 9.5f, my}, 3.6f), Energy(kViolet, 3.6f));
        Bolt(c, 2, tip - 14, my, 2.2f, kViolet);
        break;
    default: break;
    }
    return c.Resolve();
}

// Ship 3's missile: a slim rocket, nose at the right edge, flame behind.
Image Missile()
{
    Canvas c(60, 20);
    const plan::Tint& lemon = plan::kPlan[plan::Ship3Shot];
    Exhaust(c, {16, 10}, {-1, 0}, 15, 4.2f, Hex(lemon.light), Hex(lemon.deep));
    for (float s : {-1.0f, 1.0f})
        c.Fill(Poly({{16, 10 + s * 3}, {24, 10 + s * 3}, {19, 10 + s * 8.5f}, {14, 10 + s * 8.5f}}),
               Metal(Hex(lemon.deep), 1.0f, kLightUp));
    c.Fill(Union(RoundRect(15, 6.5f, 50, 13.5f, 2), Poly({{48, 6.5f}, {59.8f, 10}, {48, 13.5f}})),
           Metal(Hex(0xe4e8f0), 1.2f, kLightUp));
    c.Fill(Poly({{50, 6.8f}, {59.8f, 10}, {50, 13.2f}}), Solid(Hex(lemon.body)), Clip::OverSeen);
    c.Fill(Rect(36, 6.5f, 39, 13.5f), Solid(Hex(lemon.body)), Clip::OverSeen);
    Seam(c, {22, 10}, {46, 10}, 0.4f, 0.35f);
    Image img = c.Resolve();
    EdgeShade(img, 0.82f);
    return img;
}

}  // namespace

Image PaintPlayerShot(int id)
{
    int kind = id - tex::JikiTamaFamily;
    if (kind == 22) return Missile();
    return Shot(kind);
}

}  // namespace gen
