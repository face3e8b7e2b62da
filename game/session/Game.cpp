/*
 * Runs the game scene one frame at a time. Initialize prepares a new or practice game; Action then
 * handles quitting and the bomb, pays extends, lets the stage script spawn, and runs the objects.
 * Input and spawning come before the objects so that their effects show in the same frame, while
 * the panels, the warning and the end displays come last and lie on top. Score, stage, scene and
 * sceneFrame are shared with the other parts through data, and a scene change is made only by
 * writing them.
 */
#include "session/Game.h"

#include "app/Data.h"
#include "app/DirectInput.h"
#include "app/DirectMusic.h"
#include "app/Texture.h"
#include "bosses/Boss1.h"
#include "bosses/Boss2.h"
#include "bosses/Boss3.h"
#include "bosses/Boss4.h"
#include "enemies/ChuBoss1.h"
#include "enemies/ChuBoss2.h"
#include "enemies/ChuBoss3.h"
#include "enemies/ChuBoss4.h"
#include "enemies/ChuBoss5.h"
#include "enemies/Teki1.h"
#include "enemies/Teki2.h"
#include "enemies/Teki3.h"
#include "enemies/Teki4.h"
#include "enemies/Teki5.h"
#include "enemies/Teki6.h"
#include "enemies/Teki7.h"
#include "player/Jiki.h"
#include "player/JikiTama.h"
#include "player/JikiTamaHit.h"
#include "projectiles/BlackHole.h"
#include "projectiles/Guided.h"
#include "projectiles/Laser.h"
#include "projectiles/Missile.h"
#include "projectiles/Tama.h"
#include "session/Background.h"
#include "session/Bonus.h"
#include "session/BossHp.h"
#include "session/Digits.h"
#include "session/Explosion.h"
#include "session/GameOver.h"
#include "session/Item.h"
#include "session/MissionComplete.h"
#include "session/Stage.h"
#include "session/Warning.h"

#include <climits>
#include <iterator>

GAME::GAME()
{
    sessionStarted = false;
    practiceStage = 0;
}

void GAME::Initialize()
{
    sessionStarted = true;
    // practiceStage 0 stands for a whole game, which begins at stage 1.
    data.stage = practiceStage ? practiceStage : 1;
    data.continued = false;
    data.newRecord = false;

    jiki.Initialize();  // the ship type chosen in ship selection is already set
    // Has to follow jiki.Initialize, so that the ship's reset cannot undo it.
    if (practiceStage) jiki.power = PracticePower;
    jikiTama.Initialize();
    jikiTamaHit.Initialize();
    AllTamaInitialize();
    explosion.Initialize();
    gameOver.Initialize();  // also the score and the extend counters
    item.Initialize();
    stage.Initialize();
    teki1.Initialize();
    teki2.Initialize();
    teki3.Initialize();
    teki4.Initialize();
    teki5.Initialize();
    teki6.Initialize();
    teki7.Initialize();
    chuBoss1.Initialize();
    chuBoss2.Initialize();
    chuBoss3.Initialize();
    chuBoss4.Initialize();
    chuBoss5.Initialize();
    bossHp.Initialize();
    bonus.Initialize();
    boss1.Initialize();
    boss2.Initialize();
    boss3.Initialize();
    boss4.Initialize();
    warning.Initialize();
    missionComplete.Initialize();
}

static bool AnyPressed(in::Line a, in::Line b, in::Line c)
{
    return directInput.Pressed(a) || directInput.Pressed(b) || directInput.Pressed(c);
}

// One extend: every full step of the score not yet paid adds one to the
// stock, which never passes the limit; a payout clipped by it is silent.
static void Extend(int64_t step, int& paid, int32_t& stock, int sound)
{
    // With a step of 25,000,000, a score of 52,000,000 gives 2 steps; if 1 is already paid, one
    // life is added and paid becomes 2.
    int64_t steps = data.score / step;
    // paid is an int, so the count is capped before it is narrowed below.
    if (steps > INT_MAX) steps = INT_MAX;
    if (paid >= steps) return;
    // Added in 64 bits, because a capped step count plus the stock could overflow an int before
    // the limit is tested.
    const int64_t raised = static_cast<int64_t>(stock) + (steps - paid);
    // Steps count as paid even when the stock is full. They are lost, not saved until the stock
    // has room again.
    paid = static_cast<int>(steps);
    // Reaching exactly 9 is not clipped and still plays the sound.
    if (raised > GAME::StockLimit) {
        stock = GAME::StockLimit;
    } else {
        stock = static_cast<int32_t>(raised);
        directMusic.Request(sound);
    }
}

