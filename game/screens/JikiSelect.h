// Scene 1: choosing a ship, with a live firing preview, and the launch.
#pragma once

#include <cstdint>

class JIKISELECT {
public:
    int cursor;            // the chosen ship 0 to 3
    bool launching;        // the launch picture is up; the next frame starts the game
    double shipWidths[4];  // body widths of the four ships

    JIKISELECT();
    void Initialize();
    void Action();

private:
    void DrawRow();
    void DrawLaunch();
    void Preview();
};

extern JIKISELECT& jikiSelect;
