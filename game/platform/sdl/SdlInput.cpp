// Keyboard and controller lines. The game looks at its lines once a frame;
// a finger can press and release in less. So every line keeps the states it
// went through since the game last looked, and each read hands out the
// oldest of them: a tap between two reads reads as held once, then released.
#include "SdlBackend.h"
#include "Platform.h"
#include "../posix/Paths.h"
#include "../posix/SafeOpen.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One line as the game will read it: what the last read showed, then the
// states since, oldest first. The last of them is the device's state now.
struct Line {
    // Eight taps per read, more than a script typing at full speed gets
    // between two frames; a burst beyond that folds into the newest.
    static constexpr int Depth = 16;
    int8_t shown;
    int8_t count;
    int8_t queue[Depth];

    int8_t Now() const { return count > 0 ? queue[count - 1] : shown; }
    void Set(int8_t v)
    {
        if (v == Now()) return;
        if (count < Depth) {
            queue[count++] = v;
        } else if (queue[count - 2] == v) {
            count--;
        } else {
            queue[count - 1] = v;
        }
    }
    int8_t Take()
    {
        if (count > 0) {
            shown = queue[0];
            count--;
            memmove(queue, queue + 1, static_cast<size_t>(count));
        }
        return shown;
    }
    // Forget the steps in between: the next read shows the state now.
    void Settle()
    {
        const int8_t now = Now();
        count = 0;
        Set(now);
    }
    // A device that is gone reads as released, whatever it still had queued.
    void Release()
    {
        count = 0;
        Set(0);
    }
};

int8_t Zone(int v) { return v > 700 ? 1 : (v < -700 ? -1 : 0); }

// Axes reach -1000 ... 1000 whatever the device's own range.
int ScaleAxis(Sint16 v)
{
    const int scaled = v >= 0 ? (v * 1000 + 16383) / 32767 : -((-v * 1000 + 16384) / 32768);
    return scaled > 1000 ? 1000 : (scaled < -1000 ? -1000 : scaled);
}

// Buttons by where they sit on the pad, the same on every make.
constexpr SDL_GameControllerButton kPadButtons[6] = {
    SDL_CONTROLLER_BUTTON_A,     SDL_CONTROLLER_BUTTON_B,           SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_BACK,  SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
};

enum Direction { DirUp, DirDown, DirLeft, DirRight, DirCount };

// The game's controller: the first that opened, until it is unplugged.
// A pad SDL knows the layout of is read by position, anything else as
// the raw joystick it is.
struct Controller {
    SDL_Joystick* joystick;
    SDL_GameController* pad;  // null for a raw joystick
    SDL_JoystickID id = -1;
    int stickX, stickY;
    bool dpad[DirCount];
    int steerX, steerY;  // stick and d-pad together, as the game gets them
    Line x, y;           // zones of steerX and steerY: -1, 0, 1
    Line buttons[6];

    // Most players steer with the d-pad: it drives the same lines as the stick.
    void Steer()
    {
        steerX = stickX;
        steerY = stickY;
        if (dpad[DirLeft]) steerX = -1000;
        if (dpad[DirRight]) steerX = 1000;
        if (dpad[DirUp]) steerY = -1000;
        if (dpad[DirDown]) steerY = 1000;
        x.Set(Zone(steerX));
        y.Set(Zone(steerY));
    }
    void Hat(Uint8 hat)
    {
        dpad[DirUp] = hat & SDL_HAT_UP;
        dpad[DirDown] = hat & SDL_HAT_DOWN;
        dpad[DirLeft] = hat & SDL_HAT_LEFT;
        dpad[DirRight] = hat & SDL_HAT_RIGHT;
    }
    void PadButton(Uint8 button, bool down)
    {
        switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: dpad[DirUp] = down; Steer(); return;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: dpad[DirDown] = down; Steer(); return;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: dpad[DirLeft] = down; Steer(); return;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: dpad[DirRight] = down; Steer(); return;
        default: break;
        }
        for (int b = 0; b < 6; b++)
            if (button == kPadButtons[b]) buttons[b].Set(down);
    }
    // What a device holds the moment it opens.
    void ReadNow()
    {
        if (pad) {
            stickX = ScaleAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
            stickY = ScaleAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
            for (Uint8 b : {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                            SDL_CONTROLLER_BUTTON_DPAD_RIGHT})
                PadButton(b, SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)) != 0);
            for (int b = 0; b < 6; b++) buttons[b].Set(SDL_GameControllerGetButton(pad, kPadButtons[b]) != 0);
        } else {
            if (SDL_JoystickNumAxes(joystick) > 0) stickX = ScaleAxis(SDL_JoystickGetAxis(joystick, 0));
            if (SDL_JoystickNumAxes(joystick) > 1) stickY = ScaleAxis(SDL_JoystickGetAxis(joystick, 1));
            if (SDL_JoystickNumHats(joystick) > 0) Hat(SDL_JoystickGetHat(joystick, 0));
            const int count = SDL_JoystickNumButtons(joystick);
            for (int b = 0; b < 6 && b < count; b++) buttons[b].Set(SDL_JoystickGetButton(joystick, b) != 0);
        }
        Steer();
    }
    void Close()
    {
        if (pad)
            SDL_GameControllerClose(pad);
        else if (joystick)
            SDL_JoystickClose(joystick);
        joystick = nullptr;
        pad = nullptr;
        id = -1;
        stickX = stickY = steerX = steerY = 0;
        for (bool& d : dpad) d = false;
        x.Release();
        y.Release();
        for (Line& b : buttons) b.Release();
    }
};

