// The player's ship: its state and stocks, its frame, its drawing and the HUD.
#pragma once

#include "Planix.h"

#include <cstdint>

class JIKI {
public:
    static constexpr int ShipCount = 4;
    static constexpr int InvincibleLimit = 200;  // the update that counts 201 ends it
    static constexpr int StartLives = 2;
    static constexpr int StartBombs = 4;
    static constexpr double StartX = 400;
    static constexpr double StartY = 500;
    static constexpr double Sqrt2 = 1.4142135623730951;
    static constexpr double ShotSpeed = 30;

    struct Ship {
        double speed;
        double width;
        double top;
        double bottom;
    };
    static constexpr Ship ships[ShipCount] = {
        {4.0, 70, 17, 33},
        {3.2, 70, 15, 35},
        {4.8, 25, 19, 31},
        {4.0, 60, 19, 31},
    };

    PLANIX position;      // the hit point
    PLANIX velocity;
    PLANIX options[4];
    PLANIX orbit;         // ship type 3: offset to an orbiting option
    PLANIX target;        // (0, 0): no aim point
    PLANIX shotPosition;  // scratch
    PLANIX shotVelocity;  // scratch
    double speed;
    double width;
    double top;
    double bottom;
    bool invincible;
    bool grazing;
    int32_t invincibleFrames;
    int32_t shipType;
    int32_t lives;
    int32_t power;
    int32_t bombs;

    JIKI();
    void Initialize();
    void Action();
    void Damaged();
    void SetTarget(PLANIX position, PLANIX velocity);
    void GetDirectionalVector(PLANIX from, PLANIX* out);
    double GetAngle(PLANIX from);

    void Indicate();
    void ShowHp();
    void ShowScore();
    void ShowBomb();

private:
    void Move();
    void PlaceOptions();
    int OptionCount() const;
    void DrawShip(bool inGame);
    void DrawOverlay(bool slow);
    void Fire(bool withSound);
};

extern JIKI& jiki;
