#include "Raster.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace raster {

namespace {

// Positions along a row in 32.32 fixed point: exact enough that a thousand
// steps stray by far less than a thousandth of a texel.
constexpr double One = 4294967296.0;

inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f)  // f in 0 ... 256
{
    const uint32_t rb = (((a & 0x00FF00FFu) * (256 - f) + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * (256 - f) + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// Two rows mixed byte by byte, b's share f/256: a plain loop the compiler
// turns into vector instructions, for the bulk of the screen's pixels.
__attribute__((optimize("tree-vectorize"))) void BlendRows(const uint8_t* a, const uint8_t* b, uint8_t* out, int n,
                                                          uint32_t f)
{
    const uint16_t keep = static_cast<uint16_t>(256 - f), take = static_cast<uint16_t>(f);
    for (int i = 0; i < n; i++) out[i] = static_cast<uint8_t>((a[i] * keep + b[i] * take) >> 8);
}

// A premultiplied colour over an opaque one.
inline uint32_t Over(uint32_t src, uint32_t dst)
{
    const uint32_t a = src >> 24;
    const uint32_t keep = 256 - (a + (a >> 7));
    const uint32_t rb = (((dst & 0x00FF00FFu) * keep) >> 8) & 0x00FF00FFu;
    const uint32_t g = (((dst & 0x0000FF00u) * keep) >> 8) & 0x0000FF00u;
    return 0xFF000000u | ((src & 0x00FFFFFFu) + rb + g);
}

#if defined(__SSE2__)
// Over for four pixels at once, the same sums as Over's. Where a texel is
// wholly transparent (colour 0 too) or wholly opaque it gives what Put's
// shortcuts give, on an opaque picture; where the picture is not opaque
// (left over, not cleared) an opaque image covers it later anyway.
inline __m128i Over4(__m128i src, __m128i dst)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_srli_epi32(src, 24);
    __m128i keep = _mm_sub_epi32(_mm_set1_epi32(256), _mm_add_epi32(a, _mm_srli_epi32(a, 7)));
    keep = _mm_packs_epi32(keep, keep);
    keep = _mm_unpacklo_epi16(keep, keep);
    const __m128i k01 = _mm_unpacklo_epi32(keep, keep), k23 = _mm_unpackhi_epi32(keep, keep);
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), k01), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), k23), 8);
    return _mm_or_si128(_mm_add_epi8(src, _mm_packus_epi16(lo, hi)), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// Lerp for four pairs of pixels, b's share f/256.
inline __m128i Lerp4(__m128i a, __m128i b, __m128i keep, __m128i take)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), keep), _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), take)), 8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), keep), _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), take)), 8);
    return _mm_packus_epi16(lo, hi);
}
#endif

inline void Put(uint32_t& dst, uint32_t texel, bool keyed)
{
    if (!keyed) {
        dst = texel | 0xFF000000u;
        return;
    }
    const uint32_t a = texel >> 24;
    if (a == 255) dst = texel;
    else if (a != 0) dst = Over(texel, dst);
}

// The texel in [0, n) a fixed-point position falls in; clamped for the
// smooth sampler, whose neighbours repeat the image's edge.
inline int Clamp(int64_t i, int n) { return i < 0 ? 0 : (i >= n ? n - 1 : static_cast<int>(i)); }

// The pixels [lo, hi) of a row whose centres map inside [0, limit) along
// one texel axis, position p0 + px * step.
inline void Narrow(double p0, double step, double limit, int& lo, int& hi)
{
    if (step == 0) {
        if (!(p0 >= 0 && p0 < limit)) hi = lo;
        return;
    }
    double a = -p0 / step, b = (limit - p0) / step;
    if (step < 0) std::swap(a, b);
    // One pixel of slack each way; the per-pixel test below decides. (A
    // row's first position is taken at lo, so lo must stay just this.)
    lo = std::max(lo, static_cast<int>(std::floor(a)) - 1);
    hi = std::min(hi, static_cast<int>(std::ceil(b)) + 1);
}

