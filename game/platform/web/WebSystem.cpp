// Time, waits and the page's own requests. The game's loop keeps running as
// it does on Linux; where it would sleep, the page gets its thread back
// until the time is up (Asyncify unwinds the game's stack and rewinds it).
#include "WebBackend.h"
#include "Platform.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>

namespace {

bool pauseRequested;
double lastYield;

// A game frame may take the thread this long before the browser is owed a turn.
constexpr double LongestHold = 200;

EM_JS(double, JsDateNow, (), { return Date.now(); });
EM_JS(void, JsUserAgent, (char* out, int size), { stringToUTF8(navigator.userAgent || "a browser", out, size); });
EM_JS(int, JsProcessors, (), { return navigator.hardwareConcurrency || 0; });
EM_JS(void, JsShowPaused, (int paused), { document.title = paused ? "VEXO2 (paused)" : "VEXO2"; });

}  // namespace

namespace web {

double NowMs() { return emscripten_get_now(); }

void NoteYield() { lastYield = NowMs(); }

void YieldIfLong()
{
    if (NowMs() - lastYield < LongestHold) return;
    emscripten_sleep(0);
    NoteYield();
}

}  // namespace web

// The page: the player turned to another tab or window.
extern "C" EMSCRIPTEN_KEEPALIVE void vexo2web_pause_request() { pauseRequested = true; }

uint32_t PlatTicks() { return static_cast<uint32_t>(static_cast<uint64_t>(web::NowMs())); }

uint32_t PlatSeedTicks()
{
    // The page's clock starts near zero with every load; the date does not.
    return static_cast<uint32_t>(static_cast<uint64_t>(JsDateNow()));
}

void PlatWait(uint32_t ms)
{
    // The picture stays on its canvas; the page is answered meanwhile.
    const double end = web::NowMs() + ms;
    for (;;) {
        web::SampleGamepad();
        const double left = end - web::NowMs();
        if (left <= 0) break;
        emscripten_sleep(left < 16 ? static_cast<unsigned>(left) + 1 : 16);
        web::NoteYield();
    }
    // Taps while the game stood still are gone with the moment.
    web::SettleInputLines();
}

// The page starts the game only while it holds the browser's lock named
// after the game, so a second tab never plays over the first one's files.
bool PlatTakeInstanceLock() { return true; }

bool PlatCloseRequested()
{
    // A page is closed by the browser, never through the game.
    web::YieldIfLong();
    return false;
}

bool PlatTakePauseRequest()
{
    const bool was = pauseRequested;
    pauseRequested = false;
    return was;
}

void PlatShowPaused(bool paused)
{
    // The tab's title, as the Linux window's.
    static bool shown;
    if (paused == shown) return;
    shown = paused;
    JsShowPaused(paused ? 1 : 0);
}

void PlatReportError(const char* text)
{
    fprintf(stderr, "%s\n", text);
}

void PlatOsName(char* out, size_t size)
{
    if (size == 0) return;
    JsUserAgent(out, static_cast<int>(size));
}

void PlatCpuName(char* out, size_t size)
{
    const int n = JsProcessors();
    if (n > 0)
        snprintf(out, size, "%d logical processors (WebAssembly)", n);
    else
        snprintf(out, size, "WebAssembly");
}

void PlatMediaVersion(char* out, size_t size)
{
    snprintf(out, size, "2D canvas, Web Audio (emscripten %d.%d.%d)", __EMSCRIPTEN_major__, __EMSCRIPTEN_minor__,
             __EMSCRIPTEN_tiny__);
}

bool PlatFastForwardHeld() { return web::FastForwardLine(); }
