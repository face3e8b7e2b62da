// Records on disk as soon as a game ends: a crash, a power cut or kill -9
// on the title afterwards loses none of them.
#include "SimRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int ReplaysIn(const std::string& dir)
{
    int n = 0;
    if (DIR* d = opendir((dir + "/replays").c_str())) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

TEST(Records, AGameThatEndedIsOnDiskBeforeTheExitAndSurvivesKill9)
{
    // From the title into a game, firing all along, then Escape; a record
    // is named A, A, A. The title then idles until the kill.
    const std::string play = "2 Z\n3 -\n10 Z\n11 -\n20 Z\n1500 -\n1501 Escape\n1502 -\n";
    const struct {
        const char* what;
        const char* highScore;  // before
        std::string script;
        const char* letters;  // after
    } cases[] = {
        {"a record, named at the entry", "0", play + "1510 Z\n1511 -\n1520 Z\n1521 -\n1530 Z\n1531 -\n", "010101"},
        {"no record: straight to the title", "9999999", play, "000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        ASSERT_EQ(symlink(VEXO2_BINARY_DIR "/Bitmap", (d.path + "/Bitmap").c_str()), 0);
        WriteWholeFile(d.path + "/HighScore.dat", c.highScore);
        WriteWholeFile(d.path + "/in.txt", c.script);
        const pid_t sim = fork();
        if (sim == 0) {
            if (chdir(d.path.c_str()) != 0 || !freopen("/dev/null", "w", stderr)) _exit(10);
            execl(VEXO2_SIM, VEXO2_SIM, "--dir", ".", "--seed", "1", "--input", "in.txt", "--frames", "100000000",
                  static_cast<char*>(nullptr));
            _exit(11);
        }
        ASSERT_GT(sim, 0);
        // Saved once the marks are there (the last of the three files).
        bool saved = false;
        for (int i = 0; i < 2000 && !saved; i++) {
            saved = ReadWholeFile(d.path + "/CompleteList.dat").size() == 16 && ReplaysIn(d.path) == 1;
            if (!saved) usleep(5000);
        }
        kill(sim, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(sim, &status, 0), sim);
        EXPECT_TRUE(WIFSIGNALED(status)) << "killed on the title, not ended";
        ASSERT_TRUE(saved) << "the records and the replay were not on disk 10 s after the game ended";
        const std::string score = ReadWholeFile(d.path + "/HighScore.dat");
        if (std::string(c.highScore) == "0")
            EXPECT_GT(atoll(score.c_str()), 0) << score;
        else
            EXPECT_EQ(score, c.highScore);
        EXPECT_EQ(ReadWholeFile(d.path + "/HighScoreLetters.dat"), c.letters);
        EXPECT_EQ(ReadWholeFile(d.path + "/CompleteList.dat"), "0000000000000000");
        const std::string log = ReadWholeFile(d.path + "/AppLog.log");
        EXPECT_EQ(log.find("Save "), std::string::npos) << "no new log line; the exit's lines never came";
        EXPECT_NE(log.find("Return To Title: [OK]"), std::string::npos);
    }
}

}  // namespace
