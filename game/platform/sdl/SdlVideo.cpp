// The screen: one full-screen window showing the 800x600 picture scaled to
// the display with its aspect kept. A frame's draws are recorded as they
// come and painted together when it ends into the 800x600 picture (or a
// whole multiple of it, so every picture pixel gets the same number of
// screen pixels), which then goes to the letterboxed window in one scaled
// copy. Without a graphics card the picture is painted on the processor
// (Raster.h); with one, by SDL's renderer into a texture. A frame whose draws
// equal the last presented ones is not painted again. The last frame's
// picture is kept, so it can be shown again whenever the desktop needs it
// (waits, pause), even in the middle of the next frame.
#include "shared/BitmapFile.h"
#include "shared/Raster.h"
#include "SdlAtlas.h"
#include "SdlBackend.h"
#include "posix/Paths.h"
#include "SdlPacing.h"
#include "SdlXShow.h"
#include "Platform.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <memory>
#include <string>
#include <thread>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int PictureW = 800, PictureH = 600;
constexpr int64_t FrameNs = 1000000000LL / 60;

struct Image {
    SDL_Surface* pixels;  // until packed into an atlas page
    bool colorKey;
    bool opaque;          // every texel opaque: whatever it covers is gone
    int page;             // -1 while unpacked or when it could not be packed
    SDL_Rect src;
};

using DrawCall = raster::Draw;

// Two lists: the frame being drawn and the one last shown. A busy frame of
// the game is a few thousand draws.
constexpr int MaxDraws = 32768;
DrawCall lists[2][MaxDraws];
int counts[2];
int drawing;         // the list being filled
int shown = -1;      // the list last presented

// Vertices for one run of draws from the same page, handed to the renderer
// in a single call: per draw, four corners placed by the mapping formula.
SDL_Vertex vertices[MaxDraws * 4];
int indices[MaxDraws * 6];
bool geometry;  // the renderer takes triangle lists (the accelerated ones)

SDL_Window* window;
SDL_Renderer* renderer;
SDL_Texture* readTarget;  // an 800x600 picture for SdlReadPicture

// Painting on the processor: the picture itself, its streaming texture,
// the images packed into pages in memory, and the painting threads.
SdlPainting wanted = SdlPainting::Auto;
bool onCpu;
int cpuThreads;  // 0: chosen from the machine
std::unique_ptr<raster::Painter> painter;
std::vector<uint32_t> picture;
SDL_Texture* pictureTexture;
std::vector<std::vector<uint32_t>> cpuPages;
std::vector<int> cpuPageWidths;
std::vector<raster::Image> cpuImages;
// Painting with SDL's renderer: the canvas the draws go into, at a whole
// multiple of 800x600, and a smooth twin of every page for large draws.
SDL_Texture* canvas;
int canvasK;
std::vector<SDL_Texture*> smoothPages;
// The picture blown up by a whole multiple, for screens where that does not
// fill the letterbox exactly.
SDL_Texture* upscaled;
int upscaledK;
bool smoothLarge = true;
// The player's sharp scaling: whole multiples only, nearest, bars all round
// (a window smaller than the picture still shrinks it to fit).
bool sharpScaling;
// Painting on the processor where GL would only fill pixels in software
// too: the picture is scaled by our own threads straight into the window's
// surface (shared memory with the X server), and no renderer is made.
bool toWindow;
bool windowStale = true;  // the bars too need painting (new, resized, exposed)
bool lastSkipped;
int64_t paintedFrames;
int64_t frameEndNs;
bool inFrame;
bool damaged;
bool presented;
bool overflowReported;
std::vector<Image> images;
std::vector<SDL_Texture*> pages;
bool packed;
char rendererName[32];
int maxTextureW = 4096, maxTextureH = 4096;

sdl::PresentPacing pacing;
bool unpaced;
int64_t lastPresentNs;
int64_t deadlineNs;

void Fail(const char* what)
{
    char line[512];
    snprintf(line, sizeof line, "vexo2: %s: %s", what, SDL_GetError());
    PlatReportError(line);
}

