// The boss energy readout in the left panel, as a percentage. Bosses call
// Set on every frame of their fight; the gauge consumes hp as it draws, so
// once a boss stops calling it shows 0.
#pragma once

class BOSSHP {
public:
    bool active;
    int hp;
    int maxHp;

    BOSSHP();
    void Initialize();
    void Set(int hpNow, int hpMax);
    void Action();
};

extern BOSSHP& bossHp;
