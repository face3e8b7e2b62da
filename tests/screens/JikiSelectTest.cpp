/*
 * Drives the ship-selection screen, scene 1, frame by frame and checks the cursor, the row of
 * ships, the preview that fires by itself, the launch and the way back to the title. Draw and
 * sound records cover only the frame just run, so a test looks at them right after Press, while
 * Tap is for moving on. data.sceneFrame sets the preview's power level, its moving target and the
 * propeller's angle, which is why tests run to given frame numbers. A launch takes two frames: the
 * first draws the picture, the second waits and enters scene 2.
 */
#include "TestWorld.h"
#include "app/Data.h"
#include "player/Jiki.h"
#include "player/JikiTama.h"
#include "screens/JikiSelect.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr double kPi = 3.141592653589793;

// Entered from the title's Launch item, with sound and music on.
class JikiSelectTest : public TestWorld {
protected:
    // Goes in through the title so that its music is already playing, as the launch and Escape
    // tests require. Z is let go on the screen's first frame, so a later Z counts as a new press.
    void SetUp() override
    {
        TestWorld::SetUp();
        data.seEnabled = true;
        data.bgmEnabled = true;
        Frame();
        Press(PK_Z);  // Launch on the title
        ASSERT_EQ(data.scene, 1);
        Frame();  // the screen's first frame
    }

    // A fresh press held for one frame; the key is let go on the next.
    void Press(PlatKey key) { Frame(Keys({key})); }
    // Leaves the key released, so the same key can be tapped again at once. The records then
    // describe the release frame, not the press.
    void Tap(PlatKey key)
    {
        Press(key);
        Frame();
    }
    // Runs frames until the scene clock reads f.
    void RunTo(int f)
    {
        while (data.sceneFrame < f) Frame();
    }

    // Names are in the order played and repeats are kept, so comparing with a one-name list also
    // proves that nothing else sounded.
    static std::vector<std::string> Sounds()
    {
        std::vector<std::string> names;
        for (int i = 0; i < HeadlessSoundCount(); i++) names.push_back(HeadlessSoundName(HeadlessSounds()[i]));
        return names;
    }

    // Texture names of the frame's first n draws ("Jiki1", "Launch", ...).
    static std::vector<std::string> FirstDraws(int n)
    {
        std::vector<std::string> names;
        // With fewer than n draws the list comes out shorter, so the comparison fails instead of
        // reading past the records.
        for (int i = 0; i < n && i < HeadlessDrawCount(); i++) {
            std::string name = HeadlessTextureName(HeadlessDraws()[i].texture);
            // Cuts 7 characters in front and 4 behind: "Bitmap/Jiki1.bmp" has 16, and the 5 from
            // position 7 are "Jiki1".
            names.push_back(name.substr(7, name.size() - 11));  // "Bitmap/" and ".bmp"
        }
        return names;
    }

    // The draw of a texture placed at (x, y), if any.
    const HeadlessDraw* DrawAt(const char* name, float x, float y) const
    {
        // One texture can be drawn several times in a frame, as Launch is, so every draw of that
        // name is tried until FindDraw runs out and returns null. Positions must match exactly.
        for (int n = 0;; n++) {
            const HeadlessDraw* d = FindDraw(name, n);
            if (!d || (d->x == x && d->y == y)) return d;
        }
    }
};

TEST_F(JikiSelectTest, EveryVisitStartsOnShip0AndTheCursorWraps)
{
    EXPECT_EQ(jikiSelect.cursor, 0);
    Tap(PK_Left);
    EXPECT_EQ(jikiSelect.cursor, 3);
    Press(PK_Right);
    EXPECT_EQ(jikiSelect.cursor, 0);
    EXPECT_EQ(Sounds(), std::vector<std::string> {"Sound/Change.wav"});
    Frame();
    Tap(PK_Right);
    Tap(PK_Right);
    EXPECT_EQ(jikiSelect.cursor, 2);

    // Back to the title and in again: ship 0.
    Press(PK_Escape);
    EXPECT_EQ(data.scene, 0);
    Frame();
    Press(PK_Z);
    Frame();
    EXPECT_EQ(data.scene, 1);
    // The last visit left the cursor on 2, so a 0 here can only come from entering the screen
    // anew.
    EXPECT_EQ(jikiSelect.cursor, 0);
}

// Where the frame and the enlarged body belong while this ship is chosen. The ships not chosen are
// checked against rowX at height 525 and scale 1.
struct RowCase {
    int cursor;
    const char* body;
    float frameX, bodyX, bodyY;
};

