// Whole games through the frame loop: from the title into a game and out
// again, with the high score's name carried to the next game and the file.
#include "SessionWorld.h"

#include "Main.h"
#include "app/Data.h"
#include "player/Jiki.h"
#include "session/Game.h"
#include "session/GameOver.h"

namespace {

class SessionFlow : public SessionWorld {
protected:
    void Tap(PlatKey k)
    {
        Frame(Keys({k}));
        Frame();
    }
    // Title, ship selection, launch: until the game's first frame has run.
    void LaunchFromTitle()
    {
        data.scene = 0;
        data.sceneFrame = 0;
        Frame();
        Tap(PK_Z);
        ASSERT_EQ(data.scene, 1);
        Tap(PK_Z);
        for (int i = 0; i < 10 && data.scene != 2; i++) Frame();
        ASSERT_EQ(data.scene, 2);
        if (data.sceneFrame == 0) Frame();
        ASSERT_EQ(data.sceneFrame, 1);
    }
};

TEST_F(SessionFlow, ARecordIsNamedAndTheNameReachesTheNextGameAndTheFile)
{
    data.seEnabled = data.bgmEnabled = true;
    data.highScore = 4000;
    LaunchFromTitle();
    EXPECT_TRUE(game.sessionStarted);
    data.score = 4500;
    Frame();
    EXPECT_TRUE(data.newRecord);
    Frame(Keys({PK_Escape}));
    EXPECT_EQ(data.scene, 4);
    Frame();
    Tap(PK_Z);  // A
    Tap(PK_Right);
    Tap(PK_Z);  // B
    Tap(PK_Right);
    Tap(PK_Z);  // C, then the wait and the title
    EXPECT_EQ(data.scene, 0);
    EXPECT_EQ(data.highScore, 4500);

    LaunchFromTitle();
    EXPECT_FALSE(data.newRecord);
    EXPECT_EQ(data.score, 0);
    const char* letters[] = {"Letter_A", "Letter_B", "Letter_C"};
    for (int i = 0; i < 3; i++) {
        const HeadlessDraw* d = FindDraw(letters[i]);
        ASSERT_NE(d, nullptr) << letters[i];
        EXPECT_EQ(d->x, 743 + 13 * i);
        EXPECT_EQ(d->y, 44);
    }
    Frame(Keys({PK_Escape}));
    EXPECT_EQ(data.scene, 0);
    SaveAndEnd();
    EXPECT_EQ(ReadFile("HighScoreLetters.dat"), "010203");
    EXPECT_EQ(ReadFile("HighScore.dat"), "4500");
}

TEST_F(SessionFlow, ALostLastLifeDeclinedEndsOnTheTitleAndANewGameStartsAfresh)
{
    data.continueEnabled = true;
    LaunchFromTitle();
    Frames(250);
    jiki.lives = 0;
    jiki.Damaged();
    Frame();
    EXPECT_NE(FindDraw("DoYouContinue"), nullptr);
    Frame(Keys({PK_Right}));
    Frame();
    Frame(Keys({PK_Z}));
    EXPECT_TRUE(gameOver.finalShown);
    Frames(361);
    EXPECT_EQ(data.scene, 0);
    EXPECT_TRUE(game.sessionStarted);
    Frame();  // the title's first frame ends the session
    EXPECT_FALSE(game.sessionStarted);

    LaunchFromTitle();
    EXPECT_FALSE(data.gameOver);
    EXPECT_FALSE(gameOver.finalShown);
    EXPECT_EQ(jiki.lives, 2);
    EXPECT_EQ(FindDraw("VEXO"), nullptr);
}

}  // namespace
