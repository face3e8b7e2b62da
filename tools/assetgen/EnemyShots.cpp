// Enemy fire. Bullets are white-hot inside a saturated body with a dark
// ring of their own hue, so they read on the field, on explosions and on
// each other. Colours by index, from the plan: 0 red, 1 blue, 2 green,
// 3 amber. Pictures
// the game turns (bullets, missile, laser) lie along +x.
#include "../../game/app/TextureTable.h"
#include "Art.h"
#include "Colours.h"

namespace gen {

namespace {

struct BulletTone {
    Col ring, body, glow;
};
BulletTone FromPlan(int role)
{
    const plan::Tint& t = plan::kPlan[role];
    return {Hex(t.deep), Hex(t.body), Hex(t.light)};
}
const BulletTone kTones[4] = {FromPlan(plan::EnemyRed), FromPlan(plan::EnemyBlue), FromPlan(plan::EnemyGreen),
                              FromPlan(plan::EnemyAmber)};

Paint BulletPaint(const BulletTone& t, float depth)
{
    return [=](const Frag& f) {
        float k = Clamp01(-f.d / depth);
        if (k < 0.18f) return t.ring;
        if (k < 0.5f) return Mix(t.body, t.glow, (k - 0.18f) / 0.32f * 0.4f);
        if (k < 0.72f) return Mix(t.glow, Hex(0xffffff), (k - 0.5f) / 0.22f);
        return Hex(0xffffff);
    };
}

Image Bullet(int id)
{
    const tex::Entry& e = tex::table[id];
    Canvas c(e.width, e.height);
    int idx = id - tex::TamaFamily;
    V2 mid{float(e.width) * 0.5f, float(e.height) * 0.5f};
    if (idx < 4) {
        // a rice grain, pointed ahead
        const BulletTone& t = kTones[idx];
        c.Fill(Union(Ellipse(mid, 7.6f, 3.7f), Poly({{mid.x + 3, mid.y - 2.8f}, {15.9f, mid.y}, {mid.x + 3, mid.y + 2.8f}})),
               BulletPaint(t, 3.7f));
    } else if (idx < 8) {
        const BulletTone& t = kTones[idx - 4];
        c.Fill(Circle(mid, 6.9f), BulletPaint(t, 6.9f));
    } else {
        // the heavy shell: a long oval with a bright leading half
        const BulletTone& t = kTones[idx - 8];
        c.Fill(Union(Ellipse({mid.x - 1, mid.y}, 14.6f, 7.6f), Ellipse({mid.x + 6, mid.y}, 9.8f, 6.6f)),
               BulletPaint(t, 7.6f));
    }
    return c.Resolve();
}

// A beam segment: uniform along x so that overlapping segments join into
// one unbroken beam.
Image Laser()
{
    Image img(40, 20);
    const Rgb rows[20] = {{}, {}, {}, {96, 10, 120}, {150, 24, 190}, {200, 50, 230}, {236, 90, 255},
                          {250, 150, 255}, {255, 210, 255}, {255, 250, 255}, {255, 250, 255}, {255, 210, 255},
                          {250, 150, 255}, {236, 90, 255}, {200, 50, 230}, {150, 24, 190}, {96, 10, 120},
                          {}, {}, {}};
    for (int y = 3; y <= 16; y++)
        for (int x = 0; x < 40; x++) img.set(x, y, rows[y]);
    return img;
}

// The enemy missile: dark red body, fins behind, its contact point 22 px
// ahead of the centre sits on the warhead.
Image EnemyMissile()
{
    Canvas c(60, 20);
    Exhaust(c, {10, 10}, {-1, 0}, 9.5f, 4.2f, Hex(0xfff0a0), Hex(0xff3a10));
    for (float s : {-1.0f, 1.0f})
        c.Fill(Poly({{10, 10 + s * 3}, {22, 10 + s * 3}, {15, 10 + s * 9.5f}, {8, 10 + s * 9.5f}}),
               Metal(Hex(0x6a707e), 1.0f, kLightUp));
    c.Fill(Union(RoundRect(9, 5.5f, 46, 14.5f, 2.5f), Poly({{44, 5.5f}, {59.6f, 10}, {44, 14.5f}})),
           Metal(Hex(0x8e2430), 1.4f, kLightUp));
    c.Fill(Poly({{46, 5.8f}, {59.6f, 10}, {46, 14.2f}}), Metal(Hex(0xd8d0c8), 1.0f, kLightUp), Clip::OverSeen);
    c.Fill(Rect(28, 5.5f, 31, 14.5f), Solid(Hex(0xf0c030)), Clip::OverSeen);
    Lamp(c, {52, 10}, 2.0f, Hex(0xff4a30));
    Image img = c.Resolve();
    EdgeShade(img, 0.7f);
    return img;
}

// A black hole: a swirling violet disc around a dark, but not black, heart.
// The game spins it, so the arms need no symmetry.
Image BlackHole()
{
    Canvas c(50, 50, 4);
    const V2 o{25, 25};
    c.Fill(Circle(o, 24.4f), [o](const Frag& f) {
        V2 p = V2{f.x, f.y} - o;
        float r = Len(p);
        float a = std::atan2(p.y, p.x);
        float swirl = 0.5f + 0.5f * std::sin(a * 3 + r * 0.35f);
        float rim = Smooth(20, 24.4f, r);
        Col arms = Mix(Hex(0x2a0a4a), Hex(0xc04aff), swirl * swirl * Smooth(6, 18, r));
        arms = Mix(arms, Hex(0xffb0ff), Smooth(0.85f, 1.0f, swirl) * Smooth(8, 16, r) * 0.6f);
        arms = Mix(arms, Hex(0x4a1a7a), rim);
        Col heart = Hex(0x0a0414);
        return Mix(heart, arms, Smooth(5, 9, r));
    });
    c.Fill(Ring(o, 7.2f, 8.6f), Solid(Hex(0xffd0ff)));
    return c.Resolve();
}

}  // namespace

Image PaintEnemyShot(int id)
{
    switch (id) {
    case tex::Laser: return Laser();
    case tex::TamaMissile: return EnemyMissile();
    case tex::BlackHole: return BlackHole();
    default: return Bullet(id);
    }
}

}  // namespace gen
