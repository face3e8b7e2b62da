// The game frame: its order, the quit and bomb commands, the extends and the
// high-score panel.
#include "SessionWorld.h"

#include "app/Data.h"
#include "bosses/Boss1.h"
#include "bosses/Boss4.h"
#include "enemies/ChuBoss1.h"
#include "enemies/Teki1.h"
#include "enemies/Teki7.h"
#include "player/Jiki.h"
#include "projectiles/Tama.h"
#include "session/Bonus.h"
#include "session/Explosion.h"
#include "session/Game.h"
#include "session/GameOver.h"
#include "session/Item.h"
#include "session/MissionComplete.h"
#include "session/Stage.h"
#include "session/Warning.h"

namespace {

class Game : public SessionWorld {
protected:
    // Checks that the named textures first appear in the last frame in the given order. Only first
    // draws are compared, so other draws may lie between them.
    void ExpectOrder(std::initializer_list<const char*> names)
    {
        // FirstDraw gives -1 for a texture that was not drawn, so starting at -1 with a strict
        // comparison makes a missing name fail as well as a misplaced one.
        int last = -1;
        for (const char* name : names) {
            const int at = FirstDraw(name);
            EXPECT_GT(at, last) << name;
            last = at;
        }
    }
};

TEST_F(Game, AFirstFrameStartsTheSessionAndAStageChangeDoesNotRestartIt)
{
    // Leftovers of an earlier game, which the session's first frame has to wipe.
    data.score = 123;
    data.newRecord = true;
    data.continued = true;
    StartGame();
    EXPECT_TRUE(game.sessionStarted);
    EXPECT_EQ(data.stage, 1);
    EXPECT_EQ(data.score, 0);
    EXPECT_FALSE(data.newRecord);
    EXPECT_FALSE(data.continued);
    EXPECT_EQ(jiki.lives, 2);
    EXPECT_NE(Log().find("Stage 1: [Start]\r\n"), std::string::npos);

    // A new stage resets only the clock.
    data.score = 777;
    // The item and the score must survive. Scene frame 0 with the session already started opens
    // stage 2 without another reset.
    item.Set(PLANIX(400, 100));
    data.sceneFrame = 0;
    data.stage = 2;
    Frame();
    EXPECT_EQ(data.score, 777);
    EXPECT_EQ(item.active[0], true);
    EXPECT_NE(Log().find("Stage 2: [Start]\r\n"), std::string::npos);
}

TEST_F(Game, ObjectsAreDrawnInTheFrameOrderThenThePanels)
{
    StartGame();
    explosion.Set(PLANIX(300, 300), 30);
    teki1.Set(PLANIX(300, 200), 0, 1000, 1, 1, 0);
    item.Set(PLANIX(400, 100));
    tama.Set(PLANIX(200, 100), PLANIX(0, 1), 0, 0, 0);
    bonus.Set();
    bonus.count = 300;
    warning.Set();
    stage.Set(1);
    Frame();
    ExpectOrder({"TileMiddle", "Explosion1", "Teki1_1", "Jiki1", "Item", "Tama0_0", "Bomb", "Bonus", "Warning", "Stage2", "TileLeft",
                 "HighScore", "FPS"});

    // The bonus stands still under the continue offer; the ending comes last.
    data.gameOver = true;
    missionComplete.Set();
    // The ending draws no black surface through count 249, so the count is moved on by hand to
    // have the final picture in the next frame.
    missionComplete.count = 299;
    Frame();
    ExpectOrder({"Bomb", "Warning", "Stage2", "DoYouContinue", "BlackSurface", "TileLeft"});
    EXPECT_EQ(FirstDraw("Bonus"), -1);
}

TEST_F(Game, EscapeLeavesForEntryOnlyAfterARecordAndLogsOnlyTowardsTheTitle)
{
    const struct {
        bool record;
        int scene;
        bool logged;
    } cases[] = {{false, 0, true}, {true, 4, false}};
    for (const auto& c : cases) {
        ResetWorld();
        StartGame();
        // Set after StartGame, because the session's first frame clears the flag.
        data.newRecord = c.record;
        Frame(Keys({PK_Escape}));
        EXPECT_EQ(data.scene, c.scene) << c.record;
        EXPECT_EQ(data.sceneFrame, 0) << c.record;
        EXPECT_TRUE(Played("Change")) << c.record;
        EXPECT_EQ(Log().find("Return To Title: [OK]") != std::string::npos, c.logged) << c.record;
    }
}

TEST_F(Game, QuitAndBombAreOffDuringTheFinalDisplayAndTheEnding)
{
    // Phase 0 is the final game-over display, phase 1 the ending. The stock of 3 differs from the
    // starting 4, so both a spent and a refilled bomb would show.
    for (int phase = 0; phase < 2; phase++) {
        ResetWorld();
        StartGame();
        jiki.bombs = 3;
        if (phase == 0) {
            data.gameOver = true;
            gameOver.finalShown = true;
        } else {
            missionComplete.Set();
        }
        Frame(Keys({PK_Escape, PK_C}));
        EXPECT_EQ(data.scene, 2) << phase;
        EXPECT_EQ(jiki.bombs, 3) << phase;
    }
}

TEST_F(Game, EscapeAndBombOnOneFrameDoBoth)
{
    StartGame();
    // Leaving the scene does not cut the frame short: the bomb still comes off the stock of 4 and
    // is heard.
    Frame(Keys({PK_Escape, PK_C}));
    EXPECT_EQ(data.scene, 0);
    EXPECT_EQ(jiki.bombs, 3);
    EXPECT_TRUE(Played("Select"));
}

TEST_F(Game, ABombSpendsOneCoversTheScreenAndClearsEnemyFire)
{
    StartGame();
    Frames(250);  // the start invincibility is over
    ASSERT_FALSE(jiki.invincible);
    tama.active[5] = true;
    Frame(Keys({PK_C}));
    EXPECT_EQ(jiki.bombs, 3);
    EXPECT_TRUE(jiki.invincible);
    EXPECT_EQ(jiki.invincibleFrames, 1);  // restarted, then counted by this frame's ship update
    EXPECT_FALSE(tama.active[5]);
    EXPECT_TRUE(Played("Select"));
    ASSERT_TRUE(explosion.active[0]);
    EXPECT_EQ(explosion.stepFrames[0], 16);
    const HeadlessDraw* d = FindDraw("Explosion1");
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->scale, 640.0f / 30);
    // The draw position lies 640 left of and above (400, 300), which gives (-240, -340), outside
    // the top left of the screen.
    EXPECT_FLOAT_EQ(d->x, 400 - 640);
    EXPECT_FLOAT_EQ(d->y, 300 - 640);
    // The bomb's own frame and these 95 make 96 frames, six times the step of 16. The slot is
    // freed on the frame after.
    Frames(95);
    EXPECT_TRUE(explosion.active[0]);
    Frame();
    EXPECT_FALSE(explosion.active[0]);

