// Explosions, shot sparks, the power-up item and the name-entry cursors.
#include "../../game/app/TextureTable.h"
#include "Art.h"
#include "Font.h"

#include <algorithm>

namespace gen {

namespace {

// Six frames of one blast, painted for being blown up twenty times (the
// bomb, a boss's death): only broad, smooth shapes and gradients, no single
// speckled pixels. A white flash, a fireball that swells and cools from the
// edge inward, then rolling smoke lit from within, with embers flying out.
Col HeatColour(float heat)
{
    if (heat > 0.95f) return Hex(0xfffff0);
    if (heat > 0.72f) return Mix(Hex(0xffe070), Hex(0xfffff0), (heat - 0.72f) / 0.23f);
    if (heat > 0.48f) return Mix(Hex(0xff8a24), Hex(0xffe070), (heat - 0.48f) / 0.24f);
    if (heat > 0.26f) return Mix(Hex(0xc8321c), Hex(0xff8a24), (heat - 0.26f) / 0.22f);
    return Mix(Hex(0x701c14), Hex(0xc8321c), Clamp01(heat / 0.26f));
}

// One frame as a colour and a density (> 0 is seen) at a point.
struct BlastSample {
    Col c;
    float density;
};

BlastSample BlastAt(int k, float x, float y)
{
    const float cx = 29.5f, cy = 29.5f;
    const float dx = x - cx, dy = y - cy;
    const float r = std::sqrt(dx * dx + dy * dy);
    // billows: two octaves of broad noise, drifting a little each frame
    const float n = Fbm(x / 11.0f + float(k) * 0.35f, y / 11.0f - float(k) * 0.25f, 77, 2);
    const float m = Fbm(x / 6.5f - float(k) * 0.2f, y / 6.5f + float(k) * 0.3f, 131, 2);
    if (k < 3) {
        const float R[3] = {13.5f, 20.5f, 25.5f};
        const float edge = R[k] * (0.84f + 0.32f * n);
        const float u = r / edge;
        const float hot[3] = {1.55f, 1.3f, 1.05f};
        float heat = (1.0f - u * u) * hot[k] + (m - 0.5f) * 0.35f;
        // the rim glows down into the dark of space, so its outline never
        // shows as steps when the picture is blown up
        const Col fire = HeatColour(std::max(heat, 0.02f));
        const Col c = Mix(Hex(0x2a0e0c), fire, Smooth(0.0f, k == 0 ? 0.1f : 0.16f, 1.0f - u));
        return {c, 1.0f - u};
    }
    // smoke: a swelling shell of puffs that thins and breaks up
    const int f = k - 3;
    const float reach[3] = {25.0f, 27.0f, 28.0f}, shell[3] = {0.45f, 0.6f, 0.72f}, thick[3] = {0.6f, 0.44f, 0.26f};
    const float u = r / (reach[f] * (0.86f + 0.2f * m));
    const float body = thick[f] - std::fabs(u - shell[f]) * 1.3f;
    const float density = body + (n - 0.5f) * 1.2f + (m - 0.5f) * 0.35f - Smooth(0.85f, 1.0f, u);
    // puffs lit from the top left: brighter where the billow rises toward the light
    const float lit = Fbm((x - 1.5f) / 11.0f + float(k) * 0.35f, (y - 1.5f) / 11.0f - float(k) * 0.25f, 77, 2) - n;
    const Col lightSmoke = Hex(0xa89a90), darkSmoke = Hex(0x3a3236);
    Col c = Mix(darkSmoke, lightSmoke, Clamp01(0.4f + (n - 0.5f) * 1.2f + lit * 6.0f - u * 0.3f));
    // the fire still glowing inside the smoke, fading frame by frame
    const float glow[3] = {0.95f, 0.6f, 0.3f};
    const float inner = glow[f] * Clamp01(1.0f - u * 1.25f) * Smooth(0.35f, 0.75f, m + 0.2f);
    c = Mix(c, f == 0 ? Hex(0xff9a3a) : Hex(0xd85a2a), Clamp01(inner));
    // thin smoke at the edge of every puff and hole fades toward the dark
    c = Mix(Hex(0x1c181e), c, Smooth(0.0f, 0.3f, density));
    return {c, density};
}

// An ember: a soft glowing dot, hot core to a red rim.
void Ember(Image& img, float ex, float ey, float radius, float heat)
{
    for (int y = int(ey - radius) - 1; y <= int(ey + radius) + 1; y++)
        for (int x = int(ex - radius) - 1; x <= int(ex + radius) + 1; x++) {
            const float d = std::hypot(float(x) - ex, float(y) - ey) / radius;
            if (d > 1.0f || x < 0 || y < 0 || x >= img.w || y >= img.h) continue;
            const Col c = HeatColour(heat * (1.0f - d * d) + 0.2f);
            if (img.on(x, y)) {
                const Rgb under = img.at(x, y);
                const Col u = Hex(uint32_t(under.r) << 16 | uint32_t(under.g) << 8 | under.b);
                img.set(x, y, ToRgb(Mix(u, c, Clamp01(1.2f - d))));
            } else if (d < 0.8f) {
                img.set(x, y, ToRgb(c));
            }
        }
}

Image Explosion(int k)
{
    Image img(60, 60);
    const float cx = 29.5f, cy = 29.5f;
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 60; x++) {
            if (BlastAt(k, float(x), float(y)).density <= 0) continue;
            // colour averaged over the pixel, so gradients stay smooth when blown up
            Col sum{0, 0, 0, 0};
            for (int sy = 0; sy < 3; sy++)
                for (int sx = 0; sx < 3; sx++) {
                    const Col c = BlastAt(k, float(x) + (float(sx) - 1) / 3.0f, float(y) + (float(sy) - 1) / 3.0f).c;
                    sum = {sum.r + c.r / 9, sum.g + c.g / 9, sum.b + c.b / 9, 1};
                }
            img.set(x, y, ToRgb(sum));
        }
    // the first frame's flash rays, hot at the heart, dying into the dark at the tips
    if (k == 0) {
        Canvas c(60, 60);
        for (int i = 0; i < 8; i++) {
            float a = float(i) * 0.785398f + 0.2f;
            V2 d{std::cos(a), std::sin(a)};
            float len = i % 2 ? 19.0f : 26.0f;
            c.Fill(Poly({V2{cx, cy} + V2{-d.y, d.x} * 3.0f, V2{cx, cy} + d * len, V2{cx, cy} - V2{-d.y, d.x} * 3.0f}),
                   Radial({cx, cy}, len, Hex(0xfff0b0), Hex(0x4a1c10)));
        }
        Image rays = c.Resolve();
        for (int y = 0; y < 60; y++)
            for (int x = 0; x < 60; x++)
                if (rays.on(x, y) && !img.on(x, y)) img.set(x, y, rays.at(x, y));
    }
    // embers thrown out of the later frames, fewer and cooler each time
    if (k >= 2) {
        Rng rng(500);
        const int count[4] = {7, 12, 10, 7};
        for (int i = 0; i < 12; i++) {
            float a = rng.Range(0, 6.2831853f), speed = rng.Range(0.55f, 1.0f), size = rng.Range(1.5f, 2.3f);
            if (i >= count[k - 2]) continue;
            float r = (12.0f + float(k) * 4.0f) * speed + 4.0f;  // flying ahead of the smoke
            if (r > 28) r = 28;
            Ember(img, cx + std::cos(a) * r, cy + std::sin(a) * r, size, 1.0f - 0.15f * float(k - 2));
        }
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

// An explosion no brighter anywhere than a quarter of white, so that even
// one covering the whole field lifts it by less than a third.
Image DimExplosion(int k)
{
    Image img = Explosion(k);
    float brightest = 0;
    auto luma = [](const Rgb& c) {
        const float a = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b, b = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
        return a > b ? a : b;
    };
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++)
            if (img.on(x, y)) brightest = std::max(brightest, luma(img.at(x, y)));
    const float keep = brightest > 0 ? std::min(1.0f, 0.25f * 255 / brightest) : 1.0f;
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            if (!img.on(x, y)) continue;
            Rgb& c = img.at(x, y);
            c = Rgb{uint8_t(c.r * keep), uint8_t(c.g * keep), uint8_t(c.b * keep)};
            // Not so dark at the edge that it reads as a black fringe.
            const int top = std::max({c.r, c.g, c.b});
            if (top < 16)
                c = top == 0 ? Rgb{16, 8, 4} : Rgb{uint8_t(c.r * 16 / top), uint8_t(c.g * 16 / top), uint8_t(c.b * 16 / top)};
        }
    return img;
}

Image PaintEffect(int id)
{
    if (id >= tex::Explosion1 && id <= tex::Explosion6) return Explosion(id - tex::Explosion1);
    if (id >= tex::ExplosionDim1 && id <= tex::ExplosionDim6) return DimExplosion(id - tex::ExplosionDim1);
    switch (id) {
    case tex::JikiTamaHit: return Spark();
    case tex::Item: return PowerItem();
    case tex::Cursor: return EntryMark();
    case tex::CursorSelect: return CursorBox();
    default: return Image(tex::table[id].width, tex::table[id].height);
    }
}

}  // namespace gen
