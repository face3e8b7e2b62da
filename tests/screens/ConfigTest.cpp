// The configuration screen on the headless backend, entered from the title
// menu as a player would.
#include "SimRun.h"
#include "TestWorld.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "screens/Config.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

PlatInput Stick(int x, int y)
{
    PlatInput in {};
    in.joystickPresent = true;
    in.axisX = x;
    in.axisY = y;
    return in;
}

PlatInput Button(int b)
{
    PlatInput in {};
    in.joystickPresent = true;
    in.buttons[b] = true;
    return in;
}

class ConfigScreen : public TestWorld {
protected:
    // Title: Down to Config, Z; the next frame is the screen's first.
    void EnterConfig()
    {
        Frame();
        Frame(Keys({PK_Down}));
        Frame();
        Frame(Keys({PK_Z}));
        ASSERT_EQ(data.scene, 3);
        Frame();
        ASSERT_EQ(data.scene, 3);
        ASSERT_EQ(data.sceneFrame, 1);
    }

    // One fresh press and its release; the effects played on the press frame.
    std::vector<std::string> Press(const PlatInput& input)
    {
        Frame(input);
        std::vector<std::string> played;
        for (int i = 0; i < HeadlessSoundCount(); i++) played.emplace_back(HeadlessSoundName(HeadlessSounds()[i]));
        Frame();
        return played;
    }

    // Down the column; Default is Right from Return.
    void MoveTo(int item)
    {
        if (config.cursor == 5 && item != 5) Press(Keys({PK_Left}));
        const int row = item == 5 ? 4 : item;
        for (int guard = 0; guard < 6 && config.cursor != row; guard++) Press(Keys({PK_Down}));
        if (item == 5) Press(Keys({PK_Right}));
        ASSERT_EQ(config.cursor, item);
    }

    void ExpectDrawn(const char* name, float x, float y, float scale)
    {
        const HeadlessDraw* d = FindDraw(name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->x, x) << name;
        EXPECT_EQ(d->y, y) << name;
        EXPECT_FLOAT_EQ(d->scale, scale) << name;
        EXPECT_EQ(d->angle, 0.0f) << name;
        EXPECT_EQ(CountDraws(name), 1) << name;
    }

    const std::vector<std::string> change {"Sound/Change.wav"};
    const std::vector<std::string> silence {};
};

TEST_F(ConfigScreen, ReadsConfigIniAtConstructionAndOnEveryVisit)
{
    struct Case {
        const char* file;
        bool se, bgm, cont;
        int difficulty;
    };
    const Case cases[] = {
        {"", true, true, true, 1},       // missing bytes are on
        {"0", false, true, true, 1},     // the single digit 0
        {"0110", false, true, true, 0},
        {"1101", true, true, false, 1},
        {"x0 0", true, false, true, 0},  // anything but the digit 0 is on
        {"00001", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Config.ini \"") + c.file + "\"");
        WriteFile("Config.ini", c.file);
        ResetWorld();
        EXPECT_EQ(data.seEnabled, c.se);
        EXPECT_EQ(data.bgmEnabled, c.bgm);
        EXPECT_EQ(data.continueEnabled, c.cont);
        EXPECT_EQ(data.difficulty, c.difficulty);
    }

    // Entering the screen reads the file again, whatever memory says.
    WriteFile("Config.ini", "1111");
    ResetWorld();
    WriteFile("Config.ini", "1000");
    EnterConfig();
    EXPECT_TRUE(data.seEnabled);
    EXPECT_FALSE(data.bgmEnabled);
    EXPECT_FALSE(data.continueEnabled);
    EXPECT_EQ(data.difficulty, 0);
    EXPECT_EQ(config.cursor, 0);
}

