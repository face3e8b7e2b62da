// What the program tells the SDL backend before the game starts, and the
// window's sizing rule. No SDL header here: the program's entry includes it.
#pragma once

// Open the screen as a window instead of full screen (--windowed).
void SdlStartWindowed(bool windowed);

// The window's first size in a desktop area of usableW x usableH (less its
// frame): the largest whole multiple of 800x600 that fits; when not even
// 800x600 does, the largest 4:3 size that fits, never under the smallest
// window. 800x600 when the area is not known (0).
void SdlWindowedSize(int usableW, int usableH, int* w, int* h);
// No window is ever smaller than this.
inline constexpr int SdlMinWindowW = 400, SdlMinWindowH = 300;

// Tests: true while the game shows in a window rather than full screen.
bool SdlIsWindowed();
