#include "session/BossHp.h"

#include "app/Texture.h"
#include "session/Digits.h"

BOSSHP::BOSSHP() { Initialize(); }

void BOSSHP::Initialize() { active = false; }

void BOSSHP::Set(int hpNow, int hpMax)
{
    active = true;
    hp = hpNow;
    maxHp = hpMax;
}

void BOSSHP::Action()
{
    if (!active) return;
    // The gauge consumes hp: a boss that stops calling Set shows 0. A boss
    // without a maximum would divide by zero; it shows 0 as well.
    long long percent = maxHp > 0 ? static_cast<long long>(hp) * 100 / maxHp : 0;
    if (percent < 0) percent = 0;
    hp = 0;
    texture.Draw(tex::BossEnergy, 16, 5, 0, 0, 0);
    DrawNumber(percent, 125, 25, 10, 0.5);
    texture.Draw(tex::Percent, 135, 25, 0, 0, 0);
}
