// The game's one window: full screen (the default) or a resizable window
// sized to a whole multiple of the 800x600 picture, switched at any moment
// by Alt+Enter or F11. In the window the pointer shows while it moves, and
// turning to another window pauses the game instead of ending it.
#include "SdlWindow.h"
#include "shared/BitmapFile.h"
#include "SdlBackend.h"
#include "SdlXShow.h"
#include "posix/Paths.h"

#include <algorithm>
#include <string>

namespace {

constexpr int PictureW = 800, PictureH = 600;
constexpr Uint64 PointerStillMs = 2000;
// A window manager may move focus around while it carries out a switch;
// such a loss right after one is not the player's.
constexpr Uint64 SwitchSettleMs = 1000;

bool startWindowed;
SDL_Window* window;
bool windowed;
SDL_Rect windowedRect;  // where the window was last, w == 0 before it ever was
Uint64 switchedAt;
bool pauseRequested;
bool focusPauses;  // the player's choice: full screen pauses too
bool pointerShown;
Uint64 pointerMovedAt;
bool titlePaused;
// The first window waits for its frame to be known, a short while at most.
constexpr Uint64 FrameWaitMs = 3000;
Uint64 fitUntil;

// Where the window goes in the desktop's usable area, its frame (when the
// window manager has told it) included; x, y is where the frame goes.
SDL_Rect FirstWindowedRect(int frameW = 0, int frameH = 0)
{
    SDL_Rect usable{0, 0, PictureW, PictureH};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    int w = 0, h = 0;
    SdlWindowedSize(usable.w - frameW, usable.h - frameH, &w, &h);
    return SDL_Rect{usable.x + std::max(0, (usable.w - frameW - w) / 2),
                    usable.y + std::max(0, (usable.h - frameH - h) / 2), w, h};
}

// The frame is known only once the window manager has put it on: a first
// window that would not fit with it is made to.
void FitWithFrame()
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 || top + left + bottom + right == 0) return;
    fitUntil = 0;
    const SDL_Rect r = FirstWindowedRect(left + right, top + bottom);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w == r.w && h == r.h) return;
    SDL_SetWindowSize(window, r.w, r.h);
    // SDL places the window's inside; its frame goes around it.
    SDL_SetWindowPosition(window, r.x + left, r.y + top);
}

SDL_Rect DesktopRect()
{
    // Without a window manager to honour the full-screen request, the
    // window still covers the screen.
    SDL_DisplayMode desktop{};
    SDL_Rect bounds{0, 0, PictureW, PictureH};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0)
        bounds = SDL_Rect{0, 0, desktop.w, desktop.h};
    SDL_GetDisplayBounds(0, &bounds);
    return bounds;
}

// The ship the player flies, with its black as the transparent colour.
void SetIcon(SDL_Window* w)
{
    // Read by the game's rules (a FIFO there must not hang the window); the
    // texture loader names any fault with the file.
    std::string why;
    SDL_Surface* ship = ReadBitmapFile(PathsAsset("Bitmap/Jiki1.bmp").c_str(), why);
    if (!ship) return;
    SDL_SetColorKey(ship, SDL_TRUE, SDL_MapRGB(ship->format, 0, 0, 0));
    SDL_SetWindowIcon(w, ship);
    SDL_FreeSurface(ship);
}

void ShowPointer(bool show)
{
    if (show == pointerShown) return;
    pointerShown = show;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void Switch()
{
    if (!window) return;
    if (windowed) {
        SDL_GetWindowPosition(window, &windowedRect.x, &windowedRect.y);
        SDL_GetWindowSize(window, &windowedRect.w, &windowedRect.h);
        // A window manager places the frame where the window is asked to
        // go: without this the window creeps down by its title bar each time.
        int top = 0, left = 0;
        if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0) {
            windowedRect.x -= left;
            windowedRect.y -= top;
        }
        const SDL_Rect d = DesktopRect();
        SDL_SetWindowPosition(window, d.x, d.y);
        SDL_SetWindowSize(window, d.w, d.h);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        ShowPointer(false);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowResizable(window, SDL_TRUE);
        SDL_SetWindowMinimumSize(window, SdlMinWindowW, SdlMinWindowH);
        const SDL_Rect r = windowedRect.w > 0 ? windowedRect : FirstWindowedRect();
        SDL_SetWindowSize(window, r.w, r.h);
        SDL_SetWindowPosition(window, r.x, r.y);
        if (windowedRect.w == 0) {
            fitUntil = SDL_GetTicks64() + FrameWaitMs;
            FitWithFrame();
        }
    }
    windowed = !windowed;
    switchedAt = SDL_GetTicks64();
    // The picture is painted again at the new size even while paused.
    sdl::PictureDamaged();
}

}  // namespace

