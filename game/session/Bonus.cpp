#include "session/Bonus.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "app/Texture.h"
#include "player/Jiki.h"
#include "session/BossHp.h"
#include "session/Digits.h"
#include "session/Game.h"
#include "session/GameOver.h"
#include "session/MissionComplete.h"

#include <numbers>

BONUS::BONUS()
{
    Initialize();
    titleFrame = 150;
    shipFrame = 250;
    timesFrame = 270;
    livesFrame = 290;
    payFrame = 390;
    endFrame = 690;
}

void BONUS::Initialize() { active = false; }

void BONUS::Set()
{
    active = true;
    count = 0;
}

// The ship as the bonus shows it, 2.5 times its size.
static void DrawShip()
{
    constexpr double scale = 2.5;
    switch (jiki.shipType) {
    case 0: texture.DrawScaling(tex::Jiki1, 200, 220, 0, 0, 0, scale); break;
    case 1: texture.DrawScaling(tex::Jiki2, 200, 220, 0, 0, 0, scale); break;
    case 2:
        texture.DrawScaling(tex::Jiki3, 256, 220, 0, 0, 0, scale);
        texture.DrawScaling(tex::Jiki3_Propeller, 200, 250, 87.5, 16.25,
                            data.sceneFrame * std::numbers::pi / 5.4, scale);
        break;
    case 3: texture.DrawScaling(tex::Jiki4, 210, 220, 0, 0, 0, scale); break;
    default: break;
    }
}

void BONUS::Action()
{
    // The sequence stands still while the continue offer runs.
    if (!active || data.gameOver || gameOver.finalShown) return;
    const int c = ++count;

    if (c == titleFrame || c == shipFrame || c == timesFrame || c == livesFrame)
        directMusic.Request(snd::SoundChange);
    if (c == payFrame) {
        data.score += bonusLives * PerLife;
        directMusic.Request(snd::SoundSelect);
    }
    if (c >= titleFrame) texture.DrawScaling(tex::Bonus, 197, 70, 0, 0, 0, 7);
    if (c >= shipFrame) DrawShip();
    if (c >= timesFrame) texture.DrawScaling(tex::Asterisk, 410, 240, 0, 0, 0, 5);
    if (c == livesFrame) bonusLives = jiki.lives;
    if (c >= livesFrame) {
        // More than nine spare lives can't be had through extends; a
        // single digit image is all the picture has room for.
        const int shown = bonusLives < 0 ? 0 : bonusLives % 10;
        texture.DrawScaling(tex::Digit + shown, 500, 225, 0, 0, 0, 5);
    }
    if (c >= payFrame) DrawNumber(bonusLives * PerLife, 530, 420, 50, 3.8);
    if (c > endFrame) {
        active = false;
        bossHp.Initialize();
        if (game.practiceStage) {
            // Practice is one stage: back to the title, as after a game.
            data.scene = 0;
            data.sceneFrame = 0;
            data.WriteAppLog("Return To Title: [OK]\r\n");
        } else if (data.stage == 4) {
            missionComplete.Set();
        } else {
            data.sceneFrame = 0;
            data.stage++;
        }
    }
}
