// Games recorded by the game itself through its frame loop (whole games on
// both difficulties, one with continues, and a practice), then checked by
// vexo2-sim --replay as a player would: the same game agrees to its end, an
// input changed on one frame departs at the next checkpoint, another build's
// replay is refused, and damaged or hostile files end with a reason.
#include "Autopilot.h"
#include "SimRun.h"
#include "TestWorld.h"

#include "app/Data.h"
#include "app/DirectInput.h"
#include "replay/Replay.h"
#include "replay/ReplayFile.h"
#include "player/Jiki.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Recorded {
    std::string file;  // relative to the test's directory
    int64_t score = -1;
    int stage = 0;
    long frames = 0;
};

std::vector<std::string> Replays(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir((dir + "/replays").c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

class RecordedGame : public TestWorld {
protected:
    // A fair pilot plays one whole game, title to title, as the message loop runs it.
    // pause: on the 500th game frame the game is paused, the bomb is pressed
    // while it stands, and play resumes with it held: the recording must
    // keep that the game saw no fresh press then.
    // escapeAt: the player ends the game with Escape on that game frame.
    Recorded Play(int ship, int difficulty, int continues = 0, int practiceStage = 0, bool pause = false,
                  long escapeAt = 0)
    {
        WriteFile("Config.ini", std::string("00") + (continues ? '1' : '0') + (difficulty ? '1' : '0'));  // silent
        ResetWorld();
        if (practiceStage) ReplayPractice(practiceStage);
        Autopilot pilot = Autopilot::Fair(ship, continues);
        Recorded r;
        bool started = false;
        for (long f = 0; f < 200000; f++) {
            if (pause && r.frames == 500) {
                Frame(Keys({PK_Space}));
                Frames(5, Keys({}));
                Frames(5, Keys({PK_C}));
                const int bombs = jiki.bombs;
                Frame(Keys({PK_Space, PK_C}));
                EXPECT_FALSE(data.paused);
                EXPECT_EQ(jiki.bombs, bombs) << "no fresh press of the bomb on resuming";
                r.frames++;
                pause = false;
            }
            PlatInput input = pilot.Next();
            if (escapeAt && r.frames == escapeAt) input.keys[PK_Escape] = true;
            Frame(input);
            ReplayFlush();
            if (data.scene == 2) {
                started = true;
                r.frames++;
                r.score = data.score;
                r.stage = data.stage;
            } else if (started) {
                break;
            }
        }
        const std::vector<std::string> names = Replays(dir);
        EXPECT_EQ(names.size(), 1u);
        if (!names.empty()) r.file = "replays/" + names[0];
        return r;
    }

    SimResult Verify(const std::string& file, const std::string& extra = "")
    {
        SimResult r = RunSimProcess(dir, "--replay '" + file + "' " + extra + " >verify.txt");
        verifyOut = ReadFile("verify.txt");
        return r;
    }

    // Decodes, changes, and writes back a copy of a replay.
    std::string Rewrite(const Recorded& rec, const char* name, const std::function<void(replayFile::Replay&)>& change)
    {
        const std::string bytes = ReadFile(rec.file.c_str());
        replayFile::Replay r;
        std::string error;
        EXPECT_TRUE(replayFile::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), r, error))
            << error;
        change(r);
        const std::vector<unsigned char> out = replayFile::Encode(r);
        WriteFile(name, std::string(out.begin(), out.end()));
        return name;
    }

    std::string verifyOut;
};