void SdlStartWindowed(bool w) { startWindowed = w; }

void SdlWindowedSize(int usableW, int usableH, int* w, int* h)
{
    const int k = std::min(usableW / PictureW, usableH / PictureH);
    if (k >= 1 || usableW <= 0 || usableH <= 0) {
        *w = std::max(1, k) * PictureW;
        *h = std::max(1, k) * PictureH;
        return;
    }
    // Smaller than the picture: the largest 4:3 that fits, in steps of 4 x 3.
    const int step = std::max(std::min(usableW / 4, usableH / 3), SdlMinWindowW / 4);
    *w = 4 * step;
    *h = 3 * step;
}

bool SdlIsWindowed() { return window && windowed; }

void PlatShowPaused(bool paused)
{
    if (!window || paused == titlePaused) return;
    titlePaused = paused;
    SDL_SetWindowTitle(window, paused ? "VEXO2 (paused)" : "VEXO2");
}

bool PlatTakePauseRequest()
{
    const bool was = pauseRequested;
    pauseRequested = false;
    return was;
}

namespace sdl {

SDL_Window* CreateGameWindow(bool forGl)
{
    windowed = startWindowed;
    windowedRect = SDL_Rect{};
    switchedAt = 0;
    pauseRequested = pointerShown = titlePaused = false;
    pointerMovedAt = 0;
    const SDL_Rect r = windowed ? FirstWindowedRect() : DesktopRect();
    Uint32 flags = windowed ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    // With no window manager nobody answers a full-screen request, and SDL
    // waits a tenth of a second for the answer; a borderless window over
    // the whole desktop is all full screen is there anyway.
    if (!windowed && !sdl::XWindowManagerRuns()) flags = SDL_WINDOW_BORDERLESS;
    // Ready for OpenGL from birth when it may be used: otherwise SDL
    // rebuilds the window for the GL renderer, going through the full-screen
    // request twice. Without, no GL driver is loaded at all.
    window = forGl ? SDL_CreateWindow("VEXO2", r.x, r.y, r.w, r.h, flags | SDL_WINDOW_OPENGL) : nullptr;
    if (!window) window = SDL_CreateWindow("VEXO2", r.x, r.y, r.w, r.h, flags);
    if (!window) return nullptr;
    SetIcon(window);
    SDL_SetWindowMinimumSize(window, SdlMinWindowW, SdlMinWindowH);
    fitUntil = windowed ? SDL_GetTicks64() + FrameWaitMs : 0;
    if (windowed) FitWithFrame();
    return window;
}

void ForgetGameWindow() { window = nullptr; }

bool OnWindowKey(const SDL_KeyboardEvent& key)
{
    if (key.repeat) return false;
    const SDL_Scancode code = key.keysym.scancode;
    const bool altEnter = (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && (key.keysym.mod & KMOD_ALT);
    if (!altEnter && code != SDL_SCANCODE_F11) return false;
    Switch();
    return true;
}

void SetFocusPauses(bool pauses) { focusPauses = pauses; }

bool FocusLossCloses()
{
    if (windowed || focusPauses) {
        pauseRequested = true;
        return false;
    }
    return switchedAt == 0 || SDL_GetTicks64() - switchedAt >= SwitchSettleMs;
}

void RetryFit()
{
    if (!window || !windowed || !fitUntil) return;
    if (SDL_GetTicks64() > fitUntil) {
        fitUntil = 0;
        return;
    }
    FitWithFrame();
}

void OnWindowResized(int w, int h)
{
    // Without a window manager nobody keeps to the smallest size but us.
    if (window && windowed && (w < SdlMinWindowW || h < SdlMinWindowH))
        SDL_SetWindowSize(window, std::max(w, SdlMinWindowW), std::max(h, SdlMinWindowH));
}

void OnPointerMoved()
{
    pointerMovedAt = SDL_GetTicks64();
    if (windowed) ShowPointer(true);
}

void UpdatePointer()
{
    if (pointerShown && (!windowed || SDL_GetTicks64() - pointerMovedAt >= PointerStillMs)) ShowPointer(false);
}

}  // namespace sdl
