// Whole waves through vexo2-sim: stage 1's first formations, called by the
// stage script, fill the pools on their frames and leave on schedule.
#include "SimRun.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

long long Number(const std::string& line, const std::string& key)
{
    const size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + key.size() + 3));
}

// Enemy counts per stage frame of the game scene.
std::map<long long, std::map<std::string, long long>> Counts(const std::string& trace)
{
    std::map<long long, std::map<std::string, long long>> out;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        if (Number(line, "scene") != 2) continue;
        const size_t enemies = line.find("\"enemies\":{");
        if (enemies == std::string::npos) continue;
        const std::string section = line.substr(enemies, line.find('}', enemies) - enemies);
        auto& row = out[Number(line, "sceneFrame")];
        for (const char* k : {"teki1", "teki2"}) row[k] = Number(section, k);
    }
    return out;
}

TEST(TekiSim, StageOneFormationsEnterAndLeaveOnTheirFrames)
{
    TempDir d;
    WriteWholeFile(d.path + "/in.txt", "5 Z\n6 -\n20 Z\n21 -\n");  // launch, then hands off
    ASSERT_EQ(RunSimProcess(d.path, "--seed 4 --frames 700 --input in.txt --trace t.jsonl").exitCode, 0);
    const std::string trace = ReadWholeFile(d.path + "/t.jsonl");
    auto counts = Counts(trace);
    struct Expect {
        long long sceneFrame;
        const char* type;
        long long count;
    };
    // Type 1 wave 0 at 200: all ten hold a slot at once; the first falls out
    // of the bottom 240 frames after entering, the last (180 frames later
    // in) at 620. Type 2 wave 0 at 400: eleven.
    const Expect expects[] = {
        {199, "teki1", 0}, {200, "teki1", 10}, {439, "teki1", 10}, {440, "teki1", 9},
        {619, "teki1", 1}, {620, "teki1", 0},  {399, "teki2", 0},  {400, "teki2", 11},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(std::string(e.type) + " at " + std::to_string(e.sceneFrame));
        ASSERT_TRUE(counts.count(e.sceneFrame));
        EXPECT_EQ(counts[e.sceneFrame][e.type], e.count);
    }

    // The same seed and input play the same waves (in a fresh directory:
    // the first run has saved its high score).
    TempDir again;
    WriteWholeFile(again.path + "/in.txt", "5 Z\n6 -\n20 Z\n21 -\n");
    ASSERT_EQ(RunSimProcess(again.path, "--seed 4 --frames 700 --input in.txt --trace t.jsonl").exitCode, 0);
    EXPECT_TRUE(ReadWholeFile(again.path + "/t.jsonl") == trace);
}
}  // namespace
