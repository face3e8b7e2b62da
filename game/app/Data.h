// The game-wide state record, and owner of the log and the persisted files.
#pragma once

#include <cstdint>

class DATA {
public:
    bool initialized;
    int scene;        // 0 title, 1 ship selection, 2 game, 3 configuration, 4 high-score entry
    int sceneFrame;   // frames since the scene (or stage) began; 1 on its first frame
    int stage;        // 1..4
    int64_t score;    // 64 bits: a long game must not wrap the score
    int64_t highScore;
    int fps;
    char fpsText[256];
    uint32_t nowTick;
    uint32_t lastTick;
    bool paused;
    bool gameOver;
    int logFile;      // descriptor of AppLog.log, -1 when it could not be had
    bool instanceLocked;  // this copy holds the single-instance lock (taken before the log)
    bool seEnabled;
    bool bgmEnabled;
    bool continueEnabled;
    uint8_t difficulty;  // 0 Normal, 1 VEXO
    bool newRecord;
    int lifeExtends;
    int bombExtends;
    int highScoreLetters[3];  // 0 none, 1..26 A..Z
    bool continued;
    int completeList[16];
    bool missionComplete;
    // errno of a persisted file that exists but could not be read (0: read,
    // or absent): such a file is kept as it is at every save.
    int highScoreUnread;
    int lettersUnread;
    int marksUnread;
    int configUnread;

    DATA();
    void WriteAppLog(const char* text);

    // Saving at exit, in this order; false when the old file had to be kept.
    bool SaveHighScore();
    bool SaveHighScoreLetters();
    bool SaveCompleteList();
    // The three at once, without a log line: a game has just ended (after
    // its name, where a record was named).
    void SaveRecords();

    // Readers shared with the constructors that own them.
    static constexpr int64_t MaxHighScore = 9999999999LL;  // ten digits: what the panel holds
    static int64_t ParseHighScore(const char* text);
    static void ParseHighScoreLetters(const char* bytes, int size, int out[3]);
    static void ParseCompleteList(const char* bytes, int size, int out[16]);
};

extern DATA& data;

// The program's entry, before the world is built: this run opens no log, so
// the log of the last run stays as it was (a recorded game being watched).
void DataKeepNoLog(bool none);