TEST_F(ConfigScreen, DrawsTitleItemsAndValuesWhereTheyBelong)
{
    WriteFile("Config.ini", "1010");
    ResetWorld();
    EnterConfig();
    ExpectDrawn("ConfigTitle", 180, 40, 2.8f);
    ExpectDrawn("SoundEffectSelected", 180, 150, 2);
    ExpectDrawn("BGM", 180, 250, 2);
    ExpectDrawn("Continue", 180, 350, 2);
    ExpectDrawn("Difficulty", 180, 450, 2);
    ExpectDrawn("Return", 180, 550, 2);
    ExpectDrawn("Default", 450, 550, 2);
    ExpectDrawn("Normal", 455, 450, 2);
    EXPECT_EQ(CountDraws("VEXO"), 0);
    EXPECT_EQ(CountDraws("SoundEffect"), 0);
    // On for effects and continues, Off for music, one value per row.
    ASSERT_EQ(CountDraws("On"), 2);
    ASSERT_EQ(CountDraws("Off"), 1);
    EXPECT_EQ(FindDraw("On", 0)->y, 150);
    EXPECT_EQ(FindDraw("On", 1)->y, 350);
    EXPECT_EQ(FindDraw("Off")->y, 250);
    for (const HeadlessDraw* d : {FindDraw("On", 0), FindDraw("On", 1), FindDraw("Off")}) {
        EXPECT_EQ(d->x, 550);
        EXPECT_EQ(d->scale, 2);
    }

    // The highlight follows the cursor; VEXO sits further right than Normal.
    Press(Keys({PK_Up}));
    Press(Keys({PK_Right}));
    Frame();
    ExpectDrawn("Return", 180, 550, 2);
    ExpectDrawn("DefaultSelected", 450, 550, 2);
    ExpectDrawn("SoundEffect", 180, 150, 2);
    Press(Keys({PK_Left}));
    Press(Keys({PK_Up}));
    Press(Keys({PK_Z}));
    Frame();
    ExpectDrawn("DifficultySelected", 180, 450, 2);
    ExpectDrawn("VEXO", 505, 450, 2);
    EXPECT_EQ(CountDraws("Normal"), 0);
}

TEST_F(ConfigScreen, CursorWalksTheColumnAndTheBottomRow)
{
    EnterConfig();
    struct Step {
        PlatInput input;
        int cursor;
        bool sound;
    };
    const Step steps[] = {
        {Keys({PK_Up}), 4, true},        // up from effects wraps to Return
        {Keys({PK_Down}), 0, true},      // down from Return wraps to effects
        {Stick(0, 1000), 1, true},       // the stick walks like the keys
        {Stick(0, -701), 0, true},
        {Stick(0, -700), 0, false},      // exactly 700 is not pushed
        {Keys({PK_Up}), 4, true},
        {Keys({PK_Right}), 5, true},     // Return -> Default
        {Keys({PK_Down}), 5, false},     // Up and Down do nothing on Default
        {Keys({PK_Up}), 5, false},
        {Stick(0, 1000), 5, false},
        {Keys({PK_Left}), 4, true},      // Default -> Return
        {Stick(1000, 0), 5, true},
        {Stick(-1000, 0), 4, true},
        {Keys({PK_Up, PK_Down}), 4, true},  // both at once: back where it was
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        const std::vector<std::string> played = Press(s.input);
        EXPECT_EQ(config.cursor, s.cursor);
        EXPECT_EQ(played, s.sound ? change : silence);
    }
    // Holding a key moves once.
    Frames(10, Keys({PK_Down}));
    EXPECT_EQ(config.cursor, 0);
    EXPECT_EQ(data.scene, 3);
}

TEST_F(ConfigScreen, SidewaysAndZToggleTheSettingUnderTheCursor)
{
    WriteFile("Config.ini", "1111");
    ResetWorld();
    EnterConfig();
    struct Case {
        int item;
        PlatInput input;
        bool DATA::*flag;  // null for difficulty
    };
    const Case cases[] = {
        {0, Keys({PK_Right}), &DATA::seEnabled},
        {0, Keys({PK_Z}), &DATA::seEnabled},
        {2, Keys({PK_Left}), &DATA::continueEnabled},
        {2, Button(0), &DATA::continueEnabled},
        {3, Stick(-1000, 0), nullptr},
        {3, Keys({PK_Z}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item));
        MoveTo(c.item);
        const bool before = c.flag ? data.*c.flag : data.difficulty != 0;
        Press(c.input);
        const bool after = c.flag ? data.*c.flag : data.difficulty != 0;
        EXPECT_NE(before, after);
        EXPECT_TRUE(data.difficulty == 0 || data.difficulty == 1);
        // Left and Right together are one action, not two.
        PlatInput both = Keys({PK_Left, PK_Right});
        Press(both);
        EXPECT_EQ(c.flag ? data.*c.flag : data.difficulty != 0, before);
        EXPECT_EQ(config.cursor, c.item);
    }
}

