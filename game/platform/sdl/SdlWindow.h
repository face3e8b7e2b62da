// What the program tells the SDL backend before the game starts, and the
// window's sizing rule. No SDL header here: the program's entry includes it.
#pragma once

// Open the screen as a window instead of full screen (--windowed).
void SdlStartWindowed(bool windowed);

// The window's first size in a desktop area of usableW x usableH: the
// largest whole multiple of 800x600 that fits, at least 800x600.
void SdlWindowedSize(int usableW, int usableH, int* w, int* h);

// Tests: true while the game shows in a window rather than full screen.
bool SdlIsWindowed();
