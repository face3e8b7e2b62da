// Vector painting for the sprites. Shapes are signed-distance fields, painted
// on a supersampled canvas; the resolve step keeps hard edges: a pixel is seen
// when at least half of it is covered, and its colour is the average of the
// paint that covers it. So edges never blend toward the transparent black.
#pragma once

#include "Image.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace gen {

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float Len(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline V2 Rot(V2 a, float ang)
{
    float c = std::cos(ang), s = std::sin(ang);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}

// Straight (not premultiplied) colour, channels 0..1.
struct Col {
    float r = 0, g = 0, b = 0, a = 1;
};
Col Hex(uint32_t rgb, float a = 1);
Col Mix(Col a, Col b, float t);
Col Scale(Col c, float k);  // brightness, alpha kept
Col WithAlpha(Col c, float a);
Rgb ToRgb(Col c);
float Clamp01(float v);
float Smooth(float e0, float e1, float x);

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// What a paint sees of the point it colours: position, signed distance to the
// shape's edge (negative inside) and the outward normal of the nearest edge.
struct Frag {
    float x, y, d, nx, ny;
};
using Paint = std::function<Col(const Frag&)>;

class Shape {
  public:
    virtual ~Shape() = default;
    virtual void Eval(float x, float y, float& d, float& nx, float& ny) const = 0;
    Box box;
};
using ShapeP = std::shared_ptr<const Shape>;

ShapeP Poly(std::vector<V2> pts);
ShapeP Circle(V2 c, float r);
ShapeP Ellipse(V2 c, float rx, float ry);
ShapeP Rect(float x0, float y0, float x1, float y1);
ShapeP RoundRect(float x0, float y0, float x1, float y1, float r);
ShapeP Capsule(V2 a, V2 b, float r);
ShapeP Ring(V2 c, float r0, float r1);
ShapeP Union(ShapeP a, ShapeP b);
ShapeP Subtract(ShapeP a, ShapeP b);
ShapeP Intersect(ShapeP a, ShapeP b);
ShapeP Grow(ShapeP a, float by);  // positive: outline outward

// Polygon helpers.
std::vector<V2> MirrorX(const std::vector<V2>& pts, float axis);  // reflect x about axis
std::vector<V2> MirrorY(const std::vector<V2>& pts, float axis);
std::vector<V2> Symmetric(const std::vector<V2>& half, float axisY);  // half above axis (y < axis) -> full, for +x pointing craft
std::vector<V2> SymmetricX(const std::vector<V2>& half, float axisX); // half left of axis -> full, for up/down craft
std::vector<V2> Transform(const std::vector<V2>& pts, V2 origin, float angle, float scale = 1);

enum class Clip { None, OverSeen, OverClear };

class Canvas {
  public:
    Canvas(int w, int h, int ss = 4);
    void Fill(const ShapeP& s, const Paint& p, Clip clip = Clip::None);
    void Fill(const ShapeP& s, Col c, Clip clip = Clip::None);
    void Erase(const ShapeP& s);
    Image Resolve(float threshold = 0.5f) const;
    int w, h, ss;

  private:
    std::vector<float> r_, g_, b_, a_;  // premultiplied samples
};

// Paints.
Paint Solid(Col c);
Paint Linear(V2 a, Col ca, V2 b, Col cb);
Paint Radial(V2 c, float r, Col inner, Col outer);
// A lit hull panel: base colour with a soft gradient along `light`, a bevel
// of `bevel` pixels (bright toward the light, dark away) and a fine grain.
// `light` is the direction the light travels in the picture.
Paint Metal(Col base, float bevel = 2.0f, V2 light = {0.6f, 0.8f}, float grain = 0.05f);
// Glowing glass: a bright spot toward the light over `base`.
Paint Glass(Col base, Col spot, V2 centre, float r);

// Deterministic value noise in [0, 1); period (px) wraps in both axes when > 0.
float Noise(float x, float y, uint32_t seed, float periodX = 0, float periodY = 0);
float Fbm(float x, float y, uint32_t seed, int octaves, float periodX = 0, float periodY = 0);
uint32_t Hash(uint32_t x);

// Small deterministic generator for placements (no shared state).
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return uint32_t(s >> 16);
    }
    float Unit() { return float(Next() % 1000000) / 1000000.0f; }
    float Range(float a, float b) { return a + (b - a) * Unit(); }
};

// Pixel-level finishing on resolved images.
// Darkens/tints the seen pixels on the silhouette border (inside) toward `rim`.
void InnerRim(Image& img, Rgb rim, float amount);
// Shades the silhouette's border pixels by k (k < 1 darker), keeping their hue.
void EdgeShade(Image& img, float k);
// Closes single keyed pixels boxed in by painted ones (noise speckle).
void FillPinholes(Image& img);
// Adds a 1-pixel outline outside the silhouette in colour `c`.
void OuterLine(Image& img, Rgb c);

}  // namespace gen
