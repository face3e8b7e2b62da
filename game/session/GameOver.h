// Game over: the continue offer with its countdown and Yes/No, the continue
// itself, and the final black "VEXO" display before the game ends.
#pragma once

class GAMEOVER {
public:
    static constexpr int FinalFrames = 360;

    int count;         // frames since the game over, or since the final display began
    bool yesSelected;  // the offer highlights Yes
    bool finalShown;   // the final display is showing; the offer is over

    GAMEOVER();
    void Initialize();  // also zeroes the score and the extend counters
    void Action();
};

extern GAMEOVER& gameOver;