TEST_F(JikiSelectTest, TheChosenShipIsEnlargedInItsFrame)
{
    const RowCase cases[] = {
        {0, "Jiki1", 167.5f, 167.5f, 475},
        {1, "Jiki2", 287.5f, 287.5f, 475},
        {2, "Jiki3", 407.5f, 441.25f, 480},
        {3, "Jiki4", 527, 535, 475},
    };
    const float rowX[4] = {185, 305, 447.5f, 550};
    const char* bodies[4] = {"Jiki1", "Jiki2", "Jiki3", "Jiki4"};
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.cursor);
        while (jikiSelect.cursor != c.cursor) Tap(PK_Right);
        Frame();
        const HeadlessDraw* frame = FindDraw("JikiSelect");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->x, c.frameX);
        EXPECT_EQ(frame->y, 460);
        EXPECT_FLOAT_EQ(frame->scale, 2.1f);
        const HeadlessDraw* body = DrawAt(c.body, c.bodyX, c.bodyY);
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->scale, 1.5f);
        // Both pointers lead into the list of draws, which is in drawing order, so the higher
        // address was drawn later and lies on top.
        EXPECT_GT(body, frame);  // over its frame
        for (int i = 0; i < 4; i++) {
            if (i == c.cursor) continue;
            const HeadlessDraw* other = DrawAt(bodies[i], rowX[i], 525);
            ASSERT_NE(other, nullptr) << i;
            EXPECT_EQ(other->scale, 1);
        }
        // The propeller's offset from its ship grows with the scale of 1.5. Small, it is (-22.5,
        // 13.5) from (447.5, 525); enlarged, (-33.75, 20.25) from (441.25, 480), which gives
        // (407.5, 500.25). Its centre grows likewise, from 35 to 52.5.
        const HeadlessDraw* propeller =
            c.cursor == 2 ? DrawAt("Jiki3_Propeller", 407.5f, 500.25f) : DrawAt("Jiki3_Propeller", 425, 538.5f);
        ASSERT_NE(propeller, nullptr);
        EXPECT_FLOAT_EQ(propeller->cx, c.cursor == 2 ? 52.5f : 35);
        // One full turn takes 10.8 frames. The angle is not brought back below a full turn, so it
        // keeps growing with the scene clock.
        EXPECT_FLOAT_EQ(propeller->angle, data.sceneFrame * kPi / 5.4);
    }
}

struct InputCase {
    const char* name;
    PlatInput input;
    int cursor, scene;
    bool launching;
};

// A button of -1 means that none is held.
PlatInput Joystick(int axisX, int button)
{
    PlatInput in {};
    in.joystickPresent = true;
    in.axisX = axisX;
    if (button >= 0) in.buttons[button] = true;
    return in;
}

TEST_F(JikiSelectTest, TheStickAndButtonsWorkLikeTheKeys)
{
    const InputCase cases[] = {
        {"stick left", Joystick(-1000, -1), 3, 1, false},
        {"stick right", Joystick(1000, -1), 1, 1, false},
        {"button 0 launches", Joystick(0, 0), 0, 1, true},
        {"button 3 goes back", Joystick(0, 3), 0, 0, false},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own visit: the button 0 case leaves a launch pending, and the first
        // frame of the next visit must clear it before button 3 can go back.
        data.scene = 1;
        data.sceneFrame = 0;
        Frame();  // a fresh visit, every line let go
        Frame(c.input);
        EXPECT_EQ(jikiSelect.cursor, c.cursor);
        EXPECT_EQ(data.scene, c.scene);
        EXPECT_EQ(jikiSelect.launching, c.launching);
    }
}

struct OrderCase {
    int cursor;
    std::vector<std::string> names;  // the row, the marks, then the level label
};

