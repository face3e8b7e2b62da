// The enlarged stage-title banner, shown for 201 frames as a stage begins.
#pragma once

class STAGE {
public:
    bool active;
    int count;    // frames the banner has been shown
    int banner;   // 0..3 for stages 1..4

    STAGE();
    void Initialize();
    void Set(int which);
    void Action();
};

extern STAGE& stage;
