// A player for tests and benches that plays a whole game from the title to
// the end: it launches, picks its ship, steers under whatever is closest to
// dying and fires all the time, and types a name on the high-score board.
// Unlike a player it cannot lose: before each frame it puts the ship back at
// full power with lives to spare, by writing the ship's state directly. Asked
// to, it loses its last life once in a given stage and takes the continue.
#pragma once

#include "platform/Platform.h"

class Autopilot {
public:
    explicit Autopilot(int shipType, int continueInStage = 0) : ship_(shipType), continueStage_(continueInStage) {}
    // Call before each frame: keeps the ship going and says what to hold.
    PlatInput Next();

private:
    int ship_;
    int continueStage_;
    long frame_ = 0;
};
