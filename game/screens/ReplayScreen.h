// Scene 6, a screen of our own: the kept replays, best of each ship and
// difficulty first, then the newest; Z watches one and comes back here. Its
// top row practises a stage from the ship selection.
#pragma once

#include <cstdint>

class REPLAYSCREEN {
public:
    static constexpr int Scene = 6;
    static constexpr int MaxListed = 256;  // more than the folder keeps
    static constexpr int RowsShown = 12;

    enum State { Agrees, Damaged, OtherBuild };
    struct Listed {
        char file[256];  // under replays/
        State state;
        bool best;       // the best whole game of its ship and difficulty
        bool named;      // the fields below are known (from the file, or its name)
        int64_t date;    // seconds since 1970; 0 when unknown
        int ship, difficulty, practiceStage, stage;
        int64_t score;
        uint32_t frames;
    };

    Listed listed[MaxListed];
    int count;
    int cursor;        // 0 the practice row, 1.. the replays
    int top;           // the first replay shown
    int practiceStage; // 1..4
    char status[64];   // how the last watching went, or why a row can't be watched

    // Reads the replays folder again; the cursor stays on its row.
    void Initialize();
    void Action();
    // The screen's two lines of a replay row, as drawn.
    static void RowText(const Listed& l, char* first, char* second, int size);
};

extern REPLAYSCREEN replayScreen;
