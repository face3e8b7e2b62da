// The game's only window onto the machine. Three backends implement it: sdl/
// (the real game), headless/ (tests, tools, vexo2-sim) and web/ (the game in
// a browser). Every call comes from the game's single thread. Handles are
// small integers; -1 means "none" and is accepted everywhere as a silent no-op.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- system -------------------------------------------------------------

// Frame-rate meter: milliseconds since an arbitrary start.
uint32_t PlatTicks();
// Start-up, once: the random seed. Milliseconds since the machine booted,
// so two starts of the game hardly ever share their patterns.
uint32_t PlatSeedTicks();
// The blocking waits of the front-end screens. The picture on screen stays;
// the desktop stays answered; no game frame runs meanwhile.
void PlatWait(uint32_t ms);
// World construction, before the log is opened: false when another copy of
// the game already holds the lock; asked again, the holder gets true. The
// lock belongs to the process and dies with it.
bool PlatTakeInstanceLock();
// Message loop, every pass: drain pending events; true once the game was asked
// to close (window closed, focus lost, SIGTERM/SIGINT/SIGHUP).
bool PlatCloseRequested();
// Every frame, before the pause key is judged: true once after the player
// turned to another window while the game plays in one of its own (full
// screen, losing focus closes instead). The game pauses as Space would.
bool PlatTakePauseRequest();
// Every frame: whether the game stands paused, for the window's title
// ("VEXO2 (paused)" while it does, "VEXO2" otherwise).
void PlatShowPaused(bool paused);
// One line on standard error for the player or packager (no newline needed).
void PlatReportError(const char* text);
// Log lines at start-up: kernel name and release, processor model, and the
// graphics/audio library version. Each writes a NUL-terminated text.
void PlatOsName(char* out, size_t size);
void PlatCpuName(char* out, size_t size);
void PlatMediaVersion(char* out, size_t size);

// ---- video --------------------------------------------------------------

// Start-up, once, before any texture is loaded. Returns false when no screen
// could be had; the caller reports and carries on drawing nothing.
bool PlatOpenVideo();
// Start-up: one image from a BMP file, stretched to w x h. With colorKey,
// opaque black pixels are transparent. -1 when it can't be loaded.
int PlatLoadTexture(const char* path, int w, int h, bool colorKey);
// Every frame: clear the 800x600 picture to opaque black.
void PlatBeginFrame();
// Texel (u, v) lands at x + cx + (s*u - cx)cos a - (s*v - cy)sin a,
//                      y + cy + (s*u - cx)sin a + (s*v - cy)cos a.
// Later draws cover earlier ones.
void PlatDraw(int texture, float x, float y, float cx, float cy, float angle, float scale);
// Every frame: show the picture and wait for the frame's turn (about 60 Hz).
void PlatEndFrame();

// ---- input --------------------------------------------------------------

enum PlatKey { PK_Up, PK_Down, PK_Left, PK_Right, PK_Z, PK_X, PK_Space, PK_Escape, PK_C, PK_Count };

struct PlatInput {
    bool keys[PK_Count];
    bool joystickPresent;
    int axisX;        // -1000 ... 1000
    int axisY;        // -1000 ... 1000
    bool buttons[6];
};

// Once per frame, and on every pass while paused: the raw state, with every
// change since the last read shown on a read of its own (a tap between two
// reads reads as held once, then released). No joystick reads as centred
// with every button up.
void PlatReadInput(PlatInput* out);

// Watching a replay, every frame: true while the fast-forward key (Tab) is held.
bool PlatFastForwardHeld();

// ---- the player's own settings ------------------------------------------

// Which keys (scancodes, the keyboard's physical positions) and controller
// buttons (by their place on the pad) drive each of the nine lines, and how
// the machine presents the game. -1: none.
struct PlatSettings {
    int keys[PK_Count][2];
    int buttons[PK_Count][2];
    int musicVolume;    // 0 ... 10; 10 is full
    int effectsVolume;  // 0 ... 10
    bool sharpScaling;  // whole multiples of the picture only, nearest, bars around
    bool focusPauses;   // full screen, losing the focus pauses instead of closing
};
// The game's own keys and buttons, full volumes, smooth scaling, focus closes.
void PlatDefaultSettings(PlatSettings* out);
// Start-up, and whenever the options screen changes something: used from
// the next event (bindings) or at once (volumes, scaling).
void PlatApplySettings(const PlatSettings& settings);
// Every frame: true once after F1 or the controller's Y was pressed.
bool PlatTakeOptionsRequest();

// Rebinding: from PlatStartCapture on, the next key or button pressed is
// kept for PlatTakeCapture, which hands it out once.
enum PlatCaptureKind { PC_None, PC_Key, PC_Button, PC_Cancel, PC_Reserved, PC_Clear };
struct PlatCapture {
    PlatCaptureKind kind;  // PC_Cancel: Escape; PC_Clear: Backspace; PC_Reserved: F1, F2, Tab, X, Y...
    int code;              // scancode or button for PC_Key, PC_Button
};
void PlatStartCapture();
bool PlatTakeCapture(PlatCapture* out);

// Names for the settings file: SDL's scancode names ("Left Shift") and
// controller button names ("leftshoulder"). The codes answer -1 for a name
// nobody knows and -2 for one the game keeps for itself (F1, F2, F11, Tab,
// the pad's X, Y and Guide).
int PlatKeyCode(const char* name);
int PlatButtonCode(const char* name);
// "" for a code without a name.
const char* PlatKeyFileName(int code);
const char* PlatButtonFileName(int code);
// What the keyboard's layout prints on that key ("Q" on an AZERTY's A).
void PlatKeyLabel(int code, char* out, size_t size);

// Every frame: true once after F2 or the controller's X was pressed (the
// replay screen of our own, opened from the title).
bool PlatTakeReplaysRequest();

// ---- audio --------------------------------------------------------------

// Start-up: a WAV effect; -1 when it can't be loaded.
int PlatLoadSound(const char* path);
// End of frame: play an effect from its start, cutting short the same
// effect if it still sounds; different effects mix.
void PlatPlaySound(int sound);
// Start-up: an MP3 track; -1 when it can't be loaded.
int PlatLoadMusic(const char* path);
// Start a track from its beginning; at most one track sounds at a time.
void PlatPlayMusic(int music);
void PlatStopMusic(int music);
// Watching a replay, when fast-forward starts and ends: four frames of
// effects come to each painted one meanwhile, so the mix is kept lower
// and never reaches full scale.
void PlatSetFastForward(bool on);
