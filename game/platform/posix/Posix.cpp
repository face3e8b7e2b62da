/*
 * Turns closing signals into a flag to be polled, holds at most one lock for the process, and
 * reads the names of the system and the processor. Both lock functions open something, a file or a
 * folder, and hand the descriptor to one routine that locks it without waiting and remembers it
 * with its path. That remembered path answers a repeated request without opening anything again.
 */
#include "Posix.h"

#include "Paths.h"
#include "Platform.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {
// Written by the handler at any moment, hence the type; nothing sets it back to 0.
volatile sig_atomic_t signalled = 0;

void OnSignal(int) { signalled = 1; }

// Copies src into out, trimmed of surrounding blanks.
void CopyTrimmed(char* out, size_t size, const char* src)
{
    while (*src == ' ' || *src == '\t') src++;
    size_t n = strlen(src);
    while (n > 0 && (src[n - 1] == ' ' || src[n - 1] == '\t' || src[n - 1] == '\n' || src[n - 1] == '\r')) n--;
    // Cuts a long text to leave room for the terminator. size must be at least 1, since size - 1
    // would wrap at 0.
    if (n >= size) n = size - 1;
    memcpy(out, src, n);
    out[n] = '\0';
}
}  // namespace

void PosixInstallSignalHandlers()
{
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

// Installed on the first question, which the message loop asks before its
// first frame: start-up itself has nothing to save yet.
bool PosixSignalled()
{
    // Until the first call, the three signals keep whatever effect they had when the process
    // started.
    static bool installed = false;
    if (!installed) {
        installed = true;
        PosixInstallSignalHandlers();
    }
    return signalled != 0;
}

namespace {

// The lock this process holds, by what was locked.
int held = -1;
std::string heldKey;

// Takes over fd whatever the outcome: kept open on Taken, closed otherwise.
PosixLock Hold(const std::string& key, int fd, std::string& why)
{
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno.
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) return PosixLock::HeldElsewhere;
        why = "cannot lock " + key + ": " + strerror(error);
        return PosixLock::Unavailable;
    }
    // The old lock goes only after the new one is held, so a failed attempt leaves it in force.
    if (held >= 0) close(held);
    held = fd;  // open for the life of the process
    heldKey = key;
    return PosixLock::Taken;
}

PosixLock LockFileIn(const std::string& folder, std::string& why)
{
    const std::string path = folder + "/vexo2.lock";
    // flock belongs to each open of a file, so a second open here would clash with this process's
    // own lock and report HeldElsewhere.
    if (held >= 0 && heldKey == path) return PosixLock::Taken;
    // O_CLOEXEC keeps a started program from inheriting the descriptor, and the lock with it.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        why = "cannot open the lock file " + path + ": " + (errno == ELOOP ? "it is a link" : strerror(errno));
        return PosixLock::Unavailable;
    }
    struct stat st {};
    // Asks about the descriptor, not the path, so the file judged is the file locked.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        why = "the lock file " + path + " is not a file of this player's";
        return PosixLock::Unavailable;
    }
    return Hold(path, fd, why);
}

// The runtime folder as the XDG rules have it: the player's, and no one else's.
bool RuntimeFolder(std::string& folder, std::string& why)
{
    const char* dir = getenv("XDG_RUNTIME_DIR");
    // Leaves why empty: an unset variable is no complaint, just a reason to try the next folder.
    if (!dir || dir[0] != '/') return false;
    struct stat st {};
    // Any bit for group or others refuses the folder: 0700 passes, 0750 leaves 050 and fails.
    if (stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        why = std::string("XDG_RUNTIME_DIR ") + dir + " is not a folder of this player's alone";
        return false;
    }
    folder = dir;
    return true;
}

}  // namespace

PosixLock PosixLockPlayer(std::string& why)
{
    why.clear();
    std::string folder, reasons;
    if (RuntimeFolder(folder, why)) {
        const PosixLock got = LockFileIn(folder, why);
        // HeldElsewhere ends the search too; going on to the second folder would let another copy
        // run under a different lock.
        if (got != PosixLock::Unavailable) return got;
    }
    reasons = why;
    const std::string mine = PathsPlayerFolder();
    if (mine.empty()) {
        why = reasons.empty() ? "no folder of the player's for the lock file (HOME is not set)" : reasons;
        return PosixLock::Unavailable;
    }
    const PosixLock got = LockFileIn(mine, why);
    if (got == PosixLock::Unavailable && !reasons.empty()) why = reasons + "; " + why;
    return got;
}

PosixLock PosixLockFolder(const char* folder, std::string& why)
{
    char real[PATH_MAX];
    // Resolving links gives every spelling of one folder the same key; if that fails, the name is
    // used as given.
    const std::string key = realpath(folder, real) ? real : folder;
    if (held >= 0 && heldKey == key) return PosixLock::Taken;
    const int fd = open(key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open " + key + " to lock it: " + strerror(errno);
        return PosixLock::Unavailable;
    }
    return Hold(key, fd, why);
}

void PlatReportError(const char* text)
{
    fprintf(stderr, "%s\n", text);
    fflush(stderr);
}

void PlatOsName(char* out, size_t size)
{
    utsname u {};
    if (uname(&u) != 0) {
        snprintf(out, size, "unknown");
        return;
    }
    snprintf(out, size, "%s %s", u.sysname, u.release);
}

void PlatCpuName(char* out, size_t size)
{
    // Stands as the answer when the file can't be opened or has no matching line.
    snprintf(out, size, "unknown");
    FILE* f = fopen("/proc/cpuinfo", "r");
    if (!f) return;
    char line[512];
    while (fgets(line, sizeof line, f)) {
        // Only the first processor's line is used: "model name : X" gives "X".
        if (strncmp(line, "model name", 10) != 0) continue;
        const char* colon = strchr(line, ':');
        if (colon) CopyTrimmed(out, size, colon + 1);
        break;
    }
    fclose(f);
}
