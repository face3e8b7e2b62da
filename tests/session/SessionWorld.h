// A fresh world standing in a started game (scene 2, first frame run), with
// sound, music and continues switched as the test needs them.
#pragma once

#include "TestWorld.h"

#include <string>
#include <vector>

class SessionWorld : public TestWorld {
protected:
    // Sets up the settings and runs the game scene's first frame.
    void StartGame(int shipType = 0, bool continues = true);

    // The last frame: texture names in draw order ("Jiki1"), and the
    // effects played ("Select").
    std::vector<std::string> DrawNames() const;
    std::vector<std::string> Sounds() const;
    bool Played(const char* effect) const;
    int PlayCount(const char* effect) const;
    // Index of a texture's first draw in the last frame, -1 when not drawn.
    int FirstDraw(const char* textureName) const;
    const HeadlessDraw* LastDraw(const char* textureName) const;
    // Digit draws of the last frame at this y, as (x, digit) left to right.
    std::vector<std::pair<float, int>> DigitsAt(float y) const;
    std::string Log() const { return ReadFile("AppLog.log"); }
};
