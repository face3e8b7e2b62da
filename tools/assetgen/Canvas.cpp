/*
 * Builds sprites in three stages: shapes answer a signed distance and a normal for a point, paints
 * turn that answer into a colour, and a canvas stores the result in samples finer than a pixel.
 * Fill and Erase change the samples in call order, so later calls cover or cut earlier ones.
 * Resolve then averages each block of samples into an Image without changing the canvas. The
 * finishing passes at the end work on such an Image and compare each pixel with its four direct
 * neighbours. Noise and grain derive from position and seed alone, so equal calls give equal
 * pictures.
 */
#include "Canvas.h"

#include <algorithm>

namespace gen {

Col Hex(uint32_t rgb, float a)
{
    // Bits 24 and up are ignored, and alpha comes from the argument. For 0xFF8000 the result is r
    // = 1, g = 128/255, about 0.502, and b = 0.
    return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, a};
}

Col Mix(Col a, Col b, float t)
{
    // t is not clamped, so values outside 0..1 extrapolate past a or b; the gradient paints clamp
    // it first. Alpha is blended along with the colour.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Col Scale(Col c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Col WithAlpha(Col c, float a) { return {c.r, c.g, c.b, a}; }
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float Smooth(float e0, float e1, float x)
{
    // Passing e0 greater than e1 gives a falling ramp; the two must differ because their
    // difference is the divisor. With e0 = 0, e1 = 4 and x = 1, t is 0.25 and the result 0.0625 *
    // 2.5 = 0.156.
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

Rgb ToRgb(Col c)
{
    // Clamping comes before the narrowing because lit paints can exceed 1, and the byte would
    // wrap. Halves round up, so 0.5 becomes 128. Alpha is dropped.
    auto q = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b)};
}

// ---- shapes ----------------------------------------------------------------

namespace {

// Distance is the minimum over all edges, while the sign comes from a nonzero winding count. The
// vertices may therefore run in either direction, and loops overlapping in the same direction stay
// filled.
struct PolyShape : Shape {
    std::vector<V2> p;
    explicit PolyShape(std::vector<V2> pts) : p(std::move(pts))
    {
        // Starts inside out so that the first point replaces all four bounds.
        box = {1e9f, 1e9f, -1e9f, -1e9f};
        for (V2 v : p) {
            box.x0 = std::min(box.x0, v.x);
            box.y0 = std::min(box.y0, v.y);
            box.x1 = std::max(box.x1, v.x);
            box.y1 = std::max(box.y1, v.y);
        }
    }
    void Eval(float x, float y, float& d, float& nx, float& ny) const override
    {
        float best = 1e30f;
        V2 q{x, y}, bestDir{0, -1};
        int winding = 0;
        size_t n = p.size();
        // j starts at the last point, so the closing edge is visited first and callers need not
        // repeat the first point.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            V2 a = p[j], b = p[i];
            V2 e = b - a, w = q - a;
            float ee = Dot(e, e);
            // A repeated point makes a zero-length edge; t = 0 then measures to that point instead
            // of dividing by zero.
            float t = ee > 0 ? Clamp01(Dot(w, e) / ee) : 0;
            V2 diff = w - e * t;
            float dd = Dot(diff, diff);
            if (dd < best) {
                best = dd;
                float l = std::sqrt(dd);
                // A point practically on the edge has no usable direction to normalise, so the
                // edge's perpendicular stands in: an edge running along +x gives (0, -1).
                if (l > 1e-5f)
                    bestDir = diff * (1.0f / l);
                else {
                    float el = std::sqrt(ee);
                    bestDir = el > 0 ? V2{e.y / el, -e.x / el} : V2{0, -1};
                }
            }
            // Counts the edges crossed by a ray toward +x, with a sign for their direction. One
            // end is tested with <= and the other with >, so a vertex shared by two edges is not
            // counted twice. In a square from 0 to 2, the point (1, 1) crosses just the right
            // side, giving a count of 1 or -1.
            if (a.y <= y) {
                if (b.y > y && (e.x * w.y - e.y * w.x) > 0) winding++;
            } else if (b.y <= y && (e.x * w.y - e.y * w.x) < 0) {
                winding--;
            }
        }
        float dist = std::sqrt(best);
        bool inside = winding != 0;
        d = inside ? -dist : dist;
        // outward normal: from the inside toward the edge
        if (inside) {
            nx = -bestDir.x;
            ny = -bestDir.y;
        } else {
            nx = bestDir.x;
            ny = bestDir.y;
        }
    }
};

