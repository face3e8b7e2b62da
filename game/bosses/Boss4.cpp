#include "bosses/Boss4.h"

BOSS4::BOSS4()
{
    active = false;
    halfWidth = HalfWidth;
    halfHeight = HalfHeight;
    optionHalfWidth = OptionHalfWidth;
    optionHalfHeight = OptionHalfHeight;
    entryFrames = EntryFrames;
}

void BOSS4::Initialize()
{
    active = false;
}

namespace {
constexpr double optionStarts[BOSS4::Options][2] = {{480, 0}, {320, 0}, {560, -40}, {240, -40}};
}

// The options' facings and firing flags are set by the first frames.
void BOSS4::Set()
{
    active = true;
    frame = 0;
    position.Set(400, -halfHeight);
    hp = MaxHp;
    scorePerDamage = 20;
    killScore = 10000000;
    for (int k = 1; k < 4; k++) itemFlags[k] = false;
    optionScorePerDamage = 15;
    optionKillScore = 2500000;
    for (int k = 0; k < Options; k++) {
        optionActive[k] = true;
        optionHp[k] = OptionMaxHp[k];
        optionPositions[k].Set(optionStarts[k][0], optionStarts[k][1]);
    }
}
