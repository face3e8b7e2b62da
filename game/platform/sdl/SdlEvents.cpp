// Events, keyboard and controller, closing, waiting, time. Everything runs
// on the game's one thread; SDL's event queue is drained on every pass of
// the message loop, during waits, and while paused.
#include "SdlBackend.h"
#include "Platform.h"
#include "../posix/Posix.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

bool closeRequested;
bool hadFocus;
bool keys[PK_Count];
bool joystickStarted;
SDL_Joystick* joystick;
SDL_JoystickID joystickId = -1;
int reads;

// DirectInput's key codes are positions on the keyboard, and so are SDL's
// scancodes: Z is the key left of X whatever the layout prints on it.
int LineOf(SDL_Scancode code)
{
    switch (code) {
    case SDL_SCANCODE_UP: return PK_Up;
    case SDL_SCANCODE_DOWN: return PK_Down;
    case SDL_SCANCODE_LEFT: return PK_Left;
    case SDL_SCANCODE_RIGHT: return PK_Right;
    case SDL_SCANCODE_Z: return PK_Z;
    case SDL_SCANCODE_X: return PK_X;
    case SDL_SCANCODE_SPACE: return PK_Space;
    case SDL_SCANCODE_ESCAPE: return PK_Escape;
    case SDL_SCANCODE_C: return PK_C;
    default: return -1;
    }
}

// The first controller that opens is the game's, until it is unplugged.
void OpenFirstJoystick()
{
    if (joystick) return;
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; i++) {
        SDL_Joystick* j = SDL_JoystickOpen(i);
        if (!j) continue;
        joystick = j;
        joystickId = SDL_JoystickInstanceID(j);
        return;
    }
}

void StartJoysticks()
{
    if (joystickStarted) return;
    joystickStarted = true;
    // No controller subsystem simply means the keyboard alone, quietly.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) OpenFirstJoystick();
}

void OnWindowEvent(const SDL_WindowEvent& w)
{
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
        if (hadFocus) closeRequested = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        sdl::PictureDamaged();
        break;
    default:
        break;
    }
}

// Axes reach -1000 ... 1000 whatever the device's own range.
int ScaleAxis(Sint16 v)
{
    const int scaled = v >= 0 ? (v * 1000 + 16383) / 32767 : -((-v * 1000 + 16384) / 32768);
    return scaled > 1000 ? 1000 : (scaled < -1000 ? -1000 : scaled);
}

}  // namespace

namespace sdl {

void PumpEvents()
{
    StartJoysticks();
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
        case SDL_KEYUP: {
            const int line = LineOf(e.key.keysym.scancode);
            if (line >= 0) keys[line] = e.type == SDL_KEYDOWN;
            break;
        }
        case SDL_JOYDEVICEADDED:
            OpenFirstJoystick();
            break;
        case SDL_JOYDEVICEREMOVED:
            if (joystick && e.jdevice.which == joystickId) {
                SDL_JoystickClose(joystick);
                joystick = nullptr;
                joystickId = -1;
                OpenFirstJoystick();
            }
            break;
        default:
            break;
        }
    }
}

void ShutdownInput()
{
    if (joystick) SDL_JoystickClose(joystick);
    joystick = nullptr;
    joystickId = -1;
    joystickStarted = false;
    closeRequested = hadFocus = false;
    for (bool& k : keys) k = false;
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
}

bool PlatTakeInstanceLock()
{
    // One copy per user, as a named mutex is per desktop session.
    char name[64];
    snprintf(name, sizeof name, "VEXO2 Mutex %u", static_cast<unsigned>(getuid()));
    if (PosixTakeLock(name)) return true;
    PlatReportError("vexo2: VEXO2 is already running; this copy ends");
    return false;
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

    *out = PlatInput{};
    for (int i = 0; i < PK_Count; i++) out->keys[i] = keys[i];
    if (!joystick || !SDL_JoystickGetAttached(joystick)) return;
    out->joystickPresent = true;
    if (SDL_JoystickNumAxes(joystick) > 0) out->axisX = ScaleAxis(SDL_JoystickGetAxis(joystick, 0));
    if (SDL_JoystickNumAxes(joystick) > 1) out->axisY = ScaleAxis(SDL_JoystickGetAxis(joystick, 1));
    // Most players steer with the d-pad: it drives the same lines as the stick.
    if (SDL_JoystickNumHats(joystick) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(joystick, 0);
        if (hat & SDL_HAT_LEFT) out->axisX = -1000;
        if (hat & SDL_HAT_RIGHT) out->axisX = 1000;
        if (hat & SDL_HAT_UP) out->axisY = -1000;
        if (hat & SDL_HAT_DOWN) out->axisY = 1000;
    }
    const int buttons = SDL_JoystickNumButtons(joystick);
    for (int b = 0; b < 6 && b < buttons; b++) out->buttons[b] = SDL_JoystickGetButton(joystick, b) != 0;
}