TEST_F(JikiSelectTest, TheRowIsDrawnInShipOrderWithTheChosenOneOverItsFrame)
{
    // The list has four entries per ship, at ship * 4 + mark. These are entries 9 and 10, both of
    // ship 2, so the marks appear only in the case with the cursor on 2.
    data.completeList[4 * 2 + 1] = 1;
    data.completeList[4 * 2 + 2] = 1;
    using V = std::vector<std::string>;
    const OrderCase cases[] = {
        {0, V {"JikiSelect", "Jiki1", "Jiki2", "Jiki3", "Jiki3_Propeller", "Jiki4", "Level"}},
        {2, V {"Jiki1", "Jiki2", "JikiSelect", "Jiki3", "Jiki3_Propeller", "Jiki4", "VEXOPseudoComplete",
               "NormalComplete", "Level"}},
        {3, V {"Jiki1", "Jiki2", "Jiki3", "Jiki3_Propeller", "JikiSelect", "Jiki4", "Level"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.cursor);
        while (jikiSelect.cursor != c.cursor) Tap(PK_Right);
        Frame();
        // Only the start of the frame is compared; whatever is drawn after the level label does
        // not matter here.
        EXPECT_EQ(FirstDraws(static_cast<int>(c.names.size())), c.names);
    }
}

TEST_F(JikiSelectTest, CompletionMarksOfTheChosenShipOnly)
{
    data.completeList[4 * 1 + 0] = 1;
    data.completeList[4 * 1 + 3] = 1;
    data.completeList[4 * 2 + 1] = 2;  // only 1 counts
    const char* marks[4] = {"VEXOComplete", "VEXOPseudoComplete", "NormalComplete", "NormalPseudoComplete"};
    const bool shown[3][4] = {{false, false, false, false}, {true, false, false, true}, {false, false, false, false}};
    for (int s = 0; s < 3; s++) {
        SCOPED_TRACE(s);
        Frame();
        for (int e = 0; e < 4; e++) {
            ASSERT_EQ(CountDraws(marks[e]), shown[s][e] ? 1 : 0) << marks[e];
            if (!shown[s][e]) continue;
            EXPECT_EQ(FindDraw(marks[e])->x, 170);
            // Each mark keeps its own line even when those above it are missing: ship 1 shows
            // marks 0 and 3, at 392 and 422.
            EXPECT_EQ(FindDraw(marks[e])->y, 392 + 10 * e);
            EXPECT_FLOAT_EQ(FindDraw(marks[e])->scale, 0.65f);
        }
        Tap(PK_Right);
    }
}

TEST_F(JikiSelectTest, PreviewCyclesPowerLevelsAndFiresSilently)
{
    const struct {
        int f;
        const char* digit;
    } levels[] = {{99, "1"}, {100, "2"}, {299, "3"}, {300, "4"}, {399, "4"}, {400, "1"}};
    // The level is the scene frame divided by 100, modulo 4, and the digit shows it plus one: 399
    // gives 3 and shows 4, 400 gives 0 and shows 1. Frames must be listed in rising order, as
    // RunTo only goes forward.
    for (const auto& l : levels) {
        RunTo(l.f);
        SCOPED_TRACE(l.f);
        EXPECT_NE(DrawAt("Level", 490, 410), nullptr);
        EXPECT_NE(DrawAt(l.digit, 560, 410), nullptr);
        EXPECT_EQ(jiki.position.x, 400);
        EXPECT_EQ(jiki.position.y, 400);
        EXPECT_EQ(jiki.lives, 2);  // reset every frame
        EXPECT_GT(CountDraws("JikiTama0") + CountDraws("JikiTama2") + CountDraws("JikiTama4"), 0);
        EXPECT_EQ(Sounds(), std::vector<std::string> {});
    }
}

struct SweepCase {
    int f;
    int kind;
    double targetX;
};

TEST_F(JikiSelectTest, PreviewAimsAtATargetSweepingTheTopEdge)
{
    Tap(PK_Right);  // ship 1: its rear options aim
    // The kind goes with the power level, so frames 250 and 620, both at level 2, expect 11. The
    // target has moved right between frames 150 and 250 and is on its way back by 350.
    const SweepCase cases[] = {{150, 8, 460}, {250, 11, 620}, {350, 14, 420}, {620, 11, 440}};
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.f);
        RunTo(c.f);
        // The shot just fired from rear option 0 at (355, 440).
        int slot = -1;
        // Shots move on every frame, so one standing exactly at the starting point was fired on
        // this frame.
        for (int i = 0; i < JIKITAMA::Count; i++)
            if (jikiTama.active[i] && jikiTama.kind[i] == c.kind && jikiTama.position[i].x == 355 &&
                jikiTama.position[i].y == 430)
                slot = i;
        ASSERT_GE(slot, 0);
        // The aim runs from the option at (355, 440) to the target at height 0, with a speed of
        // 30. At frame 150 the target is 105 to the right, the length about 452.4 and the velocity
        // about (6.96, -29.18).
        const double length = std::hypot(c.targetX - 355, 440);
        EXPECT_NEAR(jikiTama.velocity[slot].x, 30 * (c.targetX - 355) / length, 1e-9);
        EXPECT_NEAR(jikiTama.velocity[slot].y, -30 * 440 / length, 1e-9);
    }
}