    // With none in stock nothing happens.
    jiki.bombs = 0;
    Frame(Keys({PK_C}));
    EXPECT_EQ(jiki.bombs, 0);
    EXPECT_FALSE(explosion.active[0]);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(Game, ABombHitsEveryEnemyThatHasEnteredAndSparesTheWaiting)
{
    StartGame();
    teki1.Set(PLANIX(300, 200), 0, 10000, 1, 1, 0);
    teki1.Set(PLANIX(350, 200), -5, 10000, 1, 1, 0);  // still waiting
    teki7.Set(PLANIX(400, 200), 0, 3000, 1, 1, 0, 100);
    chuBoss1.Set(PLANIX(400, 150), 0, 100000, 1, 1, 0);
    // The bomb passes over enemies whose frame count has not begun, so these three are moved to
    // frame 1 by hand while the second teki1 keeps its delay of -5.
    teki1.frame[0] = teki7.frame[0] = chuBoss1.frame[0] = 1;
    boss1.active = true;
    boss1.hp = 100000;
    boss4.active = true;
    boss4.hp = 200000;
    // Only option 1 is active, but all get the same hit points, so option 0 staying at 8000 shows
    // that inactive ones are skipped.
    for (int k = 0; k < BOSS4::Options; k++) {
        boss4.optionActive[k] = k == 1;
        boss4.optionHp[k] = 8000;
    }
    data.score = 0;
    // Called directly instead of through a frame, so that the hit points and the score change by
    // the bomb alone.
    game.Bomb();
    EXPECT_EQ(boss1.hp, 90000);
    EXPECT_EQ(boss4.hp, 190000);
    EXPECT_EQ(boss4.optionHp[0], 8000);
    EXPECT_EQ(boss4.optionHp[1], 3000);
    EXPECT_EQ(teki1.hp[0], 5000);
    EXPECT_EQ(teki1.hp[1], 10000);
    EXPECT_EQ(teki7.hp[0], -2000);  // dies at its own next hit test, not here
    EXPECT_TRUE(teki7.active[0]);
    EXPECT_EQ(chuBoss1.hp[0], 95000);
    // Six targets are hit, for 75000 + 100000 + 50000 = 225000 points. The waiting enemy and the
    // inactive options add nothing.
    EXPECT_EQ(data.score, 3 * 25000 + 2 * 50000 + 50000);
}

TEST_F(Game, ExtendsPayEveryFullStepUpToNine)
{
    // Steps are whole divisions of the score, by 25000000 for lives and 10000000 for bombs. From
    // 24000000 (0 and 2 steps) to 51000000 (2 and 5) a single frame therefore pays two lives and
    // three bombs.
    const struct {
        int64_t from, to;
        int lives, bombs;
        int livesAfter, bombsAfter;
        bool lifeSound, bombSound;
    } cases[] = {
        {24000000, 25000000, 2, 4, 3, 4, true, false},
        {24000000, 51000000, 2, 4, 4, 7, true, true},   // two lives, three bombs, one sound each
        {49000000, 50000000, 2, 4, 3, 5, true, true},
        {9990000, 10000000, 2, 4, 2, 5, false, true},
        {24000000, 25000000, 9, 4, 9, 4, false, false},  // the step is paid all the same
        {29000000, 41000000, 2, 8, 2, 9, false, false},  // 8 + 2 clipped to 9: silent
        {29000000, 30000000, 2, 8, 2, 9, false, true},   // 8 + 1 reaches 9: heard
    };
    for (const auto& c : cases) {
        ResetWorld();
        StartGame();
        data.score = c.from;
        Frame();  // the counters catch up with the starting score
        // The stocks are set only now, because the catching-up frame pays extends too: a start at
        // 24000000 already holds two bomb steps.
        jiki.lives = c.lives;
        jiki.bombs = c.bombs;
        data.score = c.to;
        Frame();
        EXPECT_EQ(jiki.lives, c.livesAfter) << c.to;
        EXPECT_EQ(jiki.bombs, c.bombsAfter) << c.to;
        // The counters follow the score even when a stock is full, so a step missed at nine is not
        // paid later.
        EXPECT_EQ(data.lifeExtends, c.to / 25000000) << c.to;
        EXPECT_EQ(data.bombExtends, c.to / 10000000) << c.to;
        EXPECT_EQ(Played("Extension"), c.lifeSound) << c.to;
        EXPECT_EQ(Played("ExtensionBomb"), c.bombSound) << c.to;
    }
}

TEST_F(Game, ThePanelFollowsAScoreThatBeatsTheHighScore)
{
    StartGame();
    data.highScore = 5000;
    // Letter values count from 1 for A to 26 for Z. Each place is 13 wide, so the third letter
    // stands at 743 + 26 even though the middle value is 0.
    data.highScoreLetters[0] = 1;
    data.highScoreLetters[1] = 0;
    data.highScoreLetters[2] = 26;
    data.score = 5000;  // a tie is no record
    Frame();
    EXPECT_FALSE(data.newRecord);
    ASSERT_NE(FindDraw("Name"), nullptr);
    ASSERT_NE(FindDraw("Letter_A"), nullptr);
    EXPECT_EQ(FindDraw("Letter_A")->x, 743);
    ASSERT_NE(FindDraw("Letter_Z"), nullptr);
    EXPECT_EQ(FindDraw("Letter_Z")->x, 743 + 26);
    const auto panel = DigitsAt(24);
    ASSERT_EQ(panel.size(), 4u);
    // The digits of 5000 are 10 apart, so the first is at 740 and the fourth at 770.
    EXPECT_EQ(panel.front(), std::make_pair(740.0f, 5));
    EXPECT_EQ(panel.back(), std::make_pair(770.0f, 0));

    data.score = 5001;
    int shown = 0;
    // Fifty frames in a row meet each remainder of 50 once, so the blinking text shows in exactly
    // 30 of them wherever the count starts.
    for (int i = 0; i < 50; i++) {
        Frame();
        EXPECT_EQ(FindDraw("NewRecord") != nullptr, data.sceneFrame % 50 < 30) << data.sceneFrame;
        shown += FindDraw("NewRecord") != nullptr;
        EXPECT_EQ(FindDraw("Name"), nullptr);
    }
    EXPECT_EQ(shown, 30);
    EXPECT_TRUE(data.newRecord);
    EXPECT_EQ(data.highScore, 5001);
    data.score = 123456;
    Frame();
    EXPECT_EQ(data.highScore, 123456);
    EXPECT_EQ(DigitsAt(24).size(), 6u);
}

TEST_F(Game, LeavingTheWindowPausesARunInPlayAndNeverResumesOne)
{
    StartGame();
    Frames(10);
    const auto frame = data.sceneFrame;
    HeadlessRequestPause();
    Frame();
    EXPECT_TRUE(data.paused);
    EXPECT_EQ(data.sceneFrame, frame) << "no frame runs once paused";
    HeadlessRequestPause();
    Frame();
    EXPECT_TRUE(data.paused) << "leaving again keeps the pause";
    Frame(Keys({PK_Space}));
    EXPECT_FALSE(data.paused);
    Frame();
    // The frame that takes Space already runs the game, so together with the next one it makes
    // two.
    EXPECT_EQ(data.sceneFrame, frame + 2);

    // Where Space cannot pause, leaving does not either, and is not kept for later.
    gameOver.finalShown = true;
    HeadlessRequestPause();
    Frame();
    EXPECT_FALSE(data.paused);
    // Once the final display is off a pause would be possible again, so a request still pending
    // would take effect in the next frame.
    gameOver.finalShown = false;
    Frame();
    EXPECT_FALSE(data.paused);
}

}  // namespace
