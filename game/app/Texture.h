// Everything that reaches the screen: the texture registry and the two draw calls.
#pragma once

#include "app/TextureTable.h"

class TEXTURE {
public:
    int textures[tex::Count];  // platform handles, -1 where an image is missing
    bool screenOpen;           // the platform gave us a screen to draw on

    TEXTURE();
    void InitDirect3D9();
    void LoadTexture(int slot, const char* fileName, int width, int height);
    void LoadBackground(int slot, const char* fileName, int width, int height);
    void Draw(int texture, double x, double y, double cx, double cy, double angle);
    void DrawScaling(int texture, double x, double y, double cx, double cy, double angle, double scale);
};

extern TEXTURE& texture;
