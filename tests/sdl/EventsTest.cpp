// Input, closing and waiting on the SDL backend, fed with synthesized
// events and SDL's virtual joysticks (which arrive and leave through the
// same hot-plug events as real controllers), read through DIRECTINPUT.
#include "SdlSupport.h"
#include "Main.h"
#include "World.h"
#include "app/Data.h"
#include "app/DirectInput.h"
#include "player/Jiki.h"
#include "screens/Title.h"
#include "platform/Platform.h"
#include "sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <cstring>
#include <functional>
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

    // A controller plugged in: 2 axes, 8 buttons, 1 hat, of no layout SDL
    // knows, so read raw. Returns our own handle to move its sticks with.
    SDL_Joystick* Plug()
    {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 8, 1);
        EXPECT_GE(index, 0) << SDL_GetError();
        return Open(index);
    }

    // A pad whose layout the tests give SDL (PadMapping): 2 axes, 10
    // buttons, 1 hat.
    SDL_Joystick* PlugPad()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = 2;
        desc.nbuttons = 10;
        desc.nhats = 1;
        desc.name = "VEXO2 test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        return Open(index);
    }

    SDL_Joystick* Open(int index)
    {
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr) << SDL_GetError();
        mine.push_back(j);
        return j;
    }

    // The test pad's layout. Its numbers are shuffled on purpose, so that
    // reading them raw would light the wrong lines: b3 is A (bottom), b2 B
    // (right), b4 Start, b5 Back, b7 and b6 the left and right shoulders,
    // b0/b1 the other face buttons, b8 the guide; axis 1 is the stick's
    // left-right, axis 0 its up-down; the hat is the d-pad.
    static std::string PadMapping()
    {
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.name = "VEXO2 test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(index);
        SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        guid.data[2] = guid.data[3] = 0;  // the name's CRC, which mappings leave out
        char text[33];
        SDL_JoystickGetGUIDString(guid, text, sizeof text);
        return std::string(text) +
               ",VEXO2 test pad,a:b3,b:b2,x:b1,y:b0,start:b4,back:b5,leftshoulder:b7,rightshoulder:b6,guide:b8,"
               "leftx:a1,lefty:a0,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,";
    }

    // The virtual device reports a change on SDL's next pump, as a real
    // one does when it sends it: an event waiting for the backend's read.
    static void Button(SDL_Joystick* j, int button, bool down)
    {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(j, button, down), 0) << SDL_GetError();
        SDL_PumpEvents();
    }
    static void Hat(SDL_Joystick* j, Uint8 hat)
    {
        ASSERT_EQ(SDL_JoystickSetVirtualHat(j, 0, hat), 0) << SDL_GetError();
        SDL_PumpEvents();
    }
    static void Axis(SDL_Joystick* j, int axis, Sint16 value)
    {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(j, axis, value), 0) << SDL_GetError();
        SDL_PumpEvents();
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

TEST_F(Events, OtherKeysAreNotSeen)
{
    Key(SDL_SCANCODE_A, true);
    Key(SDL_SCANCODE_RETURN, true);
    Key(SDL_SCANCODE_F11, true);
    Key(SDL_SCANCODE_F11, false);
    directInput.GetCondition();
    for (int i = 0; i < in::Count; i++) EXPECT_FALSE(directInput.held[i] || directInput.changed[i]) << i;
}

// n presses, each let go again.
std::vector<bool> Taps(int n)
{
    std::vector<bool> v;
    for (int i = 0; i < n; i++) v.insert(v.end(), {true, false});
    return v;
}