bool started;
bool padsStarted;  // SDL's game-controller layer is there
Line keys[PK_Count];
Controller controller;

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

void OpenFirstController()
{
    Controller& c = controller;
    if (c.joystick) return;
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; i++) {
        c.pad = padsStarted && SDL_IsGameController(i) ? SDL_GameControllerOpen(i) : nullptr;
        c.joystick = c.pad ? SDL_GameControllerGetJoystick(c.pad) : SDL_JoystickOpen(i);
        if (!c.joystick) continue;
        c.id = SDL_JoystickInstanceID(c.joystick);
        c.ReadNow();
        return;
    }
}

// Pads SDL's own list lacks, in SDL's mapping format: the player's copy in
// the data folder, else one installed with the game. Read once, kept small.
void AddMappingFile()
{
    const std::string path = PathsAsset("gamecontrollerdb.txt");
    std::vector<unsigned char> text;
    int error = 0;
    const char* why = nullptr;
    if (!SafeReadFile(path.c_str(), 4u << 20, text, &error)) {
        if (error == ENOENT) return;
        why = error == SafeTooLarge ? "larger than 4 MiB" : SafeErrorText(error);
    } else if (!text.empty() &&
               SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())), 1) < 0) {
        why = SDL_GetError();
    }
    if (!why) return;
    char line[512];
    snprintf(line, sizeof line, "vexo2: %s: %s; using SDL's own controller mappings", path.c_str(), why);
    PlatReportError(line);
}

}  // namespace

namespace sdl {

void StartInput()
{
    if (started) return;
    started = true;
    // SDL reads SDL_GAMECONTROLLERCONFIG itself. No controller subsystem at
    // all simply means the keyboard alone, quietly.
    padsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (padsStarted)
        AddMappingFile();
    else if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return;
    OpenFirstController();
}

bool TakeInputEvent(const SDL_Event& e)
{
    Controller& c = controller;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int line = LineOf(e.key.keysym.scancode);
        if (line >= 0) keys[line].Set(e.type == SDL_KEYDOWN);
        return true;
    }
    case SDL_JOYDEVICEADDED:
        OpenFirstController();
        return true;
    case SDL_JOYDEVICEREMOVED:
        if (c.joystick && e.jdevice.which == c.id) {
            c.Close();
            OpenFirstController();
        }
        return true;
    // A pad read by layout also sends its raw events: those are not ours.
    case SDL_JOYAXISMOTION:
        if (c.pad || e.jaxis.which != c.id) return true;
        if (e.jaxis.axis == 0) c.stickX = ScaleAxis(e.jaxis.value);
        if (e.jaxis.axis == 1) c.stickY = ScaleAxis(e.jaxis.value);
        c.Steer();
        return true;
    case SDL_JOYHATMOTION:
        if (c.pad || e.jhat.which != c.id || e.jhat.hat != 0) return true;
        c.Hat(e.jhat.value);
        c.Steer();
        return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (c.pad || e.jbutton.which != c.id || e.jbutton.button >= 6) return true;
        c.buttons[e.jbutton.button].Set(e.type == SDL_JOYBUTTONDOWN);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (!c.pad || e.caxis.which != c.id) return true;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) c.stickX = ScaleAxis(e.caxis.value);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) c.stickY = ScaleAxis(e.caxis.value);
        c.Steer();
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (!c.pad || e.cbutton.which != c.id) return true;
        c.PadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    default:
        return false;
    }
}

void ReadInputLines(PlatInput* out)
{
    Controller& c = controller;
    *out = PlatInput{};
    for (int i = 0; i < PK_Count; i++) out->keys[i] = keys[i].Take() != 0;
    out->joystickPresent = c.joystick != nullptr;
    // A zone shown late stands for itself; the device's own value once
    // the line has caught up with it.
    const int8_t zoneX = c.x.Take(), zoneY = c.y.Take();
    out->axisX = zoneX == Zone(c.steerX) ? c.steerX : zoneX * 1000;
    out->axisY = zoneY == Zone(c.steerY) ? c.steerY : zoneY * 1000;
    for (int b = 0; b < 6; b++) out->buttons[b] = c.buttons[b].Take() != 0;
}

void SettleInputLines()
{
    for (Line& k : keys) k.Settle();
    controller.x.Settle();
    controller.y.Settle();
    for (Line& b : controller.buttons) b.Settle();
}

void ShutdownInputLines()
{
    controller.Close();
    controller = Controller{};
    for (Line& k : keys) k = Line{};
    started = padsStarted = false;
}

}  // namespace sdl