void SleepUntil(int64_t ns)
{
    timespec ts{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

bool Hides800x600(const DrawCall& d)
{
    const Image& img = images[static_cast<size_t>(d.image)];
    return img.opaque && d.angle == 0.0f && d.x <= 0 && d.y <= 0 && d.x + d.scale * static_cast<float>(img.src.w) >= PictureW &&
           d.y + d.scale * static_cast<float>(img.src.h) >= PictureH;
}

// Paints one list at (ox, oy) with k output pixels per picture pixel: the
// picture's mapping, only scaled as a whole. Draws wholly covered by a
// later opaque full-screen one (the black overlay) are not issued at all.
SDL_Texture* PageFor(const Image& img, const DrawCall& d)
{
    const size_t p = static_cast<size_t>(img.page);
    if (smoothLarge && d.scale >= raster::SmoothScale && p < smoothPages.size() && smoothPages[p]) return smoothPages[p];
    return pages[p];
}

void Paint(int list, float ox, float oy, float k)
{
    if (list < 0) return;
    const DrawCall* calls = lists[list];
    const int n = counts[list];
    int first = 0;
    for (int i = n - 1; i >= 0; i--) {
        const DrawCall& d = calls[i];
        if (d.image >= 0 && static_cast<size_t>(d.image) < images.size() && Hides800x600(d)) {
            first = i;
            break;
        }
    }
    if (!geometry) {
        for (int i = first; i < n; i++) {
            const DrawCall& d = calls[i];
            if (d.image < 0 || static_cast<size_t>(d.image) >= images.size()) continue;
            const Image& img = images[static_cast<size_t>(d.image)];
            if (img.page < 0 || !pages[static_cast<size_t>(img.page)]) continue;
            SDL_Texture* page = PageFor(img, d);
            // The scaled image's top-left corner at (x, y); the turn is about
            // (cx, cy) measured from that corner, clockwise in degrees as SDL counts.
            const SDL_FRect dst{ox + k * d.x, oy + k * d.y, k * d.scale * static_cast<float>(img.src.w),
                                k * d.scale * static_cast<float>(img.src.h)};
            if (d.angle == 0.0f) {
                SDL_RenderCopyF(renderer, page, &img.src, &dst);
            } else {
                const SDL_FPoint centre{k * d.cx, k * d.cy};
                SDL_RenderCopyExF(renderer, page, &img.src, &dst, static_cast<double>(d.angle) * (180.0 / M_PI),
                                  &centre, SDL_FLIP_NONE);
            }
        }
        return;
    }
    int run = 0;
    SDL_Texture* runPage = nullptr;
    auto flush = [&] {
        if (run > 0) SDL_RenderGeometry(renderer, runPage, vertices, run * 4, indices, run * 6);
        run = 0;
    };
    for (int i = first; i < n; i++) {
        const DrawCall& d = calls[i];
        if (d.image < 0 || static_cast<size_t>(d.image) >= images.size()) continue;
        const Image& img = images[static_cast<size_t>(d.image)];
        if (img.page < 0 || !pages[static_cast<size_t>(img.page)]) continue;
        SDL_Texture* page = PageFor(img, d);
        if (page != runPage) {
            flush();
            runPage = page;
        }
        int pw = 0, ph = 0;
        SDL_QueryTexture(pages[static_cast<size_t>(img.page)], nullptr, nullptr, &pw, &ph);
        // Texel (u, v) lands at x + cx + (s*u - cx)cos a - (s*v - cy)sin a,
        //                      y + cy + (s*u - cx)sin a + (s*v - cy)cos a.
        const float c = std::cos(d.angle), sn = std::sin(d.angle);
        const float w = static_cast<float>(img.src.w), h = static_cast<float>(img.src.h);
        const float us[4] = {0, w, w, 0}, vs[4] = {0, 0, h, h};
        SDL_Vertex* v = &vertices[run * 4];
        for (int j = 0; j < 4; j++) {
            const float du = d.scale * us[j] - d.cx, dv = d.scale * vs[j] - d.cy;
            v[j].position = SDL_FPoint{ox + k * (d.x + d.cx + du * c - dv * sn), oy + k * (d.y + d.cy + du * sn + dv * c)};
            v[j].color = SDL_Color{255, 255, 255, 255};
            v[j].tex_coord = SDL_FPoint{(static_cast<float>(img.src.x) + us[j]) / static_cast<float>(pw),
                                        (static_cast<float>(img.src.y) + vs[j]) / static_cast<float>(ph)};
        }
        int* ix = &indices[run * 6];
        const int b = run * 4;
        ix[0] = b, ix[1] = b + 1, ix[2] = b + 2, ix[3] = b, ix[4] = b + 2, ix[5] = b + 3;
        run++;
    }
    flush();
}

// The picture keeps its shape: scaled by the smaller of the two ratios and
// centred, black bars where the display's shape differs. k is the largest
// whole multiple of 800x600 that fits; exact when it fills the box.
struct Letterbox {
    SDL_Rect box;
    int k;
    bool exact;
};

Letterbox FitTo(int w, int h)
{
    if (w <= 0 || h <= 0) w = PictureW, h = PictureH;
    if (sharpScaling && w >= PictureW && h >= PictureH) {
        const int k = std::min(w / PictureW, h / PictureH);
        return Letterbox{SDL_Rect{(w - k * PictureW) / 2, (h - k * PictureH) / 2, k * PictureW, k * PictureH}, k, true};
    }
    const double scale = std::min(static_cast<double>(w) / PictureW, static_cast<double>(h) / PictureH);
    const int dw = static_cast<int>(std::lround(PictureW * scale));
    const int dh = static_cast<int>(std::lround(PictureH * scale));
    const int k = std::max(1, std::min(w / PictureW, h / PictureH));
    return Letterbox{SDL_Rect{(w - dw) / 2, (h - dh) / 2, dw, dh}, k, dw == k * PictureW && dh == k * PictureH};
}

Letterbox Fit()
{
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) w = h = 0;
    return FitTo(w, h);
}

// The picture scaled into our own shared memory and handed to the X
// server without waiting; the bars go again only when the window is new,
// resized or was exposed. With a list, the picture is painted from it on
// the way, band by band.
void PresentThroughXShow(int list = -1)
{
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    if (w <= 0 || h <= 0) return;  // a window shrunk to nothing shows nothing
    static int lastW, lastH;
    const bool whole = windowStale || w != lastW || h != lastH;
    lastW = w, lastH = h;
    windowStale = false;
    const Letterbox fit = FitTo(w, h);
    int pitch = 0;
    uint32_t* to = sdl::NextXShowBuffer(fit.box.w, fit.box.h, pitch);
    if (!to) {
        if (list >= 0) painter->Paint(picture.data(), cpuImages, lists[list], counts[list], smoothLarge);
        return;
    }
    if (list >= 0)
        painter->PaintAndScale(picture.data(), cpuImages, lists[list], counts[list], smoothLarge, to, pitch, fit.box.w,
                               fit.box.h, fit.k);
    else
        painter->Scale(picture.data(), to, pitch, fit.box.w, fit.box.h, fit.k);
    sdl::XShow(fit.box.x, fit.box.y, w, h, whole);
}

// The picture scaled into the window's own pixels; only the letterbox is
// sent again, unless the window is new, resized or was exposed.
void PresentToWindow()
{
    if (sdl::XShowOpen()) {
        PresentThroughXShow();
        return;
    }
    SDL_Surface* s = SDL_GetWindowSurface(window);  // made again after a resize
    if (!s || !s->pixels || s->w <= 0 || s->h <= 0) return;  // a window shrunk to nothing shows nothing
    static SDL_Surface* last;
    static int lastW, lastH;
    const bool whole = windowStale || s != last || s->w != lastW || s->h != lastH;
    last = s, lastW = s->w, lastH = s->h;
    windowStale = false;
    const Letterbox fit = FitTo(s->w, s->h);
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    if (whole) SDL_FillRect(s, nullptr, 0);
    uint8_t* at = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(fit.box.y) * static_cast<size_t>(s->pitch) +
                  static_cast<size_t>(fit.box.x) * 4;
    painter->Scale(picture.data(), reinterpret_cast<uint32_t*>(at), s->pitch, fit.box.w, fit.box.h, fit.k);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (whole)
        SDL_UpdateWindowSurface(window);
    else
        SDL_UpdateWindowSurfaceRects(window, &fit.box, 1);
}

// A target texture of k times 800x600, made again when k changes (another
// screen size, a window resized or toggled).
SDL_Texture* Target(SDL_Texture*& t, int& tk, int k)
{
    if (t && tk == k) return t;
    if (t) SDL_DestroyTexture(t);
    t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, k * PictureW, k * PictureH);
    tk = t ? k : 0;
    return t;
}