// std::llround (halves away from zero) without the library call: the
// fraction after truncating is exact below 2^52.
inline int64_t Round(double x)
{
    if (!(std::fabs(x) < 4503599627370496.0)) return std::llround(x);
    const int64_t t = static_cast<int64_t>(x);
    const double f = x - static_cast<double>(t);
    return t + (f >= 0.5) - (f <= -0.5);
}

// Where a row of a draw starts in its image, in 32.32 fixed point.
inline void RowStart(const Prepared& p, int py, int lo, int64_t& U, int64_t& V)
{
    const double u = p.u0 + py * p.dudy + lo * p.dudx, v = p.v0 + py * p.dvdy + lo * p.dvdx;
    U = Round(u * One), V = Round(v * One);
}

// Of the n pixels from a row's start U (steps dU > 0), those whose texel
// column falls in [0, w): [i0, i1).
inline void Inside(int64_t U, int64_t dU, int w, int n, int& i0, int& i1)
{
    const int64_t end = static_cast<int64_t>(w) << 32;
    auto firstReaching = [&](int64_t at) -> int64_t {  // first i with U + i*dU >= at
        return U >= at ? 0 : (at - U + dU - 1) / dU;
    };
    i0 = static_cast<int>(std::min<int64_t>(n, firstReaching(0)));
    i1 = static_cast<int>(std::min<int64_t>(n, firstReaching(end)));
}

// An unturned draw at its own size: a row is one run of texels.
template <bool Keyed>
void StraightRow(uint32_t* dst, const Prepared& p, int py, int lo, int hi)
{
    const Image& img = *p.img;
    int64_t U, V;
    RowStart(p, py, lo, U, V);
    const int64_t tv = V >> 32;
    if (static_cast<uint64_t>(tv) >= static_cast<uint64_t>(img.h)) return;
    int i0, i1;
    Inside(U, p.du, img.w, hi - lo, i0, i1);
    if (i0 >= i1) return;
    const uint32_t* src = img.texels + static_cast<size_t>(tv) * static_cast<size_t>(img.stride) + static_cast<size_t>((U >> 32) + i0);
    uint32_t* to = dst + lo + i0;
    const int n = i1 - i0;
    if constexpr (!Keyed) {
        for (int i = 0; i < n; i++) to[i] = src[i] | 0xFF000000u;
    } else {
        for (int i = 0; i < n; i++) Put(to[i], src[i], true);
    }
}

template <bool Keyed, bool Smooth>
void Row(uint32_t* dst, const Prepared& p, int py, int lo, int hi)
{
    const Image& img = *p.img;
    const uint32_t* tex = img.texels;
    const int w = img.w, h = img.h;
    const size_t stride = static_cast<size_t>(img.stride);
    int64_t U, V;
    RowStart(p, py, lo, U, V);
    const int64_t dU = p.du, dV = p.dv;
    for (int px = lo; px < hi; px++, U += dU, V += dV) {
        const int64_t tu = U >> 32, tv = V >> 32;
        if (static_cast<uint64_t>(tu) >= static_cast<uint64_t>(w) || static_cast<uint64_t>(tv) >= static_cast<uint64_t>(h))
            continue;
        uint32_t texel;
        if constexpr (Smooth) {
            // Between the four texel centres around the sample point.
            const int64_t su = U - (int64_t{1} << 31), sv = V - (int64_t{1} << 31);
            const int x0 = Clamp(su >> 32, w), x1 = Clamp((su >> 32) + 1, w);
            const int y0 = Clamp(sv >> 32, h), y1 = Clamp((sv >> 32) + 1, h);
            const uint32_t fx = static_cast<uint32_t>((su >> 24) & 0xFF), fy = static_cast<uint32_t>((sv >> 24) & 0xFF);
            const uint32_t* r0 = tex + static_cast<size_t>(y0) * stride;
            const uint32_t* r1 = tex + static_cast<size_t>(y1) * stride;
            texel = Lerp(Lerp(r0[x0], r0[x1], fx), Lerp(r1[x0], r1[x1], fx), fy);
        } else {
            texel = tex[static_cast<size_t>(tv) * stride + static_cast<size_t>(tu)];
        }
        Put(dst[px], texel, Keyed);
    }
}

}  // namespace

