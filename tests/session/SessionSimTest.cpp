// Whole games through vexo2-sim: a ship left to the enemies loses its last
// life, is offered a continue, declines, and the game ends on the title.
#include "SimRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Frame {
    long long scene;
    std::string phase;  // the game-over phase: none, offer, final
    long long count;    // its count
};

// Reads the integer after the first "key": at or beyond from, or gives -1 when the key is absent.
// The 3 added to the key's length skips its two quotes and the colon.
long long Number(const std::string& line, const std::string& key, size_t from)
{
    const size_t at = line.find("\"" + key + "\":", from);
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + key.size() + 3));
}

std::vector<Frame> ReadTrace(const std::string& path)
{
    std::vector<Frame> frames;
    std::istringstream in(ReadWholeFile(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t over = line.find("\"gameOver\":{\"phase\":\"");
        // A line without a game-over entry keeps "?" and -1, so it matches no real phase.
        Frame f{Number(line, "scene", 0), "?", -1};
        if (over != std::string::npos) {
            // The searched text is 21 characters long and ends with the opening quote, so the
            // phase name starts right behind it.
            const size_t from = over + 21;
            f.phase = line.substr(from, line.find('"', from) - from);
            // Searching from the game-over entry keeps an earlier "count" in the same line from
            // being taken.
            f.count = Number(line, "count", over);
        }
        frames.push_back(f);
    }
    return frames;
}

// Gives the frame number counted from 1, as the input script counts, or -1 if the phase never
// comes up.
int FirstFrame(const std::vector<Frame>& t, const char* phase)
{
    for (size_t i = 0; i < t.size(); i++)
        if (t[i].phase == phase) return static_cast<int>(i) + 1;
    return -1;
}

TEST(SessionSim, ALostLastLifeDeclinedShowsTheFinalDisplayThenTheTitle)
{
    TempDir d;
    const std::string launch = "5 Z\n6 -\n20 Z\n21 -\n";
    WriteWholeFile(d.path + "/in.txt", launch);
    // The first run only finds the frame of the offer. The seed and launch keys are repeated
    // later, so the second run plays the same game up to there.
    ASSERT_EQ(RunSimProcess(d.path, "--seed 11 --frames 4000 --input in.txt --trace t.jsonl").exitCode, 0);
    const int offer = FirstFrame(ReadTrace(d.path + "/t.jsonl"), "offer");
    ASSERT_GT(offer, 21) << "the idle ship was never brought down";

    // The same game again, declining on the offer's tenth frame.
    const int no = offer + 10;
    // With an offer at frame 1000 this holds Right on 1008, releases it on 1009 and presses Z on
    // 1010. The release keeps the two presses apart.
    WriteWholeFile(d.path + "/in.txt", launch + std::to_string(no - 2) + " Right\n" + std::to_string(no - 1) +
                                           " -\n" + std::to_string(no) + " Z\n" + std::to_string(no + 1) + " -\n");
    // The 400 extra frames let the trace reach past frame no + 361, the last one looked up.
    ASSERT_EQ(RunSimProcess(d.path, "--seed 11 --frames " + std::to_string(no + 400) +
                                        " --input in.txt --trace t.jsonl")
                  .exitCode,
              0);
    const std::vector<Frame> t = ReadTrace(d.path + "/t.jsonl");
    auto at = [&](int frame) { return t[static_cast<size_t>(frame - 1)]; };
    EXPECT_EQ(FirstFrame(t, "offer"), offer);
    EXPECT_EQ(at(no - 1).phase, "offer");
    EXPECT_EQ(at(no).phase, "final");
    EXPECT_EQ(at(no).count, 0);
    EXPECT_EQ(at(no + 360).scene, 2);
    EXPECT_EQ(at(no + 361).scene, 0);
    const std::string log = ReadWholeFile(d.path + "/AppLog.log");
    const size_t stage = log.find("Stage 1: [Start]\r\n");
    ASSERT_NE(stage, std::string::npos) << log;
    EXPECT_NE(log.find("Return To Title: [OK]\r\n", stage), std::string::npos) << log;
}

}  // namespace
