// The frame every regular enemy flies on. Each class keeps 64 slots as
// parallel arrays and supplies only what is its own: movement, sprite and
// angle, fire and death extras. The order of the steps lives here, once.
#pragma once

#include "Planix.h"

#include <cstdint>

namespace enemyFrame {

constexpr int Count = 64;

// The harder difficulty, read anew at every shot.
bool Vexo();

// r = rand() mod 500: one fresh draw, an integer 0 to 499.
int Random();
// A random bullet colour, rand() mod 4.
int RandomColor();

// The lowest free slot, or -1 when the pool is full (the spawn is dropped).
int FreeSlot(const bool* active);

// Hands this enemy and its movement to the ship's aim point.
void Target(PLANIX position, PLANIX step);

// Sprite centred on position and turned about its centre.
void Draw(int sprite, PLANIX position, double halfWidth, double halfHeight, double angle);

// Player shots inside the circle come off hp and score in full; true when
// this hit killed the enemy (explosion, sound and kill score done here).
bool HitTest(PLANIX position, double radius, double explosionSize, int32_t& hp,
             int32_t scorePerDamage, int32_t killScore, int32_t& damage);

// A carrier's item, kept below the top edge so it can be seen and taken.
void DropItem(PLANIX position, PLANIX& itemPoint);

// Touching the ship hurts it; the enemy flies on.
void Contact(PLANIX position, double radius);

// Leaving the playfield frees the slot.
void Playfield(PLANIX position, bool& active);

// One frame of every slot of an enemy class, in slot order. The class gives:
// Count, HitRadius, ContactRadius, ExplosionSize, PlayfieldLast,
// HasCarriers, the fields active/frame/position/halfWidth/halfHeight/hp/
// scorePerDamage/killScore/damage (carrier/itemPoint with carriers), and
// Move(i) (adds and returns this frame's movement), Sprite(i) (-1: not
// drawn), Angle(i), Fire(i) and DeathBurst(i).
template <class T>
void Run(T& teki)
{
    for (int i = 0; i < T::Count; i++) {
        if (!teki.active[i]) continue;
        teki.frame[i]++;
        if (teki.frame[i] <= 0) continue;  // still waiting to enter

        PLANIX step = teki.Move(i);
        if constexpr (!T::PlayfieldLast) Playfield(teki.position[i], teki.active[i]);
        Target(teki.position[i], step);
        int sprite = teki.Sprite(i);
        if (sprite >= 0) Draw(sprite, teki.position[i], teki.halfWidth, teki.halfHeight, teki.Angle(i));
        teki.Fire(i);
        bool died = HitTest(teki.position[i], T::HitRadius, T::ExplosionSize, teki.hp[i],
                            teki.scorePerDamage[i], teki.killScore[i], teki.damage);
        if (died) {
            teki.active[i] = false;
            if constexpr (T::HasCarriers) {
                if (teki.carrier[i] != 0) DropItem(teki.position[i], teki.itemPoint);
            }
            teki.DeathBurst(i);
        }
        Contact(teki.position[i], T::ContactRadius);
        if constexpr (T::PlayfieldLast) Playfield(teki.position[i], teki.active[i]);
    }
}

}  // namespace enemyFrame
