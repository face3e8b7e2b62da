// Three corners of play: aiming from the ship's own point, a high score
// wider than its panel, and (in FrameTest) the meter right after a wait.
#include "SimRun.h"
#include "enemies/TekiWorld.h"
#include "player/Jiki.h"
#include "projectiles/Tama.h"

#include <sstream>

namespace {
using EdgeCases = TekiWorld;

// With gunner and ship on one point the aim has no direction. The expected answer is a straight
// fall at 3 pixels a frame, so that the gunner still leaves the field and its slot comes free.
TEST_F(EdgeCases, AGunnerHaltedOnTheShipsPointRamsDownwardAndFreesItsSlot)
{
    jiki.position.Set(300, 145);  // where the gunner's dive ends
    teki5.Set(PLANIX(300, 0), 0, 100, 1, 1, 30);
    Steps(teki5, 129);
    ASSERT_TRUE(teki5.active[0]);
    ASSERT_EQ(teki5.position[0].x, 300);
    ASSERT_EQ(teki5.position[0].y, 145);
    Step(teki5);  // its leaving frame
    EXPECT_EQ(teki5.velocity[0].x, 0);
    EXPECT_EQ(teki5.velocity[0].y, 3);
    int frames = 0;
    // The limit ends the loop if the gunner hangs in place. At 3 pixels a frame the 200 frames
    // allowed below are 600 pixels, enough to go from 145 to 745.
    while (teki5.active[0] && frames < 400) {
        Step(teki5);
        frames++;
    }
    EXPECT_FALSE(teki5.active[0]) << "still there at " << teki5.position[0].y;
    EXPECT_LT(frames, 200);
}

TEST_F(EdgeCases, ABulletAimedFromTheShipsPointFallsAwayFromIt)
{
    jiki.position.Set(400, 300);
    // The velocity (3, 4) has length 5, and that speed is kept when there is no direction to aim
    // in: the bullet gets (0, 5) and one Action takes it from 300 to 305.
    tama.Set(PLANIX(400, 300), PLANIX(3, 4), 1, 1, 3);
    ASSERT_TRUE(tama.active[0]);
    EXPECT_EQ(tama.velocity[0].x, 0);
    EXPECT_EQ(tama.velocity[0].y, 5);
    tama.Action();
    EXPECT_EQ(tama.position[0].y, 305);
}

// The high-score digits in the trace's draw list of one game frame.
struct Digits {
    // With no digit found, leftmost stays at 1e9 and passes a test for digits too far left, so
    // shown has to be compared as well.
    int count = 0;
    double leftmost = 1e9;
    std::string shown;  // left to right
};

Digits HighScoreDigits(const std::string& frameLine)
{
    Digits d;
    std::vector<std::pair<double, char>> found;
    for (size_t at = 0; (at = frameLine.find("{\"texture\":\"Bitmap/", at)) != std::string::npos; at++) {
        // The searched text is 19 characters long, so this is the first character of the bitmap's
        // name. Only a name of one digit followed by .bmp counts.
        const size_t name = at + 19;
        const char c = frameLine[name];
        if (c < '0' || c > '9' || frameLine.compare(name + 1, 5, ".bmp\"") != 0) continue;
        const size_t x = frameLine.find("\"x\":", at), y = frameLine.find("\"y\":", at);
        if (std::stod(frameLine.substr(y + 4)) != 24) continue;  // the high score's row
        found.emplace_back(std::stod(frameLine.substr(x + 4)), c);
    }
    // The pairs sort by x first, so the digits read left to right whatever order they were drawn
    // in.
    std::sort(found.begin(), found.end());
    for (const auto& [x, c] : found) {
        d.count++;
        d.leftmost = std::min(d.leftmost, x);
        d.shown += c;
    }
    return d;
}

TEST(HighScorePanel, ElevenDigitsReadAsTenNinesInsideThePanel)
{
    // Anything above ten nines is shown as ten nines, up to the largest 64-bit number in the
    // second case; ten digits or fewer stay as they are.
    const struct {
        const char* file;
        const char* shown;
    } cases[] = {
        {"12345678901", "9999999999"},
        {"9223372036854775807", "9999999999"},
        {"9999999999", "9999999999"},
        {"1234567890", "1234567890"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir d;
        WriteWholeFile(d.path + "/HighScore.dat", c.file);
        WriteWholeFile(d.path + "/in.txt", "5 Z\n6 -\n20 Z\n21 -\n");  // launch, then hands off
        ASSERT_EQ(RunSimProcess(d.path, "--seed 4 --frames 40 --input in.txt --draws --trace t.jsonl").exitCode, 0);
        std::istringstream trace(ReadWholeFile(d.path + "/t.jsonl"));
        std::string line, last;
        // Keeps the last line of scene 2, the game itself, so later frames win over the first
        // ones.
        while (std::getline(trace, line))
            if (line.find("\"scene\":2,") != std::string::npos) last = line;
        ASSERT_FALSE(last.empty()) << "the game never started";
        const Digits digits = HighScoreDigits(last);
        EXPECT_EQ(digits.shown, c.shown);
        EXPECT_GE(digits.leftmost, 661) << "a digit left of the panel";
    }
}

}  // namespace