struct LaunchCase {
    int cursor;
    const char* body;
    float x, y;
};

TEST_F(JikiSelectTest, LaunchShowsThePictureWaitsFiveSecondsAndStartsTheGame)
{
    const LaunchCase cases[] = {
        {0, "Jiki1", 225, 180}, {1, "Jiki2", 225, 180}, {2, "Jiki3", 338, 185}, {3, "Jiki4", 250, 180}};
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.cursor);
        ASSERT_EQ(data.scene, 1);
        while (jikiSelect.cursor != c.cursor) Tap(PK_Right);
        // Without music playing here, the -1 expected after the launch would prove nothing.
        ASSERT_NE(HeadlessMusicPlaying(), -1);
        Press(PK_Z);
        EXPECT_EQ(Sounds(), std::vector<std::string> {"Sound/Select.wav"});
        EXPECT_EQ(CountDraws("Launch"), 5);
        for (int i = 0; i < 5; i++) EXPECT_NE(DrawAt("Launch", 160, 125 * i), nullptr) << i;
        EXPECT_FLOAT_EQ(DrawAt("JikiSelect", 225, 125)->scale, 7);
        const HeadlessDraw* ship = DrawAt(c.body, c.x, c.y);
        ASSERT_NE(ship, nullptr);
        EXPECT_FLOAT_EQ(ship->scale, 5);
        EXPECT_EQ(CountDraws("Jiki3_Propeller"), c.cursor == 2 ? 1 : 0);
        if (c.cursor == 2) {
            const HeadlessDraw* propeller = FindDraw("Jiki3_Propeller");
            EXPECT_EQ(propeller->x, 226);
            EXPECT_EQ(propeller->y, 250);
            EXPECT_EQ(propeller->cx, 175);
            EXPECT_EQ(propeller->cy, 32.5f);
            EXPECT_FLOAT_EQ(propeller->scale, 5);
            EXPECT_FLOAT_EQ(propeller->angle, data.sceneFrame * kPi / 5.4);
        }
        EXPECT_FLOAT_EQ(DrawAt("NowLoading", 435, 570)->scale, 1.2f);
        std::vector<std::string> order(5, "Launch");
        order.insert(order.end(), {"JikiSelect", c.body});
        if (c.cursor == 2) order.push_back("Jiki3_Propeller");
        order.push_back("NowLoading");
        EXPECT_EQ(FirstDraws(static_cast<int>(order.size())), order);
        EXPECT_EQ(data.scene, 1);

        const int64_t waited = HeadlessWaitedMs();
        // Taken before the frame that waits, to show that five seconds spent in it leave the
        // measured rate alone.
        const int fps = data.fps;
        Frame();
        EXPECT_EQ(HeadlessWaitedMs() - waited, 5000);
        EXPECT_EQ(data.fps, fps);  // the wait is not measured as one long frame
        EXPECT_EQ(data.scene, 2);
        EXPECT_EQ(jiki.shipType, c.cursor);
        EXPECT_EQ(HeadlessMusicPlaying(), -1);

        // Back through the title for the next ship.
        data.scene = 0;
        // The title has to run again before the next round, since the launch stopped the music and
        // the check at the top of the loop expects it back.
        data.sceneFrame = 0;
        Frame();
        Press(PK_Z);
        Frame();
    }
}

// The cursor still moves on the frame after Z, and the ship is read after that move: Left wraps
// from 0 to 3, so ship 3 starts.
TEST_F(JikiSelectTest, TheShipLaunchedIsTheOneUnderTheCursorOnTheLaunchFrame)
{
    Press(PK_Z);
    Frame(Keys({PK_Left}));
    EXPECT_EQ(data.scene, 2);
    EXPECT_EQ(jiki.shipType, 3);
}

TEST_F(JikiSelectTest, EscapeReturnsToTheTitleWithItsMusicPlaying)
{
    const int music = HeadlessMusicPlaying();
    ASSERT_NE(music, -1);
    Press(PK_Escape);
    EXPECT_EQ(data.scene, 0);
    EXPECT_EQ(data.sceneFrame, 0);
    EXPECT_EQ(Sounds(), std::vector<std::string> {"Sound/Change.wav"});
    Frame();
    // Looked at after the title's own first frame, because that is where a restart would show.
    EXPECT_EQ(HeadlessMusicPlaying(), music);
    EXPECT_EQ(HeadlessMusicStarted(), -1);  // not restarted
}
}  // namespace
