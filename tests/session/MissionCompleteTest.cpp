// The ending: the ship's exit, the final picture, the mark and the hand-over.
#include "SessionWorld.h"

#include "app/Data.h"
#include "player/Jiki.h"
#include "session/Item.h"
#include "session/MissionComplete.h"

#include <numbers>

namespace {

using MissionComplete = SessionWorld;

TEST_F(MissionComplete, EachShipDifficultyAndContinueEarnsItsOwnMark)
{
    // The mark is 4 times the ship, plus 2 at difficulty 0, plus 1 after a continue. Ship 2 at
    // difficulty 0 with a continue gives 8 + 2 + 1 = 11. Difficulty 5 counts like 1, as does any
    // row here that is not 0.
    const struct {
        int ship;
        int difficulty;
        bool continued;
        int mark;
    } cases[] = {{2, 1, false, 8}, {2, 0, true, 11}, {0, 1, true, 1}, {3, 0, false, 14}, {1, 5, false, 4}};
    for (const auto& c : cases) {
        ResetWorld();
        StartGame(c.ship);
        // Slot 15 belongs to ship 3 at difficulty 0 with a continue (12 + 2 + 1), which no row
        // earns.
        data.completeList[15] = 1;  // an earlier mark stays
        // Difficulty and the continue flag come after StartGame, which resets both.
        data.difficulty = static_cast<uint8_t>(c.difficulty);
        data.continued = c.continued;
        missionComplete.Set();
        // The ending lasts 650 frames. The mark is still unset after 649 and is written on the
        // last one, together with the change to the title.
        Frames(649);
        EXPECT_TRUE(data.missionComplete);
        EXPECT_EQ(data.completeList[c.mark], 0);
        Frame();
        EXPECT_FALSE(data.missionComplete);
        for (int i = 0; i < 16; i++) EXPECT_EQ(data.completeList[i], i == c.mark || i == 15 ? 1 : 0) << c.mark;
        EXPECT_EQ(data.scene, 0);
        EXPECT_EQ(data.sceneFrame, 0);
    }
}

TEST_F(MissionComplete, TheShipIsHeldThenFliesOutAndTheControlsAreOff)
{
    StartGame(0);
    jiki.power = 1;
    item.Set(PLANIX(400, 480));  // not picked up during the ending
    item.velocity[0].Set(0, 0);
    missionComplete.Set();
    const PlatInput keys = Keys({PK_Left, PK_Up});
    for (int count = 1; count <= 249; count++) {
        Frame(count == 10 ? Keys({PK_Space, PK_Escape, PK_C}) : keys);
        // The ship holds y 500 through count 99, then rises 10 a frame: 500 at count 100, 490 at
        // 101 and -990 at 249, with no jump where the two parts meet.
        const double y = count < 100 ? 500 : 1500 - 10 * count;
        ASSERT_EQ(jiki.position.x, 400) << count;
        ASSERT_EQ(jiki.position.y, y) << count;
        ASSERT_EQ(FindDraw("BlackSurface"), nullptr) << count;
    }
    EXPECT_FALSE(data.paused);
    EXPECT_EQ(data.scene, 2);
    EXPECT_EQ(jiki.bombs, 4);
    EXPECT_EQ(jiki.power, 1);
    EXPECT_TRUE(item.active[0]);
}

TEST_F(MissionComplete, TheFinalPictureFreezesThePropellerAndShowsTheRightMark)
{
    for (bool continued : {false, true}) {
        ResetWorld();
        StartGame(2);
        data.continued = continued;
        missionComplete.Set();
        Frames(249);
        EXPECT_FALSE(Played("Select"));
        Frame();
        EXPECT_TRUE(Played("Select"));
        EXPECT_EQ(HeadlessMusicPlaying(), -1);
        // Taken from the frame in which the picture appears. The scene frame runs on for 30 more,
        // so an equal angle afterwards proves that the propeller stands still.
        const float angle = static_cast<float>(data.sceneFrame * std::numbers::pi / 5.4);
        Frames(30);
        const HeadlessDraw* p = LastDraw("Jiki3_Propeller");  // over the ship and the HUD
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->angle, angle);
        EXPECT_EQ(p->x, 190);
        EXPECT_EQ(p->y, 230);
        EXPECT_EQ(p->cx, 210);
        EXPECT_EQ(p->cy, 39);
        EXPECT_EQ(p->scale, 6);
        ASSERT_NE(LastDraw("Jiki3"), nullptr);
        EXPECT_EQ(LastDraw("Jiki3")->x, 325);
        EXPECT_EQ(LastDraw("Jiki3")->scale, 6);
        const HeadlessDraw* mark = FindDraw(continued ? "MissionPseudoComplete" : "MissionComplete");
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->y, continued ? 200 : 220);
        EXPECT_EQ(FindDraw(continued ? "MissionComplete" : "MissionPseudoComplete"), nullptr);
    }
}

TEST_F(MissionComplete, ARecordLeadsToEntryWithoutALogLine)
{
    StartGame(1);
    data.newRecord = true;
    missionComplete.Set();
    Frames(650);
    EXPECT_EQ(data.scene, 4);
    EXPECT_EQ(Log().find("Return To Title"), std::string::npos);
}

}  // namespace
