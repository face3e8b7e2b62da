#include "enemies/ChuBoss4.h"

#include "app/TextureTable.h"
#include "enemies/ChuBossFrame.h"
#include "projectiles/Guided.h"
#include "projectiles/Tama.h"

using enemyFrame::Vexo;
using chuboss::Pi;

namespace {

using chuboss::Call;

constexpr Call wave0[] = {{400, 0, 8500, 40, 250000, 0}};
constexpr Call wave1[] = {{400, 0, 8500, 40, 250000, 1}};
constexpr Call wave2[] = {{300, 0, 6000, 40, 250000, 0}};
constexpr Call wave3[] = {{500, 0, 6000, 40, 250000, 0}};
constexpr Call wave4[] = {{300, 0, 6000, 40, 250000, 1}};
constexpr Call wave5[] = {{500, 0, 6000, 40, 250000, 1}};
constexpr chuboss::Wave waves[] = {wave0, wave1, wave2, wave3, wave4, wave5};

// Screen offsets from the centre, with the bitmap points they come from.
constexpr double mountOffsets[6][2] = {
    {-30, -5},  // (55, 50)   fan guns
    {31, -5},   // (116, 50)
    {-78, 10},  // (7, 65)    outer launchers
    {78, 10},   // (163, 65)
    {-68, 58},  // (17, 113)  rear launchers
    {68, 58},   // (153, 113)
};

}  // namespace

CHUBOSS4::CHUBOSS4()
{
    halfWidth = 85;
    halfHeight = 55;
    stopFrame = 50;
    leaveFrame = 650;
}

void CHUBOSS4::Initialize()
{
    for (bool& a : active) a = false;
}

void CHUBOSS4::Set(PLANIX at, int startFrame, int hitPoints, int perDamage, int kill, int kind)
{
    const int i = chuboss::Store(*this, at, startFrame, hitPoints, perDamage, kill);
    if (i >= 0) variant[i] = kind;
}

void CHUBOSS4::Action() { chuboss::Action(*this); }

void CHUBOSS4::Sequence(int wave) { chuboss::Sequence(*this, waves, wave); }

// Enters at 3, hovers, sinks out through the bottom at 3.
void CHUBOSS4::Phase(int i)
{
    if (frame[i] < stopFrame)
        velocity[i].Set(0, 3);
    else if (frame[i] < leaveFrame)
        velocity[i].Set(0, 0);
    else
        velocity[i].Set(0, 3);
}

void CHUBOSS4::Draw(int i)
{
    const int sprite = variant[i] == 0 ? tex::ChuBoss4_1 : tex::ChuBoss4_2;
    enemyFrame::Draw(sprite, position[i], halfWidth, halfHeight, DrawAngle);
}

// A fan from both fan guns, sweeping from startAngle toward +x in steps of
// 18 degrees.
void CHUBOSS4::Fan(double startAngle, int steps)
{
    shotVelocity.Set(0, 2.5);
    shotVelocity.Rotate(startAngle);
    for (int k = 0; k < steps; k++) {
        tama.Set(mounts[0], shotVelocity, 0, 0, 3);
        tama.Set(mounts[1], shotVelocity, 0, 0, 3);
        shotVelocity.Rotate(-Pi / 10);
    }
}

void CHUBOSS4::Attack(int i, int d)
{
    for (int m = 0; m < 6; m++) mounts[m] = position[i] + PLANIX(mountOffsets[m][0], mountOffsets[m][1]);

    if (d == 0) {
        const int homing = Vexo() ? 200 : 160;
        guided.Set(mounts[4], 2, homing, 2);
        guided.Set(mounts[5], 2, homing, 2);
    }
    if (d == 50) {
        const int homing = Vexo() ? 110 : 90;
        guided.Set(mounts[2], 3, homing, 1);
        guided.Set(mounts[3], 3, homing, 1);
    }
    // The two fans alternate, each filling the gaps of the other, once the
    // homing chains have had their head start.
    const int period = Vexo() ? 30 : 60;
    if (d > 99 && d % period == 0) Fan(2 * Pi / 5, 9);
    if (d > 99 && d % period == period / 2) Fan(0.35 * Pi, 8);
}
