// High-score entry: three letters (or blanks) picked from a 3x9 board.
#pragma once

class HIGHSCOREINPUT {
public:
    static constexpr int Columns = 9;
    static constexpr int Rows = 3;
    static constexpr int Cells = 27;    // 26 letters and the blank
    static constexpr int SaveWaitMs = 3000;

    int cursor;      // board cell 0..26: row cursor/9, column cursor%9
    int count;       // letters entered, 0..3
    int letters[3];  // codes entered so far: 0 none, 1..26 A..Z

    HIGHSCOREINPUT();  // reads HighScoreLetters.dat into the record
    void Initialize();
    void Action();
};

extern HIGHSCOREINPUT& highScoreInput;