void ClearWindow()
{
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);  // the whole window: bars and picture alike
}

// The finished picture, k times 800x600, onto the letterbox: pixel for pixel
// where it fits exactly, otherwise one smooth scaling, so no picture pixel
// gets a column more than its neighbour.
void Show(SDL_Texture* finished, int k, const Letterbox& fit)
{
    ClearWindow();
    const bool exact = fit.exact && (k == fit.k || sharpScaling);
    SDL_SetTextureScaleMode(finished, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer, finished, nullptr, &fit.box);
    SDL_RenderPresent(renderer);
}

// Painting with SDL's renderer straight into the letterboxed window: the
// fallback when no canvas texture can be had.
void PaintIntoWindow(int list, const Letterbox& fit)
{
    ClearWindow();
    // Nothing reaches the bars, however far a sprite sticks out.
    SDL_RenderSetClipRect(renderer, &fit.box);
    Paint(list, static_cast<float>(fit.box.x), static_cast<float>(fit.box.y), static_cast<float>(fit.box.w) / PictureW);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderPresent(renderer);
}

// The processor's picture, as it stands, to the screen.
void ShowPicture()
{
    if (toWindow) {
        PresentToWindow();
        return;
    }
    const Letterbox fit = Fit();
    if (!pictureTexture) {
        ClearWindow();
        SDL_RenderPresent(renderer);
        return;
    }
    SDL_UpdateTexture(pictureTexture, nullptr, picture.data(), PictureW * 4);
    if (fit.k == 1 || fit.exact) {
        Show(pictureTexture, 1, fit);
        return;
    }
    // Blown up pixel for pixel first, then smoothly the rest of the way.
    SDL_Texture* up = Target(upscaled, upscaledK, fit.k);
    if (!up) {
        Show(pictureTexture, 1, fit);
        return;
    }
    SDL_SetRenderTarget(renderer, up);
    SDL_SetTextureScaleMode(pictureTexture, SDL_ScaleModeNearest);
    SDL_RenderCopy(renderer, pictureTexture, nullptr, nullptr);
    Show(up, fit.k, fit);
}

