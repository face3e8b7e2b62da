// Boss 2, the end of stage 2: bullet curtains, wide aimed fans, destructible
// missiles and homing chains from eight mounts.
#pragma once

#include "bosses/BossFrame.h"

class BOSS2 : public BossBody<8> {
public:
    static constexpr int32_t MaxHp = 270000;
    static constexpr double HalfWidth = 200;
    static constexpr double HalfHeight = 150;
    static constexpr int32_t EntryFrames = 500;

    BOSS2();
    void Initialize();
    void Set();
    void Action();

    // Hooks of the boss frame.
    void BeforePhase() {}
    void Attack(int32_t c);

private:
    void Curtain();
    void SevenWayFan(int mount, int color);
    void WideFan(int mount, int color);
    void MissileSalvo();
    void RandomPair(int mountA, int mountB, int color);
    void HomingPair(int mountA, int mountB, int color);
};

extern BOSS2& boss2;
