// The field and the two side panels.
#include "../../game/app/TextureTable.h"
#include "Art.h"

#include <algorithm>
#include <cmath>

namespace gen {

namespace {

// A float canvas in three row-major planes, all black at first. Light can be summed in it without
// rounding, and ToImage turns it into bytes once at the end.
struct FloatPic {
    int w, h;
    std::vector<float> r, g, b;
    // g and b take their length from r, so r has to stay declared ahead of them.
    FloatPic(int ww, int hh) : w(ww), h(hh), r(size_t(ww) * hh), g(r.size()), b(r.size()) {}
    // Adds light instead of replacing it, so overlapping stars brighten each other. Pixels beyond
    // the left or right side are dropped.
    void Add(int x, int y, Col c, float k)
    {
        if (x < 0 || x >= w) return;
        // In C++ the remainder of a negative number is negative, hence the second step: with h =
        // 600, y = -2 gives -2, then 598.
        y = ((y % h) + h) % h;  // the field wraps top to bottom
        size_t i = size_t(y) * w + x;
        r[i] += c.r * k;
        g[i] += c.g * k;
        b[i] += c.b * k;
    }
    // Overwrites, and clips on all four sides without wrapping, so shapes may overhang the
    // picture.
    void Put(int x, int y, Col c)
    {
        if (x < 0 || x >= w || y < 0 || y >= h) return;
        size_t i = size_t(y) * w + x;
        r[i] = c.r;
        g[i] = c.g;
        b[i] = c.b;
    }
    // Has no bounds check; x and y must lie inside the picture.
    Col Get(int x, int y) const
    {
        size_t i = size_t(y) * w + x;
        return {r[i], g[i], b[i], 1};
    }
    Image ToImage() const
    {
        Image img(w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                Rgb c = ToRgb(Get(x, y));
                // Exact black is lifted to (1, 1, 2), so no picture made through ToImage holds a
                // (0, 0, 0) pixel. Black() writes its pixels directly and keeps it.
                if (c.r == 0 && c.g == 0 && c.b == 0) c = {1, 1, 2};
                img.set(x, y, c);
            }
        return img;
    }
};

// Deep space: dark nebula banks, three layers of stars and a few cold
// giants. Every feature wraps at the picture's height so the scrolling
// field has no seam.
Image Field()
{
    const int W = 480, H = 600;
    FloatPic p(W, H);
    // Must equal H, because Add wraps at the height while the noise repeats at this period.
    // Divided by the cell sizes 120, 60 and 200 it gives 5, 10 and 3 whole cells; a size of 250
    // would give 2.4 and break the repeat.
    const float period = 600.0f;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            float fx = float(x), fy = float(y);
            // noise sampled on a grid that repeats every 600 pixels in y
            float n1 = Fbm(fx / 120.0f, fy / 120.0f, 11, 5, 0, period / 120.0f);
            float n2 = Fbm(fx / 60.0f + 7.3f, fy / 60.0f, 23, 4, 0, period / 60.0f);
            float n3 = Fbm(fx / 200.0f + 3.1f, fy / 200.0f, 37, 3, 0, period / 200.0f);
            float cloud = Smooth(0.42f, 0.78f, n1);
            // Multiplying by cloud confines the wisps to the banks: where cloud is 0, so are they.
            float wisps = Smooth(0.5f, 0.85f, n2) * cloud;
            float hue = Smooth(0.35f, 0.65f, n3);
            Col deep = Hex(0x070914);
            Col violet = Hex(0x2a1446);
            Col teal = Hex(0x0c2c44);
            Col neb = Mix(violet, teal, hue);
            Col c = Mix(deep, neb, cloud * 0.85f);
            c = Mix(c, Mix(Hex(0x4a2a66), Hex(0x1e4a66), hue), wisps * 0.45f);
            // darker lanes keep the middle calm for the bullets
            float lane = 0.82f + 0.18f * std::fabs(fx - 240.0f) / 240.0f;
            // The factor is 0.82 at x = 240 and climbs evenly to 1.0 at x = 0. The stars are added
            // afterwards, so they are not dimmed.
            c = Scale(c, lane);
            p.Put(x, y, c);
        }
    // All the stars below draw from this one sequence, so adding, removing or reordering a draw
    // moves everything placed after it.
    Rng rng(4242);
    // dust: faint single pixels
    for (int i = 0; i < 1400; i++) {
        int x = int(rng.Range(0, W)), y = int(rng.Range(0, H));
        float k = rng.Range(0.05f, 0.16f);
        p.Add(x, y, Hex(0xb0c0ff), k);
    }
    // small stars
    for (int i = 0; i < 260; i++) {
        int x = int(rng.Range(0, W)), y = int(rng.Range(0, H));
        float k = rng.Range(0.25f, 0.6f);
        Col tint = Mix(Hex(0xa8c8ff), Hex(0xfff0d8), rng.Unit());
        p.Add(x, y, tint, k);
    }
    // bright stars with a small cross
    for (int i = 0; i < 40; i++) {
        // The margin of 3 leaves room for the two-pixel arms at the sides; y needs none because
        // Add wraps it.
        int x = int(rng.Range(3, W - 3)), y = int(rng.Range(0, H));
        Col tint = Mix(Hex(0xc0d8ff), Hex(0xffe8c8), rng.Unit());
        float k = rng.Range(0.55f, 0.9f);
        p.Add(x, y, tint, k);
        for (int d = 1; d <= 2; d++) {
            // A star of k = 0.8 gets arms of 0.36 and then 0.12.
            float f = k * (d == 1 ? 0.45f : 0.15f);
            p.Add(x + d, y, tint, f);
            p.Add(x - d, y, tint, f);
            p.Add(x, y + d, tint, f);
            p.Add(x, y - d, tint, f);
        }
    }
    // a few giants with a soft halo
    for (int i = 0; i < 6; i++) {
        int cx = int(rng.Range(20, W - 20)), cy = int(rng.Range(0, H));
        Col tint = i % 2 ? Hex(0x9cc4ff) : Hex(0xffd2a0);
        for (int dy = -6; dy <= 6; dy++)
            for (int dx = -6; dx <= 6; dx++) {
                float r = std::sqrt(float(dx * dx + dy * dy));
                // The halo has faded to about 0.003 at r = 6, so the square cut-off does not show.
                // On the two axes a slower fall-off is added, which draws the spikes.
                float k = 0.35f * std::exp(-r * 0.8f);
                if (dx == 0 || dy == 0) k += 0.25f * std::exp(-r * 0.45f);
                p.Add(cx + dx, cy + dy, tint, k);
            }
        p.Add(cx, cy, Hex(0xffffff), 0.6f);
    }
    return p.ToImage();
}

// ---- side panels ------------------------------------------------------------

struct Panel {
    // Each method paints over what is already here, so call order decides what shows. Rectangles
    // include x0 and y0 but exclude x1 and y1.
    FloatPic p{160, 600};
    void Fill(int x0, int y0, int x1, int y1, Col c)
    {
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) p.Put(x, y, c);
    }
    // A hull plate: brushed metal, lit top-left edge, dark bottom-right edge.
    void Plate(int x0, int y0, int x1, int y1, Col base, uint32_t seed)
    {
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                // The noise moves fast in x and slowly in y, 0.9 against 0.05 per pixel, which
                // stretches it into vertical streaks.
                float brush = Noise(float(x) * 0.9f, float(y) * 0.05f, seed) - 0.5f;
                float grad = 1.0f - 0.12f * float(y - y0) / float(std::max(1, y1 - y0));
                Col c = Scale(base, grad + 0.08f * brush);
                if (x == x0 || y == y0) c = Scale(base, 1.35f);
                // Tested after the lit edge, so the top-right and bottom-left corners come out
                // dark.
                if (x == x1 - 1 || y == y1 - 1) c = Scale(base, 0.55f);
                p.Put(x, y, c);
            }
    }
    void Rivet(int x, int y)
    {
        p.Put(x, y, Hex(0x8a92a8));
        p.Put(x + 1, y, Hex(0x5a6072));
        p.Put(x, y + 1, Hex(0x5a6072));
        p.Put(x + 1, y + 1, Hex(0x262a34));
    }
    // A recessed screen for readouts: dark glass in a bevelled frame, with
    // the faintest scanlines so the digits on it stay the brightest thing.
    void Screen(int x0, int y0, int x1, int y1)
    {
        // The given rectangle is the glass alone; the frame reaches two pixels further on every
        // side, and callers must leave room for it.
        Fill(x0 - 2, y0 - 2, x1 + 2, y1 + 2, Hex(0x1a1d26));
        for (int x = x0 - 2; x < x1 + 2; x++) {
            p.Put(x, y0 - 2, Hex(0x14161d));
            p.Put(x, y1 + 1, Hex(0x7a849c));
        }
        // Dark top and left with light bottom and right is the reverse of Plate, which makes the
        // screen look sunken. This pass runs second and so decides the corner pixels.
        for (int y = y0 - 2; y < y1 + 2; y++) {
            p.Put(x0 - 2, y, Hex(0x14161d));
            p.Put(x1 + 1, y, Hex(0x7a849c));
        }
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                float v = float(y - y0) / float(std::max(1, y1 - y0));
                Col c = Mix(Hex(0x0d1a26), Hex(0x08111b), v);
                if ((y - y0) % 2 == 1) c = Scale(c, 0.86f);
                p.Put(x, y, c);
            }
        // a cold reflection along the top edge
        for (int x = x0; x < x1; x++) p.Put(x, y0, Hex(0x1d3446));
    }
    void Grille(int x0, int y0, int x1, int y1)
    {
        Fill(x0, y0, x1, y1, Hex(0x15171e));
        // Each slat takes three rows: light, shadow and one of bare backing. Stopping before y1 -
        // 1 keeps the shadow row inside the rectangle.
        for (int y = y0 + 1; y < y1 - 1; y += 3)
            for (int x = x0 + 2; x < x1 - 2; x++) {
                p.Put(x, y, Hex(0x4a5062));
                p.Put(x, y + 1, Hex(0x0c0d12));
            }
    }
    void Stripes(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                // Pixels with the same x + y share a colour, giving diagonal bands six pixels
                // wide. A sum of 494 gives 82, even and yellow; 498 gives 83, dark.
                bool band = ((x + y) / 6) % 2 == 0;
                p.Put(x, y, band ? Hex(0xb08a1c) : Hex(0x24211a));
            }
    }
    void Light(int x, int y, Col c)
    {
        for (int dy = -2; dy <= 2; dy++)
            for (int dx = -2; dx <= 2; dx++) {
                int d2 = dx * dx + dy * dy;
                // Within this 5 by 5 square only the four corners, at d2 = 8, exceed 5, so the
                // lamp looks round. The inner 3 by 3 block gets the full colour around a whitened
                // centre.
                if (d2 > 5) continue;
                Col k = d2 == 0 ? Mix(c, Hex(0xffffff), 0.6f) : (d2 <= 2 ? c : Scale(c, 0.45f));
                p.Put(x + dx, y + dy, k);
            }
    }
    // A vertical glowing conduit.
    void Conduit(int x, int y0, int y1, Col c)
    {
        for (int y = y0; y < y1; y++) {
            // The brightness swings between 0.5 and 1.0 about every 30 rows. It follows the panel
            // row, not the distance from y0, so neighbouring conduits pulse in step.
            float pulse = 0.75f + 0.25f * std::sin(float(y) * 0.21f);
            p.Put(x - 2, y, Hex(0x1a1c24));
            p.Put(x - 1, y, Scale(c, 0.45f * pulse));
            p.Put(x, y, Mix(c, Hex(0xffffff), 0.35f * pulse));
            p.Put(x + 1, y, Scale(c, 0.45f * pulse));
            p.Put(x + 2, y, Hex(0x5c6478));
        }
    }
    // A dim radar scope, a fixed ornament of the cockpit frame.
    void Scope(int cx, int cy, int r)
    {
        for (int y = cy - r - 3; y <= cy + r + 3; y++)
            for (int x = cx - r - 3; x <= cx + r + 3; x++) {
                float dx = float(x - cx), dy = float(y - cy);
                float d = std::sqrt(dx * dx + dy * dy);
                // From outside in, the rim is a light ring, a darker ring and a near-black gap,
                // each one pixel wide, and then the dial.
                if (d > float(r) + 3) continue;
                Col c;
                if (d > float(r) + 1)
                    c = d > float(r) + 2 ? Hex(0x737c92) : Hex(0x3a3f4e);
                else if (d > float(r))
                    c = Hex(0x0a0c10);
                else {
                    c = Hex(0x06141a);
                    // The distance restarts at every third of the radius: with r = 28, rings begin
                    // at 9.33 and 18.67.
                    float ring = std::fmod(d, float(r) / 3.0f);
                    if (ring < 1.0f) c = Hex(0x11343a);
                    if (std::fabs(dx) < 0.5f || std::fabs(dy) < 0.5f) c = Hex(0x0f2d33);
                    float ang = std::atan2(dy, dx);
                    // Adding a full turn keeps the value positive, since fmod keeps the sign of
                    // its input. The glow is strongest at -0.6 radians, up and to the right as y
                    // grows downwards, and fades clockwise over 0.9 radians.
                    float sweep = std::fmod(ang + 3.14159f * 2 + 0.6f, 3.14159f * 2);
                    if (sweep < 0.9f) c = Mix(c, Hex(0x2a8f7c), (0.9f - sweep) / 0.9f * 0.7f);
                }
                p.Put(x, y, c);
            }
        // The blips come after the dial, which would otherwise cover them.
        Light(cx + r / 3, cy - r / 2, Hex(0x50ffb0));
        Light(cx - r / 2, cy + r / 4, Hex(0x50ffb0));
    }
};