void PaintPicture(int list)
{
    if (list < 0) {
        std::fill(picture.begin(), picture.end(), 0xFF000000u);
        return;
    }
    painter->Paint(picture.data(), cpuImages, lists[list], counts[list], smoothLarge);
}

// Paints a list and presents it.
void PresentList(int list)
{
    paintedFrames++;
    if (onCpu) {
        if (list >= 0 && sdl::XShowOpen()) {
            // The picture is painted whatever the window's size, for a
            // window that grows back and for SdlReadPicture.
            int w = 0, h = 0;
            SDL_GetWindowSizeInPixels(window, &w, &h);
            if (w > 0 && h > 0) {
                PresentThroughXShow(list);
                return;
            }
        }
        PaintPicture(list);
        ShowPicture();
        return;
    }
    const Letterbox fit = Fit();
    SDL_Texture* target = Target(canvas, canvasK, fit.k);
    if (!target) {
        PaintIntoWindow(list, fit);
        return;
    }
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    Paint(list, 0, 0, static_cast<float>(fit.k));
    Show(target, fit.k, fit);
}

// The last presented picture again, for a desktop that lost it.
void PresentAgain()
{
    if (onCpu)
        ShowPicture();
    else
        PresentList(shown);
}

// Copies an image into a page with a one-pixel border repeating its edge,
// so sampling right at the edge (turned or scaled draws) never picks up a
// neighbour's colour.
void Blit(const SDL_Surface* from, SDL_Surface* page, int px, int py)
{
    const int w = from->w, h = from->h;
    for (int y = -1; y <= h; y++) {
        const int sy = y < 0 ? 0 : (y >= h ? h - 1 : y);
        const uint32_t* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(from->pixels) + sy * from->pitch);
        uint32_t* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(page->pixels) + (py + y) * page->pitch);
        for (int x = -1; x <= w; x++) dst[px + x] = src[x < 0 ? 0 : (x >= w ? w - 1 : x)];
    }
}

SDL_Texture* MakePage(SDL_Surface* surface, bool blend, SDL_ScaleMode mode)
{
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, surface->w,
                                       surface->h);
    if (!t) {
        Fail("cannot create an image texture");
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch);
    // Opaque pages need no blending, which saves reading back every pixel
    // they cover (the field, the panels, the black overlay).
    SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, mode);
    return t;
}

// A page for the processor: the same texels, keyed ones with their colour
// multiplied by alpha so that blending and smooth sampling need no division.
void MakeCpuPage(const SDL_Surface* surface, bool keyed)
{
    std::vector<uint32_t> texels(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
    for (int y = 0; y < surface->h; y++) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
        uint32_t* out = &texels[static_cast<size_t>(y) * static_cast<size_t>(surface->w)];
        for (int x = 0; x < surface->w; x++) {
            const uint32_t c = row[x], a = c >> 24;
            if (!keyed || a == 255) {
                out[x] = c;
                continue;
            }
            auto ch = [&](int shift) { return ((c >> shift & 0xFFu) * a + 127) / 255 << shift; };
            out[x] = a << 24 | ch(16) | ch(8) | ch(0);
        }
    }
    cpuPages.push_back(std::move(texels));
    cpuPageWidths.push_back(surface->w);
}

// Both ways of painting take pages: textures for SDL's renderer (with a
// smooth twin for large draws), memory for the processor.
void AddPage(SDL_Surface* surface, bool keyed)
{
    if (onCpu) {
        MakeCpuPage(surface, keyed);
        pages.push_back(nullptr);
        return;
    }
    pages.push_back(MakePage(surface, keyed, SDL_ScaleModeNearest));
    smoothPages.push_back(pages.back() ? MakePage(surface, keyed, SDL_ScaleModeLinear) : nullptr);
}

