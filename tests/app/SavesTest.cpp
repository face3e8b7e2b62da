// Saves that cannot be lost and a log that tells the truth: hostile folders,
// files and links around the persisted files, and two copies at once.
#include "Main.h"
#include "SimRun.h"
#include "World.h"
#include "app/Data.h"
#include "app/Files.h"
#include "headless/Headless.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gathers names in a set, so the order readdir happens to give does not matter. Names starting
// with a dot are left out, "." and ".." among them, and a folder that cannot be opened gives an
// empty set.
std::set<std::string> Listing(const std::string& dir)
{
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// lstat looks at the name itself and does not follow a link, so a link to a regular file gives
// false, as does a missing one.
bool IsRegular(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One whole run of the game in game/, as an ordinary user (root may write
// anything), that raises the high score to 500 and ends through the saving
// path. Returns what it said on standard error.
std::string RunAndSave(const std::string& root)
{
    const std::string game = root + "/game";
    // Kept beside game/ and not in it, so the captured output never shows up among the game's own
    // files.
    const std::string errFile = root + "/stderr";
    // The working directory, the user id and the game's globals belong to the whole process, so
    // the run happens in a child and leaves the test program as it was.
    const pid_t child = fork();
    if (child == 0) {
        // Opened before the change of user below: the root folder is 0755, so only its owner can
        // create a file there.
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, 2) < 0) _exit(10);
        if (chdir(game.c_str()) != 0) _exit(11);
        // The group goes first, because after setuid the process no longer has the right to change
        // it. A test started by an ordinary user skips this step.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(12);
        HeadlessReset();
        ConstructWorld();
        if (!StartUp()) _exit(13);
        // Set after StartUp and just before saving, so these are the values that SaveAndEnd finds
        // in memory.
        data.highScore = 500;
        data.highScoreLetters[0] = 1;
        data.completeList[0] = 1;
        SaveAndEnd();
        // _exit skips the exit handlers and stdio buffers inherited from the test program. Each
        // setup failure has its own code; the message below prints the raw wait status, so code 12
        // shows as 12 * 256 = 3072.
        _exit(0);
    }
    int status = 0;
    // EXPECT and not ASSERT, since gtest's fatal checks return without a value and this function
    // returns a string.
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return ReadWholeFile(errFile);
}

struct SaveCase {
    const char* what;
    // Prepares game/ and outside/ (both empty and open to everyone).
    std::function<void(const std::string& game, const std::string& outside)> setUp;
    const char* highScore;      // HighScore.dat afterwards
    const char* highScoreLine;  // its line in the log
    const char* complaint;      // on standard error, "" for silence
};

// The mode is set after the content is written, so a 0444 file can still be filled first, and
// chmod, unlike a creation mode, is not cut down by the umask. A failed ASSERT leaves this helper
// only, not the test that called it.
void Put(const std::string& path, const char* content, mode_t mode)
{
    WriteWholeFile(path, content);
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

TEST(Saves, HostileFoldersFilesAndLinksLoseNothing)
{
    const SaveCase cases[] = {
        {"a folder we cannot write, files we can: saved in place",
         [](const std::string& g, const std::string&) {
             for (const char* f : {"HighScore.dat", "HighScoreLetters.dat", "CompleteList.dat", "AppLog.log"})
                 Put(g + "/" + f, "100", 0666);
             // Comes last, since no file can be created in a 0555 folder. Replacing a file by
             // renaming another over it is barred there too, which leaves writing in place.
             chmod(g.c_str(), 0555);
         },
         "500", "Save HighScore: [OK]\r\n", ""},
        {"a file we may write but not read: kept, and said",
         [](const std::string& g, const std::string&) { Put(g + "/HighScore.dat", "777", 0222); },
         "777", "Save HighScore: [Error]\r\n", "HighScore.dat"},
        {"a file we may not write: kept, and the line says Error",
         [](const std::string& g, const std::string&) { Put(g + "/HighScore.dat", "777", 0444); },
         "777", "Save HighScore: [Error]\r\n", "HighScore.dat"},
        {"the log a link to a file elsewhere: replaced, the file untouched",
         [](const std::string& g, const std::string& o) {
             Put(o + "/victim", "keep", 0666);
             symlink((o + "/victim").c_str(), (g + "/AppLog.log").c_str());
         },
         "500", "Save HighScore: [OK]\r\n", ""},
        {"a dangling link at a save's name: nothing created elsewhere",
         [](const std::string& g, const std::string& o) {
             // The target does not exist, so an ordinary creating open through this link would
             // make outside/created. The second link below covers a target that does exist.
             symlink((o + "/created").c_str(), (g + "/HighScore.dat").c_str());
             Put(o + "/marks", "0000000000000001", 0666);
             symlink((o + "/marks").c_str(), (g + "/CompleteList.dat").c_str());
         },
         "500", "Save HighScore: [OK]\r\n", ""},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        ASSERT_EQ(chmod(d.path.c_str(), 0755), 0);
        const std::string game = d.path + "/game", outside = d.path + "/outside";
        ASSERT_EQ(mkdir(game.c_str(), 0777), 0);
        ASSERT_EQ(mkdir(outside.c_str(), 0777), 0);
        // mkdir's mode passes through the umask (022 would turn 0777 into 0755), so chmod sets it
        // outright; the child may run as another user and must be able to create files here.
        chmod(game.c_str(), 0777);
        chmod(outside.c_str(), 0777);
        c.setUp(game, outside);
        std::map<std::string, std::string> before;
        // Taken after setUp, so the files a case plants outside count as the state to be
        // preserved.
        for (const std::string& f : Listing(outside)) before[f] = ReadWholeFile(outside + "/" + f);

        const std::string err = RunAndSave(d.path);
        // Undoes the 0555 of the first case, since entries cannot be removed from a folder without
        // write permission.
        chmod(game.c_str(), 0777);

        EXPECT_EQ(ReadWholeFile(game + "/HighScore.dat"), c.highScore);
        const std::string log = ReadWholeFile(game + "/AppLog.log");
        // Reading through a link would show the same text, so only this check tells a replaced
        // link from one that was followed.
        EXPECT_TRUE(IsRegular(game + "/AppLog.log"));
        EXPECT_NE(log.find(c.highScoreLine), std::string::npos) << log;
        // One search for adjoining lines: a refused high score must not stop the two saves after
        // it, and nothing may be logged between them.
        EXPECT_NE(log.find("Save HighScoreLetters: [OK]\r\nSave CompleteList: [OK]\r\nEnd VEXO2: [OK]"), std::string::npos)
            << log;
        if (*c.complaint)
            EXPECT_NE(err.find(c.complaint), std::string::npos) << err;
        else
            EXPECT_EQ(err, "");
        std::map<std::string, std::string> after;
        for (const std::string& f : Listing(outside)) after[f] = ReadWholeFile(outside + "/" + f);
        // Comparing the maps catches a changed, an added and a removed file alike.
        EXPECT_EQ(after, before) << "nothing outside the game's folder is written or created";
        EXPECT_EQ(Listing(game).count("HighScore.dat.tmp"), 0u);
    }
}

// A file we could not read stays as it was even if it became readable
// meanwhile: the value in memory never came from it.
TEST(Saves, AnUnreadableConfigIsNotOverwrittenWhenLeavingTheScreen)
{
    TempDir d;
    ASSERT_EQ(chmod(d.path.c_str(), 0755), 0);
    const std::string game = d.path + "/game";
    ASSERT_EQ(mkdir(game.c_str(), 0777), 0);
    chmod(game.c_str(), 0777);
    Put(game + "/Config.ini", "0000", 0222);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(game.c_str()) != 0) _exit(11);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(12);
        (void)freopen("/dev/null", "w", stderr);
        HeadlessReset();
        ConstructWorld();
        // Open to everyone now, but what we hold was never read from it.
        chmod("Config.ini", 0666);
        // The exit code is turned round: a write that reports success exits with 1, so the 0
        // expected below means that the write was refused.
        _exit(WriteFileAtomically("Config.ini", "1111", 4, data.configUnread) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadWholeFile(game + "/Config.ini"), "0000");
}

TEST(Saves, TwoCopiesStartedTogetherLeaveTheRunningCopysLogWhole)
{
    TempDir d;
    WriteWholeFile(d.path + "/in.txt", "2 Down\n3 -\n4 Down\n5 -\n6 Z\n");
    const std::string one = "'" VEXO2_SIM "' --dir . --input in.txt </dev/null 2>/dev/null";
    // Both copies run in the background of one shell. A bare wait returns 0 whatever they
    // returned, so the check on system covers the shell and the cd, not the copies' own results.
    const std::string both = "cd '" + d.path + "' && { " + one + " & " + one + " & wait; }";
    int complete = 0, trials = 200;
    for (int i = 0; i < trials; i++) {
        // Without this, a whole log left by the trial before could pass for this one's. On the
        // first trial there is nothing to remove, and the failure is ignored.
        unlink((d.path + "/AppLog.log").c_str());
        ASSERT_EQ(system(both.c_str()), 0);
        const std::string log = ReadWholeFile(d.path + "/AppLog.log");
        // rfind from position 0 is a starts-with test. The closing text is 15 characters long, and
        // the size check keeps size() - 15 from wrapping round on a short log. Anything written
        // after the End line makes the comparison fail.
        const bool whole = log.rfind("OS: ", 0) == 0 && log.find("Checking Multi-Starting: [OK]\r\n") != std::string::npos &&
                           log.size() > 20 && log.compare(log.size() - 15, 15, "End VEXO2: [OK]") == 0;
        if (whole) complete++;
        else ADD_FAILURE() << "trial " << i << ":\n" << log;
        // ADD_FAILURE does not leave the test, so the loop is ended by hand; the count below then
        // falls short of 200 as well.
        if (!whole) break;
    }
    EXPECT_EQ(complete, trials);
}

}  // namespace