// Both panels share the frame; `right` mirrors which edge meets the field
// and where the readout screens sit.
Image SidePanel(bool right)
{
    Panel P;
    const Col base = Hex(0x363b4a);
    P.Fill(0, 0, 160, 600, Hex(0x1c1f28));
    // plates, leaving the seams between them dark
    struct R {
        int x0, y0, x1, y1;
    };
    const R plates[] = {{4, 0, 156, 66},   {4, 68, 80, 190},   {82, 68, 156, 190}, {4, 192, 156, 330},
                        {4, 332, 60, 470}, {62, 332, 156, 470}, {4, 472, 156, 548}, {4, 550, 156, 600}};
    // Each plate takes its own seed, 100 to 107 on the left and 900 to 907 on the right, so no two
    // share a streak pattern.
    uint32_t seed = right ? 900 : 100;
    for (const R& r : plates) P.Plate(r.x0, r.y0, r.x1, r.y1, base, seed++);
    for (const R& r : plates) {
        P.Rivet(r.x0 + 3, r.y0 + 3);
        // The rivet is two pixels wide, so -5 leaves the same three-pixel margin here as +3 does
        // on the other side.
        P.Rivet(r.x1 - 5, r.y0 + 3);
        P.Rivet(r.x0 + 3, r.y1 - 5);
        P.Rivet(r.x1 - 5, r.y1 - 5);
    }
    // the frame bar along the field, with a cold light strip
    int edge = right ? 0 : 152;
    for (int y = 0; y < 600; y++) {
        for (int x = edge; x < edge + 8; x++) {
            int k = right ? x - edge : edge + 7 - x;  // 0 at the field
            Col c = Mix(Hex(0x5a6276), Hex(0x242833), float(k) / 7.0f);
            // These tests override the gradient for k = 0 to 3: a dark line at the field, then a
            // strip brightest at its centre. Only k = 4 to 7 keep the blend.
            if (k == 2) c = Hex(0x7fdcff);
            if (k == 1 || k == 3) c = Hex(0x2f7fa8);
            if (k == 0) c = Hex(0x12141a);
            P.p.Put(x, y, c);
        }
    }
    // readout screens
    if (right) {
        P.Screen(14, 2, 156, 62);     // high score, holder
        P.Screen(14, 556, 156, 590);  // frame rate
    } else {
        // With its frame this screen ends at column 151, right against the bar that starts at 152.
        P.Screen(6, 2, 150, 42);      // boss energy
    }
    // middle ornaments: grilles, a scope, conduits, lights, warning stripes
    if (right) {
        P.Grille(90, 80, 146, 180);
        P.Scope(44, 128, 28);
        P.Conduit(30, 200, 320, Hex(0x38c8ff));
        P.Conduit(40, 200, 320, Hex(0x38c8ff));
        P.Grille(60, 206, 146, 250);
        P.Grille(60, 262, 146, 318);
        P.Stripes(14, 480, 150, 492);
        P.Grille(70, 500, 146, 540);
        // The red lamp is the one farthest from the field, at x = 54 here and at x = 104 on the
        // left panel.
        for (int i = 0; i < 4; i++) P.Light(24 + i * 10, 520, i == 3 ? Hex(0xff4040) : Hex(0x40ff80));
        P.Conduit(30, 340, 460, Hex(0xff7a30));
        P.Grille(70, 344, 146, 460);
    } else {
        P.Scope(116, 128, 28);
        P.Grille(14, 80, 70, 180);
        P.Conduit(120, 200, 320, Hex(0x38c8ff));
        P.Conduit(130, 200, 320, Hex(0x38c8ff));
        P.Grille(14, 206, 100, 250);
        P.Grille(14, 262, 100, 318);
        P.Conduit(130, 340, 460, Hex(0xff7a30));
        P.Grille(14, 344, 50, 460);
        P.Grille(72, 344, 110, 460);
        P.Stripes(10, 480, 146, 492);
        P.Grille(14, 500, 90, 540);
        for (int i = 0; i < 4; i++) P.Light(104 + i * 10, 520, i == 0 ? Hex(0xff4040) : Hex(0x40ff80));
        P.Grille(14, 558, 146, 592);
    }
    return P.p.ToImage();
}

Image Black()
{
    Image img(8, 6);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++) img.set(x, y, Rgb{0, 0, 0});
    return img;
}

}  // namespace

// An id that matches none of the three tiles gets the small black picture, not an error.
Image PaintTile(int id)
{
    switch (id) {
    case tex::TileLeft: return SidePanel(false);
    case tex::TileRight: return SidePanel(true);
    case tex::TileMiddle: return Field();
    default: return Black();
    }
}

}  // namespace gen
