// A nearly full disk: the records of a game are saved before its replay, and
// the replay, which then finds no room to spare, never costs them a save.
#include "SimRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A small tmpfs of our own, unmounted by the destructor.
struct SmallDisk {
    explicit SmallDisk(const std::string& at) : path(at)
    {
        mkdir(path.c_str(), 0755);
        mounted = system(("mount -t tmpfs -o size=1m,mode=0755 vexo2-test '" + path + "' 2>/dev/null").c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted) (void)system(("umount '" + path + "'").c_str());
    }
    std::string path;
    bool mounted = false;
};

TEST(FullDisk, WithOnePageLeftTheRecordIsSavedAndTheReplayGivesWay)
{
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    TempDir d;
    SmallDisk disk(d.path + "/disk");
    if (!disk.mounted) GTEST_SKIP() << "this machine lets no tmpfs be mounted here";
    const std::string game = disk.path;
    ASSERT_EQ(symlink(VEXO2_BINARY_DIR "/Bitmap", (game + "/Bitmap").c_str()), 0);
    // Last session's files, and the log it left.
    WriteWholeFile(game + "/HighScore.dat", "0");
    WriteWholeFile(game + "/HighScoreLetters.dat", "000000");
    WriteWholeFile(game + "/CompleteList.dat", "0000000000000000");
    WriteWholeFile(game + "/Config.ini", "0011");
    WriteWholeFile(game + "/AppLog.log", std::string(3000, 'x'));
    ASSERT_EQ(mkdir((game + "/replays").c_str(), 0700), 0);
    // Everything else taken but one page (4 KiB): what the old order gave the replay.
    struct statvfs room {};
    ASSERT_EQ(statvfs(game.c_str(), &room), 0);
    const long long fill = static_cast<long long>(room.f_bavail * room.f_frsize) - 4096;
    ASSERT_GT(fill, 0);
    const int filler = open((game + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(filler, 0);
    ASSERT_EQ(posix_fallocate(filler, 0, fill), 0);
    close(filler);
    ASSERT_EQ(statvfs(game.c_str(), &room), 0);
    ASSERT_EQ(room.f_bavail * room.f_frsize, 4096u);

    // A record named A, A, A, then the program ends through its saving exit.
    WriteWholeFile(d.path + "/in.txt",
                   "2 Z\n3 -\n10 Z\n11 -\n20 Z\n1500 -\n1501 Escape\n1502 -\n1510 Z\n1511 -\n1520 Z\n1521 -\n"
                   "1530 Z\n1531 -\n1600 close\n");
    // Its standard error kept off the small disk.
    SimResult r;
    const int status = system(("cd '" + game + "' && '" VEXO2_SIM "' --dir . --seed 1 --input '" + d.path +
                               "/in.txt' </dev/null 2>'" + d.path + "/err'").c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadWholeFile(d.path + "/err");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GT(atoll(ReadWholeFile(game + "/HighScore.dat").c_str()), 0);
    EXPECT_EQ(ReadWholeFile(game + "/HighScoreLetters.dat"), "010101");
    EXPECT_EQ(ReadWholeFile(game + "/CompleteList.dat"), "0000000000000000");
    EXPECT_NE(r.err.find("too little room on the disk"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("could not save"), std::string::npos) << r.err;
    const std::string log = ReadWholeFile(game + "/AppLog.log");
    EXPECT_NE(log.find("Save HighScore: [OK]\r\nSave HighScoreLetters: [OK]\r\nSave CompleteList: [OK]\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(system(("test -z \"$(ls -A '" + game + "/replays')\"").c_str()), 0) << "no replay, not even a part of one";
}

}  // namespace
