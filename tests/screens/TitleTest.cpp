/*
 * Drives the title screen through the headless backend, one frame at a time, and checks the menu,
 * its sounds and its music. SetUp runs the first frame, which draws the menu and starts the track,
 * so tests begin with the title showing and the cursor at 0. Each then presses keys and reads the
 * shared title and data objects, or what the backend recorded of draws, sounds and waiting.
 */
#include "TestWorld.h"

#include "Main.h"
#include "app/Data.h"
#include "app/DirectMusic.h"
#include "screens/Title.h"

namespace {

class Title : public TestWorld {
protected:
    void SetUp() override
    {
        TestWorld::SetUp();
        // Both switches must be on, or the sound and music checks would find nothing.
        data.seEnabled = true;
        data.bgmEnabled = true;
        Frame();
    }
    void Tap(PlatKey k)
    {
        Frame(Keys({k}));
        Frame();
    }
};

TEST_F(Title, CursorWrapsBothWaysAndMovesOncePerPress)
{
    Tap(PK_Up);
    EXPECT_EQ(title.cursor, 2);
    ASSERT_NE(FindDraw("ExitSelected"), nullptr);
    EXPECT_EQ(FindDraw("ExitSelected")->x, 320);
    EXPECT_EQ(FindDraw("ExitSelected")->y, 500);
    // From 2 the three presses go to 0, 1 and 2 again.
    Tap(PK_Down);
    Tap(PK_Down);
    Tap(PK_Down);
    EXPECT_EQ(title.cursor, 2);
    Frames(30, Keys({PK_Down}));  // held: one move
    EXPECT_EQ(title.cursor, 0);
    PlatInput both = Keys({PK_Up, PK_Down});
    // Releases Down, so that both keys are new presses in the next frame and cancel out.
    Frame();
    Frame(both);
    EXPECT_EQ(title.cursor, 0);
}

TEST_F(Title, MenuImagesSitWhereTheyBelong)
{
    const struct {
        const char* name;
        float x, y;
    } items[] = {{"Title", 180, 40}, {"LaunchSelected", 280, 300}, {"Config", 280, 400}, {"Exit", 320, 500}};
    for (const auto& i : items) {
        const HeadlessDraw* d = FindDraw(i.name);
        ASSERT_NE(d, nullptr) << i.name;
        EXPECT_EQ(d->x, i.x) << i.name;
        EXPECT_EQ(d->y, i.y) << i.name;
    }
}

TEST_F(Title, LaunchAndConfigHandOverWithTheChangeSound)
{
    const struct {
        int cursor, scene;
    } cases[] = {{0, 1}, {1, 3}};
    for (const auto& c : cases) {
        data.scene = 0;
        title.cursor = c.cursor;
        Frame(Keys({PK_Z}));
        EXPECT_EQ(data.scene, c.scene);
        EXPECT_EQ(data.sceneFrame, 0);
        ASSERT_EQ(HeadlessSoundCount(), 1);
        EXPECT_STREQ(HeadlessSoundName(HeadlessSounds()[0]), "Sound/Change.wav");
        Frame();
    }
}

TEST_F(Title, ExitSilencesMusicWaitsASecondAndCloses)
{
    EXPECT_STREQ(HeadlessMusicName(HeadlessMusicPlaying()), "Sound/Music1.mp3");
    title.cursor = 2;
    // The waiting time adds up over the run, so only the difference counts.
    const int64_t waited = HeadlessWaitedMs();
    Frame(Keys({PK_Z}));
    EXPECT_EQ(HeadlessWaitedMs() - waited, 1000);
    EXPECT_EQ(HeadlessMusicPlaying(), -1);
    ASSERT_GE(HeadlessSoundCount(), 1);
    EXPECT_STREQ(HeadlessSoundName(HeadlessSounds()[0]), "Sound/Select.wav");
}

TEST_F(Title, EscapeKeepsTheMusicAndClosesAfterAThirdOfASecond)
{
    const int64_t waited = HeadlessWaitedMs();
    Frame(Keys({PK_Escape}));
    EXPECT_EQ(HeadlessWaitedMs() - waited, 300);
    EXPECT_STREQ(HeadlessMusicName(HeadlessMusicPlaying()), "Sound/Music1.mp3");
    EXPECT_STREQ(HeadlessSoundName(HeadlessSounds()[0]), "Sound/Change.wav");
}

TEST_F(Title, ReturningKeepsARunningTrackButRestartsAStoppedOne)
{
    // Forgets the start made in SetUp, so that -1 below means no new start.
    HeadlessClearRecords();
    data.scene = 0;
    data.sceneFrame = 0;
    Frame();
    EXPECT_EQ(HeadlessMusicStarted(), -1);  // still running: not restarted
    directShow.StopAll();
    data.sceneFrame = 0;
    Frame();
    EXPECT_STREQ(HeadlessMusicName(HeadlessMusicStarted()), "Sound/Music1.mp3");
}

}  // namespace
