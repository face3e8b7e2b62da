// Game over: the continue offer, the continue, and the final display.
#include "SessionWorld.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "player/Jiki.h"
#include "projectiles/Tama.h"
#include "session/Bonus.h"
#include "session/GameOver.h"
#include "session/Item.h"

namespace {

class GameOver : public SessionWorld {
protected:
    // The last ship is lost during a frame, as a bullet would take it.
    void LoseLastLife(bool continues)
    {
        StartGame(0, continues);
        // Plays into the stage first, so that the hit below is taken by a ship that can be hurt.
        Frames(250);
        jiki.lives = 0;
        jiki.Damaged();
        // A failed ASSERT in a helper leaves only the helper; the test that called it runs on.
        ASSERT_TRUE(data.gameOver);
    }
    int CountdownDigit() const
    {
        const auto d = DigitsAt(250);
        // -1 stands for no countdown on screen, or for more than the one digit expected in that
        // row.
        return d.size() == 1 ? d[0].second : -1;
    }
};

TEST_F(GameOver, WithoutContinuesTheFinalDisplayRunsFromTheGameOverItself)
{
    // Both runs last equally long and differ only in where they lead: scene 4 after a new record,
    // scene 0 with its log line otherwise.
    for (bool record : {false, true}) {
        ResetWorld();
        LoseLastLife(false);
        data.newRecord = record;
        Frame();
        EXPECT_TRUE(gameOver.finalShown);
        EXPECT_TRUE(Played("Select"));
        EXPECT_EQ(FindDraw("DoYouContinue"), nullptr);
        const HeadlessDraw* black = FindDraw("BlackSurface");
        ASSERT_NE(black, nullptr);
        EXPECT_EQ(black->scale, 100);
        ASSERT_NE(FindDraw("VEXO"), nullptr);
        EXPECT_EQ(FindDraw("VEXO")->x, 195);
        EXPECT_EQ(FindDraw("VEXO")->scale, 9);
        // With the frame above these make 360, all still in scene 2.
        Frames(359);
        EXPECT_EQ(data.scene, 2);
        EXPECT_FALSE(Played("Select"));
        Frame();  // the 361st
        EXPECT_EQ(data.scene, record ? 4 : 0);
        EXPECT_EQ(data.sceneFrame, 0);
        EXPECT_EQ(Log().find("Return To Title: [OK]") != std::string::npos, !record);
    }
}

TEST_F(GameOver, TheOfferCountsDownFromNineThenTheFinalDisplayFollows)
{
    LoseLastLife(true);
    for (int count = 1; count <= 599; count++) {
        Frame();
        // Whole division holds each digit for 60 frames: count 59 still shows 9, 60 shows 8, and
        // 540 to 599 show 0.
        ASSERT_EQ(CountdownDigit(), 9 - count / 60) << count;
        ASSERT_FALSE(gameOver.finalShown);
    }
    EXPECT_EQ(CountdownDigit(), 0);
    Frame();  // 600: run out
    EXPECT_TRUE(gameOver.finalShown);
    // The count starts over, so the final display gets its full 361 frames after the offer. Its
    // Select sound waits for the first of them, not the frame that ran out.
    EXPECT_EQ(gameOver.count, 0);
    EXPECT_EQ(CountdownDigit(), -1);
    EXPECT_FALSE(Played("Select"));
    Frame();
    EXPECT_TRUE(Played("Select"));
    Frames(359);
    EXPECT_EQ(data.scene, 2);
    Frame();
    EXPECT_EQ(data.scene, 0);
}

TEST_F(GameOver, LeftOrRightTogglesTheChoiceOnceAndNoEndsTheOffer)
{
    LoseLastLife(true);
    Frame();
    EXPECT_NE(FindDraw("YesSelected"), nullptr);
    EXPECT_NE(FindDraw("No"), nullptr);
    Frame(Keys({PK_Left}));
    EXPECT_FALSE(gameOver.yesSelected);
    EXPECT_TRUE(Played("Change"));
    Frame();  // drawn before the toggle: the next frame shows it
    EXPECT_NE(FindDraw("NoSelected"), nullptr);
    EXPECT_NE(FindDraw("Yes"), nullptr);
    // Both keys together are one toggle, from No back to Yes; two toggles would leave the choice
    // at No.
    Frame(Keys({PK_Left, PK_Right}));
    EXPECT_TRUE(gameOver.yesSelected);
    // A frame with no key held, so that the Right that follows is a new press.
    Frame();
    Frame(Keys({PK_Right}));
    EXPECT_FALSE(gameOver.yesSelected);
    Frame();
    Frame(Keys({PK_Z}));
    EXPECT_TRUE(gameOver.finalShown);
    EXPECT_TRUE(data.gameOver);
    EXPECT_EQ(gameOver.count, 0);
    EXPECT_NE(FindDraw("VEXO"), nullptr);
}

TEST_F(GameOver, YesContinuesWithAFreshShipAZeroScoreAndThreeGifts)
{
    LoseLastLife(true);
    data.score = 42000000;
    Frame();  // the counters pay for the old score
    // An item and a bullet left over from the old ship, to show that continuing clears both pools.
    item.Set(PLANIX(300, 300));
    tama.active[3] = true;
    EXPECT_EQ(data.lifeExtends, 1);
    // Yes is selected when the offer opens, so Z alone accepts it.
    Frame(Keys({PK_Z}));
    EXPECT_FALSE(data.gameOver);
    EXPECT_FALSE(gameOver.finalShown);
    EXPECT_TRUE(data.continued);
    EXPECT_EQ(data.score, 0);
    EXPECT_EQ(data.lifeExtends, 0);
    EXPECT_EQ(data.bombExtends, 0);
    EXPECT_EQ(jiki.lives, 2);
    EXPECT_EQ(jiki.bombs, 4);
    EXPECT_EQ(jiki.power, 0);
    EXPECT_FALSE(tama.active[3]);
    EXPECT_TRUE(Played("Select"));
    const double xs[] = {250, 400, 550};
    // The gifts take slots 0 to 2. Had the old item survived, it would still hold slot 0 at (300,
    // 300) and push the last gift into slot 3.
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(item.active[i]);
        EXPECT_EQ(item.position[i].x, xs[i]);
        EXPECT_EQ(item.position[i].y, 200);
    }
    EXPECT_FALSE(item.active[3]);

