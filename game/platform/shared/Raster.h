// The 800x600 picture painted on the processor. Without a graphics card the
// GL driver fills every pixel in software anyway, at screen size and through
// a general pipeline; a painter that knows our few kinds of draw (opaque or
// keyed images, turned and scaled) fills the small picture faster, and the
// screen then gets one scaled copy of it. No SDL in here.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace raster {

constexpr int PictureW = 800, PictureH = 600;

struct Image {
    // 0xAARRGGBB with the colour multiplied by alpha (so a keyed texel is 0),
    // w x h, rows `stride` texels apart.
    const uint32_t* texels = nullptr;
    int stride = 0;
    int w = 0, h = 0;
    bool keyed = false;   // blended; otherwise copied as it is, black and all
    bool opaque = false;  // every texel opaque
};

struct Draw {
    int image;
    float x, y, cx, cy, angle, scale;
};

// Draws this large or larger are sampled between texels (smooth); smaller
// ones take the nearest texel (crisp).
constexpr float SmoothScale = 2.0f;

// A draw made ready for painting: where it lands and how the picture's pixel
// centres map back onto its texels.
struct Prepared {
    const Image* img;
    int x0, y0, x1, y1;       // pixels touched: [x0, x1) x [y0, y1)
    double u0, v0;            // texel position at the picture's pixel (0, 0) centre
    double dudx, dvdx, dudy, dvdy;
    int64_t du, dv;           // per pixel along a row, 32.32 fixed point
    bool smooth;
};

// Turns a draw into its Prepared form; false when it touches no pixel.
bool Prepare(const Image& img, const Draw& d, bool smoothLarge, Prepared& out);

// Clears rows [y0, y1) of the picture to black and paints the draws into them.
void PaintRows(uint32_t* picture, int y0, int y1, const Prepared* draws, int count);

// The pixels of picture row py a draw's image covers, [lo, hi) (empty when
// lo >= hi), for a draw that is not turned; false for one that is.
bool RowSpan(const Prepared& p, int py, int& lo, int& hi);

// Paints whole pictures with a few threads, each taking bands of rows as it
// comes free; the rows are disjoint, so the picture is the same however the
// bands fall.
class Painter {
public:
    explicit Painter(int threads);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // The draws in order; later ones cover earlier ones. Draws naming an
    // image outside `images` are left out.
    void Paint(uint32_t* picture, const std::vector<Image>& images, const Draw* draws, int count, bool smoothLarge);
    // The picture onto a w x h area of 0x..RRGGBB pixels, rows `pitch` bytes
    // apart: blown up k times taking the nearest pixel, then scaled smoothly
    // to w x h (exact when w x h is k times 800x600).
    void Scale(const uint32_t* picture, uint32_t* out, int pitch, int w, int h, int k);
    // Both at once, the same pixels as Paint then Scale: each band of the
    // picture goes onto the screen while it is still in the cache.
    void PaintAndScale(uint32_t* picture, const std::vector<Image>& images, const Draw* draws, int count, bool smoothLarge,
                       uint32_t* out, int pitch, int w, int h, int k);
    int threads() const { return static_cast<int>(workers_.size()) + 1; }

private:
    enum class Job { Paint, Scale, Both };
    struct Tap {
        int a, b;  // picture column (or row) on either side
        int f;     // towards b, in 256ths
    };
    // A screen column as two neighbouring picture pixels and their weights
    // in 256ths (a Tap whose sides are one pixel weighs it fully).
    struct Pair {
        int at;
        uint16_t weights[8];  // the first pixel's four bytes, then the second's
    };
    void Prepare(const std::vector<Image>& images, const Draw* draws, int count, bool smoothLarge);
    void PrepareScale(uint32_t* out, int pitch, int w, int h, int k);
    void Work();
    void Run(Job job);
    void RunBands();
    void RunBand(int band);
    // Screen rows [y0, y1), from picture rows taken from `source` (below
    // `split`) or `spare` (the row at `split`).
    void ScaleRows(int band, int y0, int y1, const uint32_t* source, int split, const uint32_t* spare);

    static constexpr int BandRows = 24;
    static constexpr int Bands = (PictureH + BandRows - 1) / BandRows;
    std::vector<std::thread> workers_;
    std::vector<Prepared> prepared_;
    Job job_ = Job::Paint;
    uint32_t* picture_ = nullptr;
    int count_ = 0;
    std::vector<Tap> columns_, rows_;
    std::vector<Pair> pairs_;
    std::vector<int> bandScreenRows_;  // per band, the first screen row whose upper picture row is in it; then h
    std::vector<uint32_t> spare_;      // per band, the first row of the next band
    int scaleW_ = 0, scaleH_ = 0, scaleK_ = 0;
    const uint32_t* source_ = nullptr;
    uint32_t* out_ = nullptr;
    int pitch_ = 0;
    std::vector<uint32_t> scratch_;  // two scaled-across picture rows per band
    std::atomic<uint32_t> generation_{0};
    std::atomic<int> nextBand_{0};
    std::atomic<int> doneBands_{0};
    std::atomic<bool> quit_{false};
};

}  // namespace raster
