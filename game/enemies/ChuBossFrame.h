// The mid-boss frame: what every mid-boss does each frame, written once.
// Each class keeps its own record (the field order differs from class to
// class) and supplies its own movement, drawing and weapons through a few
// hooks:
//
//   void Phase(int i)          this frame's velocity (and anything turned with it)
//   void Draw(int i)
//   void Attack(int i, int d)  d = frame - stopFrame, from 0
//   double HitRadiusOf(int i) const
//   bool CarriesItem(int i) const      only in classes that drop items
//   void DeathBurst(int i)             only in classes that burst when they die
//
// and two switches: PlayfieldTestAfterMove (leave at once, but still draw,
// fight and touch this frame) and ContactBeforeBurst (the ship is touched
// before the dying burst is spawned, so a contact hit cannot clear it).
#pragma once

#include "Planix.h"
#include "app/Pool.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "enemies/EnemyFrame.h"
#include "player/JikiTamaHit.h"
#include "session/Explosion.h"

#include <cstdint>
#include <iterator>
#include <span>

namespace chuboss {

inline constexpr double Pi = 3.141592653589793;
inline constexpr int ExplosionStepFrames = 8;
// The two hit circles sit side by side, a little above the centre.
inline constexpr double HitCircleX[2] = {-25, 25};
inline constexpr double HitCircleY = -15;
inline constexpr int SwayPeriod = 200;
inline constexpr double SwaySpeed = 0.5;

// One Set call of a formation. Every mid-boss enters at the top edge,
// `delay` frames after its formation is called.
struct Call {
    double x;
    int delay;
    int hp;
    int scorePerDamage;
    int killScore;
    int variant;  // classes without variants ignore it
};
using Wave = std::span<const Call>;

// Spawns formation `wave` by its calls in order; a wave number outside the
// table does nothing.
template <class C, std::size_t W>
void Sequence(C& c, const Wave (&waves)[W], int wave)
{
    if (wave < 0 || wave >= static_cast<int>(W)) return;
    for (const Call& k : waves[wave]) {
        if constexpr (requires { c.variant; })
            c.Set(PLANIX(k.x, 0), -k.delay, k.hp, k.scorePerDamage, k.killScore, k.variant);
        else
            c.Set(PLANIX(k.x, 0), -k.delay, k.hp, k.scorePerDamage, k.killScore);
    }
}

// Lowest free slot, -1 when every slot is taken.
template <std::size_t N>
int FreeSlot(const bool (&active)[N])
{
    return LowestFreeSlot(active, static_cast<int>(N));
}

// Stores a new mid-boss in the lowest free slot; returns the slot, or -1
// when all are taken and the mid-boss is dropped.
template <class C>
int Store(C& c, PLANIX at, int startFrame, int hitPoints, int perDamage, int kill)
{
    const int i = FreeSlot(c.active);
    if (i < 0) return -1;
    c.active[i] = true;
    c.frame[i] = startFrame;
    c.position[i] = at;
    c.hp[i] = hitPoints;
    c.scorePerDamage[i] = perDamage;
    c.killScore[i] = kill;
    return i;
}

// Drift a quarter period one way, half the other, a quarter back: 25
// pixels either side of the stop point.
inline PLANIX Sway(int d, bool leftFirst)
{
    const int c = d % SwayPeriod;
    const bool outer = c < 50 || c > 149;
    const double dx = (outer == leftFirst) ? -SwaySpeed : SwaySpeed;
    return PLANIX(dx, 0);
}

// Both hit circles, in order. The full damage of each circle scores; the
// death happens once. Returns whether the slot died here.
template <class C>
bool HitTest(C& c, int i)
{
    bool died = false;
    for (double dx : HitCircleX) {
        c.hitPoint = c.position[i] + PLANIX(dx, HitCircleY);
        c.damage = jikiTamaHit.HitDecision(c.hitPoint, c.HitRadiusOf(i));
        c.hp[i] -= c.damage;
        data.score += static_cast<int64_t>(c.damage) * c.scorePerDamage[i];
        if (!c.active[i] || c.hp[i] >= 0) continue;
        explosion.Set(c.position[i], C::ExplosionSize, ExplosionStepFrames);
        directMusic.Request(snd::SoundTekiBaku2);
        data.score += c.killScore[i];
        c.active[i] = false;
        died = true;
        if constexpr (requires { c.CarriesItem(i); }) {
            if (c.CarriesItem(i)) enemyFrame::DropItem(c.position[i], c.itemPoint);
        }
    }
    return died;
}

template <class C>
void Burst(C& c, int i, bool died)
{
    if constexpr (requires { c.DeathBurst(i); }) {
        if (died) c.DeathBurst(i);
    }
}

// A dying burst: n bullets of kind 1 from one point, each at a random speed
// from 2 to 3 and then in a random direction.
void RandomBurst(PLANIX from, PLANIX& shotVelocity, int n, int color);

template <class C>
void Action(C& c)
{
    for (int i = 0; i < static_cast<int>(std::size(c.active)); i++) {
        if (!c.active[i]) continue;
        // A slot still waiting to enter does nothing else.
        c.frame[i]++;
        if (c.frame[i] <= 0) continue;
        c.Phase(i);
        c.position[i] += c.velocity[i];
        // An early leaver is freed now, yet still draws, fights and touches
        // the ship in this frame.
        if constexpr (C::PlayfieldTestAfterMove) enemyFrame::Playfield(c.position[i], c.active[i]);
        // The ship's aimed options lead the last enemy that offers itself.
        enemyFrame::Target(c.position[i], c.velocity[i]);
        c.Draw(i);
        // Weapons only while on station.
        if (c.stopFrame <= c.frame[i] && c.frame[i] < c.leaveFrame) c.Attack(i, c.frame[i] - c.stopFrame);
        const bool died = HitTest(c, i);
        // The mid-boss is not harmed by ramming the ship.
        if constexpr (C::ContactBeforeBurst) {
            enemyFrame::Contact(c.position[i], C::ContactRadius);
            Burst(c, i, died);
        } else {
            Burst(c, i, died);
            enemyFrame::Contact(c.position[i], C::ContactRadius);
        }
        if constexpr (!C::PlayfieldTestAfterMove) enemyFrame::Playfield(c.position[i], c.active[i]);
    }
}

}  // namespace chuboss
