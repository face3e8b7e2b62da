// Input, closing and waiting on the SDL backend, fed with synthesized
// events and SDL's virtual joysticks (which arrive and leave through the
// same hot-plug events as real controllers), read through DIRECTINPUT.
#include "SdlSupport.h"
#include "World.h"
#include "app/DirectInput.h"
#include "platform/Platform.h"
#include "sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Events : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        unsetenv("SDL_RENDER_DRIVER");
        ASSERT_FALSE(dir.path().empty());
        ConstructWorld();
        ASSERT_TRUE(PlatOpenVideo());
        directInput.InitDirectInput8();
    }
    void TearDown() override
    {
        for (SDL_Joystick* j : mine) SDL_JoystickClose(j);
        SdlShutdown();
    }

    static void Key(SDL_Scancode code, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    static void Window(SDL_WindowEventID what)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // A controller plugged in: 2 axes, 8 buttons, 1 hat. Returns our own
    // handle to move its sticks with.
    SDL_Joystick* Plug()
    {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 1);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr) << SDL_GetError();
        mine.push_back(j);
        return j;
    }

    void Unplug(SDL_Joystick* j)
    {
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        for (int i = 0; i < SDL_NumJoysticks(); i++)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickClose(j);
                std::erase(mine, j);
                ASSERT_EQ(SDL_JoystickDetachVirtual(i), 0) << SDL_GetError();
                return;
            }
        FAIL() << "no such joystick";
    }

    // held and changed of one line after one reading.
    struct Reading {
        bool held, changed;
        bool operator==(const Reading&) const = default;
    };
    static Reading Line(in::Line l) { return {directInput.held[l], directInput.changed[l]}; }

    ScratchDir dir;
    std::vector<SDL_Joystick*> mine;
};

TEST_F(Events, EachKeyDrivesItsLineWithHeldAndChanged)
{
    struct Case {
        SDL_Scancode code;
        in::Line line;
    };
    const Case cases[] = {
        {SDL_SCANCODE_UP, in::Up},       {SDL_SCANCODE_DOWN, in::Down},   {SDL_SCANCODE_LEFT, in::Left},
        {SDL_SCANCODE_RIGHT, in::Right}, {SDL_SCANCODE_Z, in::Z},         {SDL_SCANCODE_X, in::X},
        {SDL_SCANCODE_SPACE, in::Space}, {SDL_SCANCODE_ESCAPE, in::Escape}, {SDL_SCANCODE_C, in::C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.code));
        Key(c.code, true);
        directInput.GetCondition();
        EXPECT_TRUE(directInput.Pressed(c.line));
        for (int i = 0; i < in::Count; i++)
            if (i != c.line) {
                EXPECT_FALSE(directInput.held[i] || directInput.changed[i]) << i;
            }
        for (int frame = 0; frame < 3; frame++) {
            directInput.GetCondition();  // held across frames, changed only on the first
            EXPECT_TRUE(directInput.held[c.line]);
            EXPECT_FALSE(directInput.changed[c.line]);
        }
        Key(c.code, false);
        directInput.GetCondition();
        EXPECT_FALSE(directInput.held[c.line]);
        EXPECT_TRUE(directInput.changed[c.line]);  // the release is a change too
        directInput.GetCondition();
        EXPECT_FALSE(directInput.held[c.line] || directInput.changed[c.line]);
    }
}

TEST_F(Events, OtherKeysAndPressesShorterThanAFrameAreNotSeen)
{
    Key(SDL_SCANCODE_A, true);
    Key(SDL_SCANCODE_RETURN, true);
    Key(SDL_SCANCODE_Z, true);
    Key(SDL_SCANCODE_Z, false);  // down and up between two readings
    directInput.GetCondition();
    for (int i = 0; i < in::Count; i++) EXPECT_FALSE(directInput.held[i] || directInput.changed[i]) << i;
}

TEST_F(Events, NoControllerMeansKeyboardOnlySilently)
{
    ::testing::internal::CaptureStderr();
    SdlShutdown();
    ASSERT_TRUE(PlatOpenVideo());
    directInput.InitDirectInput8();
    directInput.GetCondition();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(directInput.joystickPresent);
    PlatInput raw{};
    PlatReadInput(&raw);
    EXPECT_FALSE(raw.joystickPresent);
    EXPECT_EQ(raw.axisX, 0);
    EXPECT_EQ(raw.axisY, 0);
}

