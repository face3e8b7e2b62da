#include "enemies/ChuBoss3.h"

#include "app/TextureTable.h"
#include "enemies/ChuBossFrame.h"
#include "player/Jiki.h"
#include "projectiles/Laser.h"
#include "projectiles/Tama.h"

using enemyFrame::Vexo;

namespace {

using chuboss::Call;

constexpr Call wave0[] = {{400, 0, 8500, 30, 200000, 0}};
constexpr Call wave1[] = {{400, 0, 8500, 30, 200000, 1}};
constexpr Call wave2[] = {{260, 0, 6000, 30, 200000, 0}};
constexpr Call wave3[] = {{540, 0, 6000, 30, 200000, 0}};
constexpr Call wave4[] = {{260, 0, 6000, 30, 200000, 1}};
constexpr Call wave5[] = {{540, 0, 6000, 30, 200000, 1}};
constexpr Call wave6[] = {wave4[0], wave5[0]};
constexpr chuboss::Wave waves[] = {wave0, wave1, wave2, wave3, wave4, wave5, wave6};

// Mounts as offsets from the sprite's centre before it turns: the wing
// tips (130, 10) and (130, 139), the inner guns (111, 63) and (111, 85).
constexpr double mountOffsets[4][2] = {{63, -64}, {63, 65}, {44, -11}, {44, 11}};

}  // namespace

CHUBOSS3::CHUBOSS3()
{
    halfWidth = 67;
    halfHeight = 74;
    stopFrame = 30;
    leaveFrame = 630;
}

void CHUBOSS3::Initialize()
{
    for (bool& a : active) a = false;
}

void CHUBOSS3::Set(PLANIX at, int startFrame, int hitPoints, int perDamage, int kill, int kind)
{
    const int i = chuboss::Store(*this, at, startFrame, hitPoints, perDamage, kill);
    if (i >= 0) variant[i] = kind;
}

void CHUBOSS3::Action() { chuboss::Action(*this); }

void CHUBOSS3::Sequence(int wave) { chuboss::Sequence(*this, waves, wave); }

// Faces the ship while it enters and hovers; when its time is up it rams
// in a straight line toward where the ship was, no longer turning.
void CHUBOSS3::Phase(int i)
{
    if (frame[i] < stopFrame) {
        velocity[i].Set(0, 5);
        angle[i] = jiki.GetAngle(position[i]);
    } else if (frame[i] < leaveFrame) {
        velocity[i].Set(0, 0);
        angle[i] = jiki.GetAngle(position[i]);
    } else if (frame[i] == leaveFrame) {
        jiki.GetDirectionalVector(position[i], &velocity[i]);
        velocity[i] *= 3;
        angle[i] = velocity[i].GetAngle();
    }
}

void CHUBOSS3::Draw(int i)
{
    const int sprite = variant[i] == 0 ? tex::ChuBoss3_1 : tex::ChuBoss3_2;
    enemyFrame::Draw(sprite, position[i], halfWidth, halfHeight, angle[i]);
}

void CHUBOSS3::Attack(int i, int d)
{
    for (int m = 0; m < 4; m++) {
        mounts[m].Set(mountOffsets[m][0], mountOffsets[m][1]);
        mounts[m].Rotate(angle[i]);
        mounts[m] += position[i];
    }
    // 1. Two beams from the wing tips, one segment each per frame.
    shotVelocity.Set(16, 0);
    shotVelocity.Rotate(angle[i]);
    laser.Set(mounts[0], shotVelocity);
    laser.Set(mounts[1], shotVelocity);
    // 2. Twin shot from the inner guns, parallel, toward the ship.
    if (d % (Vexo() ? 35 : 70) == 0) {
        shotVelocity.Set(5, 0);
        shotVelocity.Rotate(angle[i]);
        tama.Set(mounts[2], shotVelocity, 0, 0, 2);
        tama.Set(mounts[3], shotVelocity, 0, 0, 2);
    }
}

void CHUBOSS3::DeathBurst(int i)
{
    chuboss::RandomBurst(position[i], shotVelocity, Vexo() ? DeathBurstVexo : DeathBurstNormal, 1);
}