bool Prepare(const Image& img, const Draw& d, bool smoothLarge, Prepared& p)
{
    if (!img.texels || img.w <= 0 || img.h <= 0 || !(d.scale > 0)) return false;
    const double k = d.scale, c = std::cos(static_cast<double>(d.angle)), s = std::sin(static_cast<double>(d.angle));
    const double x = d.x, y = d.y, cx = d.cx, cy = d.cy;
    // Texel (u, v) lands at x + cx + (k*u - cx)cos a - (k*v - cy)sin a,
    //                      y + cy + (k*u - cx)sin a + (k*v - cy)cos a.
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    const double us[4] = {0, k * img.w, 0, k * img.w}, vs[4] = {0, 0, k * img.h, k * img.h};
    for (int i = 0; i < 4; i++) {
        const double X = x + cx + (us[i] - cx) * c - (vs[i] - cy) * s;
        const double Y = y + cy + (us[i] - cx) * s + (vs[i] - cy) * c;
        minX = std::min(minX, X), maxX = std::max(maxX, X);
        minY = std::min(minY, Y), maxY = std::max(maxY, Y);
    }
    if (!(maxX > 0 && maxY > 0 && minX < PictureW && minY < PictureH)) return false;
    p.img = &img;
    p.x0 = std::max(0, static_cast<int>(std::floor(minX)));
    p.y0 = std::max(0, static_cast<int>(std::floor(minY)));
    p.x1 = std::min(PictureW, static_cast<int>(std::ceil(maxX)) + 1);
    p.y1 = std::min(PictureH, static_cast<int>(std::ceil(maxY)) + 1);
    // The inverse, at the centre of picture pixel (0, 0) and per pixel step.
    const double qx = 0.5 - x - cx, qy = 0.5 - y - cy;
    p.u0 = (qx * c + qy * s + cx) / k;
    p.v0 = (-qx * s + qy * c + cy) / k;
    p.dudx = c / k, p.dudy = s / k;
    p.dvdx = -s / k, p.dvdy = c / k;
    p.du = std::llround(p.dudx * One), p.dv = std::llround(p.dvdx * One);
    p.smooth = smoothLarge && d.scale >= SmoothScale;
    return true;
}