TEST_F(Events, AxesAreScaledToPlusMinus1000)
{
    SDL_Joystick* j = Plug();
    struct Case {
        Sint16 raw;
        int scaled;
    };
    for (const Case c : {Case{0, 0}, Case{32767, 1000}, Case{-32768, -1000}, Case{16384, 500}, Case{-16384, -500},
                         Case{-1, 0}, Case{22937, 700}, Case{22970, 701}}) {
        SCOPED_TRACE(c.raw);
        SDL_JoystickSetVirtualAxis(j, 0, c.raw);
        SDL_JoystickSetVirtualAxis(j, 1, static_cast<Sint16>(-c.raw == 32768 ? 32767 : -c.raw));
        PlatInput raw{};
        PlatReadInput(&raw);
        EXPECT_TRUE(raw.joystickPresent);
        EXPECT_EQ(raw.axisX, c.scaled);
        if (c.raw != -32768) {
            EXPECT_EQ(raw.axisY, -c.scaled);
        }
    }
}

TEST_F(Events, ControllerPluggedInLaterDrivesTheTenLines)
{
    directInput.GetCondition();
    EXPECT_FALSE(directInput.joystickPresent);
    SDL_Joystick* j = Plug();
    directInput.GetCondition();
    ASSERT_TRUE(directInput.joystickPresent);

    struct Step {
        const char* what;
        Sint16 x, y;
        Uint8 hat;
        int button;  // held button, -1 none
        std::vector<std::pair<in::Line, Reading>> expect;
    };
    const Step steps[] = {
        {"stick right", 32767, 0, SDL_HAT_CENTERED, -1, {{in::StickRight, {true, true}}, {in::StickLeft, {false, false}}}},
        {"full left in one frame", -32768, 0, SDL_HAT_CENTERED, -1,
         {{in::StickRight, {false, true}}, {in::StickLeft, {true, true}}}},
        {"back to the middle", 0, 0, SDL_HAT_CENTERED, -1, {{in::StickLeft, {false, true}}}},
        {"just short of 700 down", 0, 22937, SDL_HAT_CENTERED, -1, {{in::StickDown, {false, false}}}},
        {"past 700 down", 0, 22970, SDL_HAT_CENTERED, -1, {{in::StickDown, {true, true}}}},
        {"up", 0, -32768, SDL_HAT_CENTERED, -1, {{in::StickDown, {false, true}}, {in::StickUp, {true, true}}}},
        {"d-pad left steers like the stick", 0, 0, SDL_HAT_LEFT, -1,
         {{in::StickUp, {false, true}}, {in::StickLeft, {true, true}}}},
        {"d-pad down and right", 0, 0, SDL_HAT_RIGHTDOWN, -1,
         {{in::StickLeft, {false, true}}, {in::StickRight, {true, true}}, {in::StickDown, {true, true}}}},
        {"d-pad wins over the stick", -32768, -32768, SDL_HAT_RIGHTDOWN, -1,
         {{in::StickRight, {true, false}}, {in::StickDown, {true, false}}, {in::StickUp, {false, false}}}},
        {"released", 0, 0, SDL_HAT_CENTERED, -1, {{in::StickRight, {false, true}}, {in::StickDown, {false, true}}}},
        {"button 0", 0, 0, SDL_HAT_CENTERED, 0, {{in::Button0, {true, true}}}},
        {"button 3", 0, 0, SDL_HAT_CENTERED, 3, {{in::Button0, {false, true}}, {in::Button3, {true, true}}}},
        {"button 5", 0, 0, SDL_HAT_CENTERED, 5, {{in::Button3, {false, true}}, {in::Button5, {true, true}}}},
        {"button 6 is not a line", 0, 0, SDL_HAT_CENTERED, 6, {{in::Button5, {false, true}}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        SDL_JoystickSetVirtualAxis(j, 0, s.x);
        SDL_JoystickSetVirtualAxis(j, 1, s.y);
        SDL_JoystickSetVirtualHat(j, 0, s.hat);
        for (int b = 0; b < 8; b++) SDL_JoystickSetVirtualButton(j, b, b == s.button);
        directInput.GetCondition();
        bool listed[in::Count] = {};
        for (const auto& [line, want] : s.expect) {
            listed[line] = true;
            EXPECT_TRUE(Line(line) == want) << "line " << line << " held " << Line(line).held << " changed "
                                            << Line(line).changed;
        }
        // Every line not named is up and unchanged (the keyboard's too).
        for (int i = 0; i < in::Count; i++)
            if (!listed[i] && i != s.button + in::Button0) {
                EXPECT_FALSE(directInput.held[i] || directInput.changed[i]) << i;
            }
    }
}

TEST_F(Events, AnUnpluggedControllerReadsAsReleasedAndTheNextOneTakesOver)
{
    SDL_Joystick* first = Plug();
    SDL_Joystick* second = Plug();
    SDL_JoystickSetVirtualButton(first, 0, 1);
    SDL_JoystickSetVirtualButton(second, 1, 1);
    directInput.GetCondition();
    EXPECT_TRUE(directInput.Pressed(in::Button0));  // the first one that opened
    EXPECT_FALSE(directInput.held[in::Button1]);

    Unplug(first);
    directInput.GetCondition();
    EXPECT_TRUE(directInput.joystickPresent);
    EXPECT_FALSE(directInput.held[in::Button0]);
    EXPECT_TRUE(directInput.changed[in::Button0]);
    EXPECT_TRUE(directInput.Pressed(in::Button1));

    SDL_JoystickSetVirtualAxis(second, 0, 32767);
    directInput.GetCondition();
    EXPECT_TRUE(directInput.Pressed(in::StickRight));
    Unplug(second);
    directInput.GetCondition();
    EXPECT_FALSE(directInput.joystickPresent);
    EXPECT_FALSE(directInput.held[in::StickRight]);
    EXPECT_TRUE(directInput.changed[in::StickRight]);
    EXPECT_FALSE(directInput.held[in::Button1]);
    directInput.GetCondition();
    for (int i = 0; i < in::Count; i++) EXPECT_FALSE(directInput.held[i] || directInput.changed[i]) << i;
}

TEST_F(Events, CloseAndFocusLossEndTheGameButOnlyAWindowThatHadFocusCanLoseIt)
{
    struct Case {
        const char* what;
        std::vector<SDL_WindowEventID> events;
        bool quit;  // an SDL_QUIT as well
        bool closes;
    };
    const Case cases[] = {
        {"nothing happens", {}, false, false},
        {"focus shuffled while mapping, never had", {SDL_WINDOWEVENT_FOCUS_LOST}, false, false},
        {"focus gained then lost", {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST}, false, true},
        {"focus gained only", {SDL_WINDOWEVENT_FOCUS_GAINED}, false, false},
        {"the window closed", {SDL_WINDOWEVENT_CLOSE}, false, true},
        {"the desktop asks to quit", {}, true, true},
        {"exposure is no reason", {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SdlShutdown();
        ASSERT_TRUE(PlatOpenVideo());
        EXPECT_FALSE(PlatCloseRequested());
        for (SDL_WindowEventID e : c.events) Window(e);
        if (c.quit) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        EXPECT_EQ(PlatCloseRequested(), c.closes);
        EXPECT_EQ(PlatCloseRequested(), c.closes);  // and it stays asked
    }
}

TEST_F(Events, WaitsAndPausedPassesKeepTheDesktopAnsweredAndThePictureShown)
{
    // A picture to keep: one frame of plain colour.
    ASSERT_EQ(Shell("mkdir -p Bitmap"), 0);
    ASSERT_TRUE(WriteBmp("Bitmap/Green.bmp", 8, 6, [](int, int) { return 0x20C040u; }));
    const int green = PlatLoadTexture("Bitmap/Green.bmp", 8, 6, false);
    ASSERT_GE(green, 0);
    PlatBeginFrame();
    PlatDraw(green, 0, 0, 0, 0, 0, 100);
    PlatEndFrame();
    directInput.GetCondition();  // the game's pass after that frame

    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    ASSERT_NE(screen, nullptr);
    auto centre = [&] {
        uint32_t p = 0;
        SDL_LockSurface(screen);
        const uint8_t* row = static_cast<const uint8_t*>(screen->pixels) + (screen->h / 2) * screen->pitch;
        memcpy(&p, row + (screen->w / 2) * screen->format->BytesPerPixel, 4);
        SDL_UnlockSurface(screen);
        Uint8 r, g, b;
        SDL_GetRGB(p, screen->format, &r, &g, &b);
        return static_cast<uint32_t>(r << 16 | g << 8 | b);
    };
    ASSERT_EQ(centre(), 0x20C040u);

    struct Case {
        const char* what;
        void (*pass)();
    };
    const Case cases[] = {
        {"a wait", [] { PlatWait(60); }},
        {"a paused pass", [] { directInput.GetCondition(); }},  // no frame since the last reading
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The desktop spoils the window, says so, and a key goes down.
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 0, 255));
        Window(SDL_WINDOWEVENT_EXPOSED);
        Key(SDL_SCANCODE_X, true);
        c.pass();
        EXPECT_EQ(centre(), 0x20C040u) << "the last picture is shown again";
        EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0) << "events drained";
        Key(SDL_SCANCODE_X, false);
        PlatCloseRequested();
    }

    // A close during a wait is kept for the loop to act on when it ends.
    Window(SDL_WINDOWEVENT_CLOSE);
    const uint32_t before = PlatTicks();
    PlatWait(120);
    EXPECT_GE(PlatTicks() - before, 120u);
    EXPECT_TRUE(PlatCloseRequested());
}

}  // namespace
