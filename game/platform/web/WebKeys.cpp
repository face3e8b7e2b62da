/*
 * Translates between the browser's key codes, SDL scancodes and readable key names through one
 * constant table, and does the like for gamepad buttons. WebInput goes from code to scancode when
 * a key event arrives, from name to scancode when a key is named, and from scancode back to name
 * or code for display. The tables never change, so lookups may come in any order and the pointers
 * they return stay valid.
 */
#include "WebKeys.h"

#include <strings.h>
#include <cstring>

// Each row is the browser's code, the scancode and the name. The numbers have gaps (50, 100 and
// 102 are absent), so a scancode is no index into the table.
const WebKey webKeys[] = {
    {"KeyA", 4, "A"}, {"KeyB", 5, "B"}, {"KeyC", 6, "C"}, {"KeyD", 7, "D"}, {"KeyE", 8, "E"}, {"KeyF", 9, "F"},
    {"KeyG", 10, "G"}, {"KeyH", 11, "H"}, {"KeyI", 12, "I"}, {"KeyJ", 13, "J"}, {"KeyK", 14, "K"}, {"KeyL", 15, "L"},
    {"KeyM", 16, "M"}, {"KeyN", 17, "N"}, {"KeyO", 18, "O"}, {"KeyP", 19, "P"}, {"KeyQ", 20, "Q"}, {"KeyR", 21, "R"},
    {"KeyS", 22, "S"}, {"KeyT", 23, "T"}, {"KeyU", 24, "U"}, {"KeyV", 25, "V"}, {"KeyW", 26, "W"}, {"KeyX", 27, "X"},
    {"KeyY", 28, "Y"}, {"KeyZ", 29, "Z"},
    {"Digit1", 30, "1"}, {"Digit2", 31, "2"}, {"Digit3", 32, "3"}, {"Digit4", 33, "4"}, {"Digit5", 34, "5"},
    {"Digit6", 35, "6"}, {"Digit7", 36, "7"}, {"Digit8", 37, "8"}, {"Digit9", 38, "9"}, {"Digit0", 39, "0"},
    {"Enter", 40, "Return"}, {"Escape", 41, "Escape"}, {"Backspace", 42, "Backspace"}, {"Tab", 43, "Tab"},
    {"Space", 44, "Space"}, {"Minus", 45, "-"}, {"Equal", 46, "="}, {"BracketLeft", 47, "["},
    {"BracketRight", 48, "]"}, {"Backslash", 49, "\\"}, {"Semicolon", 51, ";"}, {"Quote", 52, "'"},
    {"Backquote", 53, "`"}, {"Comma", 54, ","}, {"Period", 55, "."}, {"Slash", 56, "/"}, {"CapsLock", 57, "CapsLock"},
    {"F1", 58, "F1"}, {"F2", 59, "F2"}, {"F3", 60, "F3"}, {"F4", 61, "F4"}, {"F5", 62, "F5"}, {"F6", 63, "F6"},
    {"F7", 64, "F7"}, {"F8", 65, "F8"}, {"F9", 66, "F9"}, {"F10", 67, "F10"}, {"F11", 68, "F11"}, {"F12", 69, "F12"},
    {"PrintScreen", 70, "PrintScreen"}, {"ScrollLock", 71, "ScrollLock"}, {"Pause", 72, "Pause"},
    {"Insert", 73, "Insert"}, {"Home", 74, "Home"}, {"PageUp", 75, "PageUp"}, {"Delete", 76, "Delete"},
    {"End", 77, "End"}, {"PageDown", 78, "PageDown"}, {"ArrowRight", 79, "Right"}, {"ArrowLeft", 80, "Left"},
    {"ArrowDown", 81, "Down"}, {"ArrowUp", 82, "Up"}, {"NumLock", 83, "Numlock"},
    {"NumpadDivide", 84, "Keypad /"}, {"NumpadMultiply", 85, "Keypad *"}, {"NumpadSubtract", 86, "Keypad -"},
    {"NumpadAdd", 87, "Keypad +"}, {"NumpadEnter", 88, "Keypad Enter"}, {"Numpad1", 89, "Keypad 1"},
    {"Numpad2", 90, "Keypad 2"}, {"Numpad3", 91, "Keypad 3"}, {"Numpad4", 92, "Keypad 4"},
    {"Numpad5", 93, "Keypad 5"}, {"Numpad6", 94, "Keypad 6"}, {"Numpad7", 95, "Keypad 7"},
    {"Numpad8", 96, "Keypad 8"}, {"Numpad9", 97, "Keypad 9"}, {"Numpad0", 98, "Keypad 0"},
    {"NumpadDecimal", 99, "Keypad ."}, {"ContextMenu", 101, "Application"}, {"NumpadEqual", 103, "Keypad ="},
    {"F13", 104, "F13"}, {"F14", 105, "F14"}, {"F15", 106, "F15"}, {"F16", 107, "F16"}, {"F17", 108, "F17"},
    {"F18", 109, "F18"}, {"F19", 110, "F19"}, {"F20", 111, "F20"}, {"F21", 112, "F21"}, {"F22", 113, "F22"},
    {"F23", 114, "F23"}, {"F24", 115, "F24"},
    {"ControlLeft", 224, "Left Ctrl"}, {"ShiftLeft", 225, "Left Shift"}, {"AltLeft", 226, "Left Alt"},
    {"MetaLeft", 227, "Left GUI"}, {"ControlRight", 228, "Right Ctrl"}, {"ShiftRight", 229, "Right Shift"},
    {"AltRight", 230, "Right Alt"}, {"MetaRight", 231, "Right GUI"},
};
const int webKeyCount = sizeof webKeys / sizeof webKeys[0];

// Exact, case included; an unknown code gives null, which vexo2web_scancode reports as 0.
const WebKey* WebKeyByCode(const char* code)
{
    for (const WebKey& k : webKeys)
        if (strcmp(k.code, code) == 0) return &k;
    return nullptr;
}

const WebKey* WebKeyByScancode(int scancode)
{
    for (const WebKey& k : webKeys)
        if (k.scancode == scancode) return &k;
    return nullptr;
}

// Letter case is ignored, so "left ctrl" finds "Left Ctrl", scancode 224.
const WebKey* WebKeyByName(const char* name)
{
    for (const WebKey& k : webKeys)
        if (strcasecmp(k.name, name) == 0) return &k;
    return nullptr;
}

// The position is the button's number: "x" is 2, "y" 3 and "guide" 5, as WebInput's constants have
// them, so reordering would change what a number means. Every slot needs a name, since
// PlatButtonCode hands each one to strcmp.
const char* const webButtonNames[WebButtonCount] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright", "misc1", "paddle1", "paddle2", "paddle3", "paddle4", "touchpad",
};

// Takes a button's index in the browser's standard layout to its position in webButtonNames: 12
// gives 11, "dpup". The triggers, 6 and 7, have no button there and give -1, as does an index
// outside 0 to 16, so callers must check before using the result as an index or a bit.
int WebButtonOfStandard(int index)
{
    // A B X Y, the shoulders, the triggers, Back, Start, the sticks, the d-pad, the guide.
    static constexpr int kSdl[17] = {0, 1, 2, 3, 9, 10, -1, -1, 4, 6, 7, 8, 11, 12, 13, 14, 5};
    return index >= 0 && index < 17 ? kSdl[index] : -1;
}
