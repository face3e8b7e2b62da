// The program's spine: start-up, the message loop, one frame.
#pragma once

// The whole program after the world is constructed; returns the exit code.
int WinMain();

// The three stages of WinMain, for programs that drive the loop themselves.
bool StartUp();        // false: another copy runs, exit 0 at once
void RunMessageLoop();
void SaveAndEnd();

void InitializeApplication();
void InitDirectX9();
// One frame.
void OnTimer();

// "Send the close message to the main window": the loop ends after this
// frame and the game exits through the saving path.
void SendCloseMessage();
