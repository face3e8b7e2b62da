#include "Files.h"

#include "platform/Platform.h"
#include "platform/posix/SafeOpen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

size_t ReadSmallFile(const char* name, char* buf, size_t max, int* readError)
{
    int error = 0;
    const int fd = SafeOpenRead(name, &error);
    if (readError) *readError = 0;
    if (fd < 0) {
        // Missing, or a FIFO or device where a file should be: as if absent.
        if (readError && error != ENOENT && error != ENOTDIR && error != SafeNotRegular) *readError = error;
        // A missing file is made empty, as reading always made it; O_EXCL
        // with O_NOFOLLOW never goes through a link or replaces anything.
        if (error == ENOENT) {
            const int made = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
            if (made >= 0) close(made);
        }
        return 0;
    }
    size_t got = 0;
    while (got < max) {
        const ssize_t n = read(fd, buf + got, max - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && readError) *readError = errno;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (readError && *readError != 0) return 0;
    return got;
}

static void ReportSaveFailure(const char* name, const char* what, int error)
{
    char line[512];
    snprintf(line, sizeof line, "vexo2: could not save %s (%s: %s); the previous file is kept", name, what,
             SafeErrorText(error));
    PlatReportError(line);
}

static bool WriteAll(int fd, const char* bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The folder refuses a temporary file but the file itself takes writes: it
// is rewritten where it stands, so that whenever it is killed it reads as the
// old value or the new. The new bytes go over the old ones in one write,
// padded with blanks (where every reader of these files stops, or which it
// never reaches) over as much of the old as any reader reads; they reach the
// disk, and only then is the file cut to the new length.
static bool WriteInPlace(const char* name, const char* bytes, size_t size)
{
    constexpr size_t ReadersRead = 64;  // the widest reader takes 31 bytes
    int error = 0;
    const int fd = SafeOpenWrite(name, 0, &error);
    if (fd < 0) {
        ReportSaveFailure(name, "open", error);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        ReportSaveFailure(name, "write in place", errno);
        close(fd);
        return false;
    }
    const size_t old = static_cast<size_t>(st.st_size);
    const size_t cover = old > size ? (old < ReadersRead ? old : (size > ReadersRead ? size : ReadersRead)) : size;
    char padded[ReadersRead];
    const char* whole = bytes;
    if (cover > size) {
        memcpy(padded, bytes, size);
        memset(padded + size, ' ', cover - size);
        whole = padded;
    }
    ssize_t n;
    do n = pwrite(fd, whole, cover, 0);
    while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(cover)) {
        // A few bytes inside the file's first block go whole or not at all.
        ReportSaveFailure(name, "write in place", n < 0 ? errno : ENOSPC);
        close(fd);
        return false;
    }
    if (fsync(fd) != 0 || (old > size && (ftruncate(fd, static_cast<off_t>(size)) != 0 || fsync(fd) != 0))) {
        ReportSaveFailure(name, "write in place", errno);
        close(fd);
        return false;
    }
    if (close(fd) != 0) {
        ReportSaveFailure(name, "close", errno);
        return false;
    }
    return true;
}

// Makes a rename in the file's folder durable.
static void SyncFolderOf(const char* name)
{
    char folder[512];
    const char* slash = strrchr(name, '/');
    if (slash && static_cast<size_t>(slash - name) < sizeof folder) {
        const size_t n = slash == name ? 1 : static_cast<size_t>(slash - name);
        memcpy(folder, name, n);
        folder[n] = '\0';
    } else {
        snprintf(folder, sizeof folder, ".");
    }
    const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

bool WriteFileAtomically(const char* name, const char* bytes, size_t size, int readError)
{
    // What we could not read at start we never saw: writing would lose it.
    if (readError != 0) {
        ReportSaveFailure(name, "could not be read at start", readError);
        return false;
    }
    struct stat st {};
    const bool regular = lstat(name, &st) == 0 && S_ISREG(st.st_mode);
    // A file we may not write stays as it is, as it would had we opened it
    // for writing: renaming over it would replace a high score we could
    // not even read.
    if (regular && access(name, W_OK) != 0) {
        ReportSaveFailure(name, "not writable", errno);
        return false;
    }
    char temp[512];
    snprintf(temp, sizeof temp, "%s.tmp", name);
    // O_EXCL after unlink: never write through a link someone left in our place.
    unlink(temp);
    int error = 0;
    const int fd = SafeOpenWrite(temp, O_CREAT | O_EXCL, &error);
    if (fd < 0) {
        if ((error == EACCES || error == EPERM) && regular) return WriteInPlace(name, bytes, size);
        ReportSaveFailure(name, "create", error);
        return false;
    }
    if (!WriteAll(fd, bytes, size)) {
        ReportSaveFailure(name, "write", errno);
        close(fd);
        unlink(temp);
        return false;
    }
    if (fsync(fd) != 0) {
        ReportSaveFailure(name, "sync", errno);
        close(fd);
        unlink(temp);
        return false;
    }
    if (close(fd) != 0) {
        ReportSaveFailure(name, "close", errno);
        unlink(temp);
        return false;
    }
    // rename replaces a link at the name itself, never its target.
    if (rename(temp, name) != 0) {
        ReportSaveFailure(name, "rename", errno);
        unlink(temp);
        return false;
    }
    SyncFolderOf(name);
    return true;
}
