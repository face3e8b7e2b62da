/*
 * Opens files without waiting on special ones, then checks on the open descriptor that it is a
 * regular file. Both openers end in that check, which returns a descriptor the caller must close,
 * or closes it and gives -1 with a reason. Reading a whole file builds on the read opener.
 */
#include "SafeOpen.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The descriptor opened without blocking is kept only when it is a regular
// file, and then blocks again like any other.
int KeepIfRegular(int fd, int* error)
{
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        *error = errno;
        close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = SafeNotRegular;
        close(fd);
        return -1;
    }
    // F_SETFL replaces the flags, so the present ones are read first and only O_NONBLOCK is
    // dropped.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    *error = 0;
    return fd;
}

}  // namespace

const char* SafeErrorText(int error)
{
    if (error == SafeNotRegular) return "not a regular file";
    if (error == SafeTooLarge) return "file too large";
    return strerror(error);
}

int SafeOpenRead(const char* path, int* error)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    return KeepIfRegular(fd, error);
}

int SafeOpenWrite(const char* path, int extraFlags, int* error)
{
    // The mode counts only with O_CREAT and is narrowed by the umask. Old contents stay unless
    // extraFlags adds O_TRUNC.
    const int fd = open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | extraFlags, 0644);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    return KeepIfRegular(fd, error);
}

bool SafeReadFile(const char* path, size_t maxBytes, std::vector<unsigned char>& out, int* error)
{
    out.clear();
    const int fd = SafeOpenRead(path, error);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        close(fd);
        *error = SafeTooLarge;
        return false;
    }
    // The size said is only a hint (files under /proc say 0, a file may grow):
    // reading stops one byte past the limit.
    out.resize(static_cast<size_t>(st.st_size) + 1 > maxBytes + 1 ? maxBytes + 1 : static_cast<size_t>(st.st_size) + 1);
    // The spare byte lets the end be found without growing: 100 bytes in a buffer of 101 take one
    // read of 100 and one of 0.
    size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (out.size() > maxBytes) break;
            // With a claimed size of 0 and a limit of 10 the buffer goes 1, 2, 4, 8, 11; filling
            // all 11 proves the file too large.
            out.resize(out.size() * 2 > maxBytes + 1 ? maxBytes + 1 : out.size() * 2);
        }
        const ssize_t n = read(fd, out.data() + got, out.size() - got);
        // A signal cut the read short before any data came, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = errno;
            close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got > maxBytes) {
        out.clear();
        *error = SafeTooLarge;
        return false;
    }
    // Drops the unused room; an empty file succeeds with an empty vector.
    out.resize(got);
    *error = 0;
    return true;
}
