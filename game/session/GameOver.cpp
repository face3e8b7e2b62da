/*
 * Once data.gameOver is set, Action counts frames through two phases: the continue offer, then the
 * final black display, which ends by changing the scene. finalShown marks the second phase, and
 * GAME and the stage scripts read it to stop input and spawning. Choosing Yes calls Continue,
 * whose Initialize clears both flags, so play resumes.
 */
#include "session/GameOver.h"

#include "app/Data.h"
#include "app/DirectInput.h"
#include "app/DirectMusic.h"
#include "app/Texture.h"
#include "platform/Platform.h"
#include "player/Jiki.h"
#include "projectiles/Tama.h"
#include "session/Item.h"

#include <initializer_list>

GAMEOVER::GAMEOVER()
{
    count = 0;
    yesSelected = true;
    finalShown = false;
    data.gameOver = false;
}

void GAMEOVER::Initialize()
{
    count = 0;
    yesSelected = true;
    finalShown = false;
    data.gameOver = false;
    data.score = 0;
    data.lifeExtends = 0;
    data.bombExtends = 0;
}

static bool PressedAny(std::initializer_list<in::Line> lines)
{
    for (in::Line l : lines)
        if (directInput.Pressed(l)) return true;
    return false;
}

// A fresh ship in the running stage, with a score of 0 and three gifts.
static void Continue()
{
    // The stage and its frame clock are left alone, so the timeline goes on from where it was.
    gameOver.Initialize();
    jiki.Initialize();
    AllTamaInitialize();
    data.continued = true;
    // Frees all the slots first; otherwise items still drifting could leave no room for the three
    // gifts.
    item.Initialize();
    item.Set(PLANIX(250, 200));
    item.Set(PLANIX(400, 200));
    item.Set(PLANIX(550, 200));
    directMusic.Request(snd::SoundSelect);
}

void GAMEOVER::Action()
{
    if (!data.gameOver) return;
    count++;

    if (data.continueEnabled && !finalShown) {
        texture.DrawScaling(tex::DoYouContinue, 190, 150, 0, 0, 0, 4);
        // Count 1 to 59 shows 9, 540 to 599 shows 0, and at 600 d becomes -1 and the offer ends.
        const int d = 9 - count / 60;
        if (d < 0) {
            // The offer has run out; the rest of the offer still runs this frame.
            directShow.StopAll();
            count = 0;
            finalShown = true;
        } else {
            texture.DrawScaling(tex::Digit + d, 375, 250, 0, 0, 0, 3);
        }
        texture.DrawScaling(yesSelected ? tex::YesSelected : tex::Yes, 200, 350, 0, 0, 0, 4);
        texture.DrawScaling(yesSelected ? tex::No : tex::NoSelected, 500, 350, 0, 0, 0, 4);
        // Several of the four on one frame toggle once.
        if (PressedAny({in::Left, in::StickLeft, in::Right, in::StickRight})) {
            directMusic.Request(snd::SoundChange);
            yesSelected = !yesSelected;
        }
        if (PressedAny({in::Z, in::Button0})) {
            if (yesSelected) {
                // This also works on the frame the offer runs out: Initialize clears the
                // finalShown just set, and the final display does not start.
                Continue();
            } else {
                directShow.StopAll();
                count = 0;
                finalShown = true;
            }
        }
    }

    // Without continues the final display is timed from the game over itself.
    if (!data.continueEnabled) {
        directShow.StopAll();
        finalShown = true;
    }

    if (finalShown) {
        // After an offer, count was zeroed on the switching frame, so the sound comes one frame
        // later. Without continues it comes on the first frame of the game over.
        if (count == 1) directMusic.Request(snd::SoundSelect);
        texture.DrawScaling(tex::BlackSurface, 0, 0, 0, 0, 0, 100);
        texture.DrawScaling(tex::VEXO, 195, 230, 0, 0, 0, 9);
        if (count > FinalFrames) {
            if (data.newRecord) {
                data.scene = 4;
                data.sceneFrame = 0;
            } else {
                data.scene = 0;
                data.sceneFrame = 0;
                data.lastTick = PlatTicks();
                data.WriteAppLog("Return To Title: [OK]\r\n");
            }
        }
    }
}