struct CircleShape : Shape {
    V2 c;
    float r;
    CircleShape(V2 cc, float rr) : c(cc), r(rr) { box = {c.x - r, c.y - r, c.x + r, c.y + r}; }
    void Eval(float x, float y, float& d, float& nx, float& ny) const override
    {
        V2 v{x - c.x, y - c.y};
        float l = Len(v);
        d = l - r;
        // The centre has no direction of its own, so a fixed unit normal avoids dividing by zero.
        if (l > 1e-6f) {
            nx = v.x / l;
            ny = v.y / l;
        } else {
            nx = 0;
            ny = -1;
        }
    }
};

struct EllipseShape : Shape {
    V2 c;
    float rx, ry;
    EllipseShape(V2 cc, float a, float b) : c(cc), rx(a), ry(b) { box = {c.x - rx, c.y - ry, c.x + rx, c.y + ry}; }
    void Eval(float x, float y, float& d, float& nx, float& ny) const override
    {
        // In these scaled coordinates the ellipse is the unit circle, so k is below 1 inside and
        // above 1 outside. Both radii must be nonzero.
        float u = (x - c.x) / rx, v = (y - c.y) / ry;
        float k = std::sqrt(u * u + v * v);
        // distance along the gradient: good near the edge, which is what paints use
        float gx = u / rx, gy = v / ry;
        float gl = std::sqrt(gx * gx + gy * gy);
        if (gl > 1e-6f && k > 1e-6f) {
            // This is k - 1 divided by the length of k's gradient, a first-order estimate with the
            // correct sign. With rx = 4, ry = 2 and a point 5 right of the centre, k = 1.25 and gl
            // = 0.3125, so d = 0.25 * 1.25 / 0.3125 = 1.
            d = (k - 1) * k / gl;
            nx = gx / gl;
            ny = gy / gl;
        } else {
            d = -std::min(rx, ry);
            nx = 0;
            ny = -1;
        }
    }
};

struct RoundRectShape : Shape {
    float cx, cy, hx, hy, r;
    RoundRectShape(float x0, float y0, float x1, float y1, float rr)
        : cx((x0 + x1) / 2), cy((y0 + y1) / 2), hx((x1 - x0) / 2), hy((y1 - y0) / 2), r(rr)
    {
        box = {x0, y0, x1, y1};
    }
    void Eval(float x, float y, float& d, float& nx, float& ny) const override
    {
        float px = x - cx, py = y - cy;
        // Taking absolute values folds the four corners into one, then measures from the box
        // shrunk by r. For a 10 by 6 box with r = 2, the corner point has qx = qy = 2, so d = 2.83
        // - 2 = 0.83 and the sharp corner is cut off.
        float qx = std::fabs(px) - (hx - r), qy = std::fabs(py) - (hy - r);
        float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        float outside = std::sqrt(ox * ox + oy * oy);
        // Inside the shrunk box both values are negative, and the larger one belongs to the
        // nearest side.
        float inside = std::min(std::max(qx, qy), 0.0f);
        d = outside + inside - r;
        if (outside > 1e-6f) {
            // The sign of px and py undoes the folding, so the normal points to the real corner or
            // side.
            nx = ox / outside * (px < 0 ? -1.0f : 1.0f);
            ny = oy / outside * (py < 0 ? -1.0f : 1.0f);
        } else if (qx > qy) {
            nx = px < 0 ? -1.0f : 1.0f;
            ny = 0;
        } else {
            nx = 0;
            ny = py < 0 ? -1.0f : 1.0f;
        }
    }
};

struct CapsuleShape : Shape {
    V2 a, b;
    float r;
    CapsuleShape(V2 aa, V2 bb, float rr) : a(aa), b(bb), r(rr)
    {
        box = {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r};
    }
    void Eval(float x, float y, float& d, float& nx, float& ny) const override
    {
        V2 e = b - a, w = V2{x, y} - a;
        float ee = Dot(e, e);
        // Clamping to the segment produces the round ends; when both ends coincide the shape
        // becomes a circle.
        float t = ee > 0 ? Clamp01(Dot(w, e) / ee) : 0;
        V2 diff = w - e * t;
        float l = Len(diff);
        d = l - r;
        if (l > 1e-6f) {
            nx = diff.x / l;
            ny = diff.y / l;
        } else {
            nx = 0;
            ny = -1;
        }
    }
};

