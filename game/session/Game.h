// The game scene: a new game's reset, the per-frame controller that runs
// every game object in its fixed order, the bomb, and the high-score panel.
#pragma once

#include <cstdint>

class GAME {
public:
    static constexpr int64_t LifeExtendStep = 25000000;
    static constexpr int64_t BombExtendStep = 10000000;
    static constexpr int StockLimit = 9;
    static constexpr int BombEnemyDamage = 5000;       // enemies and mid-bosses
    static constexpr int64_t BombEnemyScore = 25000;
    static constexpr int BombBossDamage = 10000;
    static constexpr int64_t BombBossScore = 50000;
    static constexpr int BombOptionDamage = 5000;      // boss 4's options
    static constexpr int64_t BombOptionScore = 50000;
    static constexpr double BombExplosionSize = 640;
    static constexpr int BombExplosionStepFrames = 16;

    // A game is set up and not yet left for the title; while true a stage's
    // reset of the scene clock does not start a new game.
    bool sessionStarted;
    // Practice of one stage (1..4), 0 for a whole game: the stage starts at
    // full power, its bonus ends the game, and no record is kept.
    int practiceStage;
    static constexpr int PracticePower = 3;

    GAME();
    void Initialize();
    void Action();
    void Bomb();
    void ShowHighScore();

    // The stage timelines, one per stage, run from Action.
    void Stage1();
    void Stage2();
    void Stage3();
    void Stage4();
};

extern GAME& game;