    // The thresholds pay again.
    data.score = 10000000;
    Frame();
    // From 4 bombs to 5: the count of bonuses already paid went back to 0 with the score, so
    // 10,000,000 earns a bomb again.
    EXPECT_EQ(jiki.bombs, 5);
    EXPECT_TRUE(Played("ExtensionBomb"));
}

TEST_F(GameOver, ABonusCutShortByTheOfferResumesAfterAContinue)
{
    StartGame(0, true);
    bonus.Set();
    Frames(100);
    // LoseLastLife isn't used here, as the bonus has to be running first; the flag is cleared by
    // hand so that the hit counts.
    jiki.invincible = false;
    jiki.lives = 0;
    jiki.Damaged();
    // The bonus stands still through the offer, at the 100 it had reached.
    Frames(50);
    EXPECT_EQ(bonus.count, 100);
    Frame(Keys({PK_Z}));
    Frame();
    // The frame that accepts and the one after it move the count by one in all, so the bonus goes
    // on where it stopped.
    EXPECT_EQ(bonus.count, 101);
}

TEST_F(GameOver, PauseWorksInTheOfferButNotInTheFinalDisplay)
{
    LoseLastLife(true);
    Frame(Keys({PK_Space}));
    EXPECT_TRUE(data.paused);
    // Space is let go for a frame, or the next one would not be a new press.
    Frame();
    Frame(Keys({PK_Space}));
    EXPECT_FALSE(data.paused);
    // Set directly to spare the 600 frames of the offer.
    gameOver.finalShown = true;
    Frame();
    Frame(Keys({PK_Space}));
    EXPECT_FALSE(data.paused);
}

}  // namespace
