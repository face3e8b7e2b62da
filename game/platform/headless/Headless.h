// Controls and records of the headless backend, for vexo2-sim, tests and
// benches. Nothing here is visible to the game's own code.
#pragma once

#include "Platform.h"

#include <cstdint>

struct HeadlessDraw {
    int texture;
    float x, y, cx, cy, angle, scale;
};

// Back to a fresh machine: no textures or sounds loaded, nothing recorded,
// clock at 0, no input held, no close requested, video closed.
void HeadlessReset();

// What PlatReadInput reports from now on.
void HeadlessSetInput(const PlatInput& input);
// How often PlatReadInput was called: once per frame (OnTimer) after start-up.
int64_t HeadlessInputReads();
// Where the virtual clock starts: vexo2-sim's --seed, since the game seeds
// its random numbers with the tick count at start-up.
void HeadlessSetClockStart(uint32_t ticks);
// Called on every pass of the message loop (from PlatCloseRequested); a true
// result closes the game.
void HeadlessSetPassHook(bool (*hook)());
// The game takes no single-instance lock (reset by HeadlessReset): for a
// test's world that starts simulators of its own in its folder.
void HeadlessSkipLock();
// Makes PlatTakePauseRequest answer true once, as a window losing focus would.
void HeadlessRequestPause();
// Makes PlatTakeReplaysRequest answer true once, as F2 would.
void HeadlessRequestReplays();
// What PlatFastForwardHeld answers from now on (Tab held while watching).
void HeadlessHoldFastForward(bool held);
// What the game last said through PlatShowPaused and PlatSetFastForward.
bool HeadlessShownPaused();
bool HeadlessFastForward();
// Makes PlatCloseRequested answer true from its next call.
void HeadlessRequestClose();
// Makes PlatTakeOptionsRequest answer true once, as F1 would.
void HeadlessRequestOptions();
// The press a rebinding waits for: handed out once, if a capture was started.
void HeadlessPressForCapture(PlatCaptureKind kind, int code);
// Whether a capture waits; the settings last applied (the defaults before).
bool HeadlessCapturing();
const PlatSettings& HeadlessSettings();

// Draws of the frame in progress (or, after PlatEndFrame, of the last frame).
int HeadlessDrawCount();
const HeadlessDraw* HeadlessDraws();
// What a texture handle was loaded as: its path, e.g. "Bitmap/Jiki1.bmp".
const char* HeadlessTextureName(int texture);
int HeadlessTextureCount();

// Forgets the effects and music starts recorded so far.
void HeadlessClearRecords();
// Effects played (PlatPlaySound) since the last HeadlessClearRecords, in order.
int HeadlessSoundCount();
const int* HeadlessSounds();
const char* HeadlessSoundName(int sound);
// Music: the track last started since the last HeadlessClearRecords (-1 none), and
// the one currently sounding (-1 none).
int HeadlessMusicStarted();
int HeadlessMusicPlaying();
const char* HeadlessMusicName(int music);

// Frames presented so far; the virtual clock in microseconds.
int64_t HeadlessFramesPresented();
int64_t HeadlessMicros();
// Total virtual time spent in PlatWait, in milliseconds.
int64_t HeadlessWaitedMs();

// Renders the current frame's draws, exactly as the screen would show them,
// into an 800x600 PNG. Textures are read from their BMP files on first use;
// a missing file draws nothing. Returns false (with a message on stderr) if
// the file can't be written.
bool HeadlessWritePng(const char* path);
