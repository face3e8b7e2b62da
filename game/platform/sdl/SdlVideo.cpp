// The screen: one full-screen window showing the 800x600 picture scaled to
// the display with its aspect kept. A frame's draws are recorded as they
// come and issued together when it ends, straight into the window through a
// letterboxed viewport. The last frame's list is kept, so its picture can be
// painted again whenever the desktop needs it (waits, pause), even in the
// middle of the next frame.
#include "SdlAtlas.h"
#include "SdlBackend.h"
#include "posix/Paths.h"
#include "SdlPacing.h"
#include "Platform.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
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

struct DrawCall {
    int texture;
    float x, y, cx, cy, angle, scale;
};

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
    const Image& img = images[static_cast<size_t>(d.texture)];
    return img.opaque && d.angle == 0.0f && d.x <= 0 && d.y <= 0 && d.x + d.scale * static_cast<float>(img.src.w) >= PictureW &&
           d.y + d.scale * static_cast<float>(img.src.h) >= PictureH;
}

// Paints one list at (ox, oy) with k output pixels per picture pixel: the
// picture's mapping, only scaled as a whole. Draws wholly covered by a
// later opaque full-screen one (the black overlay) are not issued at all.
void Paint(int list, float ox, float oy, float k)
{
    if (list < 0) return;
    const DrawCall* calls = lists[list];
    const int n = counts[list];
    int first = 0;
    for (int i = n - 1; i >= 0; i--) {
        const DrawCall& d = calls[i];
        if (d.texture >= 0 && static_cast<size_t>(d.texture) < images.size() && Hides800x600(d)) {
            first = i;
            break;
        }
    }
    if (!geometry) {
        for (int i = first; i < n; i++) {
            const DrawCall& d = calls[i];
            if (d.texture < 0 || static_cast<size_t>(d.texture) >= images.size()) continue;
            const Image& img = images[static_cast<size_t>(d.texture)];
            if (img.page < 0 || !pages[static_cast<size_t>(img.page)]) continue;
            SDL_Texture* page = pages[static_cast<size_t>(img.page)];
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
    int run = 0, runPage = -1;
    auto flush = [&] {
        if (run > 0) SDL_RenderGeometry(renderer, pages[static_cast<size_t>(runPage)], vertices, run * 4, indices, run * 6);
        run = 0;
    };
    for (int i = first; i < n; i++) {
        const DrawCall& d = calls[i];
        if (d.texture < 0 || static_cast<size_t>(d.texture) >= images.size()) continue;
        const Image& img = images[static_cast<size_t>(d.texture)];
        if (img.page < 0 || !pages[static_cast<size_t>(img.page)]) continue;
        if (img.page != runPage) {
            flush();
            runPage = img.page;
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
// centred, black bars where the display's shape differs.
void PresentList(int list)
{
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) w = PictureW, h = PictureH;
    const double scale = std::min(static_cast<double>(w) / PictureW, static_cast<double>(h) / PictureH);
    const int dw = static_cast<int>(std::lround(PictureW * scale));
    const int dh = static_cast<int>(std::lround(PictureH * scale));
    const SDL_Rect box{(w - dw) / 2, (h - dh) / 2, dw, dh};
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);  // the whole window: bars and picture alike
    // Nothing reaches the bars, however far a sprite sticks out.
    SDL_RenderSetClipRect(renderer, &box);
    Paint(list, static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(dw) / PictureW);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderPresent(renderer);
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

SDL_Texture* MakePage(SDL_Surface* surface, bool blend)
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
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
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
            pages.push_back(surface ? MakePage(surface, keyed) : nullptr);
            SDL_FreeSurface(surface);
        }
        // Too large for any page: a texture of its own, if the renderer takes it.
        for (size_t i : which) {
            Image& img = images[i];
            if (img.page >= 0) continue;
            if (SDL_Texture* t = MakePage(img.pixels, keyed)) {
                img.page = static_cast<int>(pages.size());
                img.src = SDL_Rect{0, 0, img.pixels->w, img.pixels->h};
                pages.push_back(t);
            }
        }
    }
    for (size_t i = first; i < images.size(); i++) {
        SDL_FreeSurface(images[i].pixels);
        images[i].pixels = nullptr;
    }
}

}  // namespace

// ---- platform interface ----------------------------------------------

bool PlatOpenVideo()
{
    if (renderer) return true;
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
    window = sdl::CreateGameWindow();
    if (!window) {
        Fail("cannot create the game's window");
        return false;
    }
    const Uint32 common = SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC;
    // A renderer named by the user (SDL_RENDER_DRIVER) is honoured; the
    // software one must not route its output through a hidden GL texture.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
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

    SDL_ShowCursor(SDL_DISABLE);
    // Black at once, so a slow start never shows garbage.
    PresentList(-1);
    lastPresentNs = sdl::NowNs();
    return true;
}

int PlatLoadTexture(const char* path, int w, int h, bool colorKey)
{
    if (!renderer || w <= 0 || h <= 0) return -1;
    SDL_Surface* file = SDL_LoadBMP(PathsAsset(path).c_str());
    if (!file) {
        sdl::ReportMissingAsset(path, SDL_GetError());
        return -1;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(file);
    if (!argb) {
        sdl::ReportMissingAsset(path, SDL_GetError());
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
    if (packed) PackImages(images.size() - 1);
    return static_cast<int>(images.size()) - 1;
}

void PlatBeginFrame()
{
    if (!renderer) return;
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

void PlatEndFrame()
{
    if (!renderer || !inFrame) return;
    inFrame = false;
    if (!unpaced && pacing.mode() == sdl::PresentPacing::Timer) {
        const int64_t now = sdl::NowNs();
        // After a wait or a stall, start afresh instead of racing to catch up.
        if (deadlineNs == 0 || now - deadlineNs > 2 * FrameNs)
            deadlineNs = now;
        else if (now < deadlineNs)
            SleepUntil(deadlineNs);
        deadlineNs += FrameNs;
    }
    PresentList(drawing);
    shown = drawing;
    drawing ^= 1;
    presented = true;
    damaged = false;

    const int64_t now = sdl::NowNs();
    const double interval = static_cast<double>(now - lastPresentNs) / 1e6;
    lastPresentNs = now;
    if (!unpaced) {
        const sdl::PresentPacing::Mode before = pacing.mode();
        if (pacing.Observe(interval) == sdl::PresentPacing::Timer && before != sdl::PresentPacing::Timer)
            SDL_RenderSetVSync(renderer, 0);  // the timer alone decides; no beat against a fake vsync
    }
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

void PictureDamaged() { damaged = true; }

void RefreshPicture()
{
    if (!damaged || !renderer) return;
    damaged = false;
    PresentList(shown);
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
    if (readTarget) SDL_DestroyTexture(readTarget);
    readTarget = nullptr;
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
    if (!renderer || shown < 0) return false;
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
