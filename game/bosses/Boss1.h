// Boss 1, the end of stage 1: a wide gunship of seven mounts whose streams,
// rings, fans and, last, three falling beams change as it is worn down.
#pragma once

#include "bosses/BossFrame.h"

class BOSS1 : public BossBody<7> {
public:
    static constexpr int32_t MaxHp = 250000;
    static constexpr double HalfWidth = 210;
    static constexpr double HalfHeight = 63;
    static constexpr int32_t EntryFrames = 300;

    int32_t phase0Start;  // the frame the boss passed from phase 1 into phase 0

    BOSS1();
    void Initialize();
    void Set();
    void Action();

    // Hooks of the boss frame.
    void BeforePhase();
    void Attack(int32_t c);

private:
    void SharedStreams(int32_t c, bool vexo);
    void Fan(int mount, int color);
};

extern BOSS1& boss1;