TEST_F(ConfigScreen, ChangeSoundFollowsTheEffectsSettingOfItsOwnFrame)
{
    WriteFile("Config.ini", "1111");
    ResetWorld();
    EnterConfig();
    EXPECT_EQ(Press(Keys({PK_Right})), silence);  // switched off: its own sound is dropped
    EXPECT_FALSE(data.seEnabled);
    EXPECT_EQ(Press(Keys({PK_Down})), silence);   // off stays quiet
    EXPECT_EQ(Press(Keys({PK_Up})), silence);
    EXPECT_EQ(Press(Keys({PK_Left})), change);    // switched on: heard at once
    EXPECT_TRUE(data.seEnabled);
}

TEST_F(ConfigScreen, MusicToggleStopsAndRestartsTheTitleTrack)
{
    WriteFile("Config.ini", "1111");
    ResetWorld();
    EnterConfig();
    ASSERT_EQ(std::string(HeadlessMusicName(HeadlessMusicPlaying())), "Sound/Music1.mp3");
    MoveTo(1);
    HeadlessClearRecords();
    Press(Keys({PK_Right}));
    EXPECT_FALSE(data.bgmEnabled);
    EXPECT_EQ(HeadlessMusicPlaying(), -1);
    EXPECT_FALSE(directShow.PlayOrNot(0));

    Frame(Keys({PK_Z}));
    EXPECT_TRUE(data.bgmEnabled);
    EXPECT_EQ(std::string(HeadlessMusicName(HeadlessMusicStarted())), "Sound/Music1.mp3");
    EXPECT_EQ(HeadlessMusicPlaying(), HeadlessMusicStarted());
    EXPECT_TRUE(directShow.PlayOrNot(0));
    Frame();

    // Back on the title the track carries on: not started again.
    Press(Keys({PK_Escape}));
    HeadlessClearRecords();
    Frame();
    EXPECT_EQ(data.scene, 0);
    EXPECT_EQ(HeadlessMusicStarted(), -1);
    EXPECT_TRUE(directShow.PlayOrNot(0));
}

TEST_F(ConfigScreen, DefaultSwitchesEverythingOnAndStartsTheMusicOnlyIfStopped)
{
    struct Case {
        const char* file;
        bool musicStarts;
    };
    for (const Case c : {Case {"0000", true}, Case {"1100", false}}) {
        SCOPED_TRACE(c.file);
        WriteFile("Config.ini", c.file);
        ResetWorld();
        EnterConfig();
        MoveTo(5);
        HeadlessClearRecords();
        Frame(Keys({PK_Z}));
        EXPECT_TRUE(data.seEnabled);
        EXPECT_TRUE(data.bgmEnabled);
        EXPECT_TRUE(data.continueEnabled);
        EXPECT_EQ(data.difficulty, 1);
        EXPECT_EQ(HeadlessMusicStarted() >= 0, c.musicStarts);
        EXPECT_TRUE(directShow.PlayOrNot(0));
        EXPECT_EQ(config.cursor, 5);
        Frame();
        ExpectDrawn("VEXO", 505, 450, 2);
        EXPECT_EQ(CountDraws("On"), 3);
        EXPECT_EQ(ReadFile("Config.ini"), c.file);  // nothing saved until the screen is left
    }
}

