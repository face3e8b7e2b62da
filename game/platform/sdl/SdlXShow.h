// The picture handed to the X server through shared memory of our own,
// without waiting for the server to take it: the server copies one frame
// onto the screen while the next is being painted. Two buffers take turns;
// one is filled only once the server has finished reading it. libX11 and
// libXext are the ones SDL itself loaded; a window that is not an X11 one,
// or a server that shares no memory with us (over the network), shows
// through SDL's window surface instead.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace sdl {

// False (nothing held) where the window cannot be shown this way.
bool OpenXShow(SDL_Window* window);
bool XShowOpen();
// The buffer to fill next, w x h pixels of 0x..RRGGBB, rows `pitch` bytes
// apart; nullptr when none can be had.
uint32_t* NextXShowBuffer(int w, int h, int& pitch);
// The buffer NextXShowBuffer gave, to (x, y) of the window; with `bars`
// the rest of the window (windowW x windowH) is painted black as well.
void XShow(int x, int y, int windowW, int windowH, bool bars);
// Lets go of the buffers and the server's copies of them.
void CloseXShow();
// False only when the video driver is X11 and no window manager runs on
// its display: nobody there answers a full-screen request.
bool XWindowManagerRuns();

}  // namespace sdl
