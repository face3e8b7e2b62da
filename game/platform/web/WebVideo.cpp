// The picture: a frame's draws are recorded as they come and painted
// together when it ends, by the same painter as on a Linux machine without
// a graphics card, into the 800x600 picture; the page puts it on its canvas
// and scales it to the window (whole multiples pixel for pixel, otherwise
// blown up pixel for pixel then smoothly the rest of the way). A frame whose
// draws equal the last shown ones is not painted again.
#include "WebBackend.h"
#include "WebBitmap.h"
#include "Platform.h"
#include "posix/Paths.h"
#include "posix/SafeOpen.h"
#include "shared/AssetChecks.h"
#include "shared/Raster.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int PictureW = raster::PictureW, PictureH = raster::PictureH;

// The frame being drawn and the one last shown. A busy frame of the game
// is a few thousand draws.
constexpr int MaxDraws = 32768;
raster::Draw lists[2][MaxDraws];
int counts[2];
int drawing;
int shown = -1;

bool opened;
bool inFrame;
bool presented;
bool overflowReported;
std::unique_ptr<raster::Painter> painter;
std::vector<uint32_t> picture;  // 0xAARRGGBB, as painted
std::vector<uint32_t> rgba;     // the same pixels in the canvas's byte order
std::vector<std::vector<uint32_t>> texels;
std::vector<raster::Image> images;

EM_JS(int, JsOpenVideo, (), { return Module.web.openVideo() ? 1 : 0; });
EM_JS(void, JsSetSharp, (int sharp), { Module.web.setSharp(!!sharp); });
// frame: a frame of the game, not the black of the first moment.
EM_JS(void, JsPresent, (const uint32_t* pixels, int frame), {
    Module.web.present(HEAPU8.subarray(pixels, pixels + 800 * 600 * 4), frame);
});
// Resolves on the animation frame that is this frame's turn (or after a
// moment when the page is hidden and has none).
EM_ASYNC_JS(void, JsNextFrame, (), { await Module.web.nextFrame(); });

bool SameAsShown()
{
    if (shown < 0 || counts[drawing] != counts[shown]) return false;
    return std::memcmp(lists[drawing], lists[shown], sizeof(raster::Draw) * static_cast<size_t>(counts[drawing])) == 0;
}

void Present()
{
    painter->Paint(picture.data(), images, lists[drawing], counts[drawing], true);
    // Canvas pixels are bytes R, G, B, A; the picture is opaque throughout.
    for (size_t i = 0; i < picture.size(); i++) {
        const uint32_t c = picture[i];
        rgba[i] = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
    }
    JsPresent(rgba.data(), 1);
}

}  // namespace

namespace web {

// Whole multiples only, pixel for pixel, with bars all round (a window
// smaller than the picture still shrinks it to fit): the page lays it out.
void SetSharpScaling(bool sharp) { JsSetSharp(sharp ? 1 : 0); }

bool TakePresentedFlag()
{
    const bool was = presented;
    presented = false;
    return was;
}

void ReportMissingAsset(const char* path, const char* why)
{
    char line[1024];
    snprintf(line, sizeof line, "vexo2: asset %s cannot be read (%s); it is left out", path, why);
    PlatReportError(line);
}

}  // namespace web

bool PlatOpenVideo()
{
    if (opened) return true;
    if (!JsOpenVideo()) {
        PlatReportError("vexo2: this page has no 2D canvas to show the game on");
        return false;
    }
    // One thread: a page's code runs on the page's own.
    painter = std::make_unique<raster::Painter>(1);
    picture.assign(static_cast<size_t>(PictureW) * PictureH, 0xFF000000u);
    rgba.assign(picture.size(), 0xFF000000u);
    opened = true;
    JsPresent(rgba.data(), 0);  // black at once, so a slow start never shows garbage
    return true;
}

int PlatLoadTexture(const char* path, int w, int h, bool colorKey)
{
    if (!opened || w <= 0 || h <= 0) return -1;
    const std::string file = PathsAsset(path);
    std::vector<unsigned char> bytes;
    int error = 0;
    if (!SafeReadFile(file.c_str(), MaxBitmapBytes, bytes, &error)) {
        web::ReportMissingAsset(path, error == SafeTooLarge ? "larger than 64 MB" : SafeErrorText(error));
        return -1;
    }
    DecodedBitmap bmp;
    std::string why;
    if (!DecodeBmp(bytes.data(), bytes.size(), bmp, why)) {
        web::ReportMissingAsset(path, why.c_str());
        return -1;
    }
    if (bmp.w != w || bmp.h != h) bmp = StretchNearest(bmp, w, h);
    // Opaque black is the transparent colour; keyed texels carry their
    // colour multiplied by alpha, as the painter blends them.
    bool opaque = true;
    for (uint32_t& c : bmp.argb) {
        if (colorKey && c == 0xFF000000u) c = 0;
        const uint32_t a = c >> 24;
        opaque = opaque && a == 255;
        if (colorKey && a != 255) {
            auto ch = [&](int shift) { return ((c >> shift & 0xFFu) * a + 127) / 255 << shift; };
            c = a << 24 | ch(16) | ch(8) | ch(0);
        }
    }
    texels.push_back(std::move(bmp.argb));
    raster::Image img;
    img.texels = texels.back().data();
    img.stride = w;
    img.w = w;
    img.h = h;
    img.keyed = colorKey;
    img.opaque = opaque;
    images.push_back(img);
    return static_cast<int>(images.size()) - 1;
}

void PlatBeginFrame()
{
    if (!opened) return;
    counts[drawing] = 0;
    inFrame = true;
}

void PlatDraw(int texture, float x, float y, float cx, float cy, float angle, float scale)
{
    if (!inFrame || texture < 0 || !(scale > 0)) return;
    int& n = counts[drawing];
    if (n == MaxDraws) {
        if (!overflowReported) PlatReportError("vexo2: more than 32768 draws in one frame; the rest are left out");
        overflowReported = true;
        return;
    }
    lists[drawing][n++] = raster::Draw{texture, x, y, cx, cy, angle, scale};
}

void PlatEndFrame()
{
    if (!opened || !inFrame) return;
    inFrame = false;
    if (!SameAsShown()) {
        Present();
        shown = drawing;
        drawing ^= 1;
    }
    presented = true;  // a frame was shown, if only by leaving it on the canvas
    // The browser runs the page until this frame's turn comes.
    JsNextFrame();
    web::NoteYield();
}
