// A player for tests and benches that plays a whole game from the title to
// the end: it launches, picks its ship, steers under whatever is closest to
// dying and fires all the time, and types a name on the high-score board.
// Unlike a player it cannot lose: before each frame it puts the ship back at
// full power with lives to spare, by writing the ship's state directly. Asked
// to, it loses its last life once in a given stage and takes the continue.
// A fair pilot only steers and fires: it can lose, takes up to the given
// number of continue offers and lets the next run out, and a replay of its
// game plays back the same.
#pragma once

#include "platform/Platform.h"

class Autopilot {
public:
    explicit Autopilot(int shipType, int continueInStage = 0) : ship_(shipType), continueStage_(continueInStage) {}
    static Autopilot Fair(int shipType, int continues = 0)
    {
        Autopilot p(shipType);
        p.fair_ = true;
        p.continuesLeft_ = continues;
        return p;
    }
    // Call before each frame: keeps the ship going and says what to hold.
    PlatInput Next();

private:
    int ship_;
    int continueStage_;
    long frame_ = 0;
    bool fair_ = false;
    int continuesLeft_ = 0;
    bool offered_ = false;
};