// Whatever happens between two reads, each press is seen held on a read of
// its own and each release released on the next; a line held across reads
// reads as it always did. Every kind of line, raw and by layout alike.
TEST_F(Events, EveryPressBetweenTwoReadsIsSeenForOneRead)
{
    SDL_Joystick* raw = Plug();
    SDL_Joystick* pad = nullptr;
    struct Source {
        const char* what;
        in::Line line;
        std::function<void(bool)> set;
    };
    const Source sources[] = {
        {"key Z", in::Z, [](bool d) { Key(SDL_SCANCODE_Z, d); }},
        {"key Down", in::Down, [](bool d) { Key(SDL_SCANCODE_DOWN, d); }},
        {"raw button 0", in::Button0, [&](bool d) { Button(raw, 0, d); }},
        {"raw hat down", in::StickDown, [&](bool d) { Hat(raw, d ? SDL_HAT_DOWN : SDL_HAT_CENTERED); }},
        {"raw stick left", in::StickLeft, [&](bool d) { Axis(raw, 0, d ? -32768 : 0); }},
        {"pad A", in::Button0, [&](bool d) { Button(pad, 3, d); }},
        {"pad Start", in::Button2, [&](bool d) { Button(pad, 4, d); }},
        {"pad d-pad left", in::StickLeft, [&](bool d) { Hat(pad, d ? SDL_HAT_LEFT : SDL_HAT_CENTERED); }},
        {"pad stick up", in::StickUp, [&](bool d) { Axis(pad, 0, d ? -32768 : 0); }},
    };
    constexpr Reading Pressed{true, true}, Held{true, false}, Released{false, true}, Up{false, false};
    struct Pattern {
        const char* what;
        std::vector<std::vector<bool>> before;  // what the line does before each read
        std::vector<Reading> reads;
    };
    const Pattern patterns[] = {
        {"a tap", {{true, false}, {}, {}}, {Pressed, Released, Up}},
        {"held across reads", {{true}, {}, {}, {false}, {}}, {Pressed, Held, Held, Released, Up}},
        {"two taps", {{true, false, true, false}, {}, {}, {}, {}}, {Pressed, Released, Pressed, Released, Up}},
        {"let go and pressed again while held", {{true}, {false, true}, {}, {false}, {}},
         {Pressed, Released, Pressed, Released, Up}},
        {"pressed and let go while still unread", {{true}, {false, true, false}, {}, {}},
         {Pressed, Released, Pressed, Released}},
        {"six taps at once", {Taps(6), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
         {Pressed, Released, Pressed, Released, Pressed, Released, Pressed, Released, Pressed, Released, Pressed,
          Released, Up}},
        {"a burst of ten: eight kept, and it ends up", {Taps(10), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
         {Pressed, Released, Pressed, Released, Pressed, Released, Pressed, Released, Pressed, Released, Pressed,
          Released, Pressed, Released, Pressed, Released, Up}},
    };
    for (const Source& source : sources) {
        if (!pad && std::string(source.what).rfind("pad", 0) == 0) {
            Unplug(raw);
            ASSERT_EQ(SDL_GameControllerAddMapping(PadMapping().c_str()), 1) << SDL_GetError();
            pad = PlugPad();
            directInput.GetCondition();
            ASSERT_TRUE(directInput.joystickPresent);
        }
        for (const Pattern& p : patterns) {
            SCOPED_TRACE(std::string(source.what) + ", " + p.what);
            for (size_t r = 0; r < p.reads.size(); r++) {
                for (bool d : p.before[r]) source.set(d);
                directInput.GetCondition();
                EXPECT_TRUE(Line(source.line) == p.reads[r])
                    << "read " << r << ": held " << Line(source.line).held << " changed " << Line(source.line).changed;
                for (int i = 0; i < in::Count; i++)
                    if (i != source.line) {
                        EXPECT_FALSE(directInput.held[i] || directInput.changed[i]) << "read " << r << " line " << i;
                    }
            }
        }
    }
}

// Which raw button, axis or hat of the test pad lights which line.
struct LayoutCase {
    const char* what;
    int button;  // -1: none
    int axis;    // -1: none
    Sint16 value;
    Uint8 hat;
    int line;  // -1: no line at all
};
constexpr LayoutCase kPadLayout[] = {
    {"A", 3, -1, 0, SDL_HAT_CENTERED, in::Button0},
    {"B", 2, -1, 0, SDL_HAT_CENTERED, in::Button1},
    {"Start", 4, -1, 0, SDL_HAT_CENTERED, in::Button2},
    {"Back", 5, -1, 0, SDL_HAT_CENTERED, in::Button3},
    {"left shoulder", 7, -1, 0, SDL_HAT_CENTERED, in::Button4},
    {"right shoulder", 6, -1, 0, SDL_HAT_CENTERED, in::Button5},
    {"Y", 0, -1, 0, SDL_HAT_CENTERED, -1},
    {"X", 1, -1, 0, SDL_HAT_CENTERED, -1},
    {"guide", 8, -1, 0, SDL_HAT_CENTERED, -1},
    {"a button the layout leaves out", 9, -1, 0, SDL_HAT_CENTERED, -1},
    {"stick right", -1, 1, 32767, SDL_HAT_CENTERED, in::StickRight},
    {"stick up", -1, 0, -32768, SDL_HAT_CENTERED, in::StickUp},
    {"d-pad down", -1, -1, 0, SDL_HAT_DOWN, in::StickDown},
    {"d-pad left", -1, -1, 0, SDL_HAT_LEFT, in::StickLeft},
};

// Each case pressed alone, then let go: only its line (if any) goes down.
void ExpectLayout(SDL_Joystick* pad, const LayoutCase* cases, size_t n)
{
    for (size_t k = 0; k < n; k++) {
        const LayoutCase& c = cases[k];
        SCOPED_TRACE(c.what);
        if (c.button >= 0) SDL_JoystickSetVirtualButton(pad, c.button, 1);
        if (c.axis >= 0) SDL_JoystickSetVirtualAxis(pad, c.axis, c.value);
        SDL_JoystickSetVirtualHat(pad, 0, c.hat);
        directInput.GetCondition();
        for (int i = 0; i < in::Count; i++)
            EXPECT_EQ(directInput.held[i], i == c.line) << "line " << i;
        if (c.button >= 0) SDL_JoystickSetVirtualButton(pad, c.button, 0);
        if (c.axis >= 0) SDL_JoystickSetVirtualAxis(pad, c.axis, 0);
        SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_CENTERED);
        directInput.GetCondition();
        for (int i = 0; i < in::Count; i++) EXPECT_FALSE(directInput.held[i]) << "line " << i;
    }
}

TEST_F(Events, APadSdlKnowsIsReadByWhereItsButtonsSitWhereverItsLayoutComesFrom)
{
    struct Source {
        const char* what;
        bool file, env;
    };
    for (const Source& source : {Source{"SDL's mapping list", false, false}, Source{"gamecontrollerdb.txt", true, false},
                                 Source{"SDL_GAMECONTROLLERCONFIG", false, true}}) {
        SCOPED_TRACE(source.what);
        const std::string mapping = PadMapping();
        if (source.file || source.env) {
            if (source.file) dir.Write("gamecontrollerdb.txt", "# pads\n" + mapping + "platform:Linux,\n");
            if (source.env) setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
            ::testing::internal::CaptureStderr();
            SdlShutdown();
            ASSERT_TRUE(PlatOpenVideo());
            directInput.InitDirectInput8();  // the controllers start here, the file is read
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
            unsetenv("SDL_GAMECONTROLLERCONFIG");
            Shell("rm -f gamecontrollerdb.txt");
        } else {
            ASSERT_EQ(SDL_GameControllerAddMapping(mapping.c_str()), 1) << SDL_GetError();
        }
        SDL_Joystick* pad = PlugPad();
        directInput.GetCondition();
        ASSERT_TRUE(directInput.joystickPresent);
        ExpectLayout(pad, kPadLayout, std::size(kPadLayout));
        Unplug(pad);
        directInput.GetCondition();
    }
}

TEST_F(Events, AMappingFileThatIsNoFileOrTooLargeIsNamedAndPadsStillPlay)
{
    struct Case {
        const char* what;
        const char* make;
        const char* message;
    };
    const Case cases[] = {
        {"a pipe", "mkfifo gamecontrollerdb.txt", "not a regular file"},
        {"a folder", "mkdir gamecontrollerdb.txt", "not a regular file"},
        {"five MiB", "truncate -s 5M gamecontrollerdb.txt", "larger than 4 MiB"},
    };
    // Without its layout, the test pad is a raw joystick: numbers count.
    const LayoutCase raw[] = {
        {"button 0", 0, -1, 0, SDL_HAT_CENTERED, in::Button0},
        {"button 3", 3, -1, 0, SDL_HAT_CENTERED, in::Button3},
        {"axis 0", -1, 0, 32767, SDL_HAT_CENTERED, in::StickRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Shell(c.make), 0);
        ::testing::internal::CaptureStderr();
        SdlShutdown();
        ASSERT_TRUE(PlatOpenVideo());
        directInput.InitDirectInput8();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("vexo2: gamecontrollerdb.txt: ") + c.message +
                                                                "; using SDL's own controller mappings\n");
        ASSERT_EQ(Shell("rm -rf gamecontrollerdb.txt"), 0);
        SDL_Joystick* pad = PlugPad();
        directInput.GetCondition();
        ASSERT_TRUE(directInput.joystickPresent);
        ExpectLayout(pad, raw, std::size(raw));
        Unplug(pad);
    }
}

