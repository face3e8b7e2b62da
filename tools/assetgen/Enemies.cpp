// The seven enemy craft. Noses point along +x (the game turns them to
// their heading); guns sit on the mount points the enemies fire from.
// Carriers, which drop a power-up, wear gold with a green cargo light.
#include "../../game/app/TextureTable.h"
#include "Art.h"

namespace gen {

namespace {

// Diver and Mine take their cargo green from here. Dart's bands repeat the same value by hand and
// Saucer's dome has greens of its own, so a change here leaves those two as they are.
const Col kGreenCargo = Hex(0x50ff90);

// The plating shared by all the craft. Small parts pass a thin bevel (0.8 on the rack fins) and
// broad shells a wide one (up to 2.6), while the side light stays the same for every plate.
Paint Hull(uint32_t rgb, float bevel = 1.8f) { return Metal(Hex(rgb), bevel, kLightSide, 0.05f); }

Image Finish(Canvas& c)
{
    // The shading works on the resolved picture, so it has to follow the last fill; anything drawn
    // on the canvas after this would not appear.
    Image img = c.Resolve();
    EdgeShade(img, 0.6f);
    return img;
}

// Teki1: straight diver with two gun pods at (37, 18) and (37, 48).
Image Diver(bool carrier)
{
    Canvas c(50, 67);
    // Named so that it lives to the end of the function: it opens before the first shape and
    // closes only after Finish has run. An unnamed temporary would end on this very line.
    LitSpan span(c);
    // The flag changes colours and adds a lamp, never the outline, so both versions keep the same
    // silhouette and gun positions.
    const uint32_t wing = carrier ? 0xc89a2c : 0x9a2434;
    Exhaust(c, {9, 26}, {-1, 0}, 8.5f, 2.6f, Hex(0xffe8a0), Hex(0xff5020));
    Exhaust(c, {9, 40}, {-1, 0}, 8.5f, 2.6f, Hex(0xffe8a0), Hex(0xff5020));
    // The last two points cut a notch into the rear edge, back to x = 10. The exhausts start at x
    // = 9 inside it, so the wing, though painted later, leaves them showing.
    c.Fill(Poly({{3, 0.5f}, {13, 0.5f}, {31, 18}, {31, 48}, {13, 66.5f}, {3, 66.5f}, {10, 42}, {10, 24}}), Hull(wing));
    c.Fill(Poly({{4, 2}, {9, 2}, {9, 10}}), Solid(Hex(0xffd040)), Clip::OverSeen);
    c.Fill(Poly({{4, 65}, {9, 65}, {9, 57}}), Solid(Hex(0xffd040)), Clip::OverSeen);
    for (float y : {18.0f, 48.0f}) {
        c.Fill(Capsule({14, y}, {32, y}, 4.6f), Hull(0x5a6070));
        // The barrel runs from x = 30 to 38.5, so the mount point at x = 37 lies on it, just short
        // of the muzzle. Move one and the other must follow.
        Barrel(c, {30, y}, {38.5f, y}, 1.9f, Hex(0x9aa2b4), pal::kEnemyGlow);
    }
    c.Fill(Union(Ellipse({24, 33}, 19, 11.5f), Poly({{38, 25}, {49.5f, 33}, {38, 41}})), Hull(0x4a4e5e, 2.2f));
    c.Fill(Poly({{40, 27}, {49.5f, 33}, {40, 39}}), Hull(wing, 1.2f), Clip::OverSeen);
    Seam(c, {12, 26}, {34, 26});
    Seam(c, {12, 40}, {34, 40});
    Rivet(c, {16, 30});
    Rivet(c, {16, 36});
    if (carrier) Lamp(c, {20, 33}, 5.2f, kGreenCargo);
    Lamp(c, {37, 33}, 4.0f, pal::kEnemyGlow);
    return Finish(c);
}

// Teki2: an arrowhead that halts and fires from its nose gun (50, 26).
Image Stopper()
{
    Canvas c(50, 52);
    LitSpan span(c);
    Exhaust(c, {8, 21}, {-1, 0}, 6, 2.2f, Hex(0xfff0b0), Hex(0xff6020));
    Exhaust(c, {8, 31}, {-1, 0}, 6, 2.2f, Hex(0xfff0b0), Hex(0xff6020));
    c.Fill(Poly({{1, 1}, {12, 3}, {37, 21}, {37, 31}, {12, 49}, {1, 51}, {9, 26}}), Hull(0x4e7040));
    // This stripe and the next mirror each other about y = 26: each pair of y values adds up to
    // 52, as 4 and 48 do. Change them together.
    c.Fill(Poly({{3, 4}, {10, 5}, {31, 21}, {28, 22}}), Solid(Hex(0xff8a30)), Clip::OverSeen);
    c.Fill(Poly({{3, 48}, {10, 47}, {31, 31}, {28, 30}}), Solid(Hex(0xff8a30)), Clip::OverSeen);
    // Painted before the fuselage, which then hides the breech and leaves only the muzzle standing
    // out past the nose.
    Barrel(c, {38, 26}, {49.8f, 26}, 2.3f, Hex(0x9aa2b4), pal::kEnemyGlow);
    c.Fill(Poly({{7, 18}, {30, 15.5f}, {43, 21}, {47, 26}, {43, 31}, {30, 36.5f}, {7, 34}}), Hull(0x575d6c, 2.0f));
    Seam(c, {12, 20}, {38, 22});
    Seam(c, {12, 32}, {38, 30});
    c.Fill(Ellipse({31, 26}, 5.5f, 3.4f), Glass(Hex(0x8a3a08), Hex(0xffd070), {32, 25}, 4));
    return Finish(c);
}

// Teki3: a dart that crosses the screen; gun at its nose (59, 14).
Image Dart(bool carrier)
{
    Canvas c(59, 28);
    LitSpan span(c);
    Exhaust(c, {6, 14}, {-1, 0}, 5.5f, 3.6f, Hex(0xfff0b0), Hex(0xff5020));
    const uint32_t fin = carrier ? 0xc89a2c : 0x6a7080;
    c.Fill(Poly({{5, 0.5f}, {12, 0.5f}, {26, 10}, {26, 18}, {12, 27.5f}, {5, 27.5f}, {9, 14}}), Hull(fin));
    // The body is 6.8 to 21.2 high along its straight part. The bands painted next run from 6.5 to
    // 21.5, so they reach both edges.
    c.Fill(Union(Capsule({8, 14}, {46, 14}, 7.2f), Poly({{44, 7.5f}, {58.5f, 14}, {44, 20.5f}})), Hull(0x555b6a, 2.0f));
    // hazard bands
    for (float x : {14.0f, 20.0f, 26.0f})
        c.Fill(Poly({{x, 6.5f}, {x + 3, 6.5f}, {x + 1, 21.5f}, {x - 2, 21.5f}}),
               Solid(carrier ? Hex(0x50ff90) : Hex(0xf0c020)), Clip::OverSeen);
    Barrel(c, {50, 14}, {58.8f, 14}, 1.8f, Hex(0xa8b0c0), pal::kEnemyGlow);
    c.Fill(Ellipse({38, 14}, 5, 3.2f), Glass(Hex(0x8a1a08), Hex(0xffb070), {39, 13}, 4));
    Seam(c, {30, 8}, {30, 20});
    return Finish(c);
}

// Teki4: a missile carrier; the launch tube opens at (54, 30).
Image Carrier4()
{
    // Despite the name, this craft has no power-up version: it takes no flag and wears neither the
    // gold nor the cargo green.
    Canvas c(54, 60);
    LitSpan span(c);
    Exhaust(c, {6, 20}, {-1, 0}, 5, 3, Hex(0xfff0b0), Hex(0xff6020));
    Exhaust(c, {6, 40}, {-1, 0}, 5, 3, Hex(0xfff0b0), Hex(0xff6020));
    // missiles in their racks
    for (float y : {5.5f, 54.5f}) {
        // The same red as the body of EnemyMissile, so the racked missiles match the one in
        // flight. The upper one spans y = 2.5 to 8.5, clear of the body that starts at 10.
        c.Fill(Union(RoundRect(12, y - 3, 38, y + 3, 2), Poly({{37, y - 3}, {44, y}, {37, y + 3}})),
               Metal(Hex(0x8e2430), 1.0f, kLightSide));
        c.Fill(Poly({{12, y - 4.5f}, {17, y - 3}, {17, y + 3}, {12, y + 4.5f}}), Hull(0x6a707e, 0.8f));
    }
    c.Fill(RoundRect(5, 10, 44, 50, 7), Hull(0x8a5226, 2.4f));
    c.Fill(RoundRect(10, 15, 36, 45, 4), Hull(0x6a3c1c, 1.6f));
    for (float y : {19.0f, 25.0f, 35.0f, 41.0f}) Seam(c, {12, y}, {34, y}, 0.5f, 0.5f);
    c.Fill(RoundRect(38, 22, 53.8f, 38, 2.5f), Hull(0x5a6070, 1.6f));
    // The dark mouth goes over the housing and the lamp over the mouth; in another order the later
    // fill would bury the glow.
    c.Fill(RoundRect(44, 25, 53.8f, 35, 2), Solid(Hex(0x2a1a14)));
    Lamp(c, {51, 30}, 3.2f, pal::kEnemyGlow);
    Lamp(c, {22, 30}, 3.6f, pal::kEnemyEye);
    for (float y : {13.0f, 47.0f}) {
        Rivet(c, {9, y});
        Rivet(c, {40, y});
    }
    return Finish(c);
}

// Teki5: a heavy gunship with one big cannon ending at (70, 32).
Image Gunship()
{
    Canvas c(70, 64);
    LitSpan span(c);
    Exhaust(c, {7, 22}, {-1, 0}, 6, 3.4f, Hex(0xfff0ff), Hex(0xd040ff));
    Exhaust(c, {7, 42}, {-1, 0}, 6, 3.4f, Hex(0xfff0ff), Hex(0xd040ff));
    c.Fill(Poly({{4, 2}, {22, 2}, {40, 14}, {40, 50}, {22, 62}, {4, 62}, {12, 44}, {12, 20}}), Hull(0x4a2a5e));
    c.Fill(Poly({{6, 4}, {18, 4}, {10, 12}}), Solid(Hex(0xe050ff)), Clip::OverSeen);
    c.Fill(Poly({{6, 60}, {18, 60}, {10, 52}}), Solid(Hex(0xe050ff)), Clip::OverSeen);
    c.Fill(Poly({{8, 15}, {30, 7}, {48, 12}, {55, 32}, {48, 52}, {30, 57}, {8, 49}}), Hull(0x6a4080, 2.4f));
    c.Fill(Poly({{14, 20}, {30, 14}, {44, 18}, {48, 32}, {44, 46}, {30, 50}, {14, 44}}), Hull(0x54306a, 1.6f));
    Barrel(c, {40, 32}, {69.8f, 32}, 4.6f, Hex(0x9aa0b4), Hex(0xff50e0));
    // A collar over the barrel, so it must come after it. Its 27 to 37 just covers the barrel's
    // 27.4 to 36.6.
    c.Fill(Rect(46, 27, 50, 37), Hull(0x5a6070, 1.0f));
    Lamp(c, {27, 24}, 3.0f, Hex(0xff50e0));
    Lamp(c, {27, 40}, 3.0f, Hex(0xff50e0));
    Seam(c, {14, 32}, {38, 32});
    Rivet(c, {20, 18});
    Rivet(c, {20, 46});
    return Finish(c);
}

// Teki6: a spinning mine; it fires from its centre.
Image Mine(bool carrier)
{
    Canvas c(50, 50);
    LitSpan span(c);
    const V2 o{25, 25};
    const uint32_t shell = carrier ? 0xb08a2a : 0x545a6a;
    for (int i = 0; i < 8; i++) {
        float a = float(i) * 0.785398f;
        // d points outward and n across it. For i = 2, d is about (0, 1), which puts the spike's
        // tip at (25, 49.5), just inside the 50-pixel canvas.
        V2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
        c.Fill(Poly({o + d * 10 + n * 4.2f, o + d * 24.5f, o + d * 10 - n * 4.2f}), Hull(shell, 1.2f));
        c.Fill(Poly({o + d * 18 + n * 1.6f, o + d * 24.5f, o + d * 18 - n * 1.6f}), Solid(Hex(0xff5030)), Clip::OverSeen);
    }
    // Covers the spikes' bases, which start 10 from the centre, so they seem to grow out of the
    // shell.
    c.Fill(Circle(o, 13.5f), Hull(shell, 2.6f));
    c.Fill(Ring(o, 9.2f, 10.6f), Solid(carrier ? kGreenCargo : Hex(0xff4030)), Clip::OverSeen);
    for (int i = 0; i < 4; i++) {
        float a = float(i) * 1.5708f + 0.785f;
        Rivet(c, o + V2{std::cos(a), std::sin(a)} * 12.0f, 1.0f);
    }
    Lamp(c, o, 5.6f, carrier ? kGreenCargo : pal::kEnemyGlow);
    return Finish(c);
}

// Teki7: a saucer that fires rings; emitters circle its rim.
Image Saucer(bool carrier)
{
    Canvas c(59, 46);
    LitSpan span(c);
    const V2 o{29, 23};
    const uint32_t skin = carrier ? 0xb88e2a : 0x2a6a72;
    // Painted before the disc, whose rim reaches x = 54, so only the wedge's tip shows beyond it.
    c.Fill(Poly({{40, 13}, {58.5f, 23}, {40, 33}}), Hull(0x5a6070, 1.4f));
    c.Fill(Ellipse(o, 25, 21.5f), Hull(skin, 2.6f));
    c.Fill(Ellipse(o, 17, 14.5f), Hull(carrier ? 0x8a6a1c : 0x1e5058, 1.8f));
    for (int i = 0; i < 6; i++) {
        // Starting at 30 degrees keeps the lamps off angle 0, where the barrel lies. The first
        // lands near (47.2, 31.8), on the band between the inner plate and the rim.
        float a = float(i) * 1.0471976f + 0.5236f;
        V2 at = o + V2{std::cos(a) * 21.0f, std::sin(a) * 17.5f};
        Lamp(c, at, 2.6f, Hex(0xffa030));
    }
    c.Fill(Circle(o, 8), Glass(Hex(carrier ? 0x1a6a3a : 0x0a3a5a), Hex(carrier ? 0xb0ffd0 : 0x9ae8ff), {31, 21}, 8));
    Barrel(c, {48, 23}, {58.6f, 23}, 1.8f, Hex(0xa8b0c0), pal::kEnemyGlow);
    return Finish(c);
}

}  // namespace

Image PaintEnemy(int id)
{
    // Where a craft has two ids, the one ending in _2 is the carrier.
    switch (id) {
    case tex::Teki1_1: return Diver(false);
    case tex::Teki1_2: return Diver(true);
    case tex::Teki2: return Stopper();
    case tex::Teki3_1: return Dart(false);
    case tex::Teki3_2: return Dart(true);
    case tex::Teki4: return Carrier4();
    case tex::Teki5: return Gunship();
    case tex::Teki6_1: return Mine(false);
    case tex::Teki6_2: return Mine(true);
    case tex::Teki7_1: return Saucer(false);
    case tex::Teki7_2: return Saucer(true);
    // Any other id gets an unpainted picture of its table size, so it must still be a valid index
    // into the table. The painters above write their sizes out by hand instead.
    default: return Image(tex::table[id].width, tex::table[id].height);
    }
}

}  // namespace gen
