// The committed stage-1 replay: the same seed and input must give the same
// game, checked every 300 frames. A failure names the first frame where the
// game departs; if the change of behaviour is meant, record the new run with
// tests/replay/update-expected.sh and review the difference.
#include "SimRun.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

const std::string kHere = VEXO2_SOURCE_DIR "/tests/replay";

std::map<long, std::string> Expected()
{
    std::map<long, std::string> sums;
    std::istringstream in(ReadWholeFile(kHere + "/stage1.expected"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        long frame = 0;
        std::string sum;
        fields >> frame >> sum;
        sums[frame] = sum;
    }
    return sums;
}

// The value of a top-level string field of a trace line.
std::string Field(const std::string& line, const std::string& key)
{
    const std::string tag = "\"" + key + "\":";
    const size_t at = line.find(tag);
    if (at == std::string::npos) return "";
    size_t start = at + tag.size();
    if (line[start] == '"') start++;
    const size_t end = line.find_first_of("\",}", start);
    return line.substr(start, end - start);
}

TEST(Replay, StageOneFromTheTitleToItsBossRunsAsRecorded)
{
    const std::map<long, std::string> expected = Expected();
    ASSERT_GE(expected.size(), 30u) << "no recorded run in " << kHere;

    TempDir d;
    const SimResult r =
        RunSimProcess(d.path, "--seed 1 --input '" + kHere + "/stage1.input' --trace trace.jsonl");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::istringstream trace(ReadWholeFile(d.path + "/trace.jsonl"));
    std::string line, lastLine;
    size_t compared = 0;
    while (std::getline(trace, line)) {
        lastLine = line;
        const long frame = std::stol(Field(line, "frame"));
        const auto e = expected.find(frame);
        if (e == expected.end()) continue;
        const std::string got = Field(line, "checksum");
        ASSERT_EQ(got, e->second) << "the replay departs from the recorded game by frame " << frame
                                  << " (last agreed at frame " << frame - 300 << ")";
        compared++;
    }
    EXPECT_EQ(compared, expected.size()) << "the run ended early";
    // The run reaches the stage's boss: its gauge is up at the end.
    EXPECT_EQ(Field(lastLine, "stage"), "1");
    EXPECT_NE(lastLine.find("\"bossHp\":{\"active\":true"), std::string::npos) << lastLine.substr(0, 400);
}

}  // namespace
