// Practice of one stage: it opens on ship selection, the stage runs its own
// timeline at full power, its bonus leads back to the title, and nothing of
// it reaches the high score, the letters or the marks; its replay says so.
#include "Autopilot.h"
#include "SimRun.h"
#include "TestWorld.h"

#include "app/Data.h"
#include "replay/Replay.h"
#include "replay/ReplayFile.h"
#include "player/Jiki.h"
#include "session/Bonus.h"
#include "session/Game.h"

#include <dirent.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The number after "key": in a trace line, from the first match on.
long Number(const std::string& line, const std::string& key, size_t from = 0)
{
    const size_t at = line.find("\"" + key + "\":", from);
    return at == std::string::npos ? -999 : std::stol(line.substr(at + key.size() + 3));
}

const char* const kSaved[][2] = {
    {"HighScore.dat", "0"},
    {"HighScoreLetters.dat", "010203"},
    {"CompleteList.dat", "0000000000000000"},
    {"Config.ini", "0101"},  // music on, effects off, no continues, VEXO
};

}  // namespace

TEST(Practice, StageThreeFromTheSimulatorMeetsItsFirstWaveAtFullPower)
{
    TempDir d;
    for (const auto& f : kSaved) WriteWholeFile(d.path + "/" + f[0], f[1]);
    // Ship selection is the first screen: a press launches ship 1.
    WriteWholeFile(d.path + "/pick.input", "1 -\n3 Z\n4 -\n600 close\n");
    const SimResult r = RunSimProcess(d.path, "--practice 3 --input pick.input --trace trace.jsonl");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::istringstream trace(ReadWholeFile(d.path + "/trace.jsonl"));
    std::string line;
    long firstScene = -1, gameFrames = 0, wave = -1, before = -1;
    std::string firstMusic;
    while (std::getline(trace, line)) {
        if (firstScene < 0) {
            firstScene = Number(line, "scene");
            const size_t m = line.find("\"music\":");
            if (m != std::string::npos) firstMusic = line.substr(m + 8, line.find_first_of(",}", m) - m - 8);
        }
        // The launch frame already reads scene 2 at its end, at scene frame 0.
        const long sceneFrame = Number(line, "sceneFrame");
        if (Number(line, "scene") != 2 || sceneFrame < 1) continue;
        gameFrames++;
        EXPECT_EQ(Number(line, "stage"), 3) << line.substr(0, 200);
        const size_t ship = line.find("\"ship\":");
        ASSERT_NE(ship, std::string::npos);
        if (sceneFrame == 1) {
            EXPECT_EQ(Number(line, "power", ship), GAME::PracticePower);
        }
        const size_t enemies = line.find("\"enemies\":");
        if (sceneFrame == 199) before = Number(line, "teki6", enemies);
        if (sceneFrame == 200) wave = Number(line, "teki6", enemies);
    }
    EXPECT_EQ(firstScene, 1) << "practice opens on ship selection";
    EXPECT_EQ(firstMusic, "\"Sound/Music1.mp3\"") << "with the title's music, as after the title";
    EXPECT_GT(gameFrames, 500);
    EXPECT_EQ(before, 0);
    EXPECT_GT(wave, 0) << "stage 3's first wave enters at its frame 200";
    // A practice keeps no record: every saved file is as it was.
    for (const auto& f : kSaved) EXPECT_EQ(ReadWholeFile(d.path + "/" + f[0]), f[1]) << f[0];
    const std::string log = ReadWholeFile(d.path + "/AppLog.log");
    EXPECT_NE(log.find("Stage 3: [Start]"), std::string::npos);
    EXPECT_EQ(log.find("Stage 1: [Start]"), std::string::npos);
}

class PracticeGame : public TestWorld {};

TEST_F(PracticeGame, TheBonusLeadsToTheTitleWithNoRecordAndAPracticeReplay)
{
    for (const auto& f : kSaved) WriteFile(f[0], f[1]);
    ResetWorld();
    ReplayPractice(1);
    Autopilot pilot(0);
    bool bonusSeen = false, titleAfterGame = false, wholeGameStarted = false;
    int64_t scoreAtEnd = 0;
    for (long f = 0; f < 40000 && !wholeGameStarted; f++) {
        Frame(pilot.Next());
        ReplayFlush();
        bonusSeen = bonusSeen || bonus.active;
        if (data.scene == 2) scoreAtEnd = data.score;
        if (bonusSeen && !titleAfterGame && data.scene == 0) {
            titleAfterGame = true;
            EXPECT_EQ(data.stage, 1) << "the bonus does not lead on to stage 2";
            EXPECT_EQ(data.highScore, 0);
            EXPECT_FALSE(data.newRecord);
            for (int m : data.completeList) EXPECT_EQ(m, 0);
        }
        // The next game from the title is a whole one again.
        if (titleAfterGame && data.scene == 2) wholeGameStarted = true;
    }
    ASSERT_TRUE(titleAfterGame);
    ASSERT_TRUE(wholeGameStarted);
    EXPECT_EQ(game.practiceStage, 0);
    EXPECT_EQ(jiki.power, 0);

    std::vector<std::string> names;
    if (DIR* d = opendir((dir + "/replays").c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].find("-ship1-vexo-" + std::to_string(scoreAtEnd) + "-practice1.vexo2replay"),
              std::string::npos)
        << names[0];
    const std::string bytes = ReadFile(("replays/" + names[0]).c_str());
    replayFile::Replay r;
    std::string error;
    ASSERT_TRUE(replayFile::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), r, error))
        << error;
    EXPECT_EQ(r.header.practiceStage, 1);
    EXPECT_EQ(r.header.cleared, 1);
    EXPECT_EQ(r.header.score, scoreAtEnd);
}
