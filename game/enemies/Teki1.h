// Straight diver: falls at 2.5 pixels per frame, two guns firing straight down.
#pragma once

#include "Planix.h"
#include "enemies/EnemyFrame.h"

#include <cstdint>

// Slot i of every array belongs to one enemy; scratch fields are overwritten as each slot is
// processed.
class TEKI1 {
public:
    static constexpr int Count = enemyFrame::Count;
    static constexpr double HitRadius = 30;
    static constexpr double ContactRadius = 20;
    static constexpr double ExplosionSize = 40;
    // The bounds test comes right after the move, but a slot it frees still finishes that frame's
    // steps.
    static constexpr bool PlayfieldLast = false;
    static constexpr bool HasCarriers = true;
    static constexpr int WaveCount = 3;

    bool active[Count];
    // Starts at minus the delay; the member acts from frame 1 on.
    int32_t frame[Count];
    PLANIX position[Count];
    PLANIX velocity;  // shared by every slot
    double halfWidth;
    double halfHeight;
    int32_t hp[Count];
    int32_t scorePerDamage[Count];
    int32_t killScore[Count];
    int32_t carrier[Count];
    PLANIX mounts[2];     // scratch
    PLANIX shotVelocity;  // scratch
    PLANIX itemPoint;     // scratch
    int32_t damage;       // scratch

    // Only the active flags need clearing, since Set fills the per-slot values before a slot is
    // used.
    TEKI1() : velocity(0, 2.5), halfWidth(25), halfHeight(33)
    {
        for (bool& a : active) a = false;
    }
    void Initialize();
    void Set(PLANIX position, int frame, int hp, int scorePerDamage, int killScore, int carrier);
    void Action();
    void Sequence(int wave);

    // The frame's hooks.
    PLANIX Move(int i);
    int Sprite(int i) const;
    double Angle(int i) const;
    void Fire(int i);
    void DeathBurst(int) {}
};

extern TEKI1& teki1;
