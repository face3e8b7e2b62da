// The bosses' trace section, seen through vexo2-sim over the committed
// stage-1 run: boss 1 arrives on the stage's frame 8500 and is fought from
// the top of the screen in its opening phase.
#include "SimRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

// A number after "key": within the object that starts at `from`.
double Number(const std::string& line, size_t from, const std::string& key)
{
    // The match begins at the opening quote, so the value lies the key's length plus 3 further on,
    // past two quotes and a colon: 5 characters for `hp`. The first match after `from` counts, and
    // a missing key gives -1e300.
    const size_t at = line.find("\"" + key + "\":", from);
    if (at == std::string::npos) return -1e300;
    return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

bool Flag(const std::string& line, size_t from, const std::string& key)
{
    // Compares just the four characters after the colon, so `false` is read as "fals" and gives
    // false.
    return line.compare(line.find("\"" + key + "\":", from) + key.size() + 3, 4, "true") == 0;
}

TEST(BossTrace, BossOneArrivesWithItsStageAndIsTracedFrameByFrame)
{
    TempDir d;
    const std::string input = VEXO2_SOURCE_DIR "/tests/replay/stage1.input";
    // The fixed seed and recorded input make the run repeatable, so exact frame numbers can be
    // checked.
    const SimResult r = RunSimProcess(d.path, "--seed 1 --input '" + input + "' --trace trace.jsonl");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream trace(ReadWholeFile(d.path + "/trace.jsonl"));
    std::string line;
    int fighting = 0;
    double lastHp = 250000;
    while (std::getline(trace, line)) {
        const size_t bosses = line.find("\"bosses\":{");
        ASSERT_NE(bosses, std::string::npos);
        const size_t b1 = line.find("\"boss1\":{", bosses);
        ASSERT_NE(b1, std::string::npos);
        for (const char* other : {"boss2", "boss3", "boss4"})
            EXPECT_FALSE(Flag(line, line.find(std::string("\"") + other + "\":{", bosses), "active"));
        const bool inGame = Number(line, 0, "scene") == 2 && Number(line, 0, "stage") == 1;
        const double stageFrame = Number(line, 0, "sceneFrame");
        if (!Flag(line, b1, "active")) {
            // An inactive boss is accepted only outside stage 1 or before its arrival frame.
            EXPECT_FALSE(inGame && stageFrame >= 8500) << line.substr(0, 120);
            continue;
        }
        fighting++;
        // The boss has already acted once on the frame it arrives: stage frame 8500 is boss frame
        // 1.
        EXPECT_EQ(Number(line, b1, "frame"), stageFrame - 8499);
        const double hp = Number(line, b1, "hp");
        EXPECT_LE(hp, lastHp);
        lastHp = hp;
        // Works the phase out again from the traced health: 180000 is still phase 3, 179999 is
        // phase 2.
        const int phase = hp > 179999 ? 3 : hp > 109999 ? 2 : hp > 49999 ? 1 : 0;
        EXPECT_EQ(Number(line, b1, "phase"), phase);
        EXPECT_LE(Number(line, b1, "y"), 116.4 + 1e-6);
        EXPECT_GE(Number(line, b1, "x"), 375 - 1e-6);
        EXPECT_LE(Number(line, b1, "x"), 425 + 1e-6);
    }
    // Without these two checks a run that never met the boss, or never hit it, would pass the loop
    // unnoticed.
    EXPECT_GT(fighting, 300) << "the run reaches past boss 1's descent";
    EXPECT_LT(lastHp, 250000) << "and the ship's shots wear it down";
}

}  // namespace
