// The held/changed rule of the nineteen input lines.
#include "TestWorld.h"

#include "app/DirectInput.h"

namespace {

// Read polls the input once without running a frame, so changed compares one Read with the one
// before it.
class Input : public TestWorld {
protected:
    void Read(const PlatInput& raw)
    {
        HeadlessSetInput(raw);
        directInput.GetCondition();
    }
};

TEST_F(Input, APressIsChangedOnceAndTheReleaseOnceMore)
{
    const PlatInput z = Keys({PK_Z});
    const PlatInput none {};
    // The steps depend on their order: held follows the raw key, while changed is true only where
    // the key differs from the previous step, at the first and fourth.
    const struct {
        const PlatInput* raw;
        bool held, changed;
    } steps[] = {{&z, true, true}, {&z, true, false}, {&z, true, false}, {&none, false, true}, {&none, false, false}};
    for (const auto& s : steps) {
        Read(*s.raw);
        EXPECT_EQ(directInput.held[in::Z], s.held);
        EXPECT_EQ(directInput.changed[in::Z], s.changed);
    }
}

// A line goes down only beyond 700 in either direction: 700 is still at rest, 701 is not. Negative
// y is up.
TEST_F(Input, StickThresholdsAreStrict)
{
    const struct {
        int x, y;
        bool left, right, up, down;
    } cases[] = {
        {700, 700, false, false, false, false},
        {701, -701, false, true, true, false},
        {-700, -700, false, false, false, false},
        {-701, 701, true, false, false, true},
    };
    // The cases share one input state, so only held is checked; changed would depend on the case
    // before.
    for (const auto& c : cases) {
        PlatInput raw {};
        raw.joystickPresent = true;
        raw.axisX = c.x;
        raw.axisY = c.y;
        Read(raw);
        EXPECT_EQ(directInput.held[in::StickLeft], c.left) << c.x;
        EXPECT_EQ(directInput.held[in::StickRight], c.right) << c.x;
        EXPECT_EQ(directInput.held[in::StickUp], c.up) << c.y;
        EXPECT_EQ(directInput.held[in::StickDown], c.down) << c.y;
    }
}

// Left and right are separate lines, so one poll can report a release on one and a press on the
// other.
TEST_F(Input, FullLeftToFullRightInOneFrameReleasesAndPresses)
{
    PlatInput raw {};
    raw.joystickPresent = true;
    raw.axisX = -1000;
    Read(raw);
    raw.axisX = 1000;
    Read(raw);
    EXPECT_FALSE(directInput.held[in::StickLeft]);
    EXPECT_TRUE(directInput.changed[in::StickLeft]);
    EXPECT_TRUE(directInput.Pressed(in::StickRight));
}

TEST_F(Input, AnUnpluggedControllerReadsAsReleased)
{
    PlatInput raw {};
    raw.joystickPresent = true;
    raw.buttons[4] = true;
    Read(raw);
    EXPECT_TRUE(directInput.Pressed(in::Button4));
    // The empty input has no joystick, so the button held before must not stay down.
    Read(PlatInput {});
    EXPECT_FALSE(directInput.held[in::Button4]);
    EXPECT_FALSE(directInput.joystickPresent);
}

}  // namespace
