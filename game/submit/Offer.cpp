/*
 * Reads the server and name from the settings text and starts a child process that sends one
 * replay. ParseScoresSection fills the ScoresSettings that OfferInBackground turns into the
 * child's arguments. The pids of started children stay in running, and each new offer first reaps
 * the finished ones to free their slots.
 */
#include "Offer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Blanks, tabs and carriage returns go from both ends, so lines ending in CRLF parse alike; text
// of blanks alone gives an empty string.
std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Children still running; the finished are reaped at the next offer.
pid_t running[16];
int runningCount = 0;

void Reap()
{
    for (int i = 0; i < runningCount;) {
        // Nonzero means reaped or no longer waitable. The last pid fills the gap, so i stays where
        // it is to test that one next.
        if (waitpid(running[i], nullptr, WNOHANG) != 0)
            running[i] = running[--runningCount];
        else
            i++;
    }
}

}  // namespace

ScoresSettings ParseScoresSection(const std::string& sections)
{
    ScoresSettings out;
    bool inside = false;
    size_t at = 0;
    while (at < sections.size()) {
        size_t end = sections.find('\n', at);
        if (end == std::string::npos) end = sections.size();
        const std::string line = Trim(sections.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line.front() == '[') {
            std::string name = line.substr(1, line.size() > 2 ? line.size() - 2 : 0);
            for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
            inside = line.back() == ']' && Trim(name) == "scores";
            continue;
        }
        const size_t eq = line.find('=');
        if (!inside || eq == std::string::npos || line.front() == '#' || line.front() == ';') continue;
        std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        for (char& c : key) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        // Trimming came first, so only blanks inside the quotes survive.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (key == "server") out.server = value;
        if (key == "name") out.name = value;
    }
    return out;
}

pid_t OfferInBackground(const char* program, const std::string& replay, const ScoresSettings& s, const char* log)
{
    Reap();
    // With no server named or sixteen children still running, nothing is offered and the log is
    // left untouched.
    if (s.server.empty() || runningCount >= static_cast<int>(sizeof running / sizeof running[0])) return -1;
    struct stat st {};
    // lstat does not follow a link, so a log that is a symbolic link is not emptied here;
    // O_NOFOLLOW below makes opening one fail too.
    if (lstat(log, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > (1 << 20)) truncate(log, 0);

    std::vector<std::string> args = {"vexo2", "--submit", replay, "--server", s.server};
    if (!s.name.empty()) args.insert(args.end(), {"--name", s.name});
    std::vector<char*> argv;
    // These pointers reach into args, which must not change until posix_spawn returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, log, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0600);
    // Must come after the log is opened as 1, so that errors go to the same file.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // Blocked and ignored signals would otherwise carry over into the new program.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Its own session: closing the game or its terminal does not cut it short.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program, &files, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    if (failed) {
        // posix_spawn returns the error number itself, so failed is what strerror needs, not
        // errno.
        if (FILE* f = fopen(log, "a")) {
            fprintf(f, "vexo2: cannot start sending %s to %s: %s\n", replay.c_str(), s.server.c_str(), strerror(failed));
            fclose(f);
        }
        return -1;
    }
    running[runningCount++] = pid;
    return pid;
}
