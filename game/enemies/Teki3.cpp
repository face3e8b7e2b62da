/*
 * Sends enemies across the screen along x and lets them fire only while they are within SlowBand
 * of the ship. Move decides that for the current slot and leaves the answer in slowed, which Fire
 * reads later in the same pass of enemyFrame::Run. Because slowed is one field for all slots, Move
 * must run before Fire for each slot.
 */
#include "enemies/Teki3.h"

#include "app/TextureTable.h"
#include "player/Jiki.h"
#include "projectiles/Tama.h"

#include <numbers>

namespace {
constexpr double Down = std::numbers::pi / 2;
constexpr double MountBelow = 30;  // sprite point (59, 14), turned to face down
constexpr double ShotSpeed = 5;
constexpr int ShotColor = 3;

// Ten members, one every 10 frames; call 1 is the special member of waves 2 and 3.
struct Call {
    double y;
    int delay;
};
constexpr Call Calls[10] = {
    {100, 90}, {200, 80}, {150, 70}, {70, 60}, {180, 50},
    {130, 40}, {50, 30},  {150, 20}, {200, 10}, {100, 0},
};
constexpr int ScorePerDamage = 60;

struct Member {
    int hp;
    int killScore;
    int carrier;
};
struct Wave {
    double x;
    double speed;  // along x
    Member ordinary;
    Member special;
};
constexpr Member Ordinary{120, 8000, 0};
constexpr Member Special{300, 10000, 1};
constexpr Wave Waves[4] = {
    {160, 2, Ordinary, Ordinary},   // from the left edge
    {640, -2, Ordinary, Ordinary},  // from the right edge
    {160, 2, Ordinary, Special},
    {640, -2, Ordinary, Special},
};
// Waves 4 to 6: two of the single waves at once.
constexpr int Pairs[3][2] = {{1, 0}, {3, 0}, {1, 2}};
}  // namespace

void TEKI3::Initialize()
{
    for (bool& a : active) a = false;
}

void TEKI3::Set(PLANIX p, PLANIX v, int f, int h, int spd, int ks, int c)
{
    int i = enemyFrame::FreeSlot(active);
    if (i < 0) return;
    position[i] = p;
    velocity[i] = v;
    frame[i] = f;
    hp[i] = h;
    scorePerDamage[i] = spd;
    killScore[i] = ks;
    carrier[i] = c;
    active[i] = true;
}

void TEKI3::Action() { enemyFrame::Run(*this); }

void TEKI3::Sequence(int wave)
{
    if (wave < 0 || wave >= WaveCount) return;
    if (wave >= 4) {
        // The pairs name only waves 0 to 3, so this recursion goes one level deep. Each pair
        // queues twenty members.
        for (int single : Pairs[wave - 4]) Sequence(single);
        return;
    }
    const Wave& w = Waves[wave];
    for (int k = 0; k < 10; k++) {
        // Call 0 has the longest delay, 90, so the special member enters last although it takes
        // the first slot.
        const Member& m = k == 0 ? w.special : w.ordinary;
        Set(PLANIX(w.x, Calls[k].y), PLANIX(w.speed, 0), -Calls[k].delay, m.hp, ScorePerDamage,
            m.killScore, m.carrier);
    }
}

PLANIX TEKI3::Move(int i)
{
    const double shipX = jiki.position.x;
    // Tested before moving, both ends included: with the ship at x 400, positions 350 to 450
    // count.
    slowed = shipX - SlowBand <= position[i].x && position[i].x <= shipX + SlowBand;
    step = velocity[i];
    // Halves the copy, not velocity[i], or the speed would shrink again each frame and never
    // recover on leaving the band.
    if (slowed) step *= 0.5;
    position[i] += step;
    return step;
}

int TEKI3::Sprite(int i) const { return carrier[i] == 0 ? tex::Teki3_1 : tex::Teki3_2; }

double TEKI3::Angle(int) const { return Down; }

void TEKI3::Fire(int i)
{
    mount.Set(MountBelow, 0);
    mount.Rotate(Down);
    mount += position[i];
    if (!slowed) return;
    // Counts the member's own frames, not time spent in the band, so the first shot may come up to
    // 19 frames after slowing, or 9 on VEXO.
    if (frame[i] % (enemyFrame::Vexo() ? 10 : 20) != 0) return;
    shotVelocity.Set(0, ShotSpeed);
    tama.Set(mount, shotVelocity, 0, 0, ShotColor);
}