// Packs the images loaded since `first` into pages, keyed images apart
// from opaque backgrounds. Images loaded later (none in the game) get
// pages of their own the same way.
void PackImages(size_t first)
{
    for (const bool keyed : {false, true}) {
        std::vector<size_t> which;
        std::vector<int> ws, hs;
        for (size_t i = first; i < images.size(); i++)
            if (images[i].pixels && images[i].colorKey == keyed) {
                which.push_back(i);
                ws.push_back(images[i].pixels->w);
                hs.push_back(images[i].pixels->h);
            }
        if (which.empty()) continue;
        const sdl::AtlasLayout layout = sdl::PackAtlas(ws, hs, maxTextureW, maxTextureH, 1);
        const size_t firstPage = pages.size();
        std::vector<SDL_Surface*> surfaces;
        for (int h : layout.pageHeights)
            surfaces.push_back(SDL_CreateRGBSurfaceWithFormat(0, layout.pageWidth, h, 32, SDL_PIXELFORMAT_ARGB8888));
        for (size_t j = 0; j < which.size(); j++) {
            Image& img = images[which[j]];
            const sdl::AtlasPlace& p = layout.places[j];
            SDL_Surface* page = p.page >= 0 ? surfaces[static_cast<size_t>(p.page)] : nullptr;
            if (!page) continue;
            Blit(img.pixels, page, p.x, p.y);
            img.page = static_cast<int>(firstPage) + p.page;
            img.src = SDL_Rect{p.x, p.y, img.pixels->w, img.pixels->h};
        }
        for (SDL_Surface* surface : surfaces) {
            if (surface)
                AddPage(surface, keyed);
            else
                pages.push_back(nullptr), smoothPages.push_back(nullptr), cpuPages.emplace_back(), cpuPageWidths.push_back(0);
            SDL_FreeSurface(surface);
        }
        // Too large for any page: a page of its own, if the renderer takes it.
        for (size_t i : which) {
            Image& img = images[i];
            if (img.page >= 0) continue;
            const size_t at = pages.size();
            AddPage(img.pixels, keyed);
            if (!onCpu && !pages[at]) continue;
            img.page = static_cast<int>(at);
            img.src = SDL_Rect{0, 0, img.pixels->w, img.pixels->h};
        }
    }
    // The processor's view of every image: its place in its page.
    if (onCpu)
        for (size_t i = first; i < images.size(); i++) {
            const Image& img = images[i];
            raster::Image& r = cpuImages[i];
            if (img.page < 0) continue;
            const std::vector<uint32_t>& page = cpuPages[static_cast<size_t>(img.page)];
            const int stride = cpuPageWidths[static_cast<size_t>(img.page)];
            if (page.empty()) continue;
            r.texels = page.data() + static_cast<size_t>(img.src.y) * static_cast<size_t>(stride) + static_cast<size_t>(img.src.x);
            r.stride = stride;
            r.w = img.src.w;
            r.h = img.src.h;
            r.keyed = img.colorKey;
            r.opaque = img.opaque;
        }
    for (size_t i = first; i < images.size(); i++) {
        SDL_FreeSurface(images[i].pixels);
        images[i].pixels = nullptr;
    }
}

}  // namespace

