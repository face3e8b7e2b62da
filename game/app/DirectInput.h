// The nineteen input lines, each with held (down now) and changed (differs
// from the previous reading, on press and release alike). A fresh press is
// held && changed; movement and auto-fire read held alone.
#pragma once

namespace in {
enum Line : int {
    // keyboard
    Up, Down, Left, Right, Z, X, Space, Escape, C,
    // first joystick
    StickUp, StickDown, StickLeft, StickRight, Button0, Button1, Button2, Button3, Button4, Button5,
    Count
};
inline constexpr int KeyCount = 9;
}  // namespace in

class DIRECTINPUT {
public:
    bool joystickPresent;
    bool held[in::Count];
    bool changed[in::Count];

    void InitDirectInput8();
    void GetCondition();

    bool Pressed(in::Line l) const { return held[l] && changed[l]; }
    bool Held(in::Line l) const { return held[l]; }
};

extern DIRECTINPUT& directInput;