TEST_F(ConfigScreen, LeavingByAnyWaySavesAndReturnsToTheTitle)
{
    struct Case {
        const char* name;
        PlatInput leave;
        bool viaReturn;
    };
    const Case cases[] = {
        {"Escape", Keys({PK_Escape}), false},
        {"Button3", Button(3), false},
        {"Z on Return", Keys({PK_Z}), true},
        {"Button0 on Return", Button(0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("Config.ini", "1111");
        ResetWorld();
        EnterConfig();
        Press(Keys({PK_Z}));  // effects off
        MoveTo(3);
        Press(Keys({PK_Z}));  // Normal
        Press(Keys({PK_Left}));
        Press(Keys({PK_Left}));  // touched twice: unchanged
        if (c.viaReturn) MoveTo(4);
        EXPECT_EQ(ReadFile("Config.ini"), "1111");
        Frame(c.leave);
        EXPECT_EQ(ReadFile("Config.ini"), "0110");
        EXPECT_EQ(data.scene, 0);
        EXPECT_EQ(data.sceneFrame, 0);
        Frame();
        EXPECT_EQ(data.scene, 0);
        EXPECT_EQ(data.sceneFrame, 1);
        EXPECT_NE(FindDraw("LaunchSelected"), nullptr);
        // The next visit reads back what was saved.
        Frame(Keys({PK_Down}));
        Frame();
        Frame(Keys({PK_Z}));
        Frame();
        EXPECT_EQ(data.scene, 3);
        EXPECT_FALSE(data.seEnabled);
        EXPECT_EQ(data.difficulty, 0);
    }
}

TEST_F(ConfigScreen, ChangeSoundOnLeavingIsHeardOnceWhenEffectsAreOn)
{
    WriteFile("Config.ini", "1111");
    ResetWorld();
    EnterConfig();
    MoveTo(4);
    // Z on Return asks for the change sound twice in one frame: heard once.
    EXPECT_EQ(Press(Keys({PK_Z})), change);
    EXPECT_EQ(data.scene, 0);
}

}  // namespace

// The same screen through vexo2-sim, as a replay drives it: in, change
// things, out with Escape, then Exit from the title.
namespace {

std::string Raw(const std::string& line, const std::string& key)
{
    const size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return "?";
    const size_t from = at + key.size() + 3;
    const size_t to = line[from] == '[' ? line.find(']', from) + 1 : line.find_first_of(",}", from);
    return line.substr(from, to - from);
}

TEST(ConfigSim, ScriptedVisitSavesItsChangesAndTheMusicFollows)
{
    TempDir d;
    WriteWholeFile(d.path + "/in.txt",
                   "# title: Down to Config, Z\n2 Down\n3 -\n4 Z\n5 -\n"
                   "# effects off; down to music; off, then on again\n6 Right\n7 -\n8 Down\n9 -\n10 Left\n11 -\n12 Right\n13 -\n"
                   "# leave; Exit from the title\n14 Escape\n15 -\n16 Down\n17 -\n18 Down\n19 -\n20 Z\n21 -\n");
    const SimResult r = RunSimProcess(d.path, "--seed 1 --input in.txt --trace t.jsonl");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> t;
    std::istringstream in(ReadWholeFile(d.path + "/t.jsonl"));
    for (std::string line; std::getline(in, line);) t.push_back(line);
    ASSERT_EQ(t.size(), 20u);  // Exit on frame 20 ends the run
    auto at = [&](int frame, const char* key) { return Raw(t[static_cast<size_t>(frame - 1)], key); };

    EXPECT_EQ(at(4, "scene"), "3");
    EXPECT_EQ(at(5, "sceneFrame"), "1");
    EXPECT_EQ(at(5, "music"), "null");                 // the title's track plays on
    EXPECT_EQ(at(6, "sounds"), "[]");                  // switched off on its own frame
    EXPECT_EQ(at(8, "sounds"), "[]");
    EXPECT_EQ(at(12, "music"), "\"Sound/Music1.mp3\"");  // on again: from the start
    EXPECT_EQ(at(14, "scene"), "0");
    EXPECT_EQ(at(15, "sceneFrame"), "1");
    EXPECT_EQ(at(15, "music"), "null");  // back on the title: not restarted
    EXPECT_EQ(ReadWholeFile(d.path + "/Config.ini"), "0111");
    const std::string log = ReadWholeFile(d.path + "/AppLog.log");
    EXPECT_EQ(log.substr(log.size() - 15), "End VEXO2: [OK]");
}

}  // namespace
