// Explosions, shot sparks, the power-up item and the name-entry cursors.
#include "../../game/app/TextureTable.h"
#include "Art.h"
#include "Font.h"

namespace gen {

namespace {

// Six frames of one blast: a white flash, a fireball that swells, then a
// shell of burning smoke that rolls outward, darkens and breaks up.
Col HeatColour(float heat)
{
    if (heat > 0.95f) return Hex(0xfffff0);
    if (heat > 0.72f) return Mix(Hex(0xffe070), Hex(0xfffff0), (heat - 0.72f) / 0.23f);
    if (heat > 0.48f) return Mix(Hex(0xff8a24), Hex(0xffe070), (heat - 0.48f) / 0.24f);
    if (heat > 0.26f) return Mix(Hex(0xc8321c), Hex(0xff8a24), (heat - 0.26f) / 0.22f);
    return Mix(Hex(0x6a2420), Hex(0xc8321c), heat / 0.26f);
}

Image Explosion(int k)
{
    const float R[6] = {12, 18, 23, 26.5f, 28.5f, 29.5f};
    Image img(60, 60);
    const float cx = 29.5f, cy = 29.5f;
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 60; x++) {
            float dx = float(x) - cx, dy = float(y) - cy;
            float r = std::sqrt(dx * dx + dy * dy);
            if (r > R[k]) continue;
            float u = r / R[k];
            float n = Fbm(float(x) / 7.0f + float(k) * 0.3f, float(y) / 7.0f - float(k) * 0.2f, 77, 4);
            float fine = Noise(float(x) / 2.2f, float(y) / 2.2f, 91 + uint32_t(k));
            Col c;
            if (k < 3) {
                const float fade[3] = {-0.35f, -0.1f, 0.05f};
                float heat = (1.0f - u) * 1.4f + (n - 0.5f) * 0.9f - fade[k];
                if (heat <= 0) continue;
                c = HeatColour(heat);
            } else {
                // a rolling shell of smoke, thinning frame by frame
                const float ring[3] = {0.5f, 0.64f, 0.74f}, base[3] = {0.62f, 0.4f, 0.28f};
                const int f = k - 3;
                float density = (n - 0.5f) * 1.8f - std::fabs(u - ring[f]) * 1.2f + base[f] - 0.2f +
                                (fine - 0.5f) * 0.3f - Smooth(0.8f, 1.0f, u) * 0.4f;
                if (density <= 0.0f) continue;
                const Col smoke[3] = {Hex(0x8a3424), Hex(0x5a2a2c), Hex(0x3e3040)};
                const Col fire[3] = {Hex(0xff9a30), Hex(0xe0502a), Hex(0x8a3a30)};
                c = Mix(smoke[f], fire[f], Clamp01(density * 2.2f));
                if (fine > 0.86f - 0.05f * float(f)) c = Mix(c, Hex(0xffd070), 0.8f - 0.2f * float(f));
            }
            img.set(x, y, ToRgb(c));
        }
    // flying embers
    Rng rng(500);
    for (int i = 0; i < 22; i++) {
        float a = rng.Range(0, 6.2831853f), speed = rng.Range(0.5f, 1.0f);
        float r = (6.0f + float(k) * 5.0f) * speed + 5;
        if (k == 0 || r > 29) continue;
        int x = int(cx + std::cos(a) * r), y = int(cy + std::sin(a) * r);
        Rgb hot = k < 4 ? Rgb{255, 240, 170} : Rgb{255, 150, 70};
        img.set(x, y, hot);
        if (k < 4) img.set(x + 1, y, Rgb{255, 170, 60});
    }
    // the first frame's flash rays
    if (k == 0) {
        Canvas c(60, 60);
        for (int i = 0; i < 8; i++) {
            float a = float(i) * 0.785398f + 0.2f;
            V2 d{std::cos(a), std::sin(a)};
            float len = i % 2 ? 17.0f : 23.0f;
            c.Fill(Poly({V2{cx, cy} + V2{-d.y, d.x} * 2.4f, V2{cx, cy} + d * len, V2{cx, cy} - V2{-d.y, d.x} * 2.4f}),
                   Solid(Hex(0xfff4c0)));
        }
        Image rays = c.Resolve();
        for (int y = 0; y < 60; y++)
            for (int x = 0; x < 60; x++)
                if (rays.on(x, y) && !img.on(x, y)) img.set(x, y, rays.at(x, y));
    }
    FillPinholes(img);
    return img;
}

Image Spark()
{
    Canvas c(10, 10);
    c.Fill(Poly({{5, 0.2f}, {6, 4}, {9.8f, 5}, {6, 6}, {5, 9.8f}, {4, 6}, {0.2f, 5}, {4, 4}}), Solid(Hex(0xffd040)));
    c.Fill(Poly({{5, 1.8f}, {5.6f, 4.4f}, {8.2f, 5}, {5.6f, 5.6f}, {5, 8.2f}, {4.4f, 5.6f}, {1.8f, 5}, {4.4f, 4.4f}}),
           Solid(Hex(0xfff8d0)));
    c.Fill(Circle({5, 5}, 1.1f), Solid(Hex(0xffffff)));
    return c.Resolve();
}

// The power-up: a red hexagonal capsule with a bright P.
Image PowerItem()
{
    Canvas c(29, 29);
    std::vector<V2> hex, inner;
    for (int i = 0; i < 6; i++) {
        float a = float(i) * 1.0471976f + 0.5235988f;
        hex.push_back({14.5f + 14.2f * std::cos(a), 14.5f + 14.2f * std::sin(a)});
        inner.push_back({14.5f + 10.4f * std::cos(a), 14.5f + 10.4f * std::sin(a)});
    }
    c.Fill(Poly(hex), Metal(Hex(0xff5030), 2.5f, kLightUp, 0.03f));
    c.Fill(Poly(inner), Glass(Hex(0x7a0a20), Hex(0xff6a6a), {11, 10}, 11));
    Image img = c.Resolve();
    Mask p = Glyph('P');
    Mask m(29, 29);
    Blit(m, p, 9, 8);
    PaintMask(img, m, ChromeGold(), 8, 20);
    return img;
}

Image EntryMark()
{
    Image img(10, 2);
    for (int x = 0; x < 10; x++) {
        img.set(x, 0, Rgb{255, 244, 180});
        img.set(x, 1, Rgb{255, 150, 40});
    }
    return img;
}

Image CursorBox()
{
    Image img(15, 15);
    for (int i = 0; i < 15; i++)
        for (int j = 0; j < 15; j++) {
            bool outer = i == 0 || j == 0 || i == 14 || j == 14;
            bool inner = i == 1 || j == 1 || i == 13 || j == 13;
            bool corner = (i < 4 || i > 10) && (j < 4 || j > 10);
            if (outer) img.set(i, j, corner ? Rgb{255, 250, 210} : Rgb{255, 200, 60});
            else if (inner) img.set(i, j, corner ? Rgb{255, 210, 90} : Rgb{200, 110, 20});
        }
    return img;
}

}  // namespace

Image PaintEffect(int id)
{
    if (id >= tex::Explosion1 && id <= tex::Explosion6) return Explosion(id - tex::Explosion1);
    switch (id) {
    case tex::JikiTamaHit: return Spark();
    case tex::Item: return PowerItem();
    case tex::Cursor: return EntryMark();
    case tex::CursorSelect: return CursorBox();
    default: return Image(tex::table[id].width, tex::table[id].height);
    }
}

}  // namespace gen
