// The four player ships (nose up), their options, the hit-point markers and
// the selection frame. Each ship has its own accent colour, the colour of
// hull: 1 blue, 2 green, 3 red, 4 violet (their shots take the plan's hues).
#include "../../game/app/TextureTable.h"
#include "Art.h"
#include "Colours.h"

namespace gen {

namespace {


Paint Hull(uint32_t rgb, float bevel = 1.6f) { return Metal(Hex(rgb), bevel, kLightUp, 0.04f); }

Image Finish(Canvas& c)
{
    Image img = c.Resolve();
    EdgeShade(img, 0.62f);
    return img;
}

// Ship 1: a swept-wing interceptor, white with blue.
Image Ship1()
{
    Canvas c(70, 50);
    c.Fill(Poly(SymmetricX({{33, 15}, {22, 22}, {6, 32}, {1, 37}, {1, 42}, {8, 43}, {22, 40}, {33, 38}}, 35)),
           Hull(0xa8b6cc));
    c.Fill(Poly(SymmetricX({{33, 16.5f}, {5, 33}, {4, 35.5f}, {33, 20.5f}}, 35)), Solid(Hex(0x2a86ff)), Clip::OverSeen);
    // wing-tip fins
    c.Fill(Poly({{0.5f, 33}, {3, 31}, {5, 44}, {1, 46}}), Hull(0xd8e2ee, 1.0f));
    c.Fill(Poly({{69.5f, 33}, {67, 31}, {65, 44}, {69, 46}}), Hull(0xd8e2ee, 1.0f));
    // engines
    for (float x : {24.0f, 46.0f}) {
        Exhaust(c, {x, 45.5f}, {0, 1}, 4.5f, 2.6f, Hex(0xd8f8ff), Hex(0x2a70ff));
        c.Fill(RoundRect(x - 4, 25, x + 4, 46, 3), Hull(0x7a869c));
        c.Fill(Rect(x - 2.5f, 43, x + 2.5f, 45.5f), Solid(Hex(0x2c3446)));
    }
    // fuselage and canopy
    c.Fill(Poly(SymmetricX({{35, 0}, {33, 3}, {31, 10}, {30, 20}, {29.5f, 32}, {30, 42}, {32, 48}, {35, 49}}, 35)),
           Hull(0xe6eef8));
    c.Fill(Capsule({35, 24}, {35, 44}, 1.1f), Solid(Hex(0x2a86ff)));
    c.Fill(Ellipse({35, 14}, 3.2f, 6.5f), Glass(Hex(0x173e94), Hex(0xb0e6ff), {33.8f, 11}, 5));
    for (float s : {-1.0f, 1.0f}) {
        Seam(c, {35 + s * 9, 24}, {35 + s * 26, 38});
        Seam(c, {35 + s * 6, 30}, {35 + s * 6, 41});
        Rivet(c, {35 + s * 16, 36});
    }
    Lamp(c, {2.5f, 40}, 1.4f, Hex(0xff4048));
    Lamp(c, {67.5f, 40}, 1.4f, Hex(0x40ff80));
    return Finish(c);
}

// Ship 2: a heavy delta with twin booms, white with green.
Image Ship2()
{
    Canvas c(70, 50);
    c.Fill(Poly(SymmetricX({{33, 9}, {14, 26}, {2, 37}, {2, 44}, {16, 46}, {33, 41}}, 35)), Hull(0x9fb0a8));
    c.Fill(Poly(SymmetricX({{33, 10.5f}, {2.5f, 38}, {2.5f, 40}, {33, 15}}, 35)), Solid(Hex(0x38e070)), Clip::OverSeen);
    for (float x : {14.0f, 56.0f}) {
        Exhaust(c, {x, 48.5f}, {0, 1}, 1.6f, 2.0f, Hex(0xe8ffe0), Hex(0x30c060));
        c.Fill(RoundRect(x - 3.2f, 22, x + 3.2f, 49, 2.5f), Hull(0xd2dcd0));
        c.Fill(Rect(x - 1.2f, 25, x + 1.2f, 44), Solid(Hex(0x38e070)), Clip::OverSeen);
    }
    for (float x : {31.0f, 39.0f}) Exhaust(c, {x, 47}, {0, 1}, 3, 2.4f, Hex(0xe8ffe0), Hex(0x30c060));
    c.Fill(Poly(SymmetricX({{35, 1}, {31, 6}, {28, 16}, {27, 30}, {28, 44}, {31, 48}, {35, 48}}, 35)), Hull(0xe2eadc));
    for (float x : {27.6f, 40.4f}) c.Fill(RoundRect(x - 1.4f, 19, x + 1.4f, 32, 1), Solid(Hex(0x3c5a48)));
    c.Fill(Ellipse({35, 12}, 3.5f, 6), Glass(Hex(0x145a3a), Hex(0xc0ffd8), {33.5f, 9.5f}, 5));
    c.Fill(Capsule({35, 24}, {35, 42}, 1.2f), Solid(Hex(0x38e070)));
    for (float s : {-1.0f, 1.0f}) {
        Seam(c, {35 + s * 8, 22}, {35 + s * 26, 40});
        Rivet(c, {35 + s * 20, 40});
        Rivet(c, {35 + s * 11, 36});
    }
    return Finish(c);
}

// Ship 3: a slim gyro-ship under its rotor, white with red.
Image Ship3()
{
    Canvas c(25, 50);
    c.Fill(Poly(SymmetricX({{11.5f, 38}, {3, 42}, {1.5f, 46}, {11.5f, 46}}, 12.5f)), Hull(0xc8ced8, 1.0f));
    c.Fill(Poly(SymmetricX({{11, 20}, {1, 24}, {0.5f, 29}, {11, 30}}, 12.5f)), Hull(0xb0b8c6, 1.0f));
    c.Fill(Rect(0.5f, 24.5f, 3.5f, 29), Solid(Hex(0xff4a30)), Clip::OverSeen);
    c.Fill(Rect(21.5f, 24.5f, 24.5f, 29), Solid(Hex(0xff4a30)), Clip::OverSeen);
    Exhaust(c, {12.5f, 47.5f}, {0, 1}, 2.4f, 2.0f, Hex(0xfff0c0), Hex(0xff5020));
    c.Fill(Poly(SymmetricX({{12.5f, 0}, {10.5f, 4}, {8.5f, 12}, {7.5f, 24}, {8.5f, 36}, {10.5f, 45}, {12.5f, 48}}, 12.5f)),
           Hull(0xeceff4, 1.4f));
    c.Fill(Capsule({12.5f, 30}, {12.5f, 44}, 1.0f), Solid(Hex(0xff4a30)));
    c.Fill(Ellipse({12.5f, 10}, 2.4f, 4.8f), Glass(Hex(0x1a3f8a), Hex(0xb8e4ff), {11.6f, 8}, 4));
    c.Fill(Circle({12.5f, 19}, 3.2f), Hull(0x6a7284, 1.0f));
    return Finish(c);
}

Image Rotor()
{
    Canvas c(70, 13);
    for (float s : {-1.0f, 1.0f}) {
        std::vector<V2> blade = {{35, 4.2f}, {35 + s * 30, 4.6f}, {35 + s * 34.5f, 6.5f}, {35 + s * 30, 8.4f}, {35, 8.8f}};
        c.Fill(Poly(blade), Hull(0xc2cad8, 1.2f));
        c.Fill(Poly({{35 + s * 27, 4.4f}, {35 + s * 30, 4.6f}, {35 + s * 34.5f, 6.5f}, {35 + s * 30, 8.4f}, {35 + s * 27, 8.6f}}),
               Solid(Hex(0xff6a30)), Clip::OverSeen);
        Seam(c, {35 + s * 8, 6.5f}, {35 + s * 26, 6.5f}, 0.4f, 0.4f);
    }
    c.Fill(Circle({35, 6.5f}, 5.6f), Hull(0x8a93a6, 1.4f));
    c.Fill(Circle({35, 6.5f}, 2.6f), Glass(Hex(0xc02818), Hex(0xffc0a0), {34, 5.5f}, 2.5f));
    return Finish(c);
}

// Ship 4: a twin-prong striker with an open core, white with violet.
Image Ship4()
{
    Canvas c(60, 50);
    c.Fill(Poly(SymmetricX({{29, 10}, {24, 14}, {20, 24}, {12, 30}, {3, 36}, {1.5f, 44}, {10, 46}, {22, 42}, {26, 48}, {29, 48}},
                           30)),
           Hull(0xb8b2d0));
    for (float x : {18.0f, 42.0f}) {
        c.Fill(Capsule({x, 4}, {x, 30}, 3.4f), Hull(0xe8e4f2, 1.2f));
        c.Fill(Capsule({x, 3}, {x, 9}, 1.5f), Solid(Hex(0xc868ff)));
    }
    c.Fill(Poly(SymmetricX({{29.5f, 6}, {26, 12}, {24.5f, 24}, {25, 40}, {27.5f, 47}, {29.5f, 48}}, 30)), Hull(0xeae6f4));
    c.Fill(Poly(SymmetricX({{26, 30}, {6, 38}, {5, 40.5f}, {26, 34}}, 30)), Solid(Hex(0xa050ff)), Clip::OverSeen);
    c.Fill(Circle({30, 33}, 4.2f), Solid(Hex(0x3a2a5a)));
    Lamp(c, {30, 33}, 3.4f, Hex(0xd070ff));
    c.Fill(Ellipse({30, 17}, 3.0f, 5.5f), Glass(Hex(0x2e1f6e), Hex(0xe0c8ff), {28.8f, 14.5f}, 4.5f));
    for (float x : {25.0f, 35.0f}) Exhaust(c, {x, 47.5f}, {0, 1}, 2.2f, 2.0f, Hex(0xf4e0ff), Hex(0x9040ff));
    for (float s : {-1.0f, 1.0f}) {
        Seam(c, {30 + s * 6, 38}, {30 + s * 20, 40});
        Rivet(c, {30 + s * 14, 36.5f});
    }
    return Finish(c);
}

Image OptionPod()
{
    Canvas c(16, 16);
    c.Fill(Poly({{8, 0.5f}, {10, 3}, {6, 3}}), Hull(0xd0d8e6, 0.8f));
    c.Fill(Circle({8, 8.5f}, 6.8f), Hull(0x8c98b0, 1.5f));
    c.Fill(Ring({8, 8.5f}, 4.6f, 5.6f), Solid(Hex(0x545a66)), Clip::OverSeen);
    Lamp(c, {8, 8.5f}, 3.8f, Hex(plan::kPlan[plan::OptionLamp].body));
    return Finish(c);
}

// The hit point: a white core inside a dark ring inside a bright ring of a
// hue no bullet has, so it reads over the field, over bullets and over the
// ship's own white hull.
Image Marker(int role)
{
    const plan::Tint& t = plan::kPlan[role];
    Canvas c(10, 10);
    c.Fill(Circle({5, 5}, 4.95f), Solid(Hex(t.deep)));
    c.Fill(Circle({5, 5}, 4.4f), Solid(Hex(t.body)));
    c.Fill(Circle({5, 5}, 3.0f), Solid(Mix(Hex(t.deep), Hex(0x000000), 0.75f)));
    c.Fill(Circle({5, 5}, 1.95f), Solid(Hex(t.light)));
    return c.Resolve();
}

// A hit, and a graze, flash the craft white-hot: the same shape, bright all
// over with only a ghost of its panels, and a pale halo where the picture
// has room, so the blink after a hit cannot be missed in a busy screen.
Image WhiteHot(const Image& src)
{
    Image out = src;
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++) {
            if (!src.on(x, y)) continue;
            const Rgb c = src.at(x, y);
            const bool rim = !(src.on(x - 1, y) && src.on(x + 1, y) && src.on(x, y - 1) && src.on(x, y + 1));
            const float l = (0.3f * float(c.r) + 0.59f * float(c.g) + 0.11f * float(c.b)) / 255.0f;
            const float k = rim ? 1.0f : 0.62f + 0.38f * l;
            out.set(x, y, ToRgb(Mix(Hex(0xd8f2ff), Hex(0xffffff), k)));
        }
    OuterLine(out, Rgb{214, 240, 255});
    return out;
}

// The frame behind the chosen ship: cut-corner square with bright corner
// brackets around a dark, softly lit bay. The bay is solid so that the ship
// stands clear of whatever lies behind the frame (the launch picture puts it
// over the launch plates).
Image SelectFrame()
{
    Canvas c(50, 50);
    auto chamfer = [](float a, float b, float k) {
        return Poly({{a + k, a}, {b - k, a}, {b, a + k}, {b, b - k}, {b - k, b}, {a + k, b}, {a, b - k}, {a, a + k}});
    };
    c.Fill(chamfer(2.0f, 48.0f, 6.6f), Radial({25, 27}, 26, Hex(0x1c3050), Hex(0x0a1222)));
    c.Fill(Subtract(chamfer(1, 49, 7), chamfer(2.6f, 47.4f, 6.3f)), Linear({0, 0}, Hex(0x9ae8ff), {50, 50}, Hex(0x2a70e0)));
    ShapeP outer = chamfer(0.5f, 49.5f, 7);
    for (int k = 0; k < 4; k++) {
        float x0 = (k & 1) ? 33.0f : 0.0f, y0 = (k & 2) ? 33.0f : 0.0f;
        float hx = (k & 1) ? 46.0f : 0.0f, vy = (k & 2) ? 46.0f : 0.0f;
        ShapeP bracket = Union(Rect(x0, vy, x0 + 17, vy + 4), Rect(hx, y0, hx + 4, y0 + 17));
        c.Fill(Intersect(bracket, outer), Linear({0, 0}, Hex(0xffffff), {50, 50}, Hex(0x7ad8ff)));
    }
    return c.Resolve();
}

}  // namespace

Image PaintPlayer(int id)
{
    switch (id) {
    case tex::Jiki1: return Ship1();
    case tex::Jiki2: return Ship2();
    case tex::Jiki3: return Ship3();
    case tex::Jiki3_Propeller: return Rotor();
    case tex::Jiki4: return Ship4();
    case tex::Option: return OptionPod();
    case tex::JikiSelect: return SelectFrame();
    case tex::Jiki1_Muteki: return WhiteHot(Ship1());
    case tex::Jiki2_Muteki: return WhiteHot(Ship2());
    case tex::Jiki3_Muteki: return WhiteHot(Ship3());
    case tex::Jiki3_Propeller_Muteki: return WhiteHot(Rotor());
    case tex::Jiki4_Muteki: return WhiteHot(Ship4());
    case tex::Option_Muteki: return WhiteHot(OptionPod());
    case tex::HitField: return Marker(plan::Marker);
    case tex::HitField_Muteki: return Marker(plan::MarkerInvincible);
    default: return Image(tex::table[id].width, tex::table[id].height);
    }
}

}  // namespace gen
