// The ship-selection screen driven through vexo2-sim, as a replay would.
#include "SimRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A number after "key": in text, from position from on (-1 if absent).
long long Field(const std::string& text, const std::string& key, size_t from = 0)
{
    const size_t at = text.find("\"" + key + "\":", from);
    if (at == std::string::npos) return -1;
    return std::stoll(text.substr(at + key.size() + 3));
}

struct TraceLine {
    long long scene, sceneFrame, type, power, shots, lives;
};

std::vector<TraceLine> ReadTrace(const std::string& path)
{
    std::vector<TraceLine> lines;
    std::istringstream in(ReadWholeFile(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t ship = line.find("\"ship\":{");
        lines.push_back({Field(line, "scene"), Field(line, "sceneFrame"), Field(line, "type", ship),
                         Field(line, "power", ship), Field(line, "shots", ship), Field(line, "lives", ship)});
    }
    return lines;
}

TEST(JikiSelectSim, PreviewFollowsTheCursorAndLaunchStartsTheGameWithIt)
{
    TempDir d;
    // Title Launch on frame 5; two steps right; launch on frame 200.
    WriteWholeFile(d.path + "/in.txt", "5 Z\n6 -\n10 Right\n11 -\n12 Right\n13 -\n200 Z\n201 -\n");
    ASSERT_EQ(RunSimProcess(d.path, "--seed 3 --frames 230 --input in.txt --trace t.jsonl").exitCode, 0);
    const std::vector<TraceLine> t = ReadTrace(d.path + "/t.jsonl");
    ASSERT_EQ(t.size(), 230u);
    auto at = [&](int frame) { return t[static_cast<size_t>(frame - 1)]; };

    EXPECT_EQ(at(6).scene, 1);
    EXPECT_EQ(at(6).sceneFrame, 1);
    EXPECT_EQ(at(9).type, 0);
    EXPECT_EQ(at(11).type, 1);
    EXPECT_EQ(at(13).type, 2);
    // The preview fires on its own, one level per 100 frames.
    EXPECT_GT(at(50).shots, 0);
    EXPECT_EQ(at(100).power, 0);  // scene frame 95
    EXPECT_EQ(at(110).power, 1);  // scene frame 105
    EXPECT_EQ(at(100).lives, 2);
    // Launch picture on frame 200, the game from frame 201.
    EXPECT_EQ(at(200).scene, 1);
    EXPECT_EQ(at(201).scene, 2);
    EXPECT_EQ(at(201).type, 2);
    EXPECT_EQ(at(230).scene, 2);
    EXPECT_EQ(at(230).type, 2);
    EXPECT_EQ(at(230).power, 0);
}
}  // namespace
