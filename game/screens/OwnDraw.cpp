/*
 * Loads the pictures of own::table into one handle per Id and draws them, singly or as lines of
 * lettering. LoadArt has to run first: until then Draw returns without drawing. TextWidth and
 * DrawText take their widths from the table and not from the loaded pictures, so a line keeps its
 * layout even where a picture is absent.
 */
#include "screens/OwnDraw.h"

#include "platform/Platform.h"
#include "platform/posix/Paths.h"

#include <cstdio>
#include <unistd.h>

namespace own {

namespace {
int handles[Count];
bool loaded;  // handles are good: LoadArt ran
}

void LoadArt()
{
    loaded = true;
    for (int i = 0; i < Count; i++) {
        char path[256];
        snprintf(path, sizeof path, "Bitmap/%s.bmp", table[i].name);
        // Without our pictures the design's screens show as they always did.
        handles[i] = access(PathsAsset(path).c_str(), R_OK) == 0
                         ? PlatLoadTexture(path, table[i].width, table[i].height, true)
                         : -1;
    }
}

void Draw(int id, double x, double y, double scale)
{
    if (!loaded || id < 0 || id >= Count) return;
    PlatDraw(handles[id], static_cast<float>(x), static_cast<float>(y), 0, 0, 0, static_cast<float>(scale));
}

int TextWidth(const char* text)
{
    // The gap goes between characters only: "AB" comes to 11 + 1 + 11 = 23.
    int w = 0;
    for (const char* p = text; *p; p++) {
        if (p != text) w += GlyphGap;
        // Any tone would do, as the table gives a character the same width in all three.
        const int id = GlyphId(*p, Blue);
        w += id >= 0 ? table[id].width : SpaceWidth;
    }
    return w;
}

int DrawText(const char* text, double x, double y, int tone)
{
    double at = x;
    for (const char* p = text; *p; p++) {
        if (p != text) at += GlyphGap;
        const int id = GlyphId(*p, tone);
        if (id >= 0) Draw(id, at, y);
        at += id >= 0 ? table[id].width : SpaceWidth;
    }
    return static_cast<int>(at - x);
}

void DrawTextRight(const char* text, double x, double y, int tone) { DrawText(text, x - TextWidth(text), y, tone); }

}  // namespace own
