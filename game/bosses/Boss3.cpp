#include "bosses/Boss3.h"

BOSS3::BOSS3()
{
    active = false;
    halfWidth = HalfWidth;
    halfHeight = HalfHeight;
    entryFrames = EntryFrames;
}

void BOSS3::Initialize()
{
    active = false;
}

// Velocity, phase and the item due flag keep their old values: the first
// frame recomputes them.
void BOSS3::Set()
{
    active = true;
    frame = 0;
    position.Set(400, -halfHeight);  // the bottom edge on the top of the screen
    hp = MaxHp;
    scorePerDamage = 15;
    killScore = 5000000;
    for (int k = 1; k < 4; k++) itemFlags[k] = false;
}