void GAME::Action()
{
    // 1. Quit. The next scene's first frame changes the music, and the
    // rest of this frame still runs.
    if (!gameOver.finalShown && !data.missionComplete &&
        (directInput.Pressed(in::Escape) || directInput.Pressed(in::Button3))) {
        // A new record leads to scene 4 and anything else to scene 0, the same choice as after the
        // final display and the ending.
        if (data.newRecord) {
            data.sceneFrame = 0;
            data.scene = 4;
            directMusic.Request(snd::SoundChange);
        } else {
            directMusic.Request(snd::SoundChange);
            data.scene = 0;
            data.sceneFrame = 0;
            data.WriteAppLog("Return To Title: [OK]\r\n");
        }
    }
    // 2. Bomb.
    if (!gameOver.finalShown && !data.missionComplete && AnyPressed(in::C, in::Button4, in::Button5)) Bomb();
    // 3, 4. Extends.
    Extend(LifeExtendStep, data.lifeExtends, jiki.lives, snd::SoundExtension);
    Extend(BombExtendStep, data.bombExtends, jiki.bombs, snd::SoundExtensionBomb);
    // 5. The stage script, before everything it may spawn.
    switch (data.stage) {
    case 1: Stage1(); break;
    case 2: Stage2(); break;
    case 3: Stage3(); break;
    case 4: Stage4(); break;
    default: break;
    }
    // 6 onwards: every object, in the order it is drawn.
    background.Scroll();
    // A bomb's explosion, set earlier in this frame, shows its first image now. One that an enemy
    // starts in its own Action further down first shows on the next frame.
    explosion.Action();
    boss1.Action();
    boss2.Action();
    boss3.Action();
    boss4.Action();
    chuBoss1.Action();
    chuBoss2.Action();
    chuBoss3.Action();
    chuBoss4.Action();
    chuBoss5.Action();
    teki1.Action();
    teki2.Action();
    teki3.Action();
    teki4.Action();
    teki5.Action();
    teki6.Action();
    teki7.Action();
    jikiTama.Action();
    jikiTamaHit.Action();
    jiki.Action();
    item.Action();
    blackHole.Action();
    laser.Action();
    missile.Action();
    guided.Action();
    tama.Action();
    jiki.ShowHp();
    jiki.ShowScore();
    jiki.ShowBomb();
    bonus.Action();
    warning.Action();
    stage.Action();
    gameOver.Action();
    missionComplete.Action();
}

// Only slots that have entered are hit; those still waiting are spared.
template <class POOL>
static void BombPool(POOL& pool)
{
    // The slot count comes from the pool's own array, so pools of different sizes share this
    // template.
    for (size_t i = 0; i < std::size(pool.active); i++) {
        if (!pool.active[i] || pool.frame[i] <= 0) continue;
        pool.hp[i] -= GAME::BombEnemyDamage;
        data.score += GAME::BombEnemyScore;
    }
}

template <class BOSS>
static void BombBoss(BOSS& boss)
{
    if (!boss.active) return;
    boss.hp -= GAME::BombBossDamage;
    data.score += GAME::BombBossScore;
}

void GAME::Bomb()
{
    // With no bombs left nothing happens, so the key gives neither invincibility nor score.
    if (jiki.bombs <= 0) return;
    jiki.bombs--;
    jiki.invincible = true;
    // A bomb used while the ship is already invincible starts the count again from 0.
    jiki.invincibleFrames = 0;
    directMusic.Request(snd::SoundSelect);
    // Radius 640 gives a picture 1280 pixels wide around the playfield's centre, and 6 images of
    // 16 frames each last 96 frames. If all 64 explosion slots are taken, only the picture is
    // missing; the damage is still done.
    explosion.Set(PLANIX(400, 300), BombExplosionSize, BombExplosionStepFrames);
    // Nothing dies here: each enemy driven below 0 dies at its own next hit
    // test, later in this same frame.
    BombPool(teki1);
    BombPool(teki2);
    BombPool(teki3);
    BombPool(teki4);
    BombPool(teki5);
    BombPool(teki6);
    BombPool(teki7);
    BombPool(chuBoss1);
    BombPool(chuBoss2);
    BombPool(chuBoss3);
    BombPool(chuBoss4);
    BombPool(chuBoss5);
    BombBoss(boss1);
    BombBoss(boss2);
    BombBoss(boss3);
    BombBoss(boss4);
    // The options have their own hp and score beside the boss's, and are hit only while the boss
    // itself is active.
    if (boss4.active) {
        for (int k = 0; k < BOSS4::Options; k++) {
            if (!boss4.optionActive[k]) continue;
            boss4.optionHp[k] -= BombOptionDamage;
            data.score += BombOptionScore;
        }
    }
    AllTamaInitialize();
}

void GAME::ShowHighScore()
{
    texture.Draw(tex::HighScore, 661, 4, 0, 0, 0);
    // Strictly greater: a tie is no record. Practice sets none.
    if (!practiceStage && data.score > data.highScore) {
        // From the first beaten frame on, the high score follows the score as it rises.
        data.highScore = data.score;
        data.newRecord = true;
    }
    if (data.newRecord) {
        // Blinks: shown for frames 0 to 29 of each 50, hidden for 30 to 49.
        if (data.sceneFrame % 50 < 30) texture.Draw(tex::NewRecord, 661, 44, 0, 0, 0);
    } else {
        texture.Draw(tex::Name, 661, 44, 0, 0, 0);
        for (int i = 0; i < 3; i++) {
            const int code = data.highScoreLetters[i];
            // Codes 1 to 26 pick the letter images. Any other code leaves its 13-pixel place
            // empty.
            if (code >= 1 && code <= 26) texture.Draw(tex::Letter + code - 1, 743 + 13 * i, 44, 0, 0, 0);
        }
    }
    // Drawn after the comparison above, so a new record shows its current value at once.
    DrawNumber(data.highScore, 770, 24, 10, 0.5);
}
