// The frame of every screen: side panels, the scrolling field of the game
// scene, and the frame-rate meter in the right-hand panel.
#pragma once

class BACKGROUND {
public:
    int tileWidth;    // width of a side panel
    int scrollSpeed;  // field scroll, pixels per frame

    BACKGROUND() : tileWidth(160), scrollSpeed(2) {}
    void DrawTile();
    void Scroll();
    void ShowFPS();
};

extern BACKGROUND& background;