TEST_F(RecordedGame, EachDifficultyPlaysBackToTheSameEnd)
{
    const struct {
        int ship, difficulty, continues, practiceStage;
        bool pause;
    } cases[] = {{0, 0, 0, 0, false}, {3, 1, 0, 0, false}, {2, 0, 1000, 0, true}, {1, 1, 0, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("ship " + std::to_string(c.ship) + ", difficulty " + std::to_string(c.difficulty) +
                     ", practice " + std::to_string(c.practiceStage));
        const Recorded rec = Play(c.ship, c.difficulty, c.continues, c.practiceStage, c.pause);
        ASSERT_FALSE(rec.file.empty());
        ASSERT_GT(rec.frames, 600) << "the fair pilot should last a while";
        const std::string name = rec.file.substr(rec.file.rfind('/') + 1);
        EXPECT_NE(name.find(std::string("-ship") + std::to_string(c.ship + 1) + (c.difficulty ? "-vexo-" : "-normal-") +
                            std::to_string(rec.score) +
                            (c.practiceStage ? "-practice" + std::to_string(c.practiceStage) : "") + ".vexo2replay"),
                  std::string::npos)
            << name;
        const std::string bytes = ReadFile(rec.file.c_str());
        EXPECT_LT(bytes.size(), rec.frames / 4 + 4096) << "runs, not a line per frame";

        // A record lower than the replay's score: the game would raise it.
        WriteFile("HighScore.dat", "1");
        WriteFile("CompleteList.dat", "");
        const SimResult r = Verify(rec.file);
        EXPECT_EQ(r.exitCode, 0) << r.err << verifyOut;
        EXPECT_EQ(verifyOut, "replay agrees: " + std::to_string(rec.frames) + " frames, final score " +
                                 std::to_string(rec.score) + ", stage " + std::to_string(rec.stage) + "\n");
        // Checking a replay records none and saves nothing.
        EXPECT_EQ(Replays(dir).size(), 1u);
        EXPECT_EQ(ReadFile("HighScore.dat"), "1");
        EXPECT_EQ(ReadFile("CompleteList.dat"), "");
        const std::string cleanup = "rm -rf '" + dir + "/replays'";
        ASSERT_EQ(system(cleanup.c_str()), 0);
    }
}

TEST_F(RecordedGame, DeparturesOtherBuildsAndBadFilesAreToldApart)
{
    const Recorded rec = Play(1, 1);
    ASSERT_GT(rec.frames, 1300);

    // A bomb on frame 1001 that the game never saw.
    const std::string changed = Rewrite(rec, "changed.vexo2replay", [](replayFile::Replay& r) {
        std::vector<replayFile::Run> runs;
        uint32_t at = 0;
        const uint32_t frame = 1000, bomb = 1u << in::C;
        for (const replayFile::Run& run : r.runs) {
            if (frame >= at && frame < at + run.frames) {
                if (frame > at) runs.push_back({frame - at, run.held});
                runs.push_back({1, run.held | bomb});
                if (at + run.frames > frame + 1) runs.push_back({at + run.frames - frame - 1, run.held});
            } else {
                runs.push_back(run);
            }
            at += run.frames;
        }
        r.runs = runs;
    });
    SimResult r = Verify(changed);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // The bomb is spent: the score part (lives, bombs) says so, and the
    // parts that still agree are named too.
    EXPECT_EQ(verifyOut.rfind("replay departs at frame 1200: ", 0), 0u) << verifyOut;
    EXPECT_NE(verifyOut.find("score"), std::string::npos) << verifyOut;
    EXPECT_NE(verifyOut.find(" differ"), std::string::npos) << verifyOut;
    EXPECT_NE(verifyOut.find(" agree"), std::string::npos) << verifyOut;

    const std::string other = Rewrite(rec, "other.vexo2replay", [](replayFile::Replay& replay) {
        std::strcpy(replay.header.build, "feedfacefeedfacefeedface");
    });
    r = Verify(other);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("build feedfacefeedfacefeedface"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string("build ") + ReplayBuildId()), std::string::npos) << r.err;
    r = Verify(other, "--force");
    EXPECT_EQ(r.exitCode, 0) << r.err << verifyOut;

    const std::string bytes = ReadFile(rec.file.c_str());
    WriteFile("cut.vexo2replay", bytes.substr(0, bytes.size() / 2));
    WriteFile("text.vexo2replay", "20 Z\n40 close\n");
    ASSERT_EQ(mkfifo((dir + "/pipe.vexo2replay").c_str(), 0600), 0);
    const struct {
        const char* file;
        const char* says;
    } bad[] = {
        {"cut.vexo2replay", "truncated"},
        {"text.vexo2replay", "wrong magic"},
        {"pipe.vexo2replay", "not a regular file"},
        {"missing.vexo2replay", "No such file"},
        {".", "not a regular file"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.file);
        r = Verify(b.file);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
    }
}

// The game's own last frame is checked, whatever its length, and only the
// game: which scene follows it (the name board or the title, as the
// watcher's record decides) is not part of any checkpoint.
TEST_F(RecordedGame, TheLastFrameIsCheckedAndTheWatchersRecordsDoNotCount)
{
    for (const long length : {1200L, 1350L}) {
        SCOPED_TRACE("a game of " + std::to_string(length) + " frames");
        const Recorded rec = Play(2, 0, 0, 0, false, length);
        ASSERT_EQ(rec.frames, length);
        ASSERT_GT(rec.score, 0);
        for (const char* record : {"0", "99999999"}) {
            SCOPED_TRACE(std::string("HighScore.dat ") + record);
            WriteFile("HighScore.dat", record);
            const SimResult r = Verify(rec.file);
            EXPECT_EQ(r.exitCode, 0) << r.err << verifyOut;
            EXPECT_EQ(verifyOut.rfind("replay agrees: " + std::to_string(length) + " frames", 0), 0u) << verifyOut;
        }
        // Left alone held for the last 30 frames, no fire (Escape still
        // ends it): past the last periodic checkpoint of the longer game,
        // still caught on its last frame.
        const std::string changed = Rewrite(rec, "end.vexo2replay", [&](replayFile::Replay& replay) {
            std::vector<replayFile::Run> runs;
            uint32_t at = 0;
            const uint32_t from = static_cast<uint32_t>(length - 30), left = 1u << in::Left, escape = 1u << in::Escape;
            for (const replayFile::Run& run : replay.runs) {
                if (at + run.frames > from) {
                    if (at < from) runs.push_back({from - at, run.held});
                } else {
                    runs.push_back(run);
                }
                at += run.frames;
            }
            runs.push_back({29, left});
            runs.push_back({1, left | escape});
            replay.runs = runs;
        });
        const SimResult r = Verify(changed);
        EXPECT_EQ(r.exitCode, 1) << r.err << verifyOut;
        EXPECT_EQ(verifyOut.rfind("replay departs at frame " + std::to_string(length) + ": ship", 0), 0u) << verifyOut;
        const std::string cleanup = "rm -rf '" + dir + "/replays'";
        ASSERT_EQ(system(cleanup.c_str()), 0);
    }
}

}  // namespace
