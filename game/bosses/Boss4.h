// Boss 4, the last fight: a body with four options that hang below it, turn
// to their own facings, fire, and can be shot down one by one. All options
// still alive blow up when the body first falls to its lowest phase.
#pragma once

#include "Planix.h"

#include <cstdint>

class BOSS4 {
public:
    static constexpr int Options = 4;
    static constexpr int32_t MaxHp = 300000;
    static constexpr int32_t OptionMaxHp[Options] = {60000, 60000, 25000, 25000};
    static constexpr double HalfWidth = 200;
    static constexpr double HalfHeight = 118;
    static constexpr double OptionHalfWidth = 25;
    static constexpr double OptionHalfHeight = 28;
    static constexpr int32_t EntryFrames = 400;

    bool active;
    bool optionActive[Options];
    PLANIX position;
    PLANIX velocity;  // shared by the body and its options
    PLANIX optionPositions[Options];
    int32_t frame;
    int32_t hp;
    int32_t optionHp[Options];
    int32_t scorePerDamage;
    int32_t killScore;
    int32_t optionScorePerDamage;
    int32_t optionKillScore;
    int32_t damage;
    double halfWidth;
    double halfHeight;
    double optionHalfWidth;
    double optionHalfHeight;
    int32_t entryFrames;
    PLANIX hitPoint;
    PLANIX itemPoint;
    PLANIX mounts[9];  // 0 to 4 on the body, 5 to 8 the options' muzzles
    PLANIX shotVelocity;
    int32_t phase;
    bool itemFlags[4];
    double optionAngles[Options];
    int32_t shotColor;
    bool optionFiring[Options];

    BOSS4();
    void Initialize();
    void Set();
    void Action();

private:
    void FaceOptions(int32_t c);
    void Draw();
    void PlaceMounts();
    void Attack(int32_t c);
    void OptionHitTests();
    void Items();
    void DeathBurst();
    void Fan(PLANIX from, int color);
    void Ring(int32_t c, int count, double step);
    void RandomBullet(int mount, double speed, int kind);
};

extern BOSS4& boss4;
