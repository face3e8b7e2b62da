// The keyboard as the page sees it (KeyboardEvent.code: a key's place,
// whatever its layout prints on it) in the numbers and names the Linux game
// uses for the same places (SDL's scancodes), so one Options.ini binds the
// same keys in both. Controller buttons likewise: the browser's standard
// layout in SDL's numbering and names.
#pragma once

struct WebKey {
    const char* code;  // "KeyZ"
    int scancode;      // 29
    const char* name;  // "Z"
};

extern const WebKey webKeys[];
extern const int webKeyCount;

// The key at that place, or nullptr.
const WebKey* WebKeyByCode(const char* code);
const WebKey* WebKeyByScancode(int scancode);
const WebKey* WebKeyByName(const char* name);  // any case, as SDL reads names

// Buttons: SDL's numbers (0 "a" ... 20 "touchpad") and names.
constexpr int WebButtonCount = 21;
extern const char* const webButtonNames[WebButtonCount];
// The SDL button at a standard-layout gamepad's button index; -1 for none
// (the triggers, which SDL reads as axes).
int WebButtonOfStandard(int index);
