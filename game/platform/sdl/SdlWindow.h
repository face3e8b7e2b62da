// What the program tells the SDL backend before the game starts. No SDL
// header here: the program's entry includes it.
#pragma once

// Open the screen as a window instead of full screen (--windowed).
void SdlStartWindowed(bool windowed);