// Combines two shapes by the minimum or maximum of their distances, and takes the normal from
// whichever operand decides. The sign is right, but away from the edge the size may be just a
// bound on the true distance.
struct BoolShape : Shape {
    ShapeP a, b;
    int op;  // 0 union, 1 subtract, 2 intersect
    BoolShape(ShapeP aa, ShapeP bb, int o) : a(std::move(aa)), b(std::move(bb)), op(o)
    {
        // Cutting cannot enlarge a shape, so subtract keeps a's box. Intersecting disjoint boxes
        // can leave x0 above x1, which shrinks or empties the loops in Fill.
        if (op == 0)
            box = {std::min(a->box.x0, b->box.x0), std::min(a->box.y0, b->box.y0), std::max(a->box.x1, b->box.x1),
                   std::max(a->box.y1, b->box.y1)};
        else if (op == 1)
            box = a->box;
        else
            box = {std::max(a->box.x0, b->box.x0), std::max(a->box.y0, b->box.y0), std::min(a->box.x1, b->box.x1),
                   std::min(a->box.y1, b->box.y1)};
    }
    void Eval(float x, float y, float& d, float& nx, float& ny) const override
    {
        float da, ax, ay, db, bx, by;
        a->Eval(x, y, da, ax, ay);
        b->Eval(x, y, db, bx, by);
        if (op == 0) {
            if (da < db) {
                d = da, nx = ax, ny = ay;
            } else {
                d = db, nx = bx, ny = by;
            }
        } else if (op == 1) {
            // Subtract intersects a with the outside of b, hence the negated distance. The normal
            // is negated too, so on a hole's wall it points into the hole, away from the remaining
            // material.
            if (da > -db) {
                d = da, nx = ax, ny = ay;
            } else {
                d = -db, nx = -bx, ny = -by;
            }
        } else {
            if (da > db) {
                d = da, nx = ax, ny = ay;
            } else {
                d = db, nx = bx, ny = by;
            }
        }
    }
};

struct GrowShape : Shape {
    ShapeP a;
    float by;
    GrowShape(ShapeP aa, float b) : a(std::move(aa)), by(b)
    {
        box = {a->box.x0 - by, a->box.y0 - by, a->box.x1 + by, a->box.y1 + by};
    }
    void Eval(float x, float y, float& d, float& nx, float& ny) const override
    {
        a->Eval(x, y, d, nx, ny);
        // Lowering the distance moves the zero contour outward by that amount; a negative value
        // shrinks the shape. The box is changed by the same amount, otherwise Fill would clip the
        // added band.
        d -= by;
    }
};

}  // namespace

ShapeP Poly(std::vector<V2> pts) { return std::make_shared<PolyShape>(std::move(pts)); }
ShapeP Circle(V2 c, float r) { return std::make_shared<CircleShape>(c, r); }
ShapeP Ellipse(V2 c, float rx, float ry) { return std::make_shared<EllipseShape>(c, rx, ry); }
ShapeP Rect(float x0, float y0, float x1, float y1) { return std::make_shared<RoundRectShape>(x0, y0, x1, y1, 0.0f); }
ShapeP RoundRect(float x0, float y0, float x1, float y1, float r)
{
    return std::make_shared<RoundRectShape>(x0, y0, x1, y1, r);
}
ShapeP Capsule(V2 a, V2 b, float r) { return std::make_shared<CapsuleShape>(a, b, r); }
// r0 is the hole's radius and r1 the outer one. With radii 3 and 5, a point 3.5 from the centre
// gets max(-1.5, -0.5) = -0.5, the distance to the hole.
ShapeP Ring(V2 c, float r0, float r1) { return Subtract(Circle(c, r1), Circle(c, r0)); }
ShapeP Union(ShapeP a, ShapeP b) { return std::make_shared<BoolShape>(std::move(a), std::move(b), 0); }
ShapeP Subtract(ShapeP a, ShapeP b) { return std::make_shared<BoolShape>(std::move(a), std::move(b), 1); }
ShapeP Intersect(ShapeP a, ShapeP b) { return std::make_shared<BoolShape>(std::move(a), std::move(b), 2); }
ShapeP Grow(ShapeP a, float by) { return std::make_shared<GrowShape>(std::move(a), by); }

std::vector<V2> MirrorX(const std::vector<V2>& pts, float axis)
{
    std::vector<V2> out;
    // Reflection reverses the turning direction, so walking the points backwards restores it.
    // About axis 10, x = 7 becomes 13.
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) out.push_back({2 * axis - it->x, it->y});
    return out;
}

