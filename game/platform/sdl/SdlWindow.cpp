// The game's one window: full screen (the default) or a resizable window
// sized to a whole multiple of the 800x600 picture.
#include "SdlWindow.h"
#include "SdlBackend.h"
#include "posix/Paths.h"

#include <algorithm>

namespace {

constexpr int PictureW = 800, PictureH = 600;
bool startWindowed;

// The largest whole multiple of the picture that fits the desktop's usable
// area, at least one.
SDL_Rect WindowedSize()
{
    SDL_Rect usable{0, 0, PictureW, PictureH};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const int k = std::max(1, std::min(usable.w / PictureW, usable.h / PictureH));
    return SDL_Rect{usable.x + (usable.w - k * PictureW) / 2, usable.y + (usable.h - k * PictureH) / 2, k * PictureW,
                    k * PictureH};
}

// The ship the player flies, with its black as the transparent colour.
void SetIcon(SDL_Window* window)
{
    SDL_Surface* ship = SDL_LoadBMP(PathsAsset("Bitmap/Jiki1.bmp").c_str());
    if (!ship) return;
    SDL_SetColorKey(ship, SDL_TRUE, SDL_MapRGB(ship->format, 0, 0, 0));
    SDL_SetWindowIcon(window, ship);
    SDL_FreeSurface(ship);
}

}  // namespace

void SdlStartWindowed(bool windowed) { startWindowed = windowed; }

namespace sdl {

SDL_Window* CreateGameWindow()
{
    SDL_Window* window = nullptr;
    if (startWindowed) {
        const SDL_Rect r = WindowedSize();
        const Uint32 flags = SDL_WINDOW_RESIZABLE;
        window = SDL_CreateWindow("VEXO2", r.x, r.y, r.w, r.h, flags | SDL_WINDOW_OPENGL);
        if (!window) window = SDL_CreateWindow("VEXO2", r.x, r.y, r.w, r.h, flags);
    } else {
        // Born at the desktop's size and origin: without a window manager to
        // honour the full-screen request, the window still covers the screen.
        SDL_DisplayMode desktop{};
        SDL_Rect bounds{0, 0, PictureW, PictureH};
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0)
            bounds = SDL_Rect{0, 0, desktop.w, desktop.h};
        SDL_GetDisplayBounds(0, &bounds);
        // Ready for OpenGL from birth: otherwise SDL rebuilds the window for
        // the GL renderer, going through the full-screen request twice.
        const Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        window = SDL_CreateWindow("VEXO2", bounds.x, bounds.y, bounds.w, bounds.h, flags | SDL_WINDOW_OPENGL);
        if (!window) window = SDL_CreateWindow("VEXO2", bounds.x, bounds.y, bounds.w, bounds.h, flags);
    }
    if (window) SetIcon(window);
    return window;
}

}  // namespace sdl
