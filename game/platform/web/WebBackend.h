// What the browser backend's files share. The game itself sees only
// Platform.h; the page's script sees the functions marked for it.
#pragma once

#include <cstdint>

namespace web {

// Milliseconds on the page's monotonic clock.
double NowMs();
// The game has the page's only thread: every wait hands it back to the
// browser (a sleep or the next animation frame), and a loop that ran long
// without one gets a turn in here, so the page never stops answering.
void NoteYield();
void YieldIfLong();

// WebInput: the first gamepad read again into its lines (the Gamepad API
// is polled, not told); the lines' changes in a wait dropped after it;
// the fast-forward key.
void SampleGamepad();
void SettleInputLines();
bool FastForwardLine();

// The player's settings: volumes (WebAudio), sharp scaling (WebVideo).
void SetVolumes(int music, int effects);
void SetSharpScaling(bool sharp);

// WebVideo: true once a frame was shown since the last call (then cleared).
bool TakePresentedFlag();

// One line for an asset that is missing or unreadable.
void ReportMissingAsset(const char* path, const char* why);

}  // namespace web