// True when the renderer's pixels are filled by the processor anyway:
// SDL's software renderer, or OpenGL on a software rasteriser (Mesa's
// llvmpipe and softpipe). There our own painter is the faster one.
bool FillsInSoftware()
{
    if (SDL_strcmp(rendererName, "software") == 0) return true;
    if (SDL_strncmp(rendererName, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
    if (!name) return false;
    const char* gl = reinterpret_cast<const char*>(name);
    return SDL_strstr(gl, "llvmpipe") || SDL_strstr(gl, "softpipe") || SDL_strstr(gl, "Software Rasterizer") ||
           SDL_strstr(gl, "swrast");
}

// Half the processors this process may run on, at most eight: the picture
// is small and the machine has other work; here eight painted a peak frame
// in a third less time than four. Kept to two, the game paints with one.
int DefaultThreads()
{
    cpu_set_t set;
    int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    if (cpus <= 0) cpus = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cpus / 2, 1, 8);
}

// False when no graphics card can paint for us: no DRM device and no NVIDIA
// one this user may open. Whatever GL there is then fills pixels on the
// processor (Mesa's llvmpipe), and loading it only to find that out costs a
// fifth of a second and some 50 MB that stay mapped for the whole run.
bool MayHaveGpu()
{
    const char* soft = getenv("LIBGL_ALWAYS_SOFTWARE");
    if (soft && *soft && strcmp(soft, "0") != 0) return false;
    bool found = access("/dev/nvidiactl", R_OK | W_OK) == 0;
    if (DIR* dri = opendir("/dev/dri")) {
        while (const dirent* e = found ? nullptr : readdir(dri))
            if (strncmp(e->d_name, "renderD", 7) == 0 || strncmp(e->d_name, "card", 4) == 0)
                found = access((std::string("/dev/dri/") + e->d_name).c_str(), R_OK | W_OK) == 0;
        closedir(dri);
    }
    return found;
}

// Our own threads paint the picture and scale it straight into memory the
// X server reads (no renderer at all): through shared memory of our own
// where the server allows, else through SDL's window surface.
bool ShowThroughWindow()
{
    if (sdl::OpenXShow(window)) {
        snprintf(rendererName, sizeof rendererName, "none (X shared memory)");
    } else {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface* s = SDL_GetWindowSurface(window);
        const Uint32 format = s ? s->format->format : 0;
        if (!s || !(format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888)) return false;
        snprintf(rendererName, sizeof rendererName, "none (window surface)");
    }
    toWindow = true;
    picture.assign(static_cast<size_t>(PictureW) * PictureH, 0xFF000000u);
    painter = std::make_unique<raster::Painter>(cpuThreads > 0 ? cpuThreads : DefaultThreads());
    return true;
}

// ---- platform interface ----------------------------------------------

bool PlatOpenVideo()
{
    if (renderer || toWindow) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the game's own handlers own SIGINT/SIGTERM
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);  // the frame timer wants microseconds, not 50

    bool started;
    {
        sdl::QuietStderr quiet;
        started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    // With no desktop reachable SDL settles for a driver that shows
    // nothing ("offscreen", "dummy"); only someone who named it gets it.
    const char* driver = started ? SDL_GetCurrentVideoDriver() : nullptr;
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (!started || (invisible && !(named && *named))) {
        if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        const char* display = getenv("DISPLAY");
        const char* wayland = getenv("WAYLAND_DISPLAY");
        char line[512];
        snprintf(line, sizeof line, "vexo2: no display to open (DISPLAY=%s, WAYLAND_DISPLAY=%s)",
                 display && *display ? display : "unset", wayland && *wayland ? wayland : "unset");
        PlatReportError(line);
        return false;
    }
    // A renderer named by the user (SDL_RENDER_DRIVER) is honoured; the
    // software one must not route its output through a hidden GL texture.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool noGl = wanted == SdlPainting::Auto && !(asked && *asked) && SDL_strcmp(driver, "x11") == 0 && !MayHaveGpu();
    window = sdl::CreateGameWindow(!noGl);
    if (!window) {
        Fail("cannot create the game's window");
        return false;
    }
    const Uint32 common = SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC;
    if (noGl && ShowThroughWindow()) {
        onCpu = true;
        SDL_ShowCursor(SDL_DISABLE);
        PresentList(-1);
        lastPresentNs = sdl::NowNs();
        return true;
    }
    if (asked && SDL_strcasecmp(asked, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | common);
    if (!renderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | common);
    }
    if (!renderer) {
        Fail("cannot create a renderer for the window");
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    snprintf(rendererName, sizeof rendererName, "%s", info.name ? info.name : "?");
    // The software renderer's own sprite path is both faster and truer to
    // the pixel than its triangle filler; the others take one call per run.
    geometry = SDL_strcmp(rendererName, "software") != 0;
    if (info.max_texture_width > 0) maxTextureW = info.max_texture_width;
    if (info.max_texture_height > 0) maxTextureH = info.max_texture_height;
    maxTextureW = std::min(maxTextureW, 4096);
    maxTextureH = std::min(maxTextureH, 4096);

    const bool software = FillsInSoftware();
    onCpu = wanted == SdlPainting::Cpu || wanted == SdlPainting::CpuThroughRenderer ||
            (wanted == SdlPainting::Auto && software);
    // GL filling pixels in software costs more to show a finished picture
    // than our own threads take to scale it into the window's memory.
    if (onCpu && software && SDL_strncmp(rendererName, "opengl", 6) == 0 && wanted != SdlPainting::CpuThroughRenderer) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        if (!ShowThroughWindow()) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | common);
            if (!renderer) {
                Fail("cannot create a renderer for the window");
                SDL_DestroyWindow(window);
                window = nullptr;
                return false;
            }
        }
    }
    if (onCpu && !toWindow) {
        pictureTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, PictureW, PictureH);
        if (!pictureTexture) {
            Fail("cannot create the picture's texture");
            onCpu = false;
        } else {
            SDL_SetTextureBlendMode(pictureTexture, SDL_BLENDMODE_NONE);
            picture.assign(static_cast<size_t>(PictureW) * PictureH, 0xFF000000u);
            painter = std::make_unique<raster::Painter>(cpuThreads > 0 ? cpuThreads : DefaultThreads());
        }
    }

    SDL_ShowCursor(SDL_DISABLE);
    // Black at once, so a slow start never shows garbage.
    PresentList(-1);
    lastPresentNs = sdl::NowNs();
    return true;
}

