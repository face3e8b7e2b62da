// A save in place, killed at every instant it can be killed: before each of
// its system calls in turn. The file must read as the old value or the new
// one every time, never as something else or nothing.
#include "SimRun.h"
#include "app/Data.h"
#include "app/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the save in a traced child and kills it on entering its stop-th
// system call. True when the child ran to its end before that.
bool SaveKilledAt(const std::string& folder, const char* name, const std::string& value, int stop)
{
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(10);
        // Root may write any folder: an ordinary user meets the locked one.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(11);
        if (!freopen("/dev/null", "w", stderr)) _exit(12);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        _exit(WriteFileAtomically(name, value.data(), value.size()) ? 0 : 13);
    }
    int status = 0;
    waitpid(child, &status, 0);  // stopped before the save
    ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    int entries = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
        if (waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (!(WIFSTOPPED(status) && WSTOPSIG(status) == (SIGTRAP | 0x80))) continue;
        __ptrace_syscall_info info {};
        ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info);
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY && entries++ == stop) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return true;
}

TEST(SaveInPlace, KilledAtAnyInstantTheFileReadsAsTheOldValueOrTheNew)
{
    const struct {
        const char* what;
        const char* old;
        const char* value;
        int64_t oldScore, newScore;
    } cases[] = {
        {"a longer value", "12345", "9876543210", 12345, 9876543210LL},
        {"a shorter value over a padded old one", "00042\r\n", "50", 42, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int kills = 0;
        for (int stop = 0;; stop++) {
            TempDir d;
            ASSERT_EQ(chmod(d.path.c_str(), 0755), 0);
            const std::string folder = d.path + "/game", file = folder + "/HighScore.dat";
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
            WriteWholeFile(file, c.old);
            // The file may be written, its folder not: the save goes in place.
            ASSERT_EQ(chmod(file.c_str(), 0666), 0);
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
            const bool finished = SaveKilledAt(folder, "HighScore.dat", c.value, stop);
            const std::string got = ReadWholeFile(file);
            const int64_t read = DATA::ParseHighScore(got.substr(0, 31).c_str());
            EXPECT_TRUE(read == c.oldScore || read == c.newScore)
                << "killed before system call " << stop << ", the file holds \"" << got << '"';
            ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
            if (finished) {
                EXPECT_EQ(got, c.value) << "a finished save leaves exactly the new digits";
                break;
            }
            kills++;
            ASSERT_LT(stop, 200) << "the save never finished";
        }
        EXPECT_GE(kills, 5) << "the save makes several system calls, each a place to be killed";
    }
}

}  // namespace
