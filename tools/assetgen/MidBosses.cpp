// The five mid-bosses. Classes 1 to 3 are drawn turned (nose along +x);
// classes 4 and 5 are drawn as they are, facing down. Guns sit on the
// mount points they fire from. Item-carrying variants wear gold.
#include "../../game/app/TextureTable.h"
#include "Art.h"

namespace gen {

namespace {

// Shared last step of all five ships. The edge shading works on resolved pixels, so everything
// must be on the canvas before this call.
Image Finish(Canvas& c)
{
    Image img = c.Resolve();
    EdgeShade(img, 0.58f);
    return img;
}

// The colours in which a plain ship and its gold variant differ. Shape and gun positions are
// common to both, so a change to the drawing reaches both pictures.
struct Livery {
    Col hull, trim, glow;
};

// ChuBoss1: a wide gunship; nose gun (96, 75), wing guns (70, 42), (70, 105).
Image Gunship1(bool gold)
{
    Livery L = gold ? Livery{Hex(0x9a7e3a), Hex(0x50ff90), Hex(0xffd040)} : Livery{Hex(0x505a6e), Hex(0xd02838), pal::kEnemyGlow};
    // Ships with the nose along +x use kLightSide and those facing down use kLightUp; every part
    // of a ship must be given the same one.
    const V2 lt = kLightSide;
    Canvas c(106, 150);
    LitSpan span(c);
    // Flames are painted first so that the hull, which starts further left at x 4, covers their
    // roots.
    for (float y : {58.0f, 75.0f, 92.0f}) Exhaust(c, {8, y}, {-1, 0}, 7.5f, 4.5f, Hex(0xfff0b0), Hex(0xff5020));
    std::vector<V2> wing = {{8, 3}, {38, 1}, {62, 28}, {64, 60}, {20, 62}, {6, 40}};
    c.Fill(Poly(wing), Plated(L.hull, 14, 12, 3, lt));
    // The lower wing is the upper one mirrored about y 75, half the picture's height, so a point
    // at y 3 lands on 147.
    c.Fill(Poly(MirrorY(wing, 75)), Plated(L.hull, 14, 12, 4, lt));
    // s picks the side: offsets from the centre line are multiplied by it, so 72 gives y 3 and
    // then y 147.
    for (float s : {-1.0f, 1.0f}) {
        float y0 = 75 + s * 72;
        c.Fill(Poly({{10, y0}, {36, 75 + s * 73.5f}, {40, 75 + s * 68}, {14, 75 + s * 66}}), Solid(L.trim), Clip::OverSeen);
        Vent(c, {14, 75 + s * 52 - 8, 40, 75 + s * 52 + 8}, true);
        Conduit(c, {20, 75 + s * 40}, {56, 75 + s * 38}, 1.0f, L.glow);
    }
    // Written out rather than mirrored, because the mounts are not symmetric: 42 is 33 above the
    // centre line and 105 is 30 below it.
    for (float my : {42.0f, 105.0f}) {
        c.Fill(Capsule({40, my}, {64, my}, 7.5f), Metal(Scale(L.hull, 0.85f), 2, lt));
        Barrel(c, {60, my}, {71, my}, 3.0f, Hex(0xa0a8ba), L.glow);
        Vent(c, {44, my - 4, 56, my + 4}, false, 3);
    }
    // The body goes over the inner edges of both wings and hides the joints, so it must follow
    // them.
    c.Fill(Poly({{4, 56}, {30, 48}, {70, 52}, {92, 64}, {100, 75}, {92, 86}, {70, 98}, {30, 102}, {4, 94}}),
           Plated(Scale(L.hull, 1.1f), 16, 10, 7, lt, 3));
    // Ends at 97.5 for the mount at 96, as the wing barrels end at 71 for mounts at 70: the muzzle
    // reaches just past the point the shots start from.
    Barrel(c, {84, 75}, {97.5f, 75}, 4.2f, Hex(0xa8b0c0), L.glow);
    c.Fill(Ellipse({62, 75}, 11, 6.5f), Glass(Hex(0x3a0a10), Hex(0xff9a70), {64, 73}, 8));
    Greebles(c, {16, 60, 50, 90}, 10, 17, L.hull, lt);
    Lamp(c, {80, 75}, 3.2f, L.glow);
    Lamp(c, {30, 66}, 2.2f, L.trim);
    Lamp(c, {30, 84}, 2.2f, L.trim);
    return Finish(c);
}

// ChuBoss2: a heavy cruiser; nose cannon (102, 63), side guns (75, 35), (75, 92).
Image Cruiser2()
{
    const V2 lt = kLightSide;
    const Col hull = Hex(0x3e5a52), trim = Hex(0xff8a30), glow = pal::kEnemyGlow;
    Canvas c(119, 126);
    LitSpan span(c);
    Exhaust(c, {8, 50}, {-1, 0}, 7.5f, 5, Hex(0xfff0b0), Hex(0xff6020));
    Exhaust(c, {8, 76}, {-1, 0}, 7.5f, 5, Hex(0xfff0b0), Hex(0xff6020));
    // Each pass draws a complete side pod around its gun's row. These rows lie 28 above and 29
    // below the centre line at 63, so they are listed and not mirrored.
    for (float y : {35.0f, 92.0f}) {
        // The row also serves as the number given to Plated, so the two pods get different ones,
        // 35 and 92.
        c.Fill(Capsule({12, y}, {66, y}, 13), Plated(Scale(hull, 0.9f), 12, 9, uint32_t(y), lt));
        Barrel(c, {62, y}, {76.5f, y}, 3.4f, Hex(0xa0a8ba), glow);
        Vent(c, {18, y - 7, 44, y + 7}, false, 3);
        c.Fill(Rect(48, y - 12, 52, y + 12), Solid(trim), Clip::OverSeen);
    }
    // Painted over the inner parts of the pods and their trim bands, which then show only outside
    // the hull.
    c.Fill(Poly({{2, 42}, {40, 30}, {84, 42}, {104, 56}, {110, 63}, {104, 70}, {84, 84}, {40, 96}, {2, 84}}),
           Plated(hull, 15, 11, 21, lt, 3));
    c.Fill(Poly({{50, 50}, {86, 54}, {96, 63}, {86, 72}, {50, 76}}), Metal(Scale(hull, 0.75f), 2, lt));
    Barrel(c, {82, 63}, {103.5f, 63}, 6.2f, Hex(0xa8b0c0), glow);
    c.Fill(Circle({64, 63}, 8), Glass(Hex(0x4a1a04), Hex(0xffc080), {66, 61}, 8));
    Greebles(c, {10, 48, 46, 78}, 12, 23, hull, lt);
    // Moves each lamp 4 towards the centre line, to y 52 and 74, which is 11 on either side of 63.
    for (float y : {48.0f, 78.0f}) Lamp(c, {92, y + (y < 63 ? 4.0f : -4.0f)}, 2.2f, trim);
    return Finish(c);
}

// ChuBoss3: a claw-winged laser ship; beams from the wing tips (130, 10)
// and (130, 139), twin guns at (111, 63) and (111, 85).
Image Claw3(bool gold)
{
    const V2 lt = kLightSide;
    Livery L = gold ? Livery{Hex(0x9a7a30), Hex(0x50ff90), Hex(0xffe060)} : Livery{Hex(0x3e2e5a), Hex(0xe050ff), Hex(0xff60f0)};
    Canvas c(135, 149);
    LitSpan span(c);
    Exhaust(c, {8, 64}, {-1, 0}, 7.5f, 4.5f, Hex(0xfff0ff), Hex(0xc040ff));
    Exhaust(c, {8, 85}, {-1, 0}, 7.5f, 4.5f, Hex(0xfff0ff), Hex(0xc040ff));
    // The tip spans y 6 to 14, so its middle is the beam's row at 10. Mirrored about 74.5 it spans
    // 135 to 143, around 139.
    std::vector<V2> claw = {{20, 62}, {38, 22}, {98, 3}, {133, 6}, {133, 14}, {104, 19}, {72, 44}, {62, 66}};
    c.Fill(Poly(claw), Plated(L.hull, 13, 11, 31, lt));
    c.Fill(Poly(MirrorY(claw, 74.5f)), Plated(L.hull, 13, 11, 32, lt));
    for (float s : {-1.0f, 1.0f}) {
        // 74.5 -+ 64.5 gives exactly 10 and 139, the rows of the two beams; changing either number
        // takes the emitters off their mounts.
        float y = 74.5f + s * 64.5f;
        c.Fill(Capsule({112, y}, {128, y}, 3.6f), Metal(Hex(0x8a90a4), 1.4f, lt));
        Lamp(c, {130, y}, 3.6f, L.glow);
        Conduit(c, {44, 74.5f + s * 44}, {104, 74.5f + s * 62}, 1.0f, L.trim);
        Vent(c, {50, 74.5f + s * 34 - 5, 66, 74.5f + s * 34 + 5}, false, 3);
    }
    c.Fill(Poly({{4, 52}, {40, 44}, {90, 54}, {118, 66}, {124, 74.5f}, {118, 83}, {90, 95}, {40, 105}, {4, 97}}),
           Plated(Scale(L.hull, 1.15f), 16, 10, 37, lt, 3));
    // Twin guns at 11.5 above and 10.5 below the centre line, hence the plain list; both barrels
    // reach 1 past the mounts at x 111.
    for (float y : {63.0f, 85.0f}) Barrel(c, {98, y}, {112, y}, 2.8f, Hex(0xa0a8ba), L.glow);
    c.Fill(Poly({{54, 62}, {76, 74.5f}, {54, 87}, {40, 74.5f}}), Metal(Scale(L.hull, 0.7f), 2, lt));
    Lamp(c, {58, 74.5f}, 8.5f, L.trim);
    Greebles(c, {14, 58, 38, 92}, 8, 41, L.hull, lt);
    return Finish(c);
}

// ChuBoss4: a wide carrier facing down; fan guns (55, 50) and (116, 50),
// homing launchers at (7, 65), (163, 65) and the feet (17, 113), (153, 113).
Image Carrier4(bool gold)
{
    const V2 lt = kLightUp;
    Livery L = gold ? Livery{Hex(0x9a7e36), Hex(0x50ff90), Hex(0xffd040)} : Livery{Hex(0x3e5a78), Hex(0x40e0ff), Hex(0xffa040)};
    Canvas c(171, 110);
    LitSpan span(c);
    // Only the left half is listed. Its first and last points lie on the axis at x 85.5, so the
    // mirrored half closes the outline without a gap: x 1 is answered by 170.
    std::vector<V2> half = {{85.5f, 14}, {40, 20}, {8, 44}, {1, 62}, {4, 78}, {14, 78}, {24, 92}, {30, 108}, {38, 92},
                            {62, 84}, {85.5f, 88}};
    c.Fill(Poly(SymmetricX(half, 85.5f)), Plated(L.hull, 14, 12, 51, lt));
    for (float s : {-1.0f, 1.0f}) {
        // The legs stand at x 17 and 154. The launch points at y 113 are below this picture, which
        // is 110 high, so the lamps at y 106 mark the nearest place on the feet.
        float x = 85.5f + s * 68.5f;
        c.Fill(Capsule({x, 82}, {x + s * 0, 104}, 5.5f), Metal(Scale(L.hull, 0.85f), 1.8f, lt));
        Lamp(c, {85.5f + s * 67.5f, 106}, 3.4f, L.trim);
        c.Fill(Circle({85.5f + s * 77, 65}, 6.5f), Metal(Scale(L.hull, 0.9f), 2, lt));
        // Comes to x 7.5 and 163.5, within half a pixel of the side launchers' mounts.
        Lamp(c, {85.5f + s * 78, 65}, 3.2f, L.trim);
        Vent(c, {85.5f + s * 52 - 10, 44, 85.5f + s * 52 + 10, 60}, true);
        Conduit(c, {85.5f + s * 20, 74}, {85.5f + s * 62, 70}, 1.0f, L.trim);
    }
    c.Fill(Ellipse({85.5f, 46}, 36, 38), Plated(Scale(L.hull, 1.12f), 12, 12, 55, lt, 3));
    // Painted after the dome, which spans x 49.5 to 121.5 and would otherwise cover both turrets.
    for (float x : {55.0f, 116.0f}) Turret(c, {x, 50}, 8.5f, {x, 62}, 2.6f, Hex(0x8a94aa), L.glow, lt);
    c.Fill(Ellipse({85.5f, 30}, 11, 8), Glass(Hex(0x0a2a4a), Hex(0x9ae8ff), {83, 27}, 9));
    Lamp(c, {85.5f, 70}, 5, L.glow);
    Greebles(c, {70, 40, 102, 62}, 8, 59, L.hull, lt);
    return Finish(c);
}

// ChuBoss5: a fortress core facing down; black holes from (62, 69), rings
// from the corner pods (21, 24), (103, 24), (18, 106), (106, 106).
Image Fortress5(bool gold)
{
    const V2 lt = kLightUp;
    Livery L = gold ? Livery{Hex(0x9a7a34), Hex(0x50ff90), Hex(0xffd040)} : Livery{Hex(0x4a2a50), Hex(0xff50a0), Hex(0xff70c0)};
    Canvas c(123, 124);
    LitSpan span(c);
    // One list places the arms, the pods and their lamps, so moving a ring's mount means changing
    // one entry. The corners are not symmetric.
    const V2 pods[4] = {{21, 24}, {103, 24}, {18, 106}, {106, 106}};
    // The arms go under the hull and the pods over it, which is why the list is walked twice: the
    // hull hides the inner ends and the pods cap the outer ones.
    for (V2 p : pods) c.Fill(Capsule({61.5f, 65}, p, 9), Metal(Scale(L.hull, 0.8f), 2, lt));
    c.Fill(Poly({{34, 14}, {89, 14}, {110, 36}, {110, 92}, {89, 114}, {34, 114}, {13, 92}, {13, 36}}),
           Plated(L.hull, 13, 13, 61, lt, 3));
    for (V2 p : pods) {
        c.Fill(Circle(p, 15), Plated(Scale(L.hull, 1.15f), 7, 7, uint32_t(p.x), lt, 2.5f));
        c.Fill(Ring(p, 7.5f, 9.5f), Solid(L.trim), Clip::OverSeen);
        Lamp(c, p, 5, L.glow);
    }
    Vent(c, {44, 20, 80, 30}, false, 3);
    Vent(c, {44, 100, 80, 110}, false, 3);
    // the vortex eye
    c.Fill(Circle({62, 69}, 17), Metal(Scale(L.hull, 0.7f), 3, lt));
    c.Fill(Circle({62, 69}, 12.5f), [=](const Frag& f) {
        V2 p = V2{f.x - 62, f.y - 69};
        float r = Len(p), a = std::atan2(p.y, p.x);
        // Three spiral arms: the angle times 3 repeats three times round the eye, and the radius
        // term twists them by a full wave about every 10.5 pixels. The factor must stay whole, or
        // a seam would show where atan2 jumps from pi to -pi.
        float sw = 0.5f + 0.5f * std::sin(a * 3 + r * 0.6f);
        // The last factor fades the swirl out towards the middle, so the core stays dark and the
        // bands between the arms are dimmed as well.
        return Mix(Hex(0x1a0424), Mix(Hex(0x8a2aaa), Hex(0xffa0f0), sw), Smooth(2, 11, r) * (0.5f + 0.5f * sw));
    });
    c.Fill(Ring({62, 69}, 3.2f, 4.6f), Solid(L.glow));
    return Finish(c);
}

}  // namespace

// Suffix _2 selects the gold variant; class 2 has none. An id not listed gives a picture of the
// table's size with no seen pixels, which still passes main's size check.
Image PaintMidBoss(int id)
{
    switch (id) {
    case tex::ChuBoss1_1: return Gunship1(false);
    case tex::ChuBoss1_2: return Gunship1(true);
    case tex::ChuBoss2: return Cruiser2();
    case tex::ChuBoss3_1: return Claw3(false);
    case tex::ChuBoss3_2: return Claw3(true);
    case tex::ChuBoss4_1: return Carrier4(false);
    case tex::ChuBoss4_2: return Carrier4(true);
    case tex::ChuBoss5_1: return Fortress5(false);
    case tex::ChuBoss5_2: return Fortress5(true);
    default: return Image(tex::table[id].width, tex::table[id].height);
    }
}

}  // namespace gen