std::vector<V2> MirrorY(const std::vector<V2>& pts, float axis)
{
    std::vector<V2> out;
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) out.push_back({it->x, 2 * axis - it->y});
    return out;
}

std::vector<V2> Symmetric(const std::vector<V2>& half, float axisY)
{
    std::vector<V2> out = half;
    // Going backwards continues the outline from where the half ended. With axis 5, the half
    // (10,5), (6,2), (0,5) gains just (6,8), as both end points lie on the axis.
    for (auto it = half.rbegin(); it != half.rend(); ++it) {
        if (std::fabs(it->y - axisY) < 1e-4f) continue;  // points on the axis are shared
        out.push_back({it->x, 2 * axisY - it->y});
    }
    return out;
}

std::vector<V2> SymmetricX(const std::vector<V2>& half, float axisX)
{
    std::vector<V2> out = half;
    for (auto it = half.rbegin(); it != half.rend(); ++it) {
        if (std::fabs(it->x - axisX) < 1e-4f) continue;
        out.push_back({2 * axisX - it->x, it->y});
    }
    return out;
}

std::vector<V2> Transform(const std::vector<V2>& pts, V2 origin, float angle, float scale)
{
    std::vector<V2> out;
    // Points are scaled and rotated about (0, 0) before the move, so origin is where local zero
    // lands.
    for (V2 p : pts) out.push_back(origin + Rot(p * scale, angle));
    return out;
}

// ---- canvas ----------------------------------------------------------------

Canvas::Canvas(int width, int height, int s)
    : w(width), h(height), ss(s), r_(size_t(w * s) * (h * s)), g_(r_.size()), b_(r_.size()), a_(r_.size())
{
}

void Canvas::Fill(const ShapeP& s, Col c, Clip clip) { Fill(s, Solid(c), clip); }

void Canvas::Fill(const ShapeP& s, const Paint& p, Clip clip)
{
    const int W = w * ss, H = h * ss;
    const float inv = 1.0f / float(ss);
    // Converts the box from pixels to sample indices, with one sample of margin for rounding. The
    // clamp keeps shapes that hang over the border from indexing outside the buffers.
    int x0 = std::max(0, int(std::floor(s->box.x0 * ss)) - 1);
    int y0 = std::max(0, int(std::floor(s->box.y0 * ss)) - 1);
    int x1 = std::min(W - 1, int(std::ceil(s->box.x1 * ss)) + 1);
    int y1 = std::min(H - 1, int(std::ceil(s->box.y1 * ss)) + 1);
    for (int sy = y0; sy <= y1; sy++) {
        // Samples are taken at their centres: with ss = 4 the first lies at 0.125 pixels.
        float y = (float(sy) + 0.5f) * inv;
        for (int sx = x0; sx <= x1; sx++) {
            size_t i = size_t(sy) * W + sx;
            // Clipping looks at the alpha painted so far, so the result depends on the order of
            // fills. Layers that add up to less than 0.5 alpha still count as clear.
            if (clip == Clip::OverSeen && a_[i] < 0.5f) continue;
            if (clip == Clip::OverClear && a_[i] >= 0.5f) continue;
            float x = (float(sx) + 0.5f) * inv;
            Frag f;
            f.x = x;
            f.y = y;
            s->Eval(x, y, f.d, f.nx, f.ny);
            // A sample is wholly in or out, with the edge itself counted as in; partial coverage
            // of a pixel arises from its samples alone.
            if (f.d > 0) continue;
            Col c = p(f);
            float a = Clamp01(c.a);
            if (a <= 0) continue;
            // Source-over blending on premultiplied storage: the paint's straight colour is
            // multiplied by its alpha here. Colour is not clamped yet, so highlights above 1
            // survive until ToRgb.
            r_[i] = c.r * a + r_[i] * (1 - a);
            g_[i] = c.g * a + g_[i] * (1 - a);
            b_[i] = c.b * a + b_[i] * (1 - a);
            a_[i] = a + a_[i] * (1 - a);
        }
    }
}