namespace {

// The columns of a row a draw may touch, before the per-pixel test.
inline bool Columns(const Prepared& p, int py, int& lo, int& hi)
{
    lo = p.x0, hi = p.x1;
    Narrow(p.u0 + py * p.dudy, p.dudx, p.img->w, lo, hi);
    Narrow(p.v0 + py * p.dvdy, p.dvdx, p.img->h, lo, hi);
    lo = std::max(lo, p.x0), hi = std::min(hi, p.x1);
    return lo < hi;
}

void PaintRow(uint32_t* dst, const Prepared& p, int py)
{
    int lo, hi;
    if (!Columns(p, py, lo, hi)) return;
    const bool keyed = p.img->keyed;
    if (!p.smooth && p.du == (int64_t{1} << 32) && p.dv == 0) {
        keyed ? StraightRow<true>(dst, p, py, lo, hi) : StraightRow<false>(dst, p, py, lo, hi);
        return;
    }
    if (keyed)
        p.smooth ? Row<true, true>(dst, p, py, lo, hi) : Row<true, false>(dst, p, py, lo, hi);
    else
        p.smooth ? Row<false, true>(dst, p, py, lo, hi) : Row<false, false>(dst, p, py, lo, hi);
}

// Black where no opaque image will be painted over it: an image copied as
// it is (not keyed) sets every pixel it covers whatever was there, so the
// pixels under the field and the panels need no clearing first.
constexpr int MaxCovers = 16;

void ClearRow(uint32_t* dst, int py, const Prepared* const* covers, int count)
{
    int from[MaxCovers], to[MaxCovers], n = 0;
    for (int i = 0; i < count; i++) {
        const Prepared& p = *covers[i];
        if (py < p.y0 || py >= p.y1) continue;
        int lo, hi;
        if (RowSpan(p, py, lo, hi) && lo < hi) from[n] = lo, to[n] = hi, n++;
    }
    // Insertion sort by start: a handful at most.
    for (int i = 1; i < n; i++)
        for (int j = i; j > 0 && from[j] < from[j - 1]; j--) std::swap(from[j], from[j - 1]), std::swap(to[j], to[j - 1]);
    int x = 0;
    for (int i = 0; i < n; i++) {
        if (from[i] > x) std::fill(dst + x, dst + from[i], 0xFF000000u);
        x = std::max(x, to[i]);
    }
    if (x < PictureW) std::fill(dst + x, dst + PictureW, 0xFF000000u);
}

// A draw blown up smoothly and not turned (the bomb's explosion): every row
// samples the same columns, so the mix of two neighbouring texels across
// is made once per texel row and kept while the rows below still use it.
template <bool Keyed, class RowFn>
void SmoothStraightRows(RowFn row, const Prepared& p, int r0, int r1)
{
    const Image& img = *p.img;
    const int w = img.w, h = img.h;
    uint32_t across[2][PictureW];
    int held[2] = {-1, -1};
    int heldLo = -1, heldI0 = 0, heldI1 = 0;
    for (int py = r0; py < r1; py++) {
        int lo, hi;
        if (!Columns(p, py, lo, hi)) continue;
        int64_t U, V;
        RowStart(p, py, lo, U, V);
        const int64_t tv = V >> 32;
        if (static_cast<uint64_t>(tv) >= static_cast<uint64_t>(h)) continue;
        int i0, i1;
        Inside(U, p.du, w, hi - lo, i0, i1);
        if (i0 >= i1) continue;
        if (lo != heldLo || i0 != heldI0 || i1 != heldI1) held[0] = held[1] = -1, heldLo = lo, heldI0 = i0, heldI1 = i1;
        auto get = [&](int ty, int keep) -> int {
            for (int j = 0; j < 2; j++)
                if (held[j] == ty) return j;
            const int j = keep == 0 ? 1 : keep == 1 ? 0 : (held[0] < held[1] ? 0 : 1);
            const uint32_t* r = img.texels + static_cast<size_t>(ty) * static_cast<size_t>(img.stride);
            for (int i = i0; i < i1; i++) {
                const int64_t su = U + i * p.du - (int64_t{1} << 31);
                const int x0 = Clamp(su >> 32, w), x1 = Clamp((su >> 32) + 1, w);
                across[j][i] = Lerp(r[x0], r[x1], static_cast<uint32_t>((su >> 24) & 0xFF));
            }
            held[j] = ty;
            return j;
        };
        const int64_t sv = V - (int64_t{1} << 31);
        const int ty0 = Clamp(sv >> 32, h), ty1 = Clamp((sv >> 32) + 1, h);
        const uint32_t fy = static_cast<uint32_t>((sv >> 24) & 0xFF);
        const int a = get(ty0, -1), b = get(ty1, a);
        const uint32_t* ra = across[a];
        const uint32_t* rb = across[b];
        uint32_t* dst = row(py) + lo;
        int i = i0;
#if defined(__SSE2__)
        const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - fy)), take = _mm_set1_epi16(static_cast<short>(fy));
        for (; i + 4 <= i1; i += 4) {
            const __m128i texel = Lerp4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ra + i)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(rb + i)), keep, take);
            __m128i* at = reinterpret_cast<__m128i*>(dst + i);
            if constexpr (Keyed)
                _mm_storeu_si128(at, Over4(texel, _mm_loadu_si128(at)));
            else
                _mm_storeu_si128(at, _mm_or_si128(texel, _mm_set1_epi32(static_cast<int>(0xFF000000u))));
        }
#endif
        for (; i < i1; i++) Put(dst[i], Lerp(ra[i], rb[i], fy), Keyed);
    }
}

