/*
 * Runs a mid-boss through the shared frame in chuboss. Sequence turns a wave number into Set
 * calls; Action then moves, draws and fights each entered slot by calling back Phase, Draw, Attack
 * and, on a death, DeathBurst. The mounts and shotVelocity are shared by all slots, so Attack
 * refills them on each call before firing.
 */
#include "enemies/ChuBoss2.h"

#include "app/TextureTable.h"
#include "enemies/ChuBossFrame.h"
#include "projectiles/Tama.h"

#include "PlanixMath.h"

using enemyFrame::Vexo;
using chuboss::Pi;

namespace {

using chuboss::Call;

// The last value goes unused: with no variant field here, Sequence picks the five-argument Set.
constexpr Call wave0[] = {{400, 0, 10000, 30, 150000, 0}};
constexpr Call wave1[] = {{300, 0, 8500, 30, 150000, 0}};
constexpr Call wave2[] = {{500, 0, 8500, 30, 150000, 0}};
constexpr chuboss::Wave waves[] = {wave0, wave1, wave2};

}  // namespace

CHUBOSS2::CHUBOSS2()
{
    halfWidth = 59;
    halfHeight = 63;
    // Frames 30 to 629 make 600, three whole sways of 200, so it leaves at the x where it stopped;
    // another length could shift its exit.
    stopFrame = 30;
    leaveFrame = 630;
}

void CHUBOSS2::Initialize()
{
    for (bool& a : active) a = false;
}

void CHUBOSS2::Set(PLANIX at, int startFrame, int hitPoints, int perDamage, int kill)
{
    // With all four slots taken the new mid-boss is dropped.
    chuboss::Store(*this, at, startFrame, hitPoints, perDamage, kill);
}

void CHUBOSS2::Action() { chuboss::Action(*this); }

void CHUBOSS2::Sequence(int wave) { chuboss::Sequence(*this, waves, wave); }

// Enters at 4, sways left first, rises out through the top at 3.
void CHUBOSS2::Phase(int i)
{
    if (frame[i] < stopFrame)
        velocity[i].Set(0, 4);
    else if (frame[i] < leaveFrame)
        velocity[i] = chuboss::Sway(frame[i] - stopFrame, true);
    else
        velocity[i].Set(0, -3);
}

void CHUBOSS2::Draw(int i)
{
    enemyFrame::Draw(tex::ChuBoss2, position[i], halfWidth, halfHeight, DrawAngle);
}

void CHUBOSS2::Attack(int i, int d)
{
    mounts[0] = position[i] + PLANIX(0, 43);    // (102, 63)
    mounts[1] = position[i] + PLANIX(28, 16);   // (75, 35)
    mounts[2] = position[i] + PLANIX(-29, 16);  // (75, 92)

    // 1. Heavy shot at the ship: once per sway, three times on VEXO.
    const int c = d % 200;
    if (c == 0 || (Vexo() && (c == 10 || c == 20))) {
        shotVelocity.Set(7.5, 0);
        tama.Set(mounts[0], shotVelocity, 1, 2, 0);
    }
    // 2. Scissor streams, mirror images about the vertical, sweeping from
    // -60 to +60 degrees and back over one sway.
    if (d % (Vexo() ? 5 : 10) == 0) {
        // Angles run from straight down. At c = 0 the right gun fires 60 degrees left and the left
        // gun 60 right, so the streams cross; c = 50 gives w = 50 and sweep 0, both straight down.
        const int w = c <= 99 ? c : 200 - c;
        const double sweep = w * (2 * Pi / 100) / 3 - Pi / 3;
        shotVelocity.Set(planix::Sin(sweep) * 3, planix::Cos(sweep) * 3);
        tama.Set(mounts[1], shotVelocity, 0, 0, 1);
        shotVelocity.Set(planix::Sin(-sweep) * 3, planix::Cos(-sweep) * 3);
        tama.Set(mounts[2], shotVelocity, 0, 0, 1);
    }
}

void CHUBOSS2::DeathBurst(int i)
{
    if (!Vexo()) return;
    chuboss::RandomBurst(position[i], shotVelocity, DeathBurstVexo, 2);
}
