/*
 * Puts a finished replay into the replays folder and clears old ones out of it. Open gives a
 * descriptor that WriteNew and Prune work through, so they stay with the folder that was checked
 * even if the path changes meanwhile. WriteNew never takes a name in use and, where the file
 * system has hard links, gives the file its final name only once its bytes are synced. Failures in
 * Open and WriteNew go to PlatReportError as one line; Prune reports nothing.
 */
#include "replay/ReplayFolder.h"

#include "platform/Platform.h"
#include "replay/ReplayFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace replayFolder {

namespace {

constexpr unsigned long long RoomForTheSaves = 256u << 10;

void Say(const char* what, int error)
{
    char line[320];
    snprintf(line, sizeof line, "vexo2: %s (%s); this game's replay is not kept", what, strerror(error));
    PlatReportError(line);
}

bool WriteAll(int fd, const unsigned char* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no error, so one is chosen here for the callers that report
            // errno.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// Works relative to the current directory, where an existing folder is fine. Returns a descriptor
// the caller has to close, or -1 after reporting why.
int Open()
{
    if (mkdir("replays", 0700) != 0 && errno != EEXIST) {
        Say("cannot make the replays folder", errno);
        return -1;
    }
    const int fd = open("replays", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved because lstat may change errno before it is reported.
        const int error = errno;
        struct stat st {};
        if (lstat("replays", &st) == 0 && S_ISLNK(st.st_mode))
            PlatReportError("vexo2: replays is a link, not a folder of the game's; this game's replay is not kept");
        else
            Say("cannot open the replays folder", error);
        return -1;
    }
    struct stat st {};
    // Asks about the opened descriptor, not the path, so the owner is that of the very folder used
    // later.
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) {
        close(fd);
        PlatReportError("vexo2: the replays folder belongs to someone else; this game's replay is not kept");
        return -1;
    }
    return fd;
}

bool WriteNew(int folder, const std::string& stem, const std::string& extension, const unsigned char* bytes,
              size_t size, std::string& name)
{
    // A replay never takes the room the saved files need on a nearly full
    // disk (they are written before it, and again at the exit).
    struct statvfs room {};
    if (fstatvfs(folder, &room) == 0 && room.f_bavail * room.f_frsize < size + RoomForTheSaves) {
        char line[200];
        snprintf(line, sizeof line, "vexo2: too little room on the disk (%llu KiB free); this game's replay is not kept",
                 static_cast<unsigned long long>(room.f_bavail * room.f_frsize / 1024));
        PlatReportError(line);
        return false;
    }
    // Written whole under a name of our own first, then linked to the first
    // free name: a link never replaces anything.
    char temp[64];
    snprintf(temp, sizeof temp, ".writing-%d.tmp", static_cast<int>(getpid()));
    // A file left behind under this name would make O_EXCL fail.
    unlinkat(folder, temp, 0);
    const int fd = openat(folder, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Say("cannot write in the replays folder", errno);
        return false;
    }
    const bool written = WriteAll(fd, bytes, size) && fsync(fd) == 0;
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        unlinkat(folder, temp, 0);
        Say("cannot write the replay", written ? errno : writeError);
        return false;
    }
    bool linked = false;
    int error = 0;
    // A file system without hard links (FAT on a memory stick): the replay
    // is written again straight under the first free name, which is still
    // never one already taken.
    bool noLinks = false;
    for (int n = 1; n < 100000 && !linked; n++) {
        name = stem + (n == 1 ? "" : "." + std::to_string(n)) + extension;
        if (!noLinks) {
            linked = linkat(folder, temp, folder, name.c_str(), 0) == 0;
            error = errno;
            noLinks = !linked && (error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK);
            // Frees the first copy's room before the second is written. noLinks stays set, so
            // later names go straight to openat.
            if (noLinks) unlinkat(folder, temp, 0);
        }
        if (noLinks) {
            const int out = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            error = errno;
            if (out >= 0) {
                linked = WriteAll(out, bytes, size) && fsync(out) == 0;
                error = errno;
                if (close(out) != 0 && linked) {
                    linked = false;
                    error = errno;
                }
                if (!linked) {
                    // A half-written file must not stay under a name that Prune would count as a
                    // replay.
                    unlinkat(folder, name.c_str(), 0);
                    unlinkat(folder, temp, 0);
                    Say("cannot write the replay", error);
                    return false;
                }
            }
        }
        // Only a taken name is worth another number; a different error ends the search.
        if (!linked && error != EEXIST) break;
    }
    unlinkat(folder, temp, 0);
    if (!linked) {
        Say("cannot name the replay", error);
        return false;
    }
    // The file's own fsync covers its contents; this one is for its new name in the folder.
    fsync(folder);
    return true;
}

void Prune(int folder, size_t keep)
{
    // closedir closes the descriptor it was given, so the listing gets a copy and folder stays
    // open for the caller.
    const int listing = dup(folder);
    DIR* d = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!d) {
        if (listing >= 0) close(listing);
        return;
    }
    std::vector<std::string> ours;
    while (dirent* e = readdir(d)) {
        replayFile::NameInfo info;
        struct stat st {};
        // Links, folders and other users' files are left out, so they are neither counted nor
        // deleted.
        if (replayFile::ParseFileName(e->d_name, info) && fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == geteuid())
            ours.emplace_back(e->d_name);
    }
    closedir(d);
    for (const std::string& old : replayFile::NamesToPrune(ours, keep)) unlinkat(folder, old.c_str(), 0);
}

}  // namespace replayFolder
