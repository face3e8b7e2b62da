#include "Files.h"

#include "platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

size_t ReadSmallFile(const char* name, char* buf, size_t max)
{
    const int fd = open(name, O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    size_t got = 0;
    while (got < max) {
        const ssize_t n = read(fd, buf + got, max - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    return got;
}

static void ReportSaveFailure(const char* name, const char* what)
{
    char line[512];
    snprintf(line, sizeof line, "vexo2: could not save %s (%s: %s); the previous file is kept", name, what,
             strerror(errno));
    PlatReportError(line);
}

bool WriteFileAtomically(const char* name, const char* bytes, size_t size)
{
    // A file we may not write stays as it is, as it would had we opened it
    // for writing: renaming over it would replace a high score we could
    // not even read.
    if (access(name, F_OK) == 0 && access(name, W_OK) != 0) {
        ReportSaveFailure(name, "not writable");
        return false;
    }
    char temp[512];
    snprintf(temp, sizeof temp, "%s.tmp", name);
    // O_EXCL after unlink: never write through a link someone left in our place.
    unlink(temp);
    const int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        ReportSaveFailure(name, "create");
        return false;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            ReportSaveFailure(name, "write");
            close(fd);
            unlink(temp);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0) {
        ReportSaveFailure(name, "sync");
        close(fd);
        unlink(temp);
        return false;
    }
    if (close(fd) != 0) {
        ReportSaveFailure(name, "close");
        unlink(temp);
        return false;
    }
    if (rename(temp, name) != 0) {
        ReportSaveFailure(name, "rename");
        unlink(temp);
        return false;
    }
    // Make the rename itself durable.
    const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}
