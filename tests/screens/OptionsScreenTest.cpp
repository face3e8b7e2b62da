// The options screen on the headless backend: where F1 opens it, rebinding
// by a press, refusals, levels and switches handed to the platform at once,
// the file written on leaving, and the hidden meter.
#include "TestWorld.h"

#include "app/Data.h"
#include "app/Settings.h"
#include "screens/Config.h"
#include "screens/OptionsScreen.h"
#include "screens/Title.h"

#include <string>

namespace {

constexpr int kJ = 13, kX = 27, kZ = 29, kPadL3 = 7, kPadB = 1;

class OptionsScreen : public TestWorld {
protected:
    void Tap(PlatKey k)
    {
        Frame(Keys({k}));
        Frame();
    }
    void Open()
    {
        HeadlessRequestOptions();
        Frame();
        ASSERT_EQ(data.scene, OPTIONSSCREEN::Scene);
        Frame();  // nothing is held: the screen listens from here
    }
    void ToRow(int row)
    {
        while (optionsScreen.row != row) Tap(PK_Down);
    }
    // Z on the row's place, then the press the rebinding waits for.
    void Rebind(int row, int column, PlatCaptureKind kind, int code)
    {
        ToRow(row);
        while (optionsScreen.column != column) Tap(PK_Right);
        Tap(PK_Z);
        ASSERT_TRUE(HeadlessCapturing());
        HeadlessPressForCapture(kind, code);
        Frame();
        Frame();
    }
    std::string Message() const { return optionsScreen.message; }
};

TEST_F(OptionsScreen, OpensFromTheTitleAndTheConfigurationOnlyAndReturnsThere)
{
    Frame();
    title.cursor = 2;
    Open();
    EXPECT_EQ(CountDraws("OptionsTitle"), 1);
    Tap(PK_Escape);
    EXPECT_EQ(data.scene, 0);
    EXPECT_EQ(title.cursor, 2);  // the title as it was left
    EXPECT_EQ(CountDraws("HintOptions"), 1);

    // From the configuration, a change not yet saved is still there after.
    data.scene = 3;
    data.sceneFrame = 0;
    Frame();
    data.seEnabled = !data.seEnabled;
    const bool changed = data.seEnabled;
    Open();
    Tap(PK_Escape);
    EXPECT_EQ(data.scene, 3);
    Frame();
    EXPECT_EQ(data.seEnabled, changed);

    // Never during a game, nor on the ship selection.
    for (int scene : {1, 2}) {
        data.scene = scene;
        data.sceneFrame = 0;
        Frame();
        HeadlessRequestOptions();
        Frame();
        EXPECT_EQ(data.scene, scene);
        Frame();
        EXPECT_EQ(data.scene, scene) << "a request made elsewhere must not wait for the title";
    }
}

TEST_F(OptionsScreen, APressRebindsItsPlaceAndAKeyOfAnotherLineIsRefused)
{
    Frame();
    Open();
    const int fire = 4;  // the rows follow up, down, left, right, fire...
    Rebind(fire, 0, PC_Key, kJ);
    EXPECT_EQ(HeadlessSettings().keys[PK_Z][0], kJ);
    EXPECT_EQ(HeadlessSettings().keys[PK_Z][1], -1);

    Rebind(fire, 1, PC_Key, kX);  // slow's
    EXPECT_EQ(HeadlessSettings().keys[PK_Z][1], -1);
    EXPECT_EQ(Message(), "X IS ALREADY SLOW'S");

    Rebind(fire, 1, PC_Key, kZ);  // freed by the first rebinding
    EXPECT_EQ(HeadlessSettings().keys[PK_Z][1], kZ);
    Rebind(fire, 0, PC_Clear, 0);
    EXPECT_EQ(HeadlessSettings().keys[PK_Z][0], kZ);
    EXPECT_EQ(HeadlessSettings().keys[PK_Z][1], -1);
    Rebind(fire, 0, PC_Clear, 0);
    EXPECT_EQ(Message(), "EVERY LINE KEEPS ONE KEY");
    EXPECT_EQ(HeadlessSettings().keys[PK_Z][0], kZ);

    Rebind(fire, 2, PC_Button, kPadB);  // slow's button
    EXPECT_EQ(Message(), "B IS ALREADY SLOW'S");
    Rebind(fire, 2, PC_Button, kPadL3);
    EXPECT_EQ(HeadlessSettings().buttons[PK_Z][0], kPadL3);
    Rebind(fire, 2, PC_Reserved, 3);
    EXPECT_EQ(HeadlessSettings().buttons[PK_Z][0], kPadL3);
    EXPECT_NE(Message().find("F1 F2 F11 TAB"), std::string::npos);
    Rebind(fire, 0, PC_Cancel, 41);
    EXPECT_EQ(HeadlessSettings().keys[PK_Z][0], kZ);

    ToRow(OPTIONSSCREEN::Defaults);
    Tap(PK_Z);
    PlatSettings first;
    PlatDefaultSettings(&first);
    EXPECT_EQ(HeadlessSettings().buttons[PK_Z][0], first.buttons[PK_Z][0]);
    EXPECT_EQ(HeadlessSettings().keys[PK_Z][0], kZ);
}

TEST_F(OptionsScreen, LevelsAndSwitchesReachThePlatformAndTheFileOnLeaving)
{
    Frame();
    Open();
    EXPECT_EQ(ReadFile("Options.ini"), "");  // nothing written before leaving
    ToRow(OPTIONSSCREEN::Music);
    for (int i = 0; i < 12; i++) Tap(PK_Left);  // stops at 0
    EXPECT_EQ(HeadlessSettings().musicVolume, 0);
    ToRow(OPTIONSSCREEN::Effects);
    for (int i = 0; i < 5; i++) Tap(PK_Left);
    EXPECT_EQ(HeadlessSettings().effectsVolume, 5);
    ToRow(OPTIONSSCREEN::Scaling);
    Tap(PK_Right);
    EXPECT_TRUE(HeadlessSettings().sharpScaling);
    ToRow(OPTIONSSCREEN::Focus);
    Tap(PK_Left);
    EXPECT_TRUE(HeadlessSettings().focusPauses);
    ToRow(OPTIONSSCREEN::Meter);
    Tap(PK_Z);
    EXPECT_TRUE(settings.current.meterHidden);
    EXPECT_EQ(CountDraws("FPS"), 0);
    ToRow(OPTIONSSCREEN::Return);
    Tap(PK_Z);
    EXPECT_EQ(data.scene, 0);
    const std::string file = ReadFile("Options.ini");
    for (const char* line : {"music = 0\n", "effects = 5\n", "scaling = sharp\n", "meter = hidden\n", "focus = pause\n",
                             "fire = Z\n", "bomb = leftshoulder, rightshoulder\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
    EXPECT_EQ(ReadFile("Config.ini"), "");

    // Read again at the next start, and handed to the platform at once.
    ResetWorld();
    EXPECT_EQ(HeadlessSettings().musicVolume, 0);
    EXPECT_TRUE(settings.current.meterHidden);
    Frame();
    EXPECT_EQ(CountDraws("FPS"), 0);
    EXPECT_EQ(CountDraws("Digit0"), 0);
}

// A file the game could not read whole is never replaced by what it did not see.
TEST_F(OptionsScreen, AFileTooLargeToReadIsKeptThroughTheScreen)
{
    const std::string big = "[sound]\nmusic = 3\n" + std::string(70 * 1024, '#');
    WriteFile("Options.ini", big);
    ResetWorld();
    EXPECT_EQ(HeadlessSettings().musicVolume, 10) << "not read at all";
    Frame();
    Open();
    ToRow(OPTIONSSCREEN::Music);
    Tap(PK_Left);
    Tap(PK_Escape);
    EXPECT_EQ(data.scene, 0);
    EXPECT_EQ(ReadFile("Options.ini"), big);
}

}  // namespace
