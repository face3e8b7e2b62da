#include "enemies/ChuBoss1.h"

#include "app/TextureTable.h"
#include "enemies/ChuBossFrame.h"
#include "projectiles/Tama.h"

#include "PlanixMath.h"

using enemyFrame::Vexo;
using chuboss::Pi;

namespace {

using chuboss::Call;

// Waves 2 and 3: the one at x 300 comes first, the one at x 500 joins it
// halfway through its attack.
constexpr Call wave0[] = {{400, 0, 5000, 20, 100000, 0}};
constexpr Call wave1[] = {{400, 0, 5000, 20, 100000, 1}};
constexpr Call wave2[] = {{500, 300, 5000, 20, 100000, 1}, {300, 0, 5000, 20, 100000, 0}};
constexpr Call wave3[] = {{500, 300, 6000, 20, 100000, 3}, {300, 0, 6000, 20, 100000, 2}};
constexpr chuboss::Wave waves[] = {wave0, wave1, wave2, wave3};

}  // namespace

CHUBOSS1::CHUBOSS1()
{
    halfWidth = 53;
    halfHeight = 75;
    stopFrame = 30;
    leaveFrame = 630;
}

void CHUBOSS1::Initialize()
{
    for (bool& a : active) a = false;
}

void CHUBOSS1::Set(PLANIX at, int startFrame, int hitPoints, int perDamage, int kill, int kind)
{
    const int i = chuboss::Store(*this, at, startFrame, hitPoints, perDamage, kill);
    if (i >= 0) variant[i] = kind;
}

void CHUBOSS1::Action() { chuboss::Action(*this); }

void CHUBOSS1::Sequence(int wave) { chuboss::Sequence(*this, waves, wave); }

// Enters at 3, sways (an odd variant the other way round), sinks out at 3.
void CHUBOSS1::Phase(int i)
{
    if (frame[i] < stopFrame)
        velocity[i].Set(0, 3);
    else if (frame[i] < leaveFrame)
        velocity[i] = chuboss::Sway(frame[i] - stopFrame, variant[i] % 2 == 0);
    else
        velocity[i].Set(0, 3);
}

void CHUBOSS1::Draw(int i)
{
    const int sprite = variant[i] % 2 == 0 ? tex::ChuBoss1_1 : tex::ChuBoss1_2;
    enemyFrame::Draw(sprite, position[i], halfWidth, halfHeight, DrawAngle);
}

void CHUBOSS1::Attack(int i, int d)
{
    mounts[0] = position[i] + PLANIX(0, 43);    // the nose (96, 75)
    mounts[1] = position[i] + PLANIX(33, 17);   // (70, 42)
    mounts[2] = position[i] + PLANIX(-30, 17);  // (70, 105)

    // 1. Spray: within 45 degrees either side of straight down.
    if (frame[i] % (Vexo() ? 4 : 8) == 0) {
        const double a = (Pi / 2) * enemyFrame::Random() / 500.0 - Pi / 4;
        shotVelocity.Set(2 * planix::Sin(a), 2 * planix::Cos(a));
        tama.Set(mounts[0], shotVelocity, 0, 1, 0);
    }
    // 2. Aimed pairs in the first part of every sway.
    if (d % 200 < (Vexo() ? 40 : 20) && frame[i] % 4 == 0) {
        shotVelocity.Set(5, 0);
        tama.Set(mounts[1], shotVelocity, 1, 0, 1);
        tama.Set(mounts[2], shotVelocity, 1, 0, 1);
    }
}
