#include "app/DirectInput.h"

#include "platform/Platform.h"

static void Update(bool down, bool& held, bool& changed)
{
    changed = down ? !held : held;
    held = down;
}

void DIRECTINPUT::InitDirectInput8()
{
    PlatInput raw{};
    PlatReadInput(&raw);
    joystickPresent = raw.joystickPresent;
    for (int i = 0; i < in::Count; i++) held[i] = changed[i] = false;
}

void DIRECTINPUT::GetCondition()
{
    PlatInput raw{};
    PlatReadInput(&raw);
    static_assert(static_cast<int>(PK_Count) == in::KeyCount);
    for (int i = 0; i < in::KeyCount; i++) Update(raw.keys[i], held[i], changed[i]);

    // A controller may come and go during play; one that is gone reads as
    // centred and released, so nothing stays stuck down.
    joystickPresent = raw.joystickPresent;
    Update(raw.axisX > 700, held[in::StickRight], changed[in::StickRight]);
    Update(raw.axisX < -700, held[in::StickLeft], changed[in::StickLeft]);
    Update(raw.axisY > 700, held[in::StickDown], changed[in::StickDown]);
    Update(raw.axisY < -700, held[in::StickUp], changed[in::StickUp]);
    for (int b = 0; b < 6; b++) Update(raw.buttons[b], held[in::Button0 + b], changed[in::Button0 + b]);
}
