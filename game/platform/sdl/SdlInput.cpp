// Keyboard and controller lines, each an InputLine: no tap between two of
// the game's reads is lost.
#include "SdlBackend.h"
#include "Platform.h"
#include "shared/InputLine.h"
#include "shared/DefaultSettings.h"
#include "../posix/Paths.h"
#include "../posix/SafeOpen.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Line = InputLine;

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

// The player's bindings; the game's own until told otherwise.
PlatSettings bindings;
bool bindingsSet;

const PlatSettings& Bindings()
{
    if (!bindingsSet) {
        PlatDefaultSettings(&bindings);
        bindingsSet = true;
    }
    return bindings;
}

bool padDown[SDL_CONTROLLER_BUTTON_MAX];

// A line bound to two buttons is down while either is.
bool PadLineDown(int line)
{
    bool down = false;
    for (int b : Bindings().buttons[line])
        if (b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX) down = down || padDown[b];
    return down;
}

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
    // A pad's buttons drive whichever lines they are bound to: the d-pad
    // the directions and the rest the game's six buttons, by default.
    void PadButton(Uint8 button, bool down)
    {
        if (button >= SDL_CONTROLLER_BUTTON_MAX) return;
        padDown[button] = down;
        PadLines();
    }
    void PadLines()
    {
        dpad[DirUp] = PadLineDown(PK_Up);
        dpad[DirDown] = PadLineDown(PK_Down);
        dpad[DirLeft] = PadLineDown(PK_Left);
        dpad[DirRight] = PadLineDown(PK_Right);
        Steer();
        buttons[0].Set(PadLineDown(PK_Z));
        buttons[1].Set(PadLineDown(PK_X));
        buttons[2].Set(PadLineDown(PK_Space));
        buttons[3].Set(PadLineDown(PK_Escape));
        // Bomb's two buttons are the game's two bomb buttons.
        const int* bomb = Bindings().buttons[PK_C];
        buttons[4].Set(bomb[0] >= 0 && bomb[0] < SDL_CONTROLLER_BUTTON_MAX && padDown[bomb[0]]);
        buttons[5].Set(bomb[1] >= 0 && bomb[1] < SDL_CONTROLLER_BUTTON_MAX && padDown[bomb[1]]);
    }
    // What a device holds the moment it opens.
    void ReadNow()
    {
        if (pad) {
            stickX = ScaleAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
            stickY = ScaleAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
                padDown[b] = SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)) != 0;
            PadLines();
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
        for (bool& b : padDown) b = false;
    }
};

bool started;
bool padsStarted;  // SDL's game-controller layer is there
Line keys[PK_Count];
Controller controller;
bool keyDown[SDL_NUM_SCANCODES];
bool optionsRequested;
bool replaysRequested;
bool capturing;
PlatCapture captured;

// DirectInput's key codes are positions on the keyboard, and so are SDL's
// scancodes: Z is the key left of X whatever the layout prints on it. A
// line bound to two keys is down while either is.
void KeyChanged(SDL_Scancode code, bool down)
{
    if (code <= SDL_SCANCODE_UNKNOWN || code >= SDL_NUM_SCANCODES) return;
    keyDown[code] = down;
    const PlatSettings& b = Bindings();
    for (int line = 0; line < PK_Count; line++) {
        if (b.keys[line][0] != code && b.keys[line][1] != code) continue;
        bool held = false;
        for (int k : b.keys[line])
            if (k > SDL_SCANCODE_UNKNOWN && k < SDL_NUM_SCANCODES) held = held || keyDown[k];
        keys[line].Set(held);
    }
}

bool ReservedKey(SDL_Scancode code)
{
    return code == SDL_SCANCODE_F1 || code == SDL_SCANCODE_F2 || code == SDL_SCANCODE_F11 || code == SDL_SCANCODE_TAB;
}

// Y and X open the options and the replays from the title; Guide is the system's.
bool ReservedButton(int button)
{
    return button == SDL_CONTROLLER_BUTTON_Y || button == SDL_CONTROLLER_BUTTON_X || button == SDL_CONTROLLER_BUTTON_GUIDE;
}

// Keys and buttons beside the nine lines: the options screen's own key, and
// the press a rebinding waits for.
void OnKeyPressed(const SDL_KeyboardEvent& key)
{
    if (key.repeat) return;
    const SDL_Scancode code = key.keysym.scancode;
    if (code == SDL_SCANCODE_F1) optionsRequested = true;
    if (code == SDL_SCANCODE_F2) replaysRequested = true;
    if (!capturing || captured.kind != PC_None) return;
    captured.code = code;
    captured.kind = code == SDL_SCANCODE_ESCAPE      ? PC_Cancel
                    : code == SDL_SCANCODE_BACKSPACE ? PC_Clear
                    : ReservedKey(code)              ? PC_Reserved
                                                     : PC_Key;
}

