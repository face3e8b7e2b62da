/*
 * Loads the images listed in tex::table and draws them by slot number. InitDirect3D9 opens the
 * screen and then fills textures, whose index is the table row and whose value is the platform's
 * handle; both draw calls go through that array, so loading must come first.
 */
#include "app/Texture.h"

#include "platform/Platform.h"

#include <cstdio>

TEXTURE::TEXTURE()
{
    for (int& t : textures) t = -1;
}

// A name too long for the buffer is cut short, never written past its end.
static void BitmapPath(char* out, size_t size, const char* fileName)
{
    snprintf(out, size, "Bitmap/%s.bmp", fileName);
}

void TEXTURE::LoadTexture(int slot, const char* fileName, int width, int height)
{
    char path[256];
    BitmapPath(path, sizeof path, fileName);
    textures[slot] = PlatLoadTexture(path, width, height, true);
}

void TEXTURE::LoadBackground(int slot, const char* fileName, int width, int height)
{
    char path[256];
    BitmapPath(path, sizeof path, fileName);
    textures[slot] = PlatLoadTexture(path, width, height, false);
}

void TEXTURE::InitDirect3D9()
{
    screenOpen = PlatOpenVideo();
    // Without a screen nothing is loaded, and the slots keep the constructor's -1.
    if (!screenOpen) return;
    for (int i = 0; i < tex::Count; i++) {
        const tex::Entry& e = tex::table[i];
        if (e.colorKey)
            LoadTexture(i, e.name, e.width, e.height);
        else
            LoadBackground(i, e.name, e.width, e.height);
    }
}

void TEXTURE::Draw(int t, double x, double y, double cx, double cy, double angle)
{
    PlatDraw(textures[t], static_cast<float>(x), static_cast<float>(y), static_cast<float>(cx),
             static_cast<float>(cy), static_cast<float>(angle), 1.0f);
}

void TEXTURE::DrawScaling(int t, double x, double y, double cx, double cy, double angle, double scale)
{
    PlatDraw(textures[t], static_cast<float>(x), static_cast<float>(y), static_cast<float>(cx),
             static_cast<float>(cy), static_cast<float>(angle), static_cast<float>(scale));
}
