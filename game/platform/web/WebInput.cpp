// Keyboard and gamepad lines, each an InputLine as on Linux: no tap between
// two of the game's reads is lost. Keys come from the page's key events by
// where they sit on the keyboard (KeyboardEvent.code, in SDL's scancodes);
// the gamepad is polled through the Gamepad API. Both drive the lines the
// player's bindings name, as the Linux game's do.
#include "WebBackend.h"
#include "WebKeys.h"
#include "Platform.h"
#include "shared/InputLine.h"
#include "shared/DefaultSettings.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int ScancodeCount = 512;
constexpr int KeyF1 = 58, KeyF2 = 59, KeyF11 = 68, KeyTab = 43, KeyEscape = 41, KeyBackspace = 42;
constexpr int ButtonX = 2, ButtonY = 3, ButtonGuide = 5;

InputLine keys[PK_Count];
InputLine fastForward;
bool keyDown[ScancodeCount];
bool optionsRequested;
bool replaysRequested;
bool capturing;
PlatCapture captured;

// The player's bindings; the design's until told otherwise.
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

// As on Linux: F1 and F2 (Y and X) open the options and the replays from the
// title, F11 and Tab are the window's and the replays'.
bool ReservedKey(int code) { return code == KeyF1 || code == KeyF2 || code == KeyF11 || code == KeyTab; }
bool ReservedButton(int button) { return button == ButtonY || button == ButtonX || button == ButtonGuide; }

int8_t Zone(int v) { return v > 700 ? 1 : (v < -700 ? -1 : 0); }

// A line bound to two keys is down while either is.
void KeyLines()
{
    const PlatSettings& b = Bindings();
    for (int line = 0; line < PK_Count; line++) {
        bool held = false;
        for (int k : b.keys[line])
            if (k > 0 && k < ScancodeCount) held = held || keyDown[k];
        keys[line].Set(held);
    }
}

enum Direction { DirUp, DirDown, DirLeft, DirRight, DirCount };

// The first gamepad the page saw, until it is unplugged. A pad with the
// browser's standard layout is read by position through the bindings; any
// other as a raw joystick, its first axes and six buttons.
struct Gamepad {
    bool present, standard;
    bool padDown[WebButtonCount];
    int stickX, stickY;
    bool dpad[DirCount];
    int steerX, steerY;  // stick and d-pad together, as the game gets them
    InputLine x, y;      // zones of steerX and steerY: -1, 0, 1
    InputLine buttons[6];

    bool LineDown(int line) const
    {
        bool down = false;
        for (int b : Bindings().buttons[line])
            if (b >= 0 && b < WebButtonCount) down = down || padDown[b];
        return down;
    }
    // Most players steer with the d-pad: it drives the same lines as the stick.
    void Steer()
    {
        steerX = dpad[DirLeft] ? -1000 : (dpad[DirRight] ? 1000 : stickX);
        steerY = dpad[DirUp] ? -1000 : (dpad[DirDown] ? 1000 : stickY);
        x.Set(Zone(steerX));
        y.Set(Zone(steerY));
    }
    void Lines()
    {
        if (standard) {
            dpad[DirUp] = LineDown(PK_Up);
            dpad[DirDown] = LineDown(PK_Down);
            dpad[DirLeft] = LineDown(PK_Left);
            dpad[DirRight] = LineDown(PK_Right);
            buttons[0].Set(LineDown(PK_Z));
            buttons[1].Set(LineDown(PK_X));
            buttons[2].Set(LineDown(PK_Space));
            buttons[3].Set(LineDown(PK_Escape));
            // Bomb's two buttons are the game's two bomb buttons.
            const int* bomb = Bindings().buttons[PK_C];
            buttons[4].Set(bomb[0] >= 0 && bomb[0] < WebButtonCount && padDown[bomb[0]]);
            buttons[5].Set(bomb[1] >= 0 && bomb[1] < WebButtonCount && padDown[bomb[1]]);
        }
        Steer();
    }
    void Gone()
    {
        present = standard = false;
        for (bool& b : padDown) b = false;
        stickX = stickY = steerX = steerY = 0;
        for (bool& d : dpad) d = false;
        x.Release();
        y.Release();
        for (InputLine& b : buttons) b.Release();
    }
};
Gamepad pad;

// Filled by the page: present, standard layout, the stick's x and y in
// -1000 ... 1000, SDL's buttons down (a bit each), a raw pad's first six.
struct PadState {
    int present, standard, x, y, buttons, raw;
};

EM_JS(void, JsReadGamepad, (PadState* out), {
    const words = Module.web.readGamepad();
    HEAP32.set(words, out >> 2);
});
EM_JS(void, JsKeyLabel, (const char* code, char* out, int size), {
    stringToUTF8(Module.web.keyLabel(UTF8ToString(code)), out, size);
});

}  // namespace