// Rows [y0, y1) into row(py), cleared first.
template <class RowFn>
void PaintInto(RowFn row, int y0, int y1, const Prepared* draws, int count)
{
    const Prepared* covers[MaxCovers] = {};
    int n = 0;
    for (int i = 0; i < count && n < MaxCovers; i++) {
        const Prepared& p = draws[i];
        if (!p.img->keyed && p.dv == 0 && p.du > 0 && p.y0 < y1 && p.y1 > y0) covers[n++] = &p;
    }
    for (int py = y0; py < y1; py++) ClearRow(row(py), py, covers, n);
    for (int i = 0; i < count; i++) {
        const Prepared& p = draws[i];
        const int r0 = std::max(y0, p.y0), r1 = std::min(y1, p.y1);
        if (r0 >= r1) continue;
        if (p.smooth && p.dudy == 0 && p.dv == 0 && p.du > 0) {
            p.img->keyed ? SmoothStraightRows<true>(row, p, r0, r1) : SmoothStraightRows<false>(row, p, r0, r1);
            continue;
        }
        for (int py = r0; py < r1; py++) PaintRow(row(py), p, py);
    }
}

}  // namespace

bool RowSpan(const Prepared& p, int py, int& lo, int& hi)
{
    if (p.dv != 0 || p.du <= 0) return false;
    if (!Columns(p, py, lo, hi)) return true;
    int64_t U, V;
    RowStart(p, py, lo, U, V);
    if (static_cast<uint64_t>(V >> 32) >= static_cast<uint64_t>(p.img->h)) {
        hi = lo;
        return true;
    }
    int i0, i1;
    Inside(U, p.du, p.img->w, hi - lo, i0, i1);
    hi = lo + i1, lo += i0;
    return true;
}

void PaintRows(uint32_t* picture, int y0, int y1, const Prepared* draws, int count)
{
    PaintInto([picture](int py) { return picture + static_cast<size_t>(py) * PictureW; }, y0, y1, draws, count);
}

Painter::Painter(int threads)
{
    for (int i = 1; i < threads; i++) workers_.emplace_back([this] { Work(); });
}

