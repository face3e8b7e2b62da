// The screen: one full-screen window showing the 800x600 picture scaled to
// the display with its aspect kept. Every frame is drawn into an 800x600
// target texture and then copied to the window, so the last picture can be
// shown again whenever the desktop needs it (waits, pause).
#include "SdlAtlas.h"
#include "SdlBackend.h"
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
    int page;             // -1 while unpacked or when it could not be packed
    SDL_Rect src;
};

SDL_Window* window;
SDL_Renderer* renderer;
SDL_Texture* targets[2];  // one being drawn, one holding the last picture shown
int drawing;
int shown = -1;
bool inFrame;
bool damaged;
bool presented;
std::vector<Image> images;
std::vector<SDL_Texture*> pages;
bool packed;
char rendererName[32];
int maxTextureW = 4096, maxTextureH = 4096;

sdl::PresentPacing pacing;
bool unpaced;
int64_t lastPresentNs;
int64_t deadlineNs;
int outputW, outputH;
SDL_Rect letterbox;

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

// The picture keeps its shape: scaled by the smaller of the two ratios and
// centred, black bars where the display's shape differs.
void UpdateLetterbox()
{
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) w = PictureW, h = PictureH;
    if (w == outputW && h == outputH) return;
    outputW = w;
    outputH = h;
    const double scale = std::min(static_cast<double>(w) / PictureW, static_cast<double>(h) / PictureH);
    const int dw = static_cast<int>(std::lround(PictureW * scale));
    const int dh = static_cast<int>(std::lround(PictureH * scale));
    letterbox = SDL_Rect{(w - dw) / 2, (h - dh) / 2, dw, dh};
    // Whole multiples stay pixel-exact; anything else is smoothed rather
    // than getting uneven pixel widths.
    const bool whole = dw % PictureW == 0 && dh % PictureH == 0;
    for (SDL_Texture* t : targets)
        if (t) SDL_SetTextureScaleMode(t, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

void PresentTarget(int which)
{
    SDL_Texture* const previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
    UpdateLetterbox();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (which >= 0) SDL_RenderCopy(renderer, targets[which], nullptr, &letterbox);
    SDL_RenderPresent(renderer);
    SDL_SetRenderTarget(renderer, previous);
}

// Copies an image into a page with a one-pixel border repeating its edge,
// so sampling right at the edge (rotated or scaled draws) never picks up a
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

SDL_Texture* MakePage(SDL_Surface* surface)
{
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, surface->w,
                                       surface->h);
    if (!t) {
        Fail("cannot create an image texture");
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

// Packs the images loaded so far into pages. Images loaded later (none in
// the game) get a page of their own.
void PackImages(size_t first)
{
    std::vector<int> ws, hs;
    for (size_t i = first; i < images.size(); i++) {
        ws.push_back(images[i].pixels ? images[i].pixels->w : 0);
        hs.push_back(images[i].pixels ? images[i].pixels->h : 0);
    }
    const sdl::AtlasLayout layout = sdl::PackAtlas(ws, hs, maxTextureW, maxTextureH, 1);
    const size_t firstPage = pages.size();
    std::vector<SDL_Surface*> surfaces;
    for (int h : layout.pageHeights)
        surfaces.push_back(SDL_CreateRGBSurfaceWithFormat(0, layout.pageWidth, h, 32, SDL_PIXELFORMAT_ARGB8888));
    for (size_t i = first; i < images.size(); i++) {
        Image& img = images[i];
        if (!img.pixels) continue;
        const sdl::AtlasPlace& p = layout.places[i - first];
        SDL_Surface* page = p.page >= 0 ? surfaces[static_cast<size_t>(p.page)] : nullptr;
        if (page) {
            Blit(img.pixels, page, p.x, p.y);
            img.page = static_cast<int>(firstPage) + p.page;
            img.src = SDL_Rect{p.x, p.y, img.pixels->w, img.pixels->h};
        }
    }
    for (SDL_Surface* s : surfaces) {
        pages.push_back(s ? MakePage(s) : nullptr);
        SDL_FreeSurface(s);
    }
    // Too large for any page: a texture of its own, if the renderer takes it.
    for (size_t i = first; i < images.size(); i++) {
        Image& img = images[i];
        if (img.pixels && img.page < 0) {
            SDL_Texture* t = MakePage(img.pixels);
            if (t) {
                img.page = static_cast<int>(pages.size());
                img.src = SDL_Rect{0, 0, img.pixels->w, img.pixels->h};
                pages.push_back(t);
            }
        }
        SDL_FreeSurface(img.pixels);
        img.pixels = nullptr;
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
    // Born at the desktop's size and origin: without a window manager to
    // honour the full-screen request, the window still covers the screen.
    SDL_DisplayMode desktop{};
    SDL_Rect bounds{0, 0, PictureW, PictureH};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0)
        bounds = SDL_Rect{0, 0, desktop.w, desktop.h};
    SDL_GetDisplayBounds(0, &bounds);
    window = SDL_CreateWindow("VEXO2", bounds.x, bounds.y, bounds.w, bounds.h,
                              SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    if (!window) {
        Fail("cannot create the full-screen window");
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
    if (info.max_texture_width > 0) maxTextureW = info.max_texture_width;
    if (info.max_texture_height > 0) maxTextureH = info.max_texture_height;
    maxTextureW = std::min(maxTextureW, 4096);
    maxTextureH = std::min(maxTextureH, 4096);

    for (SDL_Texture*& t : targets) {
        t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, PictureW, PictureH);
        if (!t) {
            Fail("cannot create the 800x600 picture");
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
            SDL_DestroyWindow(window);
            window = nullptr;
            return false;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    }
    SDL_ShowCursor(SDL_DISABLE);
    // Black at once, so a slow start never shows garbage.
    PresentTarget(-1);
    lastPresentNs = sdl::NowNs();
    return true;
}

int PlatLoadTexture(const char* path, int w, int h, bool colorKey)
{
    if (!renderer || w <= 0 || h <= 0) return -1;
    SDL_Surface* file = SDL_LoadBMP(path);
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
    if (colorKey) {
        // Opaque black is the transparent colour.
        for (int y = 0; y < h; y++) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < w; x++)
                if (row[x] == 0xFF000000u) row[x] = 0;
        }
    }
    images.push_back(Image{argb, -1, SDL_Rect{0, 0, w, h}});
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
    SDL_SetRenderTarget(renderer, targets[drawing]);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    inFrame = true;
}

void PlatDraw(int texture, float x, float y, float cx, float cy, float angle, float scale)
{
    if (!inFrame || texture < 0 || static_cast<size_t>(texture) >= images.size() || !(scale > 0)) return;
    const Image& img = images[static_cast<size_t>(texture)];
    if (img.page < 0 || !pages[static_cast<size_t>(img.page)]) return;
    SDL_Texture* page = pages[static_cast<size_t>(img.page)];
    // The scaled image's top-left corner at (x, y); the turn is about (cx, cy)
    // measured from that corner, clockwise in degrees, as SDL counts.
    const SDL_FRect dst{x, y, scale * static_cast<float>(img.src.w), scale * static_cast<float>(img.src.h)};
    if (angle == 0.0f) {
        SDL_RenderCopyF(renderer, page, &img.src, &dst);
    } else {
        const SDL_FPoint centre{cx, cy};
        SDL_RenderCopyExF(renderer, page, &img.src, &dst, static_cast<double>(angle) * (180.0 / M_PI), &centre,
                          SDL_FLIP_NONE);
    }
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
    PresentTarget(drawing);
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
    PresentTarget(shown);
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
    for (SDL_Texture*& t : targets) {
        if (t) SDL_DestroyTexture(t);
        t = nullptr;
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
    drawing = 0;
    shown = -1;
    inFrame = damaged = presented = packed = unpaced = false;
    rendererName[0] = '\0';
    maxTextureW = maxTextureH = 4096;
    pacing = PresentPacing();
    lastPresentNs = deadlineNs = 0;
    outputW = outputH = 0;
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
    SDL_Texture* const previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, targets[shown]);
    const bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, PictureW * 4) == 0;
    SDL_SetRenderTarget(renderer, previous);
    return ok;
}