int PlatLoadTexture(const char* path, int w, int h, bool colorKey)
{
    if (!(renderer || toWindow) || w <= 0 || h <= 0) return -1;
    std::string why;
    SDL_Surface* argb = ReadBitmapFile(PathsAsset(path).c_str(), why);
    if (!argb) {
        sdl::ReportMissingAsset(path, why.c_str());
        return -1;
    }
    if (argb->w != w || argb->h != h) {
        SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (sized) {
            SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
            SDL_BlitScaled(argb, nullptr, sized, nullptr);
        }
        SDL_FreeSurface(argb);
        argb = sized;
        if (!argb) return -1;
    }
    bool opaque = true;
    for (int y = 0; y < h; y++) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < w; x++) {
            if (colorKey && row[x] == 0xFF000000u) row[x] = 0;  // opaque black is the transparent colour
            opaque = opaque && (row[x] >> 24) == 0xFF;
        }
    }
    images.push_back(Image{argb, colorKey, opaque, -1, SDL_Rect{0, 0, w, h}});
    cpuImages.emplace_back();
    if (packed) PackImages(images.size() - 1);
    return static_cast<int>(images.size()) - 1;
}

void PlatBeginFrame()
{
    if (!renderer && !toWindow) return;
    if (!packed) {
        PackImages(0);
        packed = true;
    }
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
    lists[drawing][n++] = DrawCall{texture, x, y, cx, cy, angle, scale};
}

// The frame equals the one on screen: the same draws in the same order.
bool SameAsShown()
{
    if (shown < 0 || damaged || counts[drawing] != counts[shown]) return false;
    return std::memcmp(lists[drawing], lists[shown], sizeof(DrawCall) * static_cast<size_t>(counts[drawing])) == 0;
}

void PlatEndFrame()
{
    if ((!renderer && !toWindow) || !inFrame) return;
    inFrame = false;
    const bool skip = SameAsShown();
    // A frame not presented waits for its turn on the timer, whatever
    // paces the presented ones.
    const bool timed = pacing.mode() == sdl::PresentPacing::Timer || skip;
    if (!unpaced && timed) {
        const int64_t now = sdl::NowNs();
        if (pacing.mode() != sdl::PresentPacing::Timer) deadlineNs = frameEndNs + FrameNs;
        // After a wait or a stall, start afresh instead of racing to catch up.
        if (deadlineNs == 0 || now - deadlineNs > 2 * FrameNs)
            deadlineNs = now;
        else if (now < deadlineNs)
            SleepUntil(deadlineNs);
        deadlineNs += FrameNs;
    }
    presented = true;  // a frame was shown, if only by leaving it on screen
    if (skip) {
        lastSkipped = true;
        frameEndNs = sdl::NowNs();
        return;
    }
    PresentList(drawing);
    shown = drawing;
    drawing ^= 1;
    damaged = false;

    const int64_t now = sdl::NowNs();
    frameEndNs = now;
    const double interval = static_cast<double>(now - lastPresentNs) / 1e6;
    lastPresentNs = now;
    // After a frame left on screen the interval says nothing of the display.
    if (!unpaced && !lastSkipped) {
        const sdl::PresentPacing::Mode before = pacing.mode();
        if (pacing.Observe(interval) == sdl::PresentPacing::Timer && before != sdl::PresentPacing::Timer)
            if (renderer) SDL_RenderSetVSync(renderer, 0);  // the timer alone decides; no beat against a fake vsync
    }
    lastSkipped = false;
}

// ---- shared with the rest of the backend ------------------------------

namespace sdl {

QuietStderr::QuietStderr()
{
    fflush(stderr);
    saved_ = dup(2);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && devNull >= 0) dup2(devNull, 2);
    if (devNull >= 0) close(devNull);
}

QuietStderr::~QuietStderr()
{
    if (saved_ < 0) return;
    fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
}

void PictureDamaged()
{
    damaged = true;
    windowStale = true;
}

void RefreshPicture()
{
    if (!damaged || (!renderer && !toWindow)) return;
    damaged = false;
    PresentAgain();
}

bool TakePresentedFlag()
{
    const bool was = presented;
    presented = false;
    return was;
}

