// Events, closing, waiting, time (the keyboard and controller lines are in
// SdlInput). Everything runs on the game's one thread; SDL's event queue is
// drained on every pass of the message loop, during waits, and while paused.
#include "SdlBackend.h"
#include "Platform.h"
#include "../posix/Posix.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

bool closeRequested;
bool hadFocus;
int reads;

void OnWindowEvent(const SDL_WindowEvent& w)
{
    sdl::RetryFit();
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
        closeRequested = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        hadFocus = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // A window manager may hand focus around while it maps a new
        // full-screen window; only a window that had focus can lose it.
        if (hadFocus && sdl::FocusLossCloses()) closeRequested = true;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        sdl::OnWindowResized(w.data1, w.data2);
        sdl::PictureDamaged();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
        sdl::PictureDamaged();
        break;
    default:
        break;
    }
}

}  // namespace

namespace sdl {

void PumpEvents()
{
    StartInput();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            closeRequested = true;
            break;
        case SDL_WINDOWEVENT:
            OnWindowEvent(e.window);
            break;
        case SDL_KEYDOWN:
            // Alt+Enter and F11 are the window's, never the game's.
            if (!sdl::OnWindowKey(e.key)) TakeInputEvent(e);
            break;
        case SDL_MOUSEMOTION:
            sdl::OnPointerMoved();
            TakeInputEvent(e);
            break;
        default:
            TakeInputEvent(e);
            break;
        }
    }
    sdl::UpdatePointer();
}

void ShutdownInput()
{
    ShutdownInputLines();
    closeRequested = hadFocus = false;
    reads = 0;
}

}  // namespace sdl

// ---- platform interface ----------------------------------------------

uint32_t PlatTicks() { return static_cast<uint32_t>(SDL_GetTicks64()); }

void PlatWait(uint32_t ms)
{
    // The game stands still; the desktop is still answered and the picture
    // shown before the wait is shown again if it gets lost meanwhile.
    const int64_t end = sdl::NowNs() + static_cast<int64_t>(ms) * 1000000;
    for (;;) {
        sdl::PumpEvents();
        sdl::RefreshPicture();
        // A signal cuts the wait short: whoever sent it may not wait for us,
        // and the saving exit comes next.
        if (PosixSignalled()) break;
        const int64_t left = end - sdl::NowNs();
        if (left <= 0) break;
        const int64_t slice = left < 4000000 ? left : 4000000;
        timespec ts{0, static_cast<long>(slice)};
        nanosleep(&ts, nullptr);
    }
    // Taps while the game stood still are gone with the moment.
    sdl::SettleInputLines();
}

bool PlatTakeInstanceLock()
{
    // One copy per player, as a named mutex is per desktop session.
    std::string why;
    switch (PosixLockPlayer(why)) {
    case PosixLock::Taken:
        return true;
    case PosixLock::HeldElsewhere:
        PlatReportError("vexo2: VEXO2 is already running; this copy ends");
        return false;
    case PosixLock::Unavailable:
        break;
    }
    // Better to play unguarded than not at all.
    PlatReportError(("vexo2: " + why + "; playing without the single-instance lock").c_str());
    return true;
}

bool PlatCloseRequested()
{
    sdl::PumpEvents();
    return closeRequested || PosixSignalled();
}

void PlatReadInput(PlatInput* out)
{
    // A pass that presented nothing since the last read is a paused one:
    // sleep until something happens (at most a few ms) instead of spinning,
    // and give the desktop its picture back if it asks.
    const bool paused = reads++ > 0 && !sdl::TakePresentedFlag();
    if (paused) SDL_WaitEventTimeout(nullptr, 10);
    sdl::PumpEvents();
    if (paused) sdl::RefreshPicture();

    sdl::ReadInputLines(out);
}

bool PlatFastForwardHeld()
{
    // Outside the nine game keys: only a watched replay asks for it.
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    return state && state[SDL_SCANCODE_TAB];
}
