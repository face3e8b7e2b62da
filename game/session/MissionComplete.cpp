/*
 * Plays the ending as a run of frames counted from Set: the ship waits, climbs off the top, gives
 * way to the final picture, and then the completion mark is stored and the scene changes. While
 * data.missionComplete is set, GAME ignores quitting and bombs and the stage scripts stand still.
 */
#include "session/MissionComplete.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "app/Texture.h"
#include "player/Jiki.h"

#include <numbers>

MISSIONCOMPLETE::MISSIONCOMPLETE() { data.missionComplete = false; }

void MISSIONCOMPLETE::Initialize() { data.missionComplete = false; }

void MISSIONCOMPLETE::Set()
{
    data.missionComplete = true;
    count = 0;
}

// The ship large on black, with the completion picture under it.
static void DrawFinalPicture(double propellerAngle)
{
    constexpr double scale = 6;
    texture.DrawScaling(tex::BlackSurface, 0, 0, 0, 0, 0, 100);
    switch (jiki.shipType) {
    case 0: texture.DrawScaling(tex::Jiki1, 190, 150, 0, 0, 0, scale); break;
    case 1: texture.DrawScaling(tex::Jiki2, 190, 150, 0, 0, 0, scale); break;
    case 2:
        texture.DrawScaling(tex::Jiki3, 325, 150, 0, 0, 0, scale);
        texture.DrawScaling(tex::Jiki3_Propeller, 190, 230, 210, 39, propellerAngle, scale);
        break;
    case 3: texture.DrawScaling(tex::Jiki4, 220, 150, 0, 0, 0, scale); break;
    default: break;
    }
    if (data.continued) {
        texture.DrawScaling(tex::MissionPseudoComplete, 210, 200, 0, 0, 0, 4);
    } else {
        texture.DrawScaling(tex::MissionComplete, 210, 220, 0, 0, 0, 4);
    }
}

void MISSIONCOMPLETE::Action()
{
    if (!data.missionComplete) return;
    count++;

    if (count >= FinishFrame) {
        data.missionComplete = false;
        // Marks: 0 VEXO, 2 Normal; one more when a continue was used.
        int k = data.difficulty != 0 ? 0 : 2;
        if (data.continued) k++;
        // Each ship type has four marks in a row: type 2 on difficulty 0 with a continue sets 4 *
        // 2 + 3 = 11.
        if (jiki.shipType >= 0 && jiki.shipType < 4) data.completeList[4 * jiki.shipType + k] = 1;
        data.scene = data.newRecord ? 4 : 0;
        data.sceneFrame = 0;
        return;
    }

    if (count == PictureFrame) {
        directShow.StopAll();
        directMusic.Request(snd::SoundSelect);
        // Taken once, on the picture's first frame, which is what keeps the propeller still
        // afterwards.
        if (jiki.shipType != 0) propellerAngle = data.sceneFrame * std::numbers::pi / 5.4;
    }
    // GAME runs this after jiki.Action, so the position written here replaces the one the ship's
    // own movement left.
    if (count < 100) {
        jiki.position.Set(400, 500);
    } else if (count < PictureFrame) {
        // Up 10 pixels a frame from y 500: off the top at count 150.
        jiki.position.Set(400, 1500 - 10 * count);
    }
    if (count >= PictureFrame) DrawFinalPicture(propellerAngle);
}