int64_t NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void ReportMissingAsset(const char* path, const char* why)
{
    static std::vector<std::string> missingFolders;
    const char* slash = strrchr(path, '/');
    const std::string folder = slash ? std::string(path, static_cast<size_t>(slash - path)) : std::string();
    struct stat st{};
    if (!folder.empty() && (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
        for (const std::string& f : missingFolders)
            if (f == folder) return;
        missingFolders.push_back(folder);
        char cwd[512];
        if (!getcwd(cwd, sizeof cwd)) snprintf(cwd, sizeof cwd, ".");
        char line[1200];
        if (folder[0] == '/')
            snprintf(line, sizeof line, "vexo2: asset folder %s/ not found; its files are left out", folder.c_str());
        else
            snprintf(line, sizeof line, "vexo2: asset folder %s/ not found in %s; its files are left out", folder.c_str(), cwd);
        PlatReportError(line);
        return;
    }
    char line[1200];
    if (access(path, F_OK) != 0)
        snprintf(line, sizeof line, "vexo2: asset %s not found; it is left out", path);
    else
        snprintf(line, sizeof line, "vexo2: asset %s cannot be read (%s); it is left out", path, why);
    PlatReportError(line);
}

void ShutdownVideo()
{
    for (Image& img : images) SDL_FreeSurface(img.pixels);
    images.clear();
    for (SDL_Texture* t : pages)
        if (t) SDL_DestroyTexture(t);
    pages.clear();
    for (SDL_Texture* t : smoothPages)
        if (t) SDL_DestroyTexture(t);
    smoothPages.clear();
    for (SDL_Texture** t : {&readTarget, &pictureTexture, &canvas, &upscaled}) {
        if (*t) SDL_DestroyTexture(*t);
        *t = nullptr;
    }
    canvasK = upscaledK = 0;
    sdl::CloseXShow();
    painter.reset();
    picture.clear();
    cpuPages.clear();
    cpuPageWidths.clear();
    cpuImages.clear();
    onCpu = false;
    toWindow = false;
    windowStale = true;
    lastSkipped = false;
    frameEndNs = 0;
    paintedFrames = 0;
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
    drawing = 0;
    shown = -1;
    counts[0] = counts[1] = 0;
    inFrame = damaged = presented = packed = unpaced = overflowReported = geometry = false;
    rendererName[0] = '\0';
    maxTextureW = maxTextureH = 4096;
    pacing = PresentPacing();
    lastPresentNs = deadlineNs = 0;
}

}  // namespace sdl

// ---- hooks for tests and benchmarks -----------------------------------

const char* SdlRendererName() { return rendererName; }

int SdlAtlasPages() { return static_cast<int>(pages.size()); }

SdlPacingMode SdlPacing()
{
    if (unpaced) return SdlPacingMode::Unpaced;
    switch (pacing.mode()) {
    case sdl::PresentPacing::Vsync: return SdlPacingMode::Vsync;
    case sdl::PresentPacing::Timer: return SdlPacingMode::Timer;
    default: return SdlPacingMode::Measuring;
    }
}

void SdlSetUnpaced()
{
    unpaced = true;
    if (renderer) SDL_RenderSetVSync(renderer, 0);
}

bool SdlReadPicture(uint32_t* pixels)
{
    if ((!renderer && !toWindow) || shown < 0) return false;
    if (onCpu) {
        std::copy(picture.begin(), picture.end(), pixels);
        return true;
    }
    // The last picture painted again, at scale 1, into a picture of its own.
    if (!readTarget) {
        readTarget = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, PictureW, PictureH);
        if (!readTarget) return false;
    }
    SDL_SetRenderTarget(renderer, readTarget);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    Paint(shown, 0, 0, 1);
    const bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, PictureW * 4) == 0;
    SDL_SetRenderTarget(renderer, nullptr);
    return ok;
}

void SdlSetPainting(SdlPainting how) { wanted = how; }

void SdlSetPainterThreads(int threads) { cpuThreads = threads; }

const char* SdlPaintingName()
{
    if (!renderer && !toWindow) return "";
    return onCpu ? "processor" : "renderer";
}

int SdlPainterThreads() { return painter ? painter->threads() : 0; }

void SdlSetSmoothLargeDraws(bool smooth) { smoothLarge = smooth; }

namespace sdl {

void SetSharpScaling(bool sharp)
{
    if (sharp == sharpScaling) return;
    sharpScaling = sharp;
    // The bars move: the whole window is painted again.
    windowStale = true;
    PictureDamaged();
}

}  // namespace sdl

int64_t SdlPaintedFrames() { return paintedFrames; }
