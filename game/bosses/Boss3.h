// Boss 3, the end of stage 3: rings, many in random colours, homing chains
// from six mounts in turn, and black holes. It never aims a bullet itself.
#pragma once

#include "bosses/BossFrame.h"

class BOSS3 : public BossBody<8> {
public:
    static constexpr int32_t MaxHp = 280000;
    static constexpr double HalfWidth = 199;
    static constexpr double HalfHeight = 137;
    static constexpr int32_t EntryFrames = 500;

    BOSS3();
    void Initialize();
    void Set();
    void Action();

    // Hooks of the boss frame.
    void BeforePhase() {}
    void Attack(int32_t c);

private:
    void Ring(PLANIX from, int count, double step, int color);
    void CentreRing(int color);
    void HomingChain(int event);
    void BlackHole();
    void MountRing(int event, int count, double step, double speed);
    void GreatRing(bool vexo);
};

extern BOSS3& boss3;
