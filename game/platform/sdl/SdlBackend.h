// What the SDL backend's files share, and the few hooks its tests and
// benchmarks use to look inside. The game itself sees only Platform.h.
#pragma once

#include <SDL.h>

#include <cstdint>

struct PlatInput;
struct PlatSettings;

namespace sdl {

// ---- between the backend's own files ----------------------------------

// The game's window, full screen or windowed as the program asked, ready
// for OpenGL when `forGl`; nullptr (SDL's error set) when none could be
// made. Forget it before destroying it.
SDL_Window* CreateGameWindow(bool forGl);
void ForgetGameWindow();
// From PumpEvents. A key pressed: true when it was Alt+Enter or F11, which
// switch between full screen and the window and are nobody else's.
bool OnWindowKey(const SDL_KeyboardEvent& key);
// Focus lost after it was had: true when that closes the game (full
// screen); in the window it asks the game to pause instead.
bool FocusLossCloses();
// Any event of the window: a first window whose frame was not yet known
// when it opened fits itself now that it is.
void RetryFit();
// The window's size changed (the player, a window manager, or us).
void OnWindowResized(int w, int h);
// The pointer moved; and, once per pump, hide it when still long enough.
void OnPointerMoved();
void UpdatePointer();
// Drain the event queue: keys, controllers, close and focus, exposure.
void PumpEvents();
// SdlInput: the keyboard and controller lines. StartInput opens the
// controller layers once; TakeInputEvent keeps one event (false when it is
// no input event); ReadInputLines gives the lines to the game's read, each
// change since the last read shown for one read; SettleInputLines drops
// the changes in between after a wait.
void StartInput();
bool TakeInputEvent(const SDL_Event& e);
void ReadInputLines(PlatInput* out);
void SettleInputLines();
void ShutdownInputLines();
// The player's settings, each part to its own file: bindings (SdlInput),
// volumes (SdlAudio), scaling (SdlVideo), focus (SdlWindow).
void SetBindings(const PlatSettings& s);
void SetVolumes(int music, int effects);
void SetSharpScaling(bool sharp);
void SetFocusPauses(bool pauses);
// Called by PumpEvents when the desktop needs the picture again.
void PictureDamaged();
// Paint the last presented frame again if the desktop lost it meanwhile.
void RefreshPicture();
// True once a frame was presented since the last call (then cleared).
bool TakePresentedFlag();
// Name a missing or unreadable asset on standard error (its folder once
// when the whole folder is missing).
void ReportMissingAsset(const char* path, const char* why);
// While one lives, standard error goes nowhere: the libraries SDL probes
// (ALSA, Wayland) print their own complaints, and the player should get
// one clear line of ours instead.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};
// Nanoseconds on the monotonic clock.
int64_t NowNs();
// Each part lets go of what it holds (tests open the backend again).
void ShutdownVideo();
void ShutdownInput();
void ShutdownAudio();

}  // namespace sdl

// ---- hooks for tests and benchmarks -----------------------------------

enum class SdlPacingMode { Measuring, Vsync, Timer, Unpaced };

// The renderer SDL chose ("opengl", "software", ...), or "" before video opened.
const char* SdlRendererName();
// How many atlas textures the images went into (0 before the first frame).
int SdlAtlasPages();
SdlPacingMode SdlPacing();
// Benchmarks: present as fast as the renderer can, without vsync or timer.
void SdlSetUnpaced();
// The last presented frame painted again at 800x600 (through the same draw
// path as the window, at scale 1), as 0xAARRGGBB row by row.
bool SdlReadPicture(uint32_t* pixels);
// Release everything SDL holds so a test can open the backend again.
void SdlShutdown();

// Who paints the 800x600 picture: chosen when video opens (Auto: our own
// painter on the processor wherever the renderer fills pixels in software,
// SDL's renderer where a graphics card does). Set before PlatOpenVideo;
// these settings outlive SdlShutdown.
// CpuThroughRenderer: the processor paints and SDL's renderer shows it,
// even where our own threads would scale it into the window faster.
enum class SdlPainting { Auto, Cpu, Renderer, CpuThroughRenderer };
void SdlSetPainting(SdlPainting how);
// "processor" or "renderer" once video is open.
const char* SdlPaintingName();
// Threads painting on the processor (0: chosen from the machine); set
// before PlatOpenVideo. SdlPainterThreads tells how many paint.
void SdlSetPainterThreads(int threads);
int SdlPainterThreads();
// Draws at scale 2 or more are sampled smoothly (the default); off, every
// draw takes the nearest texel, as the mapping formulas do on paper.
void SdlSetSmoothLargeDraws(bool smooth);
// Frames painted and presented since video opened; a frame equal to the
// one on screen is not painted again, so it does not count.
int64_t SdlPaintedFrames();
