#include "enemies/Teki2.h"

#include "app/TextureTable.h"
#include "player/Jiki.h"
#include "projectiles/Tama.h"

#include <initializer_list>
#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double DiveSpeed = 5;
constexpr double RamSpeed = 3;
constexpr double MountAhead = 25;  // sprite point (50, 26): the nose, toward the ship

// Eleven members, one every 10 frames; the odd waves mirror the even ones about x 400.
struct Call {
    double x;      // even waves
    double xOdd;   // odd waves
    int stopFrame;
    int delay;
};
constexpr Call Calls[11] = {
    {260, 540, 30, 100}, {370, 430, 25, 90}, {300, 500, 30, 80}, {350, 450, 20, 70},
    {250, 550, 35, 60},  {320, 480, 25, 50}, {270, 530, 25, 40}, {350, 450, 30, 30},
    {380, 420, 20, 20},  {300, 500, 35, 10}, {340, 460, 30, 0},
};

// Waves 0-1, 2-3 and 4-5.
struct Wave {
    int hp;
    int scorePerDamage;
    int killScore;
    int pattern;
};
constexpr Wave Waves[3] = {
    {100, 30, 4000, 0},
    {200, 50, 6000, 1},
    {200, 60, 7000, 2},
};

// The volleys of each pattern, on frames counted from the halt.
enum class Shot { None, Aimed, Pair, Fan };
struct Salvo {
    Shot shot;
    int n;         // bullets of a fan
    double angle;  // a pair's half-spread, a fan's first bullet
};
struct Volley {
    int pattern;
    int after;  // frames after stopFrame
    bool normal;  // also fired on Normal, not only on VEXO
    Salvo first;
    Salvo second;
};
constexpr Salvo None{Shot::None, 0, 0};
constexpr Salvo Aimed{Shot::Aimed, 1, 0};
constexpr Volley Volleys[] = {
    {0, 0, true, Aimed, None},
    {0, 20, false, Aimed, None},
    {0, 40, false, Aimed, None},
    {1, 0, true, Aimed, None},
    {1, 20, true, {Shot::Pair, 2, Pi / 20}, None},
    {1, 40, false, Aimed, {Shot::Pair, 2, Pi / 10}},
    {2, 0, true, Aimed, None},
    {2, 20, true, {Shot::Pair, 2, Pi / 20}, None},
    {2, 40, true, Aimed, {Shot::Pair, 2, Pi / 10}},
    {2, 60, false, {Shot::Fan, 4, -3 * Pi / 20}, None},
    {2, 80, false, {Shot::Fan, 5, -Pi / 5}, None},
};
constexpr double PatternSpeeds[3] = {5, 3, 2.5};
}  // namespace

void TEKI2::Initialize()
{
    for (bool& a : active) a = false;
}

void TEKI2::Set(PLANIX p, int f, int h, int spd, int ks, int pat, int stop)
{
    int i = enemyFrame::FreeSlot(active);
    if (i < 0) return;
    position[i] = p;
    frame[i] = f;
    hp[i] = h;
    scorePerDamage[i] = spd;
    killScore[i] = ks;
    pattern[i] = pat;
    stopFrame[i] = stop;
    active[i] = true;
}

void TEKI2::Action() { enemyFrame::Run(*this); }

void TEKI2::Sequence(int wave)
{
    if (wave < 0 || wave >= WaveCount) return;
    const Wave& w = Waves[wave / 2];
    for (const Call& c : Calls) {
        Set(PLANIX(wave % 2 == 0 ? c.x : c.xOdd, 0), -c.delay, w.hp, w.scorePerDamage, w.killScore,
            w.pattern, c.stopFrame);
    }
}

PLANIX TEKI2::Move(int i)
{
    const int f = frame[i];
    const int s = stopFrame[i];
    if (f < s) velocity[i].Set(0, DiveSpeed);
    if (s <= f && f < s + FireFrames) velocity[i].Set(0, 0);
    if (f == s + FireFrames) {
        // Rams toward where the ship is now, and keeps that line.
        jiki.GetDirectionalVector(position[i], &velocity[i]);
        velocity[i] *= RamSpeed;
    }
    position[i] += velocity[i];
    return velocity[i];
}

int TEKI2::Sprite(int) const { return tex::Teki2; }

double TEKI2::Angle(int i) const
{
    if (frame[i] < stopFrame[i] + FireFrames) return jiki.GetAngle(position[i]);
    return velocity[i].GetAngle();
}

// One bullet at the ship.
void TEKI2::Aimed(double speed)
{
    shotVelocity.Set(speed, 0);
    tama.Set(mount, shotVelocity, 1, 0, 0);
}

// Two bullets, +theta then -theta off the line to the ship.
void TEKI2::Pair(double theta, double speed)
{
    jiki.GetDirectionalVector(mount, &shotVelocity);
    shotVelocity *= speed;
    shotVelocity.Rotate(theta);
    tama.Set(mount, shotVelocity, 0, 0, 0);
    shotVelocity.Rotate(-2 * theta);
    tama.Set(mount, shotVelocity, 0, 0, 0);
}

// n bullets 18 degrees apart, the first `from` off the line to the ship.
void TEKI2::Fan(int n, double from, double speed)
{
    jiki.GetDirectionalVector(mount, &shotVelocity);
    shotVelocity *= speed;
    shotVelocity.Rotate(from);
    for (int k = 0; k < n; k++) {
        tama.Set(mount, shotVelocity, 0, 0, 0);
        shotVelocity.Rotate(Pi / 10);
    }
}

void TEKI2::Fire(int i)
{
    mount.Set(MountAhead, 0);
    mount.Rotate(jiki.GetAngle(position[i]));
    mount += position[i];

    const int after = frame[i] - stopFrame[i];
    const bool vexo = enemyFrame::Vexo();
    for (const Volley& v : Volleys) {
        if (v.pattern != pattern[i] || v.after != after || !(v.normal || vexo)) continue;
        for (const Salvo& salvo : {v.first, v.second}) {
            const double speed = PatternSpeeds[v.pattern];
            switch (salvo.shot) {
            case Shot::Aimed: Aimed(speed); break;
            case Shot::Pair: Pair(salvo.angle, speed); break;
            case Shot::Fan: Fan(salvo.n, salvo.angle, speed); break;
            case Shot::None: break;
            }
        }
    }
}