namespace web {

void SampleGamepad()
{
    PadState s{};
    JsReadGamepad(&s);
    Gamepad& p = pad;
    if (!s.present) {
        if (p.present) p.Gone();
        return;
    }
    if (p.present && p.standard != (s.standard != 0)) p.Gone();
    p.present = true;
    p.standard = s.standard != 0;
    p.stickX = s.x;
    p.stickY = s.y;
    for (int b = 0; b < WebButtonCount; b++) {
        const bool down = (s.buttons >> b & 1) != 0;
        if (down && !p.padDown[b] && p.standard) {
            if (b == ButtonY) optionsRequested = true;
            if (b == ButtonX) replaysRequested = true;
            if (capturing && captured.kind == PC_None) {
                captured.code = b;
                captured.kind = ReservedButton(b) ? PC_Reserved : PC_Button;
            }
        }
        p.padDown[b] = down;
    }
    if (!p.standard)
        for (int b = 0; b < 6; b++) p.buttons[b].Set((s.raw >> b & 1) != 0);
    p.Lines();
}

void SettleInputLines()
{
    for (InputLine& k : keys) k.Settle();
    fastForward.Settle();
    pad.x.Settle();
    pad.y.Settle();
    for (InputLine& b : pad.buttons) b.Settle();
}

bool FastForwardLine() { return fastForward.Now() != 0; }

}  // namespace web

// The page: the scancode of the KeyboardEvent.code it wrote into the
// buffer, 0 for a key we do not know. (Called while the game waits, so
// plainly, without the runtime's string helpers that would wait for it.)
char codeBuffer[64];
extern "C" EMSCRIPTEN_KEEPALIVE char* vexo2web_code_buffer() { return codeBuffer; }
extern "C" EMSCRIPTEN_KEEPALIVE int vexo2web_scancode()
{
    codeBuffer[sizeof codeBuffer - 1] = '\0';
    const WebKey* k = WebKeyByCode(codeBuffer);
    return k ? k->scancode : 0;
}

// The page: a key went down or up (repeats are not sent).
extern "C" EMSCRIPTEN_KEEPALIVE void vexo2web_key(int code, int down)
{
    if (code <= 0 || code >= ScancodeCount) return;
    if (down) {
        if (code == KeyF1) optionsRequested = true;
        if (code == KeyF2) replaysRequested = true;
        if (capturing && captured.kind == PC_None) {
            captured.code = code;
            captured.kind = code == KeyEscape      ? PC_Cancel
                            : code == KeyBackspace ? PC_Clear
                            : ReservedKey(code)    ? PC_Reserved
                                                   : PC_Key;
        }
    }
    keyDown[code] = down != 0;
    if (code == KeyTab) fastForward.Set(down != 0);
    KeyLines();
}

// The page lost the keyboard: keys held then never report their release.
extern "C" EMSCRIPTEN_KEEPALIVE void vexo2web_release_keys()
{
    for (bool& k : keyDown) k = false;
    fastForward.Set(0);
    KeyLines();
}

void PlatReadInput(PlatInput* out)
{
    // A pass that showed nothing since the last read is a paused one: the
    // page gets its thread back for a moment instead of the loop spinning.
    static int reads;
    if (reads++ > 0 && !web::TakePresentedFlag()) {
        emscripten_sleep(10);
        web::NoteYield();
    }
    web::SampleGamepad();
    *out = PlatInput{};
    for (int i = 0; i < PK_Count; i++) out->keys[i] = keys[i].Take() != 0;
    out->joystickPresent = pad.present;
    // A zone shown late stands for itself; the device's own value once the
    // line has caught up with it.
    const int8_t zoneX = pad.x.Take(), zoneY = pad.y.Take();
    out->axisX = zoneX == Zone(pad.steerX) ? pad.steerX : zoneX * 1000;
    out->axisY = zoneY == Zone(pad.steerY) ? pad.steerY : zoneY * 1000;
    for (int b = 0; b < 6; b++) out->buttons[b] = pad.buttons[b].Take() != 0;
}

// ---- the player's settings --------------------------------------------

void PlatDefaultSettings(PlatSettings* out) { defaults::Fill(out); }

void PlatApplySettings(const PlatSettings& s)
{
    bindings = s;
    bindingsSet = true;
    // Keys and buttons down as the bindings change drive their new lines.
    KeyLines();
    if (pad.present) pad.Lines();
    web::SetVolumes(s.musicVolume, s.effectsVolume);
    web::SetSharpScaling(s.sharpScaling);
    // Losing the focus never closes a page: it always pauses a game in play.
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
    const WebKey* k = WebKeyByName(name);
    if (!k) return -1;
    return ReservedKey(k->scancode) ? -2 : k->scancode;
}

int PlatButtonCode(const char* name)
{
    for (int b = 0; b < WebButtonCount; b++)
        if (strcmp(webButtonNames[b], name) == 0) return ReservedButton(b) ? -2 : b;
    return -1;
}

const char* PlatKeyFileName(int code)
{
    const WebKey* k = WebKeyByScancode(code);
    return k ? k->name : "";
}

const char* PlatButtonFileName(int code) { return code >= 0 && code < WebButtonCount ? webButtonNames[code] : ""; }

void PlatKeyLabel(int code, char* out, size_t size)
{
    if (size == 0) return;
    const WebKey* k = WebKeyByScancode(code);
    if (!k) {
        out[0] = '\0';
        return;
    }
    // What the layout prints there, where the browser tells; else the place's name.
    JsKeyLabel(k->code, out, static_cast<int>(size));
    if (!out[0]) snprintf(out, size, "%s", k->name);
}
