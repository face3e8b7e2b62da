/*
 * Queues waves of ten divers and supplies the movement, sprite and firing that enemyFrame::Run
 * asks for. Sequence fills free slots with negative frame counts, and Action counts them up, so a
 * member stays still and unseen until its count passes zero. All members share one velocity, which
 * sets both their path and their drawing angle.
 */
#include "enemies/Teki1.h"

#include "app/TextureTable.h"
#include "projectiles/Tama.h"

namespace {
// Guns at sprite points (37, 18) and (37, 48): from the centre, before turning.
constexpr double MountOffsets[2][2] = {{12, -15}, {12, 15}};
constexpr double ShotSpeed = 5;

// Ten members each, one every 20 frames; call 5 is the wave's special member.
struct Call {
    double x[3];  // waves 0, 1, 2
    int delay;
};
constexpr Call Calls[10] = {
    {{600, 200, 600}, 180}, {{550, 250, 550}, 160}, {{500, 300, 500}, 140},
    {{450, 350, 450}, 120}, {{400, 400, 400}, 100}, {{200, 600, 200}, 80},
    {{250, 550, 250}, 60},  {{300, 500, 300}, 40},  {{350, 450, 350}, 20},
    {{400, 400, 400}, 0},
};
constexpr int SpecialCall = 4;
constexpr int Hp = 100;

struct Member {
    int scorePerDamage;
    int killScore;
    int carrier;
};
struct Wave {
    Member ordinary;
    Member special;
};
constexpr Wave Waves[3] = {
    {{25, 3000, 0}, {50, 5000, 1}},
    {{25, 3000, 0}, {500, 50000, 1}},
    {{25, 6000, 0}, {500, 60000, 0}},
};
}  // namespace

void TEKI1::Initialize()
{
    for (bool& a : active) a = false;
}

void TEKI1::Set(PLANIX p, int f, int h, int spd, int ks, int c)
{
    // A reused slot still holds its last occupant's values, so every per-slot array is written
    // below.
    int i = enemyFrame::FreeSlot(active);
    if (i < 0) return;
    position[i] = p;
    frame[i] = f;
    hp[i] = h;
    scorePerDamage[i] = spd;
    killScore[i] = ks;
    carrier[i] = c;
    active[i] = true;
}

void TEKI1::Action() { enemyFrame::Run(*this); }

void TEKI1::Sequence(int wave)
{
    if (wave < 0 || wave >= WaveCount) return;
    for (int k = 0; k < 10; k++) {
        // Call 4 has delay 100, so the special member is the sixth to enter, after those with
        // delays 0 to 80.
        const Member& m = k == SpecialCall ? Waves[wave].special : Waves[wave].ordinary;
        Set(PLANIX(Calls[k].x[wave], 0), -Calls[k].delay, Hp, m.scorePerDamage, m.killScore, m.carrier);
    }
}

PLANIX TEKI1::Move(int i)
{
    position[i] += velocity;
    return velocity;
}

int TEKI1::Sprite(int i) const
{
    if (carrier[i] == 0) return tex::Teki1_1;
    if (carrier[i] == 1) return tex::Teki1_2;
    return -1;
}

double TEKI1::Angle(int) const { return velocity.GetAngle(); }

void TEKI1::Fire(int i)
{
    for (int m = 0; m < 2; m++) {
        mounts[m].Set(MountOffsets[m][0], MountOffsets[m][1]);
        // Straight down is a quarter turn, so (12, -15) becomes (15, 12) and (12, 15) becomes
        // (-15, 12): one gun on each side, both 12 below the centre.
        mounts[m].Rotate(velocity.GetAngle());
        mounts[m] += position[i];
    }
    shotVelocity.Set(0, ShotSpeed);
    const int f = frame[i];
    // On frame 20 a member has fallen 20 * 2.5 = 50 pixels.
    const bool volley = enemyFrame::Vexo() ? (f == 10 || f == 20 || f == 30) : f == 20;
    if (!volley) return;
    tama.Set(mounts[0], shotVelocity, 0, 0, 0);
    tama.Set(mounts[1], shotVelocity, 0, 0, 0);
}
