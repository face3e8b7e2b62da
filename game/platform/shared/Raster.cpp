#include "Raster.h"

#include <algorithm>
#include <cmath>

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
    // One pixel of slack each way; the per-pixel test below decides.
    lo = std::max(lo, static_cast<int>(std::floor(a)) - 1);
    hi = std::min(hi, static_cast<int>(std::ceil(b)) + 1);
}

template <bool Keyed, bool Smooth>
void Row(uint32_t* dst, const Prepared& p, int py, int lo, int hi)
{
    const Image& img = *p.img;
    const uint32_t* tex = img.texels;
    const int w = img.w, h = img.h;
    const size_t stride = static_cast<size_t>(img.stride);
    const double u = p.u0 + py * p.dudy + lo * p.dudx, v = p.v0 + py * p.dvdy + lo * p.dvdx;
    int64_t U = std::llround(u * One), V = std::llround(v * One);
    const int64_t dU = std::llround(p.dudx * One), dV = std::llround(p.dvdx * One);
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
    p.smooth = smoothLarge && d.scale >= SmoothScale;
    return true;
}

void PaintRows(uint32_t* picture, int y0, int y1, const Prepared* draws, int count)
{
    std::fill(picture + static_cast<size_t>(y0) * PictureW, picture + static_cast<size_t>(y1) * PictureW, 0xFF000000u);
    for (int i = 0; i < count; i++) {
        const Prepared& p = draws[i];
        const int r0 = std::max(y0, p.y0), r1 = std::min(y1, p.y1);
        for (int py = r0; py < r1; py++) {
            int lo = p.x0, hi = p.x1;
            Narrow(p.u0 + py * p.dudy, p.dudx, p.img->w, lo, hi);
            Narrow(p.v0 + py * p.dvdy, p.dvdx, p.img->h, lo, hi);
            lo = std::max(lo, p.x0), hi = std::min(hi, p.x1);
            if (lo >= hi) continue;
            uint32_t* dst = picture + static_cast<size_t>(py) * PictureW;
            if (p.img->keyed)
                p.smooth ? Row<true, true>(dst, p, py, lo, hi) : Row<true, false>(dst, p, py, lo, hi);
            else
                p.smooth ? Row<false, true>(dst, p, py, lo, hi) : Row<false, false>(dst, p, py, lo, hi);
        }
    }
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
        if (Prepare(images[static_cast<size_t>(d.image)], d, smoothLarge, prepared_[static_cast<size_t>(n)])) n++;
    }
    picture_ = picture;
    count_ = n;
    Run(Job::Paint);
}

void Painter::Scale(const uint32_t* picture, uint32_t* out, int pitch, int w, int h, int k)
{
    if (w <= 0 || h <= 0) return;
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
    if (w != scaleW_ || k != scaleK_) axis(columns_, w, PictureW);
    if (h != scaleH_ || k != scaleK_) axis(rows_, h, PictureH);
    scaleW_ = w, scaleH_ = h, scaleK_ = k;
    scratch_.resize(static_cast<size_t>(2 * Bands) * static_cast<size_t>(w));
    source_ = picture;
    out_ = out;
    pitch_ = pitch;
    Run(Job::Scale);
}

void Painter::ScaleRows(int band, int y0, int y1)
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
        const uint32_t* src = source_ + static_cast<size_t>(r) * PictureW;
        for (int x = 0; x < w; x++) {
            const Tap& c = columns_[static_cast<size_t>(x)];
            across[i][x] = c.f ? Lerp(src[c.a], src[c.b], static_cast<uint32_t>(c.f)) : src[c.a];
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
    if (job_ == Job::Paint) {
        PaintRows(picture_, band * BandRows, std::min(PictureH, (band + 1) * BandRows), prepared_.data(), count_);
        return;
    }
    const int per = (scaleH_ + Bands - 1) / Bands;
    ScaleRows(band, std::min(scaleH_, band * per), std::min(scaleH_, (band + 1) * per));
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
