// One frame's order: input, pause switch, scene, side panels, meter, present, sounds.
#include "TestWorld.h"

#include "Main.h"
#include "app/Data.h"
#include "app/DirectMusic.h"

#include <string>

namespace {

class FrameLoop : public TestWorld {
protected:
    std::string DrawNames() const
    {
        std::string names;
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            std::string n = HeadlessTextureName(HeadlessDraws()[i].texture);
            names += n.substr(7, n.size() - 11) + " ";  // strip "Bitmap/" and ".bmp"
        }
        return names;
    }
};

TEST_F(FrameLoop, TheSceneIsCoveredByThePanelsThenTheMeter)
{
    Frame();
    EXPECT_EQ(data.sceneFrame, 1);
    EXPECT_EQ(DrawNames(), "Title LaunchSelected Config Exit HintOptions TileLeft TileRight 0 6 FPS ");
    EXPECT_EQ(HeadlessFramesPresented(), 1);
}

TEST_F(FrameLoop, AnUnknownSceneRunsNothingButTheFrame)
{
    data.scene = 7;
    Frame();
    EXPECT_EQ(DrawNames(), "TileLeft TileRight 0 6 FPS ");
}

TEST_F(FrameLoop, RequestsPlayOnceAfterThePresentAndAreCleared)
{
    data.seEnabled = true;
    directMusic.Request(snd::SoundTekiBaku1);
    directMusic.Request(snd::SoundTekiBaku1);
    directMusic.Request(snd::SoundChange);
    Frame();
    ASSERT_EQ(HeadlessSoundCount(), 2);
    // Request-flag order, not the order of asking.
    EXPECT_STREQ(HeadlessSoundName(HeadlessSounds()[0]), "Sound/Change.wav");
    EXPECT_STREQ(HeadlessSoundName(HeadlessSounds()[1]), "Sound/TekiBaku1.wav");
    Frame();
    EXPECT_EQ(HeadlessSoundCount(), 0);
}

TEST_F(FrameLoop, WithEffectsOffRequestsAreDroppedNotKept)
{
    data.seEnabled = false;
    directMusic.Request(snd::SoundItemGet);
    Frame();
    EXPECT_EQ(HeadlessSoundCount(), 0);
    data.seEnabled = true;
    Frame();
    EXPECT_EQ(HeadlessSoundCount(), 0);
}

TEST_F(FrameLoop, SpacePausesOnlyTheGameScene)
{
    data.seEnabled = true;
    Frame();
    Frame(Keys({PK_Space}));
    EXPECT_FALSE(data.paused);  // title: never pauses

    data.scene = 2;
    data.sceneFrame = 10;
    Frame();
    Frame(Keys({PK_Space}));
    EXPECT_TRUE(data.paused);
    EXPECT_EQ(data.sceneFrame, 11);
    ASSERT_EQ(HeadlessSoundCount(), 1);
    EXPECT_STREQ(HeadlessSoundName(HeadlessSounds()[0]), "Sound/Change.wav");

    // Paused: no frame is presented and the clock stands still, whatever is held.
    const int64_t presented = HeadlessFramesPresented();
    Frames(5, Keys({PK_Space}));
    Frames(5);
    EXPECT_EQ(HeadlessFramesPresented(), presented);
    EXPECT_EQ(data.sceneFrame, 11);

    // The press that resumes also runs its frame.
    Frame(Keys({PK_Space}));
    EXPECT_FALSE(data.paused);
    EXPECT_EQ(data.sceneFrame, 12);
    EXPECT_EQ(HeadlessFramesPresented(), presented + 1);
}

TEST_F(FrameLoop, MusicIsStartedAndStoppedAsTracksAreTold)
{
    data.bgmEnabled = true;
    directShow.Play(5);
    EXPECT_TRUE(directShow.PlayOrNot(5));
    EXPECT_STREQ(HeadlessMusicName(HeadlessMusicPlaying()), "Sound/Music6.mp3");
    directShow.StopAll();
    EXPECT_FALSE(directShow.PlayOrNot(5));
    EXPECT_EQ(HeadlessMusicPlaying(), -1);

    data.bgmEnabled = false;
    directShow.Play(0);
    EXPECT_FALSE(directShow.PlayOrNot(0));
    EXPECT_EQ(HeadlessMusicPlaying(), -1);
}

TEST_F(FrameLoop, MeterSamplesEverySixHundredthFrame)
{
    // 60 Hz virtual frames last 16 or 17 ms.
    for (int i = 0; i < 599; i++) Frame();
    EXPECT_EQ(ReadFile("AppLog.log").find("FPS ="), std::string::npos);
    Frame();
    const std::string log = ReadFile("AppLog.log");
    const bool enough = log.find("FPS = 62 [Enough]\r\n") != std::string::npos;
    const bool lack = log.find("FPS = 58 [Lack]\r\n") != std::string::npos;
    EXPECT_TRUE(enough || lack) << log;
}

TEST_F(FrameLoop, MeterShowsAtMostNinetyNine)
{
    for (int i = 0; i < 599; i++) Frame();
    data.lastTick = PlatTicks() - 5;  // the sampled frame lasts 5 ms: 200 per second
    Frame();
    EXPECT_EQ(data.fps, 200);
    const HeadlessDraw* ones = FindDraw("9");
    ASSERT_NE(ones, nullptr);
    EXPECT_EQ(ones->x, 765);
    EXPECT_EQ(CountDraws("9"), 2);
    EXPECT_NE(ReadFile("AppLog.log").find("FPS = 200 [Enough]\r\n"), std::string::npos);
}

// After a wait the meter is stamped again in the very frame it samples (the
// launch, the return from game over): an interval under 5 ms is no frame.
TEST_F(FrameLoop, MeterSkipsASampleUnderFiveMilliseconds)
{
    const struct {
        uint32_t ms;
        int fps;  // 58: the value left from the first sample
        const char* line;
    } cases[] = {
        {0, 58, nullptr}, {1, 58, nullptr}, {4, 58, nullptr}, {5, 200, "FPS = 200 [Enough]\r\n"}, {40, 25, "FPS = 25 [Lack]\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        ResetWorld();
        for (int i = 0; i < 599; i++) Frame();
        data.lastTick = PlatTicks() - 17;
        Frame();
        ASSERT_EQ(data.fps, 58);
        const std::string before = ReadFile("AppLog.log");
        for (int i = 0; i < 599; i++) Frame();
        data.lastTick = PlatTicks() - c.ms;
        Frame();
        EXPECT_EQ(data.fps, c.fps);
        const std::string added = ReadFile("AppLog.log").substr(before.size());
        EXPECT_EQ(added, c.line ? c.line : "");
        EXPECT_GT(CountDraws(std::to_string(c.fps > 99 ? 9 : c.fps % 10).c_str()), 0);  // the shown ones digit
    }
}

}  // namespace