Painter::~Painter()
{
    quit_ = true;
    generation_.fetch_add(1);
    generation_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void Painter::Paint(uint32_t* picture, const std::vector<Image>& images, const Draw* draws, int count, bool smoothLarge)
{
    Prepare(images, draws, count, smoothLarge);
    picture_ = picture;
    Run(Job::Paint);
}

void Painter::PaintAndScale(uint32_t* picture, const std::vector<Image>& images, const Draw* draws, int count, bool smoothLarge,
                            uint32_t* out, int pitch, int w, int h, int k)
{
    if (w <= 0 || h <= 0) {
        Paint(picture, images, draws, count, smoothLarge);
        return;
    }
    Prepare(images, draws, count, smoothLarge);
    picture_ = picture;
    PrepareScale(out, pitch, w, h, k);
    Run(Job::Both);
}

void Painter::Prepare(const std::vector<Image>& images, const Draw* draws, int count, bool smoothLarge)
{
    // What an opaque unturned image over the whole picture hides (the black
    // overlay) is not painted at all.
    int first = 0;
    for (int i = count - 1; i >= 0 && first == 0; i--) {
        const Draw& d = draws[i];
        if (d.image < 0 || static_cast<size_t>(d.image) >= images.size()) continue;
        const Image& img = images[static_cast<size_t>(d.image)];
        if (img.opaque && img.texels && d.angle == 0.0f && d.x <= 0 && d.y <= 0 &&
            d.x + d.scale * static_cast<float>(img.w) >= PictureW && d.y + d.scale * static_cast<float>(img.h) >= PictureH)
            first = i;
    }
    prepared_.resize(static_cast<size_t>(count));
    int n = 0;
    for (int i = first; i < count; i++) {
        const Draw& d = draws[i];
        if (d.image < 0 || static_cast<size_t>(d.image) >= images.size()) continue;
        if (raster::Prepare(images[static_cast<size_t>(d.image)], d, smoothLarge, prepared_[static_cast<size_t>(n)])) n++;
    }
    count_ = n;
}

void Painter::Scale(const uint32_t* picture, uint32_t* out, int pitch, int w, int h, int k)
{
    if (w <= 0 || h <= 0) return;
    PrepareScale(out, pitch, w, h, k);
    source_ = picture;
    Run(Job::Scale);
}

void Painter::PrepareScale(uint32_t* out, int pitch, int w, int h, int k)
{
    k = std::max(1, k);
    // Per column and row of the output: the two picture pixels it falls
    // between in the picture blown up k times, and how far along.
    auto axis = [k](std::vector<Tap>& taps, int n, int size) {
        taps.resize(static_cast<size_t>(n));
        const int big = size * k;
        for (int i = 0; i < n; i++) {
            const double at = (i + 0.5) * big / n - 0.5;
            int i0 = static_cast<int>(std::floor(at));
            int f = static_cast<int>(std::lround((at - i0) * 256));
            if (i0 < 0) i0 = 0, f = 0;
            if (f == 256) i0++, f = 0;
            const int i1 = std::min(i0 + 1, big - 1);
            taps[static_cast<size_t>(i)] = Tap{std::min(i0, big - 1) / k, i1 / k, f};
        }
    };
    if (w != scaleW_ || k != scaleK_) {
        axis(columns_, w, PictureW);
        // Each column as a pair of neighbours read together; a column on
        // one pixel weighs it fully (against its left neighbour at the
        // right edge, so the pair stays inside the row).
        pairs_.resize(static_cast<size_t>(w));
        for (int x = 0; x < w; x++) {
            const Tap& c = columns_[static_cast<size_t>(x)];
            Pair& q = pairs_[static_cast<size_t>(x)];
            int w0 = 256 - c.f, w1 = c.f;
            q.at = c.a;
            if (c.b == c.a || c.f == 0) {
                w0 = 256, w1 = 0;
                if (c.a == PictureW - 1) q.at = c.a - 1, w0 = 0, w1 = 256;
            }
            for (int i = 0; i < 4; i++) {
                q.weights[i] = static_cast<uint16_t>(w0);
                q.weights[4 + i] = static_cast<uint16_t>(w1);
            }
        }
    }
    if (h != scaleH_ || k != scaleK_) {
        axis(rows_, h, PictureH);
        // Screen rows by the band of their upper picture row, for painting
        // and scaling band by band.
        bandScreenRows_.assign(Bands + 1, h);
        for (int y = h - 1; y >= 0; y--) bandScreenRows_[static_cast<size_t>(rows_[static_cast<size_t>(y)].a / BandRows)] = y;
        for (int b = Bands - 1; b >= 0; b--)
            bandScreenRows_[static_cast<size_t>(b)] = std::min(bandScreenRows_[static_cast<size_t>(b)], bandScreenRows_[static_cast<size_t>(b) + 1]);
    }
    scaleW_ = w, scaleH_ = h, scaleK_ = k;
    scratch_.resize(static_cast<size_t>(2 * Bands) * static_cast<size_t>(w));
    spare_.resize(static_cast<size_t>(Bands) * PictureW);
    out_ = out;
    pitch_ = pitch;
}

void Painter::ScaleRows(int band, int y0, int y1, const uint32_t* source, int split, const uint32_t* spare)
{
    // Each picture row is scaled across once into this band's scratch and
    // then blended with its neighbour below for every screen row between them.
    const int w = scaleW_;
    uint32_t* across[2] = {&scratch_[static_cast<size_t>(2 * band) * w], &scratch_[static_cast<size_t>(2 * band + 1) * w]};
    int held[2] = {-1, -1};
    auto row = [&](int r) -> const uint32_t* {
        for (int i = 0; i < 2; i++)
            if (held[i] == r) return across[i];
        // Replace the one the next rows no longer need: the upper one.
        const int i = held[0] < held[1] ? 0 : 1;
        const uint32_t* src = r == split ? spare : source + static_cast<size_t>(r) * PictureW;
        uint32_t* to = across[i];
        int x = 0;
#if defined(__SSE2__)
        // Two columns at a time: each a pair of neighbours, their bytes
        // weighed in 16-bit lanes, the same sums as Lerp's.
        const __m128i zero = _mm_setzero_si128();
        for (; x + 2 <= w; x += 2) {
            const Pair& p0 = pairs_[static_cast<size_t>(x)];
            const Pair& p1 = pairs_[static_cast<size_t>(x) + 1];
            const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + p0.at)), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + p1.at)), zero);
            __m128i ma = _mm_mullo_epi16(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p0.weights)));
            __m128i mb = _mm_mullo_epi16(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1.weights)));
            ma = _mm_add_epi16(ma, _mm_srli_si128(ma, 8));
            mb = _mm_add_epi16(mb, _mm_srli_si128(mb, 8));
            const __m128i both = _mm_srli_epi16(_mm_unpacklo_epi64(ma, mb), 8);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(both, both));
        }