// The whole game on a pad, by its layout: the d-pad and A on the title,
// Back out of ship selection; in play Start (and Space) to pause and
// resume, the shoulders to bomb, B to slow down, Back to leave. Every
// press a quick tap between two frames.
TEST_F(Events, APadPlaysTheTitleAndAGame)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::testing::internal::CaptureStderr();  // the missing art and sound are named there
    InitDirectX9();
    (void)::testing::internal::GetCapturedStderr();
    ASSERT_EQ(SDL_GameControllerAddMapping(PadMapping().c_str()), 1) << SDL_GetError();
    SDL_Joystick* pad = PlugPad();
    auto frames = [](int n) {
        for (int i = 0; i < n; i++) OnTimer();
    };
    auto tap = [&](int button) {
        Button(pad, button, true);
        Button(pad, button, false);
    };
    auto tapHat = [&](Uint8 hat) {
        Hat(pad, hat);
        Hat(pad, SDL_HAT_CENTERED);
    };

    frames(2);
    ASSERT_EQ(data.scene, 0);
    EXPECT_EQ(title.cursor, 0);
    tapHat(SDL_HAT_DOWN);
    frames(2);
    EXPECT_EQ(title.cursor, 1);
    tapHat(SDL_HAT_DOWN);
    tapHat(SDL_HAT_UP);  // both between the same two frames
    frames(4);
    EXPECT_EQ(title.cursor, 1);
    tapHat(SDL_HAT_UP);
    frames(2);
    EXPECT_EQ(title.cursor, 0);
    tap(3);  // A: Launch
    frames(2);
    EXPECT_EQ(data.scene, 1);
    tap(5);  // Back
    frames(2);
    EXPECT_EQ(data.scene, 0);

    // Into play as ship selection would send us, without its long wait.
    jiki.shipType = 0;
    data.scene = 2;
    data.sceneFrame = 0;
    frames(3);
    ASSERT_FALSE(data.paused);
    tap(4);  // Start
    frames(2);
    EXPECT_TRUE(data.paused);
    frames(3);  // paused passes
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_SPACE, false);
    frames(1);
    EXPECT_FALSE(data.paused) << "a quick Space resumes";
    tap(4);
    frames(1);
    EXPECT_TRUE(data.paused);
    tap(4);  // its press comes one read after the first one's release
    frames(2);
    EXPECT_FALSE(data.paused) << "and so does a quick Start";

    const int bombs = jiki.bombs;
    tap(7);  // left shoulder
    frames(2);
    EXPECT_EQ(jiki.bombs, bombs - 1);
    tap(6);  // right shoulder
    frames(2);
    EXPECT_EQ(jiki.bombs, bombs - 2);

    Axis(pad, 1, 32767);  // the stick right
    frames(1);
    double x = jiki.position.x;
    frames(1);
    EXPECT_DOUBLE_EQ(jiki.position.x - x, jiki.speed);
    Button(pad, 2, true);  // B held: slow
    frames(1);
    x = jiki.position.x;
    frames(1);
    EXPECT_DOUBLE_EQ(jiki.position.x - x, jiki.speed / 2);
    Button(pad, 2, false);
    Axis(pad, 1, 0);

    tap(5);  // Back: to the title
    frames(2);
    EXPECT_EQ(data.scene, 0);
}

// A wait is a moment the game answers nothing: taps during it are not
// carried into the screen that follows, but a key still held afterwards is.
TEST_F(Events, TapsDuringAWaitAreDroppedAndWhatIsStillHeldCounts)
{
    SDL_Joystick* raw = Plug();
    directInput.GetCondition();
    Key(SDL_SCANCODE_Z, true);
    Key(SDL_SCANCODE_Z, false);
    Key(SDL_SCANCODE_X, true);
    Button(raw, 0, true);
    Button(raw, 0, false);
    Button(raw, 1, true);
    PlatWait(20);
    directInput.GetCondition();
    EXPECT_FALSE(directInput.held[in::Z] || directInput.changed[in::Z]);
    EXPECT_FALSE(directInput.held[in::Button0] || directInput.changed[in::Button0]);
    EXPECT_TRUE(directInput.Pressed(in::X));
    EXPECT_TRUE(directInput.Pressed(in::Button1));
    Key(SDL_SCANCODE_Z, true);  // after the wait, taps count again
    Key(SDL_SCANCODE_Z, false);
    directInput.GetCondition();
    EXPECT_TRUE(directInput.Pressed(in::Z));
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
