// The ending: the ship flies out, the final picture, the completion mark.
#pragma once

class MISSIONCOMPLETE {
public:
    static constexpr int PictureFrame = 250;
    static constexpr int FinishFrame = 650;

    int count;              // frames since Set
    double propellerAngle;  // ship type 2's propeller, frozen in the final picture

    MISSIONCOMPLETE();
    void Initialize();
    void Set();
    void Action();
};

extern MISSIONCOMPLETE& missionComplete;
