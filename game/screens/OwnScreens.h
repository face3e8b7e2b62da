// Screens of our own beside the design's scenes, reached only by their own
// keys: the frame loop calls these around the scene step, and the designed
// scenes never know they exist.
#pragma once

// InitDirectX9, after the design's pictures: our own.
void OwnScreensLoad();
// Every frame, right after the input is read (also while paused, so a key
// pressed elsewhere is not kept for later): F2 or a controller's X on the
// title opens the replays.
void OwnScreensKeys();
// The scene step when the scene is one of ours; false when it is not.
bool OwnScreensStep(bool first);
// Last in a painted frame, over the side panels: the title's hint, the
// name entry's hint, and what shows a replay is being watched.
void OwnScreensDraw();