void OnPadPressed(int button)
{
    if (button == SDL_CONTROLLER_BUTTON_Y) optionsRequested = true;
    if (button == SDL_CONTROLLER_BUTTON_X) replaysRequested = true;
    if (!capturing || captured.kind != PC_None) return;
    captured.code = button;
    captured.kind = ReservedButton(button) ? PC_Reserved : PC_Button;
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
    case SDL_KEYUP:
        if (e.type == SDL_KEYDOWN) OnKeyPressed(e.key);
        KeyChanged(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
        return true;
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
        if (e.type == SDL_CONTROLLERBUTTONDOWN) OnPadPressed(e.cbutton.button);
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
    for (bool& k : keyDown) k = false;
    started = padsStarted = bindingsSet = false;
    optionsRequested = replaysRequested = capturing = false;
    captured = PlatCapture{};
}

void SetBindings(const PlatSettings& s)
{
    bindings = s;
    bindingsSet = true;
    // Keys and buttons down as the bindings change drive their new lines.
    for (int line = 0; line < PK_Count; line++) {
        bool held = false;
        for (int k : bindings.keys[line])
            if (k > SDL_SCANCODE_UNKNOWN && k < SDL_NUM_SCANCODES) held = held || keyDown[k];
        keys[line].Set(held);
    }
    if (controller.pad) controller.PadLines();
}

}  // namespace sdl

// ---- platform interface ----------------------------------------------

// The shared defaults, by the names SDL gives those numbers.
static_assert(defaults::Keys[PK_Up] == SDL_SCANCODE_UP && defaults::Keys[PK_Down] == SDL_SCANCODE_DOWN &&
              defaults::Keys[PK_Left] == SDL_SCANCODE_LEFT && defaults::Keys[PK_Right] == SDL_SCANCODE_RIGHT &&
              defaults::Keys[PK_Z] == SDL_SCANCODE_Z && defaults::Keys[PK_X] == SDL_SCANCODE_X &&
              defaults::Keys[PK_Space] == SDL_SCANCODE_SPACE && defaults::Keys[PK_Escape] == SDL_SCANCODE_ESCAPE &&
              defaults::Keys[PK_C] == SDL_SCANCODE_C);
static_assert(defaults::Buttons[PK_Up][0] == SDL_CONTROLLER_BUTTON_DPAD_UP &&
              defaults::Buttons[PK_Down][0] == SDL_CONTROLLER_BUTTON_DPAD_DOWN &&
              defaults::Buttons[PK_Left][0] == SDL_CONTROLLER_BUTTON_DPAD_LEFT &&
              defaults::Buttons[PK_Right][0] == SDL_CONTROLLER_BUTTON_DPAD_RIGHT &&
              defaults::Buttons[PK_Z][0] == kPadButtons[0] && defaults::Buttons[PK_X][0] == kPadButtons[1] &&
              defaults::Buttons[PK_Space][0] == kPadButtons[2] && defaults::Buttons[PK_Escape][0] == kPadButtons[3] &&
              defaults::Buttons[PK_C][0] == kPadButtons[4] && defaults::Buttons[PK_C][1] == kPadButtons[5]);

void PlatDefaultSettings(PlatSettings* out) { defaults::Fill(out); }

void PlatApplySettings(const PlatSettings& s)
{
    sdl::SetBindings(s);
    sdl::SetVolumes(s.musicVolume, s.effectsVolume);
    sdl::SetSharpScaling(s.sharpScaling);
    sdl::SetFocusPauses(s.focusPauses);
}

bool PlatTakeOptionsRequest()
{
    const bool was = optionsRequested;
    optionsRequested = false;
    return was;
}

bool PlatTakeReplaysRequest()
{
    const bool was = replaysRequested;
    replaysRequested = false;
    return was;
}

void PlatStartCapture()
{
    capturing = true;
    captured = PlatCapture{};
}

bool PlatTakeCapture(PlatCapture* out)
{
    if (!capturing || captured.kind == PC_None) return false;
    *out = captured;
    capturing = false;
    captured = PlatCapture{};
    return true;
}

int PlatKeyCode(const char* name)
{
    const SDL_Scancode code = SDL_GetScancodeFromName(name);
    if (code == SDL_SCANCODE_UNKNOWN) return -1;
    return ReservedKey(code) ? -2 : code;
}

int PlatButtonCode(const char* name)
{
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name);
    if (b == SDL_CONTROLLER_BUTTON_INVALID) return -1;
    return ReservedButton(b) ? -2 : b;
}

const char* PlatKeyFileName(int code)
{
    if (code <= SDL_SCANCODE_UNKNOWN || code >= SDL_NUM_SCANCODES) return "";
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
}

const char* PlatButtonFileName(int code)
{
    if (code < 0 || code >= SDL_CONTROLLER_BUTTON_MAX) return "";
    const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code));
    return name ? name : "";
}

void PlatKeyLabel(int code, char* out, size_t size)
{
    const char* name = "";
    if (code > SDL_SCANCODE_UNKNOWN && code < SDL_NUM_SCANCODES) {
        name = SDL_GetKeyName(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code)));
        if (!*name) name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    }
    snprintf(out, size, "%s", name);
}