void Canvas::Erase(const ShapeP& s)
{
    const int W = w * ss, H = h * ss;
    const float inv = 1.0f / float(ss);
    int x0 = std::max(0, int(std::floor(s->box.x0 * ss)) - 1);
    int y0 = std::max(0, int(std::floor(s->box.y0 * ss)) - 1);
    int x1 = std::min(W - 1, int(std::ceil(s->box.x1 * ss)) + 1);
    int y1 = std::min(H - 1, int(std::ceil(s->box.y1 * ss)) + 1);
    for (int sy = y0; sy <= y1; sy++)
        for (int sx = x0; sx <= x1; sx++) {
            float d, nx, ny;
            s->Eval((float(sx) + 0.5f) * inv, (float(sy) + 0.5f) * inv, d, nx, ny);
            if (d > 0) continue;
            size_t i = size_t(sy) * W + sx;
            // Colour must be cleared along with alpha, because Resolve adds up the stored colour
            // whatever its alpha.
            r_[i] = g_[i] = b_[i] = a_[i] = 0;
        }
}

Image Canvas::Resolve(float threshold) const
{
    Image img(w, h);
    const int W = w * ss;
    const float n = float(ss * ss);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float R = 0, G = 0, B = 0, A = 0;
            for (int j = 0; j < ss; j++)
                for (int i = 0; i < ss; i++) {
                    size_t k = size_t(y * ss + j) * W + (x * ss + i);
                    R += r_[k];
                    G += g_[k];
                    B += b_[k];
                    A += a_[k];
                }
            // Skipped pixels stay as the Image constructor left them. A threshold above zero also
            // guarantees that A is nonzero for the division below.
            if (A / n < threshold) continue;
            // Dividing by summed alpha undoes the premultiplication, and empty samples add nothing
            // to either sum. With 10 of 16 samples opaque red, coverage is 0.625 and the colour
            // stays full red instead of darkening.
            img.set(x, y, ToRgb({R / A, G / A, B / A, 1}));
        }
    return img;
}

// ---- paints ----------------------------------------------------------------

Paint Solid(Col c)
{
    return [c](const Frag&) { return c; };
}

Paint Linear(V2 a, Col ca, V2 b, Col cb)
{
    V2 e = b - a;
    float ee = Dot(e, e);
    return [=](const Frag& f) {
        // Projects the point onto the line from a to b and holds the end colours beyond it. If a
        // equals b the paint is plain ca.
        float t = ee > 0 ? Clamp01(Dot(V2{f.x, f.y} - a, e) / ee) : 0;
        return Mix(ca, cb, t);
    };
}

Paint Radial(V2 c, float r, Col inner, Col outer)
{
    return [=](const Frag& f) {
        float t = Clamp01(Len(V2{f.x, f.y} - c) / r);
        return Mix(inner, outer, t);
    };
}

