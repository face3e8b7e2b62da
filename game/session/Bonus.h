// The stage-clear sequence a boss's death starts: the ship, its spare lives,
// 2,500,000 points per spare life, then the next stage or the ending.
#pragma once

#include <cstdint>

class BONUS {
public:
    static constexpr int64_t PerLife = 2500000;

    bool active;
    int count;        // frames since Set, counted only while the sequence runs
    int titleFrame;   // 150
    int shipFrame;    // 250
    int timesFrame;   // 270
    int livesFrame;   // 290
    int payFrame;     // 390
    int endFrame;     // 690
    int bonusLives;   // the ship's spare lives, taken at livesFrame

    BONUS();
    void Initialize();
    void Set();
    void Action();
};

extern BONUS& bonus;
