// Our own screens' pictures, loaded once after the design's, and their
// lettering drawn a character at a time.
#pragma once

#include "screens/OwnArt.h"

namespace own {

// Start-up, after the design's pictures: every picture of own::table that
// is there (none at all: nothing of ours is drawn, and nothing is said).
void LoadArt();
void Draw(int id, double x, double y, double scale = 1);
// Width of a line of lettering at scale 1 (spaces included).
int TextWidth(const char* text);
// A line of lettering with its top-left corner at (x, y); returns its width.
int DrawText(const char* text, double x, double y, int tone);
// The same, ending at x.
void DrawTextRight(const char* text, double x, double y, int tone);

}  // namespace own