uint32_t Hash(uint32_t x)
{
    // Each xor-shift and odd multiplication is reversible in 32 bits, so different inputs never
    // collide. Zero maps to zero.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

static float Lattice(int x, int y, uint32_t seed)
{
    // The row and seed are hashed before the column is mixed in, so x and y are not
    // interchangeable. Keeping 24 bits makes the float conversion exact and the result strictly
    // below 1.
    return float(Hash(uint32_t(x) * 0x27d4eb2dU ^ Hash(uint32_t(y) + seed * 0x165667b1U)) & 0xffffff) / 16777216.0f;
}

float Noise(float x, float y, uint32_t seed, float periodX, float periodY)
{
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    // Easing the fractions makes the slope zero at lattice points, which hides creases between
    // cells.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // The second modulo handles negatives: -1 with period 8 gives 7. The period is cut to an int,
    // so a positive one must be at least 1. At x = 7.5 the corners are 7 and 0, which joins the
    // tile's ends.
    auto wrap = [](int v, float period) {
        if (period <= 0) return v;
        int p = int(period);
        return ((v % p) + p) % p;
    };
    int x0 = wrap(ix, periodX), x1 = wrap(ix + 1, periodX);
    int y0 = wrap(iy, periodY), y1 = wrap(iy + 1, periodY);
    float a = Lattice(x0, y0, seed), b = Lattice(x1, y0, seed);
    float c = Lattice(x0, y1, seed), d = Lattice(x1, y1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fbm(float x, float y, uint32_t seed, int octaves, float periodX, float periodY)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; o++) {
        // Each octave gets its own seed, so the layers do not repeat one another's pattern.
        sum += amp * Noise(x, y, seed + uint32_t(o) * 101, periodX, periodY);
        norm += amp;
        x *= 2;
        y *= 2;
        // The periods double with the coordinates, so every octave still wraps at the same place
        // in the original space.
        periodX *= 2;
        periodY *= 2;
        amp *= 0.5f;
    }
    // Brings the sum back to the range of a single Noise call; three octaves have weights
    // totalling 0.875. At least one octave is needed, or this divides zero by zero.
    return sum / norm;
}

Paint Metal(Col base, float bevel, V2 light, float grain)
{
    float ll = Len(light);
    // Normalised once when the paint is made, so the light's length has no effect, but it must not
    // be zero.
    V2 L = light * (1.0f / ll);
    return [=](const Frag& f) {
        float k = 1.0f;
        float inside = -f.d;
        if (bevel > 0 && inside < bevel) {
            float t = 1.0f - inside / bevel;
            // outward normal facing the light: lit rim
            float facing = -(f.nx * L.x + f.ny * L.y);
            // The effect fades linearly from the edge to the bevel's depth. With bevel 2, a point
            // 0.5 inside has t = 0.75, so an edge squarely facing the light reaches k = 1.41 and
            // the opposite edge 0.59.
            k += 0.55f * t * facing;
        }
        // Subtracting 0.5 centres the grain so it does not shift the average brightness much;
        // grain 0.05 varies k by at most 0.025.
        if (grain > 0) k += grain * (Noise(f.x * 1.7f, f.y * 1.7f, 7) - 0.5f);
        Col c = Scale(base, k);
        c.a = base.a;
        return c;
    };
}

Paint Glass(Col base, Col spot, V2 centre, float r)
{
    return [=](const Frag& f) {
        float t = Clamp01(1.0f - Len(V2{f.x, f.y} - centre) / r);
        // Squaring narrows the bright spot: halfway out, t = 0.5 mixes in just a quarter of spot.
        Col c = Mix(base, spot, t * t);
        c.a = base.a;
        return c;
    };
}

// ---- pixel finishing ----------------------------------------------------------

void InnerRim(Image& img, Rgb rim, float amount)
{
    Image src = img;
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            if (!src.on(x, y)) continue;
            // Neighbour checks run one pixel past the image on its borders, so Image::on has to
            // accept such coordinates.
            bool edge = !src.on(x - 1, y) || !src.on(x + 1, y) || !src.on(x, y - 1) || !src.on(x, y + 1);
            if (!edge) continue;
            Rgb c = src.at(x, y);
            // amount should stay within 0..1, or the result can leave the byte range. At 0.5, a
            // channel of 100 with rim 200 becomes 150.
            auto m = [&](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * amount)); };
            img.set(x, y, {m(c.r, rim.r), m(c.g, rim.g), m(c.b, rim.b)});
        }
}

void EdgeShade(Image& img, float k)
{
    Image src = img;
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            if (!src.on(x, y)) continue;
            if (src.on(x - 1, y) && src.on(x + 1, y) && src.on(x, y - 1) && src.on(x, y + 1)) continue;
            Rgb c = src.at(x, y);
            // keep the rim a shade of the hull, never a near-black fringe
            float top = float(std::max({c.r, c.g, c.b}));
            // When shading would bring the brightest channel below 32, the factor is raised to
            // stop there, but never above 1. With k = 0.5, a top of 40 uses 0.8 and ends at 32,
            // while a top of 20 is left unchanged.
            float kk = top * k < 32.0f && top > 0 ? std::min(1.0f, 32.0f / top) : k;
            // The floor of 1 keeps a seen pixel from turning into pure black, the colour that
            // stands for transparency.
            auto m = [&](uint8_t a) { return uint8_t(std::max(1L, std::lround(float(a) * kk))); };
            img.set(x, y, {m(c.r), m(c.g), m(c.b)});
        }
}

void FillPinholes(Image& img)
{
    // Reading from a copy keeps freshly filled pixels from counting as neighbours, so a gap of two
    // adjacent pixels stays open.
    Image src = img;
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            if (src.on(x, y)) continue;
            if (!(src.on(x - 1, y) && src.on(x + 1, y) && src.on(x, y - 1) && src.on(x, y + 1))) continue;
            int r = 0, g = 0, b = 0;
            for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                Rgb c = src.at(x + dx, y + dy);
                r += c.r, g += c.g, b += c.b;
            }
            img.set(x, y, {uint8_t(r / 4), uint8_t(g / 4), uint8_t(b / 4)});
        }
}

void OuterLine(Image& img, Rgb c)
{
    // The copy is essential: testing img itself would make each new line pixel a neighbour of the
    // next, and the outline would spread across the empty area.
    Image src = img;
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            if (src.on(x, y)) continue;
            if (src.on(x - 1, y) || src.on(x + 1, y) || src.on(x, y - 1) || src.on(x, y + 1)) img.set(x, y, c);
        }
}

}  // namespace gen
