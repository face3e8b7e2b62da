// The replays folder shared with nobody: pruning touches only the game's own
// replays, a name already taken is never replaced, and a folder someone else
// planted (a link, or a folder of theirs) is neither written nor pruned.
#include "SimRun.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// While set, this program's file system has no hard links, as FAT has not:
// the game's own calls to linkat come here rather than to the C library.
static bool noHardLinks = false;
extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    if (noHardLinks) {
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}

namespace {

constexpr uid_t Nobody = 65534;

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

std::string Game(int minute, int score, const char* tail = "")
{
    char n[128];
    snprintf(n, sizeof n, "20251218-20%02d00-ship1-normal-%d%s.vexo2replay", minute, score, tail);
    return n;
}

int OpenFolder(const std::string& dir)
{
    char here[4096];
    if (!getcwd(here, sizeof here) || chdir(dir.c_str()) != 0) return -1;
    const int fd = replayFolder::Open();
    EXPECT_EQ(chdir(here), 0);
    return fd;
}

TEST(ReplayFolder, PruningTakesOnlyTheGamesOwnReplaysNeverALinkOrAnothersFile)
{
    TempDir d;
    const std::string replays = d.path + "/replays", outside = d.path + "/outside";
    ASSERT_EQ(mkdir(replays.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    // Sixty games, newest last: the ten oldest are the game's to prune.
    for (int m = 0; m < 60; m++) WriteWholeFile(replays + "/" + Game(m, 100 + m), "replay");
    // Older still than all of them, each of these would be pruned first if
    // it were taken for a replay of the game's.
    const char* nearMisses[] = {
        "20000101-000000-ship1-normal-+1.vexo2replay",  // a sign
        "20000101-000000-ship1-normal- 1.vexo2replay",  // a blank
        "20000101-000000-ship1-normal-01.vexo2replay",  // a padded score
        "20000101-00007-ship1-normal-1.vexo2replay",    // a short field
        " 20000101-000000-ship1-normal-1.vexo2replay",  // a leading blank
        "20001301-000000-ship1-normal-1.vexo2replay",   // no such month
        "20000101-000000-ship1-normal-1.1.vexo2replay", // no game is numbered 1
        "20000101-000000-ship1-normal-1.02.vexo2replay",
        "20000101-000000-ship1-normal-1-practice5.vexo2replay",
    };
    for (const char* n : nearMisses) WriteWholeFile(replays + "/" + n, "mine");
    // A link named like an old replay, to a file of the player's elsewhere.
    WriteWholeFile(outside + "/precious", "keep");
    ASSERT_EQ(symlink((outside + "/precious").c_str(), (replays + "/" + Game(0, 1, ".2")).c_str()), 0);
    // A folder named like one.
    ASSERT_EQ(mkdir((replays + "/" + Game(0, 1, ".3")).c_str(), 0700), 0);
    // Another user's file named like one: kept (as root; otherwise not made).
    const bool root = geteuid() == 0;
    const std::string theirs = replays + "/" + Game(0, 1, ".4");
    if (root) {
        WriteWholeFile(theirs, "theirs");
        ASSERT_EQ(chown(theirs.c_str(), Nobody, Nobody), 0);
    }

    const std::set<std::string> before = Listing(replays);
    const int fd = OpenFolder(d.path);
    ASSERT_GE(fd, 0);
    replayFolder::Prune(fd, 50);
    close(fd);

    std::set<std::string> expected = before;
    for (int m = 0; m < 10; m++) expected.erase(Game(m, 100 + m));
    EXPECT_EQ(Listing(replays), expected);
    EXPECT_EQ(ReadWholeFile(outside + "/precious"), "keep");
    if (!root) GTEST_SKIP() << "another user's file needs root to make; the other cases ran";
}

TEST(ReplayFolder, ANameAlreadyTakenIsNeverReplacedTheNextFreeOneIsTaken)
{
    TempDir d;
    const std::string replays = d.path + "/replays";
    ASSERT_EQ(mkdir(replays.c_str(), 0700), 0);
    const std::string stem = "20251218-203512-ship2-vexo-123";
    WriteWholeFile(replays + "/" + stem + ".vexo2replay", "game 1");
    for (int n = 2; n <= 99; n++) WriteWholeFile(replays + "/" + stem + "." + std::to_string(n) + ".vexo2replay", "game");
    const int fd = OpenFolder(d.path);
    ASSERT_GE(fd, 0);
    const unsigned char bytes[] = "the hundredth";
    std::string name;
    ASSERT_TRUE(replayFolder::WriteNew(fd, stem, ".vexo2replay", bytes, sizeof bytes, name));
    close(fd);
    EXPECT_EQ(name, stem + ".100.vexo2replay");
    EXPECT_EQ(ReadWholeFile(replays + "/" + name), std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    EXPECT_EQ(ReadWholeFile(replays + "/" + stem + ".vexo2replay"), "game 1");
    EXPECT_EQ(ReadWholeFile(replays + "/" + stem + ".99.vexo2replay"), "game");
    EXPECT_EQ(Listing(replays).size(), 100u) << "no temporary file left behind";
    replayFile::NameInfo info;
    EXPECT_TRUE(replayFile::ParseFileName(name, info)) << "the name it took is one pruning knows";
}

// A game played in place in a shared folder where someone planted Bitmap/
// and a replays/ of their own: the game says so once and neither writes a
// replay there nor deletes anything.
TEST(ReplayFolder, APlantedReplaysLinkOrAnothersFolderIsNeitherWrittenNorPruned)
{
    const bool root = geteuid() == 0;
    const struct {
        const char* what;
        bool anotherUser;
        bool link;  // replays/ a link into the victim's folder, else a folder of nobody's
        const char* said;
    } cases[] = {
        {"a link into the player's own folder", false, true, "vexo2: replays is a link"},
        {"a folder of another user's", true, false, "vexo2: the replays folder belongs to someone else"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.anotherUser && !root) {
            printf("[  SKIPPED ] %s: another user's folder needs root to make\n", c.what);
            continue;
        }
        TempDir d;
        ASSERT_EQ(chmod(d.path.c_str(), 0755), 0);
        const std::string shared = d.path + "/shared", victim = d.path + "/victim";
        ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        ASSERT_EQ(mkdir(victim.c_str(), 0700), 0);
        ASSERT_EQ(symlink(VEXO2_BINARY_DIR "/Bitmap", (shared + "/Bitmap").c_str()), 0);
        const std::string target = c.link ? victim : shared + "/replays";
        if (c.link) {
            ASSERT_EQ(symlink(victim.c_str(), (shared + "/replays").c_str()), 0);
        } else {
            ASSERT_EQ(mkdir(target.c_str(), 0777), 0);
            ASSERT_EQ(chmod(target.c_str(), 0777), 0);
        }
        for (int m = 0; m < 61; m++) WriteWholeFile(target + "/" + Game(m, m), "old replay");
        if (!c.link) {
            for (const std::string& f : Listing(target)) ASSERT_EQ(chown((target + "/" + f).c_str(), Nobody, Nobody), 0);
            ASSERT_EQ(chown(target.c_str(), Nobody, Nobody), 0);
        }
        const std::set<std::string> before = Listing(target);

        // A short game, ended with Escape, then the program ends.
        WriteWholeFile(d.path + "/in.txt", "2 Z\n10 -\n40 Z\n50 -\n60 Z\n70 -\n200 Escape\n201 -\n260 close\n");
        const SimResult r = RunSimProcess(shared, "--input '" + d.path + "/in.txt'");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(Listing(target), before) << "nothing written or deleted in the planted folder";
        struct stat st {};
        ASSERT_EQ(lstat((shared + "/replays").c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.link);
    }
    if (!root) GTEST_SKIP() << "another user's folder needs root; the link case ran";
}

}  // namespace

TEST(ReplayFolder, WithoutHardLinksAReplayIsStillKeptUnderAFreeName)
{
    TempDir d;
    const std::string replays = d.path + "/replays";
    ASSERT_EQ(mkdir(replays.c_str(), 0700), 0);
    const std::string stem = "20251218-203512-ship2-vexo-123";
    WriteWholeFile(replays + "/" + stem + ".vexo2replay", "game 1");
    const int fd = OpenFolder(d.path);
    ASSERT_GE(fd, 0);
    const unsigned char bytes[] = "the second";
    std::string name;
    noHardLinks = true;
    const bool kept = replayFolder::WriteNew(fd, stem, ".vexo2replay", bytes, sizeof bytes, name);
    noHardLinks = false;
    close(fd);
    ASSERT_TRUE(kept);
    EXPECT_EQ(name, stem + ".2.vexo2replay");
    EXPECT_EQ(ReadWholeFile(replays + "/" + name), std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    EXPECT_EQ(ReadWholeFile(replays + "/" + stem + ".vexo2replay"), "game 1");
    std::set<std::string> all;
    if (DIR* dir = opendir(replays.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") all.insert(e->d_name);
        closedir(dir);
    }
    EXPECT_EQ(all, (std::set<std::string>{stem + ".vexo2replay", name})) << "no temporary file left behind";
}
