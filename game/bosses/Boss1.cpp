#include "bosses/Boss1.h"

BOSS1::BOSS1()
{
    active = false;
    halfWidth = HalfWidth;
    halfHeight = HalfHeight;
    entryFrames = EntryFrames;
}

void BOSS1::Initialize()
{
    active = false;
}

// Velocity, phase and the item due flag keep their old values: the first
// frame recomputes them.
void BOSS1::Set()
{
    active = true;
    frame = 0;
    position.Set(400, -halfHeight);  // the bottom edge on the top of the screen
    hp = MaxHp;
    scorePerDamage = 10;
    killScore = 2500000;
    for (int k = 1; k < 4; k++) itemFlags[k] = false;
}