#endif
        for (; x < w; x++) {
            const Tap& c = columns_[static_cast<size_t>(x)];
            to[x] = c.f ? Lerp(src[c.a], src[c.b], static_cast<uint32_t>(c.f)) : src[c.a];
        }
        held[i] = r;
        return across[i];
    };
    for (int y = y0; y < y1; y++) {
        const Tap& r = rows_[static_cast<size_t>(y)];
        uint32_t* dst = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out_) + static_cast<size_t>(y) * pitch_);
        const uint32_t* a = row(r.a);
        if (r.f == 0) {
            std::copy(a, a + w, dst);
            continue;
        }
        const uint32_t* b = row(r.b);
        a = row(r.a);  // still held: only the other slot was replaced
        BlendRows(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), reinterpret_cast<uint8_t*>(dst),
                  4 * w, static_cast<uint32_t>(r.f));
    }
}

void Painter::Run(Job job)
{
    job_ = job;
    if (workers_.empty()) {
        for (int band = 0; band < Bands; band++) RunBand(band);
        return;
    }
    // Nobody works until every band is handed out afresh; a worker that
    // wakes late only finds this job's bands or none. Every job has the
    // same number of bands, so a late claim can never pass for a new one.
    doneBands_.store(0);
    nextBand_.store(0);
    generation_.fetch_add(1);
    generation_.notify_all();
    RunBands();
    for (int done = doneBands_.load(); done != Bands; done = doneBands_.load()) doneBands_.wait(done);
}

void Painter::RunBand(int band)
{
    const int y0 = band * BandRows, y1 = std::min(PictureH, (band + 1) * BandRows);
    if (job_ == Job::Scale) {
        const int per = (scaleH_ + Bands - 1) / Bands;
        ScaleRows(band, std::min(scaleH_, band * per), std::min(scaleH_, (band + 1) * per), source_, -1, nullptr);
        return;
    }
    PaintRows(picture_, y0, y1, prepared_.data(), count_);
    if (job_ == Job::Paint) return;
    // The screen rows whose upper picture row is in this band; the lowest
    // of them may need the next band's first row too, painted here again
    // into a spare row of our own (the same pixels, whoever paints it).
    const int s0 = bandScreenRows_[static_cast<size_t>(band)], s1 = bandScreenRows_[static_cast<size_t>(band) + 1];
    if (s0 >= s1) return;
    uint32_t* spare = &spare_[static_cast<size_t>(band) * PictureW];
    bool needsNext = false;
    for (int y = s0; y < s1 && y1 < PictureH; y++) needsNext = needsNext || rows_[static_cast<size_t>(y)].b >= y1;
    if (needsNext)
        PaintInto([spare](int) { return spare; }, y1, y1 + 1, prepared_.data(), count_);
    ScaleRows(band, s0, s1, picture_, y1, spare);
}

void Painter::RunBands()
{
    for (int band = nextBand_.fetch_add(1); band < Bands; band = nextBand_.fetch_add(1)) {
        RunBand(band);
        if (doneBands_.fetch_add(1) + 1 == Bands) doneBands_.notify_all();
    }
}

void Painter::Work()
{
    uint32_t seen = 0;
    for (;;) {
        generation_.wait(seen);
        seen = generation_.load();
        if (quit_) return;
        RunBands();
    }
}

}  // namespace raster
