#include "screens/JikiSelect.h"

#include "app/Data.h"
#include "app/DirectInput.h"
#include "app/DirectMusic.h"
#include "app/Texture.h"
#include "platform/Platform.h"
#include "player/Jiki.h"
#include "player/JikiTama.h"

namespace {
constexpr double kPi = 3.141592653589793;

double PropellerAngle() { return data.sceneFrame * kPi / 5.4; }

bool Pressed(in::Line key, in::Line button) { return directInput.Pressed(key) || directInput.Pressed(button); }

// The row along the bottom of the playfield, by ship type.
struct RowShip {
    int body;
    double centreX;
    double frameX;   // the frame behind the chosen ship
    double chosenY;  // the chosen ship's top edge
};
constexpr RowShip kRow[4] = {
    {tex::Jiki1, 220, 220 - 70 * 1.5 / 2, 475},
    {tex::Jiki2, 340, 340 - 70 * 1.5 / 2, 475},
    {tex::Jiki3, 460, 407.5, 480},
    {tex::Jiki4, 580, 572 - 60 * 1.5 / 2, 475},
};
constexpr double kRowY = 525;
constexpr double kFrameY = 460;
constexpr double kChosenScale = 1.5;
constexpr double kFrameScale = 2.1;

// Completion marks of the chosen ship, in entry order.
constexpr int kMarks[4] = {tex::VEXOComplete, tex::VEXOPseudoComplete, tex::NormalComplete,
                           tex::NormalPseudoComplete};
constexpr double kMarkX = 170;
constexpr double kMarkY[4] = {392, 402, 412, 422};
constexpr double kMarkScale = 0.65;

// The launch picture's ship at scale 5, by ship type.
struct LaunchShip {
    int body;
    double x;
    double y;
};
constexpr LaunchShip kLaunch[4] = {
    {tex::Jiki1, 225, 180},
    {tex::Jiki2, 225, 180},
    {tex::Jiki3, 338, 185},
    {tex::Jiki4, 250, 180},
};
constexpr uint32_t kLaunchWaitMs = 5000;

// The preview: the ship in the middle, firing at a target sweeping the top edge.
constexpr double kPreviewX = 400;
constexpr double kPreviewY = 400;
constexpr int kSweepFrames = 480;
constexpr int kLevelFrames = 100;
}  // namespace

JIKISELECT::JIKISELECT() : cursor(0), launching(false), shipWidths{70, 70, 25, 60} {}

void JIKISELECT::Initialize()
{
    // Every visit starts on ship 0; the title music keeps playing.
    cursor = 0;
    launching = false;
    jikiTama.Initialize();
}

void JIKISELECT::Action()
{
    if (Pressed(in::Left, in::StickLeft)) {
        directMusic.Request(snd::SoundChange);
        cursor = cursor == 0 ? 3 : cursor - 1;
    }
    if (Pressed(in::Right, in::StickRight)) {
        directMusic.Request(snd::SoundChange);
        cursor = (cursor + 1) % 4;
    }
    if (launching) {
        // The launch picture stays on screen through the wait.
        directShow.StopAll();
        jiki.shipType = cursor;
        data.sceneFrame = 0;
        data.scene = 2;
        PlatWait(kLaunchWaitMs);
        // The frame-rate meter must not count the wait.
        data.lastTick = PlatTicks();
        return;
    }
    if (Pressed(in::Z, in::Button0)) {
        DrawLaunch();
        directMusic.Request(snd::SoundSelect);
        launching = true;
        return;
    }
    if (Pressed(in::Escape, in::Button3)) {
        directMusic.Request(snd::SoundChange);
        data.scene = 0;
        data.sceneFrame = 0;
        return;
    }
    DrawRow();
    Preview();
}

void JIKISELECT::DrawLaunch()
{
    for (int i = 0; i < 5; i++) texture.DrawScaling(tex::Launch, 160, 125 * i, 0, 0, 0, 2);
    texture.DrawScaling(tex::JikiSelect, 225, 125, 0, 0, 0, 7);
    const LaunchShip& ship = kLaunch[cursor];
    texture.DrawScaling(ship.body, ship.x, ship.y, 0, 0, 0, 5);
    if (cursor == 2) texture.DrawScaling(tex::Jiki3_Propeller, 226, 250, 175, 32.5, PropellerAngle(), 5);
    texture.DrawScaling(tex::NowLoading, 435, 570, 0, 0, 0, 1.2);
}

void JIKISELECT::DrawRow()
{
    for (int i = 0; i < 4; i++) {
        const RowShip& ship = kRow[i];
        if (i != cursor) {
            texture.Draw(ship.body, ship.centreX - shipWidths[i] / 2, kRowY, 0, 0, 0);
            if (i == 2) texture.Draw(tex::Jiki3_Propeller, 425, 538.5, 35, 6.5, PropellerAngle());
            continue;
        }
        texture.DrawScaling(tex::JikiSelect, ship.frameX, kFrameY, 0, 0, 0, kFrameScale);
        texture.DrawScaling(ship.body, ship.centreX - shipWidths[i] * kChosenScale / 2, ship.chosenY, 0, 0, 0,
                            kChosenScale);
        if (i == 2)
            texture.DrawScaling(tex::Jiki3_Propeller, 407.5, 500.25, 52.5, 9.75, PropellerAngle(), kChosenScale);
    }
    for (int e = 0; e < 4; e++)
        if (data.completeList[4 * cursor + e] == 1)
            texture.DrawScaling(kMarks[e], kMarkX, kMarkY[e], 0, 0, 0, kMarkScale);
}

void JIKISELECT::Preview()
{
    const int f = data.sceneFrame;
    // Reset every frame, so the preview never counts invincibility or stocks.
    jiki.shipType = cursor;
    jiki.Initialize();
    jiki.position.Set(kPreviewX, kPreviewY);
    // Across the top edge and back at 2 pixels per frame.
    const int m = f % kSweepFrames;
    const double x = m <= 239 ? 160 + 2 * m : 1120 - 2 * m;
    jiki.target.Set(x, 0);
    jiki.power = (f % (4 * kLevelFrames)) / kLevelFrames;
    texture.Draw(tex::Level, 490, 410, 0, 0, 0);
    texture.Draw(tex::Digit + jiki.power + 1, 560, 410, 0, 0, 0);
    jikiTama.Action();
    jiki.Indicate();
}
