// The single-instance lock of the real game: a second copy of the same
// player is refused, and nothing another user can plant or hold stops it.
#include "Platform.h"
#include "SdlSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Also serves as the group id in Holder, so a holder started with it shares neither user nor group
// with the player.
constexpr uid_t Nobody = 65534;

// The outcome of one TryLock: taken is true only when the child exited with 1, and err holds what
// it wrote to stderr, up to 512 bytes.
struct Lock {
    bool taken;
    std::string err;
};

// PlatTakeInstanceLock in a child with the given runtime and data folders;
// what it answered and said. The child ends at once, and its lock with it.
Lock TryLock(const std::string& runtime, const std::string& dataHome)
{
    // Beside the data folder, not in it, because that folder need not exist yet: for /data this is
    // /data.err.
    const std::string errFile = dataHome + ".err";
    const pid_t child = fork();
    if (child == 0) {
        // Truncating matters when the same folders are tried twice: a refusal line left by an
        // earlier child would otherwise show up in the next answer.
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, 2) < 0) _exit(10);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        // Exit code 1 means taken, 0 refused and 10 a failed set-up. _exit keeps the forked copy
        // from running the test program's own exit handlers.
        _exit(PlatTakeInstanceLock() ? 1 : 0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    // A crash or the set-up code 10 fails the test here, instead of passing for a refusal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << status;
    Lock out {WIFEXITED(status) && WEXITSTATUS(status) == 1, ""};
    const int fd = open(errFile.c_str(), O_RDONLY);
    char buf[512];
    const ssize_t n = fd >= 0 ? read(fd, buf, sizeof buf) : 0;
    if (n > 0) out.err.assign(buf, static_cast<size_t>(n));
    if (fd >= 0) close(fd);
    return out;
}

// A child that runs `hold` (as uid, unless 0) and keeps whatever it opened
// until the returned pid is killed.
pid_t Holder(uid_t uid, const std::function<bool()>& hold)
{
    // The child sends one byte once hold has returned, so the caller goes on only when the lock or
    // name is really held.
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        // The group goes first, because after setuid the process no longer has the right to change
        // it. A uid of 0 means stay the current user, whoever that is.
        if (uid != 0 && (setgid(Nobody) != 0 || setuid(uid) != 0)) _exit(12);
        const char ok = hold() ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) _exit(13);
        // The descriptors stay open while the process sleeps; exiting would release the lock.
        pause();
        _exit(0);
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read below
    // return 0 instead of blocking forever.
    close(ready[1]);
    char got = 0;
    const bool held = read(ready[0], &got, 1) == 1 && got == 'y';
    close(ready[0]);
    if (!held) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

void EndHolder(pid_t pid)
{
    // Waiting after the kill ensures the process is gone and its lock released before the caller
    // tries again.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

TEST(InstanceLock, ASecondCopyOfThePlayerIsRefusedWithItsLineAndTheFirstsEndFreesIt)
{
    ScratchDir dir;
    const std::string run = dir.path() + "/run", data = dir.path() + "/data";
    ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
    // Runs as the same user. The variable is set in the child only, so the test's own environment
    // stays as it was.
    const pid_t first = Holder(0, [&] {
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        return PlatTakeInstanceLock();
    });
    ASSERT_GT(first, 0);
    const Lock second = TryLock(run, data);
    EXPECT_FALSE(second.taken);
    EXPECT_EQ(second.err, "vexo2: VEXO2 is already running; this copy ends\n");
    EndHolder(first);
    // The first copy was killed outright and could not tidy up, so this also shows that a leftover
    // lock file does not block the next start.
    const Lock third = TryLock(run, data);
    EXPECT_TRUE(third.taken);
    EXPECT_EQ(third.err, "");
    struct stat st {};
    ASSERT_EQ(lstat((run + "/vexo2.lock").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

struct Planted {
    const char* what;
    bool anotherUser;  // needs root, to be someone else
    // Prepares the runtime folder; may start a holder (returned, or 0).
    std::function<pid_t(const std::string& run, const std::string& outside)> plant;
    // Applied with chmod; 01777 is what lets the other user create files in the runtime folder.
    mode_t runMode;
    const char* lockAt;  // where the game's own lock file is then
};

TEST(InstanceLock, NothingPlantedOrHeldByAnotherCanStopTheGame)
{
    const bool root = geteuid() == 0;
    const unsigned player = getuid();
    const Planted cases[] = {
        {"another user binds and holds the old lock name", true,
         [player](const std::string&, const std::string&) {
             // The player's id is captured beforehand, since getuid inside the holder would
             // already give the other user.
             return Holder(Nobody, [player] {
                 const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                 sockaddr_un addr {};
                 addr.sun_family = AF_UNIX;
                 // The name starts at the second byte; the leading zero puts it in Linux's
                 // abstract namespace, with no file behind it. The length passed to bind leaves
                 // out the terminator, as every counted byte is part of such a name: for player 0
                 // it is 1 + 13 bytes after the family field.
                 const int len = snprintf(addr.sun_path + 1, sizeof addr.sun_path - 1, "VEXO2 Mutex %u", player);
                 return fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr),
                                        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + len)) == 0;
             });
         },
         0700, "run/vexo2.lock"},
        {"a shared runtime folder where another user holds a planted lock file", true,
         [](const std::string& run, const std::string&) {
             return Holder(Nobody, [run] {
                 const int fd = open((run + "/vexo2.lock").c_str(), O_RDWR | O_CREAT, 0666);
                 return fd >= 0 && flock(fd, LOCK_EX) == 0;
             });
         },
         01777, "data/vexo2/vexo2.lock"},
        {"a link at the lock file's name, to a file elsewhere", false,
         [](const std::string& run, const std::string& outside) {
             // The target does not exist, so opening the link with O_CREAT would create it; the
             // check for victim below catches that.
             EXPECT_EQ(symlink((outside + "/victim").c_str(), (run + "/vexo2.lock").c_str()), 0);
             return pid_t {0};
         },
         0700, "data/vexo2/vexo2.lock"},
    };
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.anotherUser && !root) {
            std::printf("[  SKIPPED ] %s: another user is needed, which takes root\n", c.what);
            continue;
        }
        ScratchDir dir;
        // The other user must be able to pass through this folder to reach run.
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        const std::string run = dir.path() + "/run", outside = dir.path() + "/outside";
        const std::string data = dir.path() + "/data";
        ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
        // A separate chmod because the umask would strip bits from the mode given to mkdir.
        ASSERT_EQ(chmod(run.c_str(), c.runMode), 0);
        ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
        const pid_t holder = c.plant(run, outside);
        ASSERT_GE(holder, 0);
        const Lock mine = TryLock(run, data);
        EXPECT_TRUE(mine.taken);
        EXPECT_EQ(mine.err, "");
        struct stat st {};
        // lstat does not follow links, so a link at this place would fail the regular-file check.
        EXPECT_EQ(lstat((dir.path() + "/" + c.lockAt).c_str(), &st), 0) << c.lockAt;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.lockAt;
        EXPECT_NE(lstat((outside + "/victim").c_str(), &st), 0) << "nothing made through the link";
        if (holder > 0) EndHolder(holder);
    }
    // Comes last so that the link case has run by then.
    if (!root) GTEST_SKIP() << "the cases of another user need root; the link case ran";
}

}  // namespace
