/*
 * Joins the replay list to the frame loop through data.scene, and paints the hints and the
 * watching panel over scenes 0, 4 and 2. OwnScreensKeys only switches the scene and zeroes its
 * frame count; OwnScreensStep then runs the list, with Initialize before Action when the caller
 * passes first.
 */
#include "screens/OwnScreens.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "platform/Platform.h"
#include "replay/Replay.h"
#include "screens/OwnDraw.h"
#include "screens/OptionsScreen.h"
#include "screens/ReplayScreen.h"

#include <cstdio>

namespace {

// The left panel's lowest plate, which holds nothing the game shows: the
// boss gauge, the high score and the meter are elsewhere.
constexpr double PanelX = 8, PanelY = 554;

void Clock(char* out, size_t size, uint32_t frames)
{
    // 60 frames count as a second: 5430 frames are 90 seconds, shown as 01:30.
    const uint32_t s = frames / 60;
    snprintf(out, size, "%02u:%02u", s / 60, s % 60);
}

void DrawWatching()
{
    ReplayProgress p {};
    if (!ReplayProgressNow(p)) return;
    own::Draw(own::WatchPanel, PanelX, PanelY);
    own::DrawText("REPLAY", PanelX + 6, PanelY + 6, own::Red);
    if (p.fast) own::DrawTextRight("4*", PanelX + 138, PanelY + 6, own::Gold);
    char played[24], total[24], line[64];
    Clock(played, sizeof played, p.played);
    Clock(total, sizeof total, p.total);
    snprintf(line, sizeof line, "%s / %s", played, total);
    own::DrawText(line, PanelX + 6, PanelY + 22, own::Blue);
}

}  // namespace

void OwnScreensLoad() { own::LoadArt(); }

void OwnScreensKeys()
{
    // Taking the request must stay first in this test: behind the scene check, a press made in
    // another scene would stay pending.
    if (!PlatTakeReplaysRequest() || data.scene != 0 || ReplayWatching()) return;
    directMusic.Request(snd::SoundChange);
    data.scene = REPLAYSCREEN::Scene;
    data.sceneFrame = 0;
}

bool OwnScreensStep(bool first)
{
    if (data.scene != REPLAYSCREEN::Scene) return false;
    if (first) replayScreen.Initialize();
    replayScreen.Action();
    return true;
}

void OwnScreensDraw()
{
    // Beside the options screen's hint, on the title's hint line.
    if (data.scene == 0) own::Draw(own::HintReplays, hint::ReplaysX, hint::Y);
    // Centred on x = 400: 400 - 182 / 2 = 309.
    if (data.scene == 4) own::Draw(own::HintErase, 400 - own::table[own::HintErase].width / 2, 566);
    if (data.scene == 2) DrawWatching();
}
