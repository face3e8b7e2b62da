// The four stage bosses, drawn as they are (facing down), and boss 4's
// turret option (drawn turned, muzzle along +x). Every gun sits on the
// mount its patterns fire from.
#include "../../game/app/TextureTable.h"
#include "Art.h"

namespace gen {

namespace {

// One light direction for every hull, panel and turret below, so their lit edges agree.
const V2 kLt = kLightUp;

// Each boss returns through here. The edge shading works on the resolved picture, so it follows
// the outline of all the layers together and has to come after the last of them.
Image Finish(Canvas& c)
{
    Image img = c.Resolve();
    EdgeShade(img, 0.58f);
    return img;
}

// Boss 1: a battleship wing. Bottom cannon (210, 116), beam emitters on the
// wing tips (14, 97) and (404, 97), four turrets along y 48.
Image Boss1()
{
    const Col hull = Hex(0x4e5668), trim = Hex(0xb82434), glow = pal::kEnemyGlow, beam = Hex(0xff60f0);
    // The canvas has the picture's exact size, and the coordinates below are its pixels. The hull
    // is mirrored about x = 210.
    Canvas c(420, 126);
    // The span acts on Plated paints for as long as it lives, so it has to be a named local that
    // lasts until the drawing is done; an unnamed one would end on this line.
    LitSpan span(c);
    // the wing, its tips hanging down to the emitters
    std::vector<V2> wing = {{0.5f, 34}, {60, 14}, {150, 4}, {270, 4}, {360, 14}, {419.5f, 34}, {418, 92}, {410, 104},
                            {398, 104}, {382, 80}, {290, 84}, {262, 108}, {158, 108}, {130, 84}, {38, 80}, {22, 104},
                            {10, 104}, {2, 92}};
    // The number after the plate size is the seed of the plate shades; each large hull piece has
    // its own, so neighbouring pieces don't repeat a pattern.
    c.Fill(Poly(wing), Plated(hull, 18, 14, 101, kLt, 3));
    for (float s : {-1.0f, 1.0f}) {
        float cx = 210;
        // X measures outward from the centre line and s picks the side: X(205) is 5 on the left
        // and 415 on the right.
        auto X = [&](float dx) { return cx + s * dx; };
        c.Fill(Poly({{X(205), 36}, {X(150), 20}, {X(60), 12}, {X(60), 18}, {X(150), 26}, {X(205), 42}}), Solid(trim),
               Clip::OverSeen);
        Conduit(c, {X(62), 84}, {X(160), 88}, 1.2f, glow);
        // wing-tip pod with its beam emitter
        float tx = s < 0 ? 14.0f : 404.0f;
        c.Fill(RoundRect(tx - 9, 70, tx + 9, 100, 5), Metal(Scale(hull, 0.85f), 2.5f, kLt));
        c.Fill(Rect(tx - 9, 84, tx + 9, 88), Solid(trim), Clip::OverSeen);
        Lamp(c, {tx, 96}, 4.5f, beam);
    }
    // the keel block and the bottom cannon
    c.Fill(Poly({{150, 2}, {270, 2}, {286, 40}, {276, 100}, {250, 116}, {170, 116}, {144, 100}, {134, 40}}),
           Plated(Scale(hull, 1.15f), 14, 12, 107, kLt, 3));
    // The keel's centre is built from the bottom up: a darker plate, the lamp of radius 14 on it,
    // then a metal ring from 15 to 18 around the lamp.
    c.Fill(Poly({{180, 20}, {240, 20}, {250, 50}, {240, 84}, {180, 84}, {170, 50}}), Metal(Scale(hull, 0.7f), 3, kLt));
    Lamp(c, {210, 52}, 14, glow);
    c.Fill(Ring({210, 52}, 15, 18), Metal(Hex(0x9aa2b4), 2, kLt));
    c.Fill(RoundRect(196, 94, 224, 112, 4), Metal(Scale(hull, 0.9f), 2, kLt));
    // The muzzle reaches y 118.5, past the keel's lower edge at 116, so the barrel shows against
    // the background.
    Barrel(c, {210, 100}, {210, 118.5f}, 6.5f, Hex(0xa8b0c0), beam);
    for (float sgn : {-1.0f, 1.0f}) {
        auto X = [&](float dx) { return 210 + sgn * dx; };
        // Mirroring swaps left and right: X(196) and X(140) are 14 and 70 on one side but 406 and
        // 350 on the other. The min and max put the smaller x first for both.
        Inset(c, RoundRect(std::min(X(196), X(140)), 56, std::max(X(196), X(140)), 78, 3), hull, kLt);
        Vent(c, {std::min(X(192), X(144)), 60, std::max(X(192), X(144)), 74}, true);
        // Ports always run to the right, so each row starts from its own leftmost end: 20 to 148
        // on the left, 270 to 398 on the right.
        Windows(c, {std::min(X(190), X(60)), 33}, {8, 0}, 17, Hex(0xffd890));
        Inset(c, RoundRect(std::min(X(126), X(84)), 62, std::max(X(126), X(84)), 76, 3), hull, kLt);
    }
    Greebles(c, {150, 88, 270, 104}, 10, 109, hull, kLt);
    // the upper row of turrets
    for (float x : {102.0f, 158.0f, 260.0f, 317.0f}) Turret(c, {x, 48}, 11, {x, 62}, 3.4f, Hex(0x8a94aa), glow, kLt);
    for (float x : {60.0f, 360.0f}) Lamp(c, {x, 30}, 3, trim);
    return Finish(c);
}

// Boss 2: a fortress with two arms. Inner guns (155, 144), (245, 144),
// (155, 248), (245, 248); arm guns (43, 132), (357, 132); arm feet (43, 300),
// (357, 300) at the bottom edge.
Image Boss2()
{
    const Col hull = Hex(0x3a4e5e), trim = Hex(0xffa030), glow = Hex(0xffb040), cold = Hex(0x40e0ff);
    Canvas c(400, 300);
    LitSpan span(c);
    // The arms come before the body, which then covers the inner ends of the frame and struts, so
    // no joint shows.
    for (float s : {-1.0f, 1.0f}) {
        auto X = [&](float dx) { return 200 + s * dx; };
        // the dark frame behind, between arm and body
        c.Fill(Rect(std::min(X(126), X(92)), 138, std::max(X(126), X(92)), 238), Metal(Hex(0x1c242e), 1.5f, kLt));
        // the arm
        std::vector<V2> arm = {{X(180), 96}, {X(130), 96}, {X(116), 140}, {X(120), 280}, {X(140), 299.5f},
                               {X(174), 299.5f}, {X(194), 280}, {X(196), 140}};
        // The sides differ in seed, so the arms share a shape but not their plate shades.
        c.Fill(Poly(arm), Plated(hull, 12, 14, s < 0 ? 203u : 204u, kLt, 3));
        Vent(c, {std::min(X(170), X(140)), 170, std::max(X(170), X(140)), 230}, true, 3);
        Conduit(c, {X(157), 150}, {X(157), 272}, 1.4f, cold);
        Turret(c, {X(157), 132}, 13, {X(157), 148}, 4, Hex(0x8a94aa), glow, kLt);
        c.Fill(RoundRect(X(157) - 12, 268, X(157) + 12, 296, 5), Metal(Scale(hull, 1.2f), 2.5f, kLt));
        // The muzzle ends at 299.8, just inside the 300-pixel canvas, as this gun fires from the
        // bottom edge.
        Barrel(c, {X(157), 276}, {X(157), 299.8f}, 5.5f, Hex(0xa8b0c0), glow);
        // struts from the arm into the body
        for (float y : {150.0f, 226.0f}) {
            // Each strut overlaps the arm at 124 from the centre and runs in to 96, under the
            // body's edge at about 105 or less.
            c.Fill(RoundRect(std::min(X(124), X(96)), y - 9, std::max(X(124), X(96)), y + 9, 3),
                   Metal(Scale(hull, 0.75f), 2, kLt));
            Vent(c, {std::min(X(122), X(98)), y - 6, std::max(X(122), X(98)), y + 6}, false, 3);
        }
    }
    std::vector<V2> body = {{120, 4}, {280, 4}, {312, 40}, {300, 220}, {268, 272}, {132, 272}, {100, 220}, {88, 40}};
    c.Fill(Poly(body), Plated(Scale(hull, 1.1f), 16, 14, 211, kLt, 3.5f));
    c.Fill(Poly({{140, 30}, {260, 30}, {276, 60}, {260, 92}, {140, 92}, {124, 60}}), Metal(Scale(hull, 0.7f), 3, kLt));
    // The lamps stand at x 150, 175, 200, 225 and 250, with the middle one in the warm colour.
    for (int i = 0; i < 5; i++) Lamp(c, {150.0f + 25.0f * float(i), 60}, 6, i == 2 ? glow : cold);
    c.Fill(Poly({{120, 180}, {280, 180}, {268, 228}, {132, 228}}), Metal(Scale(hull, 0.8f), 2.5f, kLt));
    Lamp(c, {200, 204}, 16, trim);
    c.Fill(Ring({200, 204}, 17, 21), Metal(Hex(0x9aa2b4), 2, kLt));
    for (float x : {155.0f, 245.0f}) {
        Turret(c, {x, 144}, 14, {x, 160}, 4.2f, Hex(0x8a94aa), glow, kLt);
        Turret(c, {x, 248}, 14, {x, 264}, 4.2f, Hex(0x8a94aa), glow, kLt);
    }
    for (float y : {112.0f, 122.0f}) Windows(c, {112, y}, {8, 0}, 23, Hex(0xffd890));
    Inset(c, RoundRect(120, 160, 190, 176, 3), hull, kLt);
    Inset(c, RoundRect(210, 160, 280, 176, 3), hull, kLt);
    Inset(c, RoundRect(176, 236, 224, 266, 4), hull, kLt);
    Vent(c, {180, 240, 220, 262}, true, 3);
    // The step here goes down instead of across, giving four ports at y 240 to 258 on each arm.
    for (float s2 : {-1.0f, 1.0f}) Windows(c, {200 + s2 * 157 - 1, 240}, {0, 6}, 4, Hex(0x9ae8ff), {2, 2});
    Greebles(c, {110, 232, 290, 268}, 10, 222, hull, kLt);
    // Painted after the two window rows at y 112 and 122, so the grille lies over their middle
    // ports.
    Vent(c, {176, 104, 224, 136}, true, 3);
    return Finish(c);
}

// Boss 3: a round mothership. Core (199, 135), black-hole prong (199, 259),
// six pods at (62, 9), (336, 9), (2, 136), (396, 136), (59, 264), (339, 264).
Image Boss3()
{
    const Col hull = Hex(0x48445e), trim = Hex(0x9a60ff), glow = Hex(0x60e0ff);
    Canvas c(399, 274);
    LitSpan span(c);
    const V2 o{199, 135};
    const V2 pods[6] = {{62, 9}, {336, 9}, {2, 136}, {396, 136}, {59, 264}, {339, 264}};
    for (V2 p : pods) {
        // u is the unit direction from the core to the pod. The spoke stops 10 pixels short of the
        // mount, and its inner end is covered by the hull painted next. A pod at the core's own
        // place would divide by zero.
        V2 d = p - o;
        float l = Len(d);
        V2 u = d * (1.0f / l);
        c.Fill(Capsule(o, p - u * 10, 13), Plated(Scale(hull, 0.8f), 10, 10, uint32_t(p.x), kLt));
    }
    c.Fill(Ellipse(o, 150, 112), Plated(hull, 16, 14, 301, kLt, 4));
    c.Fill(Ellipse(o, 112, 84), Plated(Scale(hull, 1.15f), 12, 12, 302, kLt, 3));
    for (int i = 0; i < 16; i++) {
        // 0.3927 is a sixteenth of a full turn. Scaling y by 0.75 keeps the marks on an ellipse
        // like the hull's, so the lamps at 124 sit between the upper deck's edge at 112 and the
        // hull's at 150.
        float a = float(i) * 0.3927f;
        V2 d{std::cos(a), std::sin(a) * 0.75f};
        Seam(c, o + d * 86, o + d * 140, 0.7f, 0.6f);
        Lamp(c, o + d * 124, 2.6f, i % 2 ? glow : trim);
    }
    for (V2 p : pods) {
        // Now the direction runs from the pod to the core. The disc of radius 16 is set 14 pixels
        // inward, so it reaches only 2 past the mount: for the pod at (2, 136) its left edge falls
        // at about x 0, still on the canvas.
        V2 d = o - p;
        V2 u = d * (1.0f / Len(d));
        V2 at = p + u * 14;
        c.Fill(Circle(at, 16), Plated(Scale(hull, 1.2f), 8, 8, uint32_t(p.y), kLt, 3));
        c.Fill(Ring(at, 8, 10), Solid(trim), Clip::OverSeen);
        Lamp(c, p + u * 5, 5, glow);
    }
    // the prong that drops black holes
    c.Fill(Poly({{176, 226}, {222, 226}, {212, 262}, {199, 270}, {186, 262}}), Plated(Scale(hull, 1.1f), 8, 8, 311, kLt, 2.5f));
    Lamp(c, {199, 258}, 6, trim);
    for (int i = 0; i < 48; i++) {
        // 0.1309 is a forty-eighth of a turn. Every fourth step is left out, which makes 12 groups
        // of three lights with gaps between them.
        float a = float(i) * 0.1309f;
        V2 d{std::cos(a), std::sin(a) * 0.75f};
        if (i % 4 == 0) continue;
        c.Fill(Circle(o + d * 100, 1.2f), Hex(0xffd890), Clip::OverSeen);
    }
    // The recess is wider than the core of radius 42, so a sunken rim stays visible around it.
    Inset(c, Ellipse(o, 62, 50), hull, kLt);
    // the core
    c.Fill(Circle(o, 42), Metal(Scale(hull, 0.7f), 5, kLt));
    c.Fill(Ring(o, 34, 40), Metal(Hex(0x9aa2b4), 3, kLt));
    // The colour is worked out for each pixel from its distance and angle to the centre. cos(a *
    // 8) peaks eight times a turn, giving eight brighter petals that vary the blend between 0.6
    // and 1. The last mix fades from a pale centre to the petals between 2 and 12 pixels, which
    // hides the point where the angle means nothing.
    c.Fill(Circle(o, 32), [o](const Frag& f) {
        V2 p = V2{f.x, f.y} - o;
        float r = Len(p), a = std::atan2(p.y, p.x);
        float petals = 0.5f + 0.5f * std::cos(a * 8);
        Col k = Mix(Hex(0x1a2a6a), Hex(0x40c8ff), Smooth(4, 30, r) * (0.6f + 0.4f * petals));
        return Mix(Hex(0xe8ffff), k, Smooth(2, 12, r));
    });
    return Finish(c);
}

// Boss 4: the final dreadnought. Bottom cannon (200, 224), inner guns
// (293, 110) and (107, 110), edge guns (385, 130) and (15, 130).
Image Boss4()
{
    const Col hull = Hex(0x4e1c28), gold = Hex(0xd0a040), glow = Hex(0xff3040), hot = Hex(0xffa040);
    Canvas c(400, 236);
    LitSpan span(c);
    // Only the left half is listed. It starts and ends on x = 200, the axis SymmetricX mirrors it
    // about, so the halves meet without a gap.
    std::vector<V2> half = {{200, 2}, {160, 2}, {120, 28}, {60, 52}, {10, 86}, {1, 130}, {8, 168}, {28, 150},
                            {40, 176}, {70, 160}, {118, 178}, {150, 212}, {176, 232}, {200, 232}};
    c.Fill(Poly(SymmetricX(half, 200)), Plated(hull, 16, 14, 401, kLt, 3.5f));
    for (float s : {-1.0f, 1.0f}) {
        // The guns here are true mirror images: 185 from the centre gives 15 and 385, and 93 gives
        // 107 and 293.
        auto X = [&](float dx) { return 200 + s * dx; };
        c.Fill(Poly({{X(40), 20}, {X(80), 36}, {X(150), 64}, {X(190), 100}, {X(184), 106}, {X(146), 72}, {X(78), 44}, {X(38), 28}}),
               Solid(gold), Clip::OverSeen);
        Conduit(c, {X(60), 150}, {X(150), 120}, 1.4f, glow);
        Vent(c, {std::min(X(160), X(120)), 140, std::max(X(160), X(120)), 164}, true, 3);
        // edge cannon
        c.Fill(RoundRect(X(185) - 13, 112, X(185) + 13, 150, 6), Metal(Scale(hull, 1.3f), 2.5f, kLt));
        Barrel(c, {X(185), 120}, {X(185), 146}, 4.5f, Hex(0xb0a48a), glow);
        // This disc marks the edge gun's firing point at y 130, so it is painted over the barrel
        // that runs from 120 to 146.
        c.Fill(Circle({X(185), 130}, 4.5f), glow);
        // inner turret
        Turret(c, {X(93), 110}, 15, {X(93), 128}, 4.6f, Hex(0xa08a60), glow, kLt);
    }
    c.Fill(Poly({{150, 30}, {250, 30}, {276, 90}, {250, 170}, {150, 170}, {124, 90}}), Plated(Scale(hull, 1.25f), 12, 12, 411, kLt, 3));
    // the eye
    c.Fill(Ellipse({200, 96}, 34, 26), Metal(Hex(0x2a0c12), 4, kLt));
    // Dividing by the ellipse's radii makes r 1 along the whole rim. Up to 0.5 the colour goes
    // from pale to orange, then on to dark red: at (214, 96), r is 14 / 28 = 0.5, which is plain
    // orange.
    c.Fill(Ellipse({200, 96}, 28, 20), [](const Frag& f) {
        float r = Len(V2{(f.x - 200) / 28, (f.y - 96) / 20});
        Col k = Mix(Hex(0xfff0c0), Hex(0xff5020), Smooth(0.05f, 0.5f, r));
        return Mix(k, Hex(0x8a0a18), Smooth(0.5f, 1.0f, r));
    });
    c.Fill(Ellipse({200, 96}, 4, 16), Solid(Hex(0x2a0408)));
    // The gold rim is one ellipse cut out of a larger one, 5 pixels wide at the sides and 4.5
    // above and below. Its inner edge lies just outside the 34 x 26 socket.
    c.Fill(Subtract(Ellipse({200, 96}, 40, 31), Ellipse({200, 96}, 35, 26.5f)), Solid(gold));
    // bottom cannon
    c.Fill(RoundRect(182, 176, 218, 220, 6), Metal(Scale(hull, 1.3f), 2.5f, kLt));
    // The muzzle passes the housing's lower end at 220 and the hull's at 232 stays below it, so
    // the barrel is seen against the hull.
    Barrel(c, {200, 186}, {200, 225.5f}, 7, Hex(0xb0a48a), hot);
    for (float sgn : {-1.0f, 1.0f}) {
        auto X = [&](float dx) { return 200 + sgn * dx; };
        // Eleven ports at 8 pixels span 80: from 50 to 130 on the left and 270 to 350 on the
        // right.
        Windows(c, {std::min(X(150), X(70)), 62}, {8, 0}, 11, Hex(0xffb070));
        Inset(c, RoundRect(std::min(X(176), X(126)), 180, std::max(X(176), X(126)), 196, 3), hull, kLt);
    }
    Greebles(c, {130, 176, 270, 200}, 8, 421, hull, kLt);
    for (float x : {150.0f, 250.0f}) Lamp(c, {x, 150}, 4, hot);
    return Finish(c);
}

// Boss 4's option: a turret pod turned about (25, 28), muzzle at (48, 29).
Image Option4()
{
    const Col hull = Hex(0x5a2030), gold = Hex(0xd0a040), glow = Hex(0xff3040);
    // The pod is round and centred on the turning point (25, 28), so it stays in place while the
    // barrel swings.
    Canvas c(50, 57);
    LitSpan span(c);
    c.Fill(Poly({{4, 6}, {20, 12}, {20, 46}, {4, 52}, {10, 29}}), Metal(gold, 1.8f, kLt));
    // The barrel starts at x 30, inside the pod that reaches to 40, and is painted first so that
    // the pod hides its root.
    Barrel(c, {30, 29}, {49.5f, 29}, 4, Hex(0xb0a48a), glow);
    c.Fill(Circle({25, 28}, 15), Plated(hull, 8, 8, 431, kLt, 2.5f));
    c.Fill(Ring({25, 28}, 10, 12), Solid(gold), Clip::OverSeen);
    Lamp(c, {25, 28}, 6.5f, glow);
    return Finish(c);
}

}  // namespace

// The default stands for Boss4Option, the only other id PaintBitmap sends here; a fifth boss would
// be drawn as the option until it had a case.
Image PaintBoss(int id)
{
    switch (id) {
    case tex::Boss1: return Boss1();
    case tex::Boss2: return Boss2();
    case tex::Boss3: return Boss3();
    case tex::Boss4: return Boss4();
    default: return Option4();
    }
}

}  // namespace gen
