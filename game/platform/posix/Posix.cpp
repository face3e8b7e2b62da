#include "Posix.h"

#include "Platform.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {
volatile sig_atomic_t signalled = 0;

void OnSignal(int) { signalled = 1; }

// Copies src into out, trimmed of surrounding blanks.
void CopyTrimmed(char* out, size_t size, const char* src)
{
    while (*src == ' ' || *src == '\t') src++;
    size_t n = strlen(src);
    while (n > 0 && (src[n - 1] == ' ' || src[n - 1] == '\t' || src[n - 1] == '\n' || src[n - 1] == '\r')) n--;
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
    static bool installed = false;
    if (!installed) {
        installed = true;
        PosixInstallSignalHandlers();
    }
    return signalled != 0;
}

bool PosixTakeLock(const char* name)
{
    // Asked again for the lock it holds, the process still holds it; a new
    // name (a test's fresh folder) lets go of the old one first.
    static int held = -1;
    static char heldName[sizeof(sockaddr_un::sun_path)];
    if (held >= 0 && strncmp(heldName, name, sizeof heldName - 1) == 0) return true;
    if (held >= 0) close(held);
    held = -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;  // no lock to be had: better to run than to refuse
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const size_t len = strnlen(name, sizeof addr.sun_path - 2);
    memcpy(addr.sun_path + 1, name, len);  // leading NUL: the abstract namespace
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + len);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), size) != 0) {
        close(fd);
        return false;
    }
    held = fd;  // open for the life of the process
    snprintf(heldName, sizeof heldName, "%.*s", static_cast<int>(len), name);
    return true;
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
    snprintf(out, size, "unknown");
    FILE* f = fopen("/proc/cpuinfo", "r");
    if (!f) return;
    char line[512];
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, "model name", 10) != 0) continue;
        const char* colon = strchr(line, ':');
        if (colon) CopyTrimmed(out, size, colon + 1);
        break;
    }
    fclose(f);
}
