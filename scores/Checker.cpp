/*
 * Worker threads take replays from the database, run each in a child process under resource
 * limits, and store what the child concluded. Each thread loops through ClaimNext, CheckReplay and
 * RecordVerdict, with the claim's token tying the result to the row. CheckReplay starts this same
 * executable again, reads its output until the end or a deadline, and lets ReadCheckOutcome turn
 * exit status and last line into a Verdict. An empty status means the check itself failed and
 * tells nothing about the replay. Threads share the stop flag, a wake counter and one pid slot
 * each, through which Stop kills running children before joining.
 */
#include "Checker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

// The file written for the child, the argument it gets and the prefix stripped from its output all
// use this name, so they stay in step.
constexpr const char* ReplayName = "replay.vexo2replay";
constexpr size_t OutputLimit = 16384;

// Trailing line ends are skipped first, so "a\nb\r\n" gives "b". Text that is empty or holds only
// line ends gives "".
std::string LastLine(const std::string& text)
{
    size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return "";
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

void StripPrefix(std::string& s, const std::string& prefix)
{
    if (s.rfind(prefix, 0) == 0) s.erase(0, prefix.size());
}

void Limit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit r {soft, hard};
    setrlimit(resource, &r);
}

}  // namespace

// The exit code picks the status; the text supplies only the figures or the reason. Where no
// status is set it stays empty, and the replay is tried again.
Verdict ReadCheckOutcome(int exitCode, const std::string& output)
{
    Verdict v;
    std::string line = LastLine(output);
    // The order follows the message: "vexo2-sim: replay.vexo2replay: too short" becomes "too
    // short". The last two calls handle a name followed by a blank instead of a colon.
    StripPrefix(line, "vexo2-sim: ");
    StripPrefix(line, std::string(ReplayName) + ": ");
    StripPrefix(line, ReplayName);
    StripPrefix(line, " ");
    v.reason = line;
    long long frames = 0, score = 0;
    int stage = 0;
    switch (exitCode) {
    case 0:
        // sscanf returns how many numbers it converted. A line cut off before the stage gives 2,
        // and the replay is not accepted with a stage of 0.
        if (sscanf(line.c_str(), "replay agrees: %lld frames, final score %lld, stage %d", &frames, &score, &stage) ==
            3) {
            v.status = "agrees";
            v.frames = frames;
            v.score = score;
            v.stage = stage;
            v.reason.clear();
        } else {
            v.reason = "the check said nothing we read: " + line;
        }
        break;
    case 1: v.status = "departs"; break;
    case 2: v.status = "damaged"; break;
    case 3: v.status = "other-build"; break;
    // The child's own 126 and 127, for a failed setup or exec, land here too.
    default: v.reason = "the check ended with status " + std::to_string(exitCode) + ": " + line; break;
    }
    return v;
}

// "failed" never gets a status, so returning it asks for another try. Running out of time is
// different: that returns "damaged", which is a final verdict on the replay.
Verdict CheckReplay(const std::string& bytes, const std::string& scratch, const CheckLimits& limits,
                    std::atomic<pid_t>* running)
{
    Verdict failed;
    std::string dir = scratch + "/check-XXXXXX";
    // mkdtemp writes the real name over the X's in dir. A folder for each check keeps simultaneous
    // checks apart although they share one file name.
    if (!mkdtemp(dir.data())) {
        failed.reason = std::string("cannot make a folder for the check: ") + strerror(errno);
        return failed;
    }
    // Removes the folder on every return below, by which time the child is reaped or was never
    // started. The child leaves through exec or _exit, which run no destructors, so it cannot
    // delete the folder itself.
    struct Cleanup {
        std::string dir;
        ~Cleanup()
        {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } cleanup {dir};
    {
        std::ofstream f(dir + "/" + ReplayName, std::ios::binary);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f.flush()) {
            failed.reason = "cannot write the replay for its check";
            return failed;
        }
    }

    // Everything the child needs is made before the fork: between fork and
    // exec only calls that are safe in a copy of a threaded process.
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        failed.reason = std::string("cannot start a check: ") + strerror(errno);
        return failed;
    }
    const int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = getpid();
    const char* argv[] = {"vexo2-scores", "--check-replay", ReplayName, nullptr};
    // Widened before the shift, since 2048 MiB would already overflow an int. 512 gives 536870912
    // bytes.
    const rlim_t memory = static_cast<rlim_t>(limits.memoryMiB) << 20;
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        if (devnull >= 0) close(devnull);
        failed.reason = std::string("cannot start a check: ") + strerror(errno);
        return failed;
    }
    if (pid == 0) {
        // The kernel kills the child if the thread that forked it dies. That covers only later
        // deaths, so the getppid test catches a parent that was gone before this call.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(126);
        if (chdir(dir.c_str()) != 0) _exit(126);
        if (devnull >= 0) dup2(devnull, 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        close_range(3, ~0u, 0);
        // A blocked or ignored signal stays so across exec, so the child must not keep the server
        // thread's settings.
        sigset_t all;
        sigemptyset(&all);
        sigprocmask(SIG_SETMASK, &all, nullptr);
        signal(SIGPIPE, SIG_DFL);
        // The soft limit raises SIGXCPU and the hard one, a second later, SIGKILL. With 20 seconds
        // that is at 20 and 21.
        Limit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds) + 1);
        Limit(RLIMIT_AS, memory, memory);
        Limit(RLIMIT_FSIZE, 1 << 20, 1 << 20);
        Limit(RLIMIT_NOFILE, 64, 64);
        Limit(RLIMIT_CORE, 0, 0);
        // This link leads to the running program even if its file on disk was since replaced.
        // execv returns only on failure, and _exit then skips the exit handlers and buffers copied
        // from the server.
        execv("/proc/self/exe", const_cast<char* const*>(argv));
        _exit(127);
    }
    // While the parent held this end open, read would never report the end of the child's output.
    close(out[1]);
    if (devnull >= 0) close(devnull);
    if (running) *running = pid;

    std::string output;
    bool overTime = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            overTime = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd p {out[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char chunk[4096];
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Only the last lines matter; a chatty child is cut, never stored whole.
        output.append(chunk, static_cast<size_t>(n));
        // With 16000 bytes kept and 4096 more read, the first 11904 go and 8192 stay.
        if (output.size() > OutputLimit) output.erase(0, output.size() - OutputLimit / 2);
    }
    close(out[0]);
    // Unreaped, the pid cannot name another process until wait4 below.
    if (running) *running = 0;
    int status = 0;
    rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // A child can exit by itself just before the kill reaches it; overTime still decides then.
    if (WIFEXITED(status) && !overTime) return ReadCheckOutcome(WEXITSTATUS(status), output);

    const int sig = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // The processor time is compared as well because a kill at the hard limit arrives as a plain
    // SIGKILL, which would otherwise look like one from outside.
    if (overTime || sig == SIGXCPU || cpu >= limits.cpuSeconds) {
        Verdict v;
        v.status = "damaged";
        v.reason = "the check took more than " +
                   (overTime ? std::to_string(limits.wallSeconds) + " s" : std::to_string(limits.cpuSeconds) + " s of processor time") +
                   "; no real game costs that much";
        return v;
    }
    failed.reason = sig ? std::string("the check was ended by signal ") + strsignal(sig) : "the check ended oddly";
    if (!LastLine(output).empty()) failed.reason += " (" + LastLine(output) + ")";
    return failed;
}

Checkers::Checkers(std::string conninfo, int count, int leaseSeconds, CheckLimits limits, std::string scratch)
    : conninfo_(std::move(conninfo)), leaseSeconds_(leaseSeconds), limits_(limits), scratch_(std::move(scratch)),
      children_(new std::atomic<pid_t>[static_cast<size_t>(count)])
{
    // Every slot is zero before the first thread starts, because a thread writes its own slot and
    // Stop reads them all.
    for (int i = 0; i < count; i++) children_[static_cast<size_t>(i)] = 0;
    for (int i = 0; i < count; i++) threads_.emplace_back([this, i] { Run(i); });
}

Checkers::~Checkers() { Stop(); }

// A counter remembers a wake that comes while a checker is still looking at the queue, where a
// bare notify would be lost.
void Checkers::Wake()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wakes_++;
    }
    wake_.notify_one();
}

// The flag goes up before the kills, so a thread whose child dies sees a stop and releases its
// claim. A second call, as from the destructor, finds no threads left.
void Checkers::Stop()
{
    stop_ = true;
    wake_.notify_all();
    for (size_t i = 0; i < threads_.size(); i++)
        if (const pid_t pid = children_[i]; pid > 0) kill(pid, SIGKILL);
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

void Checkers::Run(int index)
{
    // random_device fills the low 32 bits and the index the high ones, so no two threads of this
    // object share a seed.
    std::mt19937_64 tokens(std::random_device {}() ^ (static_cast<uint64_t>(index) << 32));
    std::unique_ptr<pqxx::connection> db;
    int backoffMs = 100;
    uint64_t seen = 0;
    while (!stop_) {
        try {
            if (!db || !db->is_open()) db = std::make_unique<pqxx::connection>(conninfo_);
            // The shift clears the sign bit and the last bit is set, so a token is positive and
            // never zero.
            const int64_t token = static_cast<int64_t>(tokens() >> 1) | 1;
            std::optional<Claim> claim = ClaimNext(*db, leaseSeconds_, token);
            backoffMs = 100;
            if (!claim) {
                // Nothing waiting: sleep until a submission here wakes us, or
                // look again shortly for those sent to other servers.
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait_for(lock, std::chrono::milliseconds(250), [&] { return stop_ || wakes_ != seen; });
                seen = wakes_;
                continue;
            }
            const Verdict v = CheckReplay(claim->file, scratch_, limits_, &children_[static_cast<size_t>(index)]);
            // A verdict reached before the stop took effect is still recorded below.
            if (stop_ && v.status.empty()) {
                // Ended by our own stop: back to the queue for the next server at once.
                ReleaseClaim(*db, *claim);
                break;
            }
            // The verdict is kept through a database restart: the row waits
            // under its lease, and writing it is tried again a few times first.
            for (int attempt = 0;; attempt++) {
                try {
                    if (!db || !db->is_open()) db = std::make_unique<pqxx::connection>(conninfo_);
                    RecordVerdict(*db, *claim, v);
                    break;
                } catch (const pqxx::broken_connection&) {
                    db.reset();
                    // Twenty waits of 250 ms give the database about 5 s to return. After that the
                    // row stays 'checking' until its lease runs out and another claim takes it.
                    if (attempt >= 20 || stop_) throw;
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
                }
            }
        } catch (const std::exception& e) {
            db.reset();
            fprintf(stderr, "vexo2-scores: checker %d: %s\n", index, e.what());
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(backoffMs), [&] { return stop_.load(); });
            // Waits grow 100, 200, 400 and so on up to 2000 ms, and a successful ClaimNext resets
            // them.
            backoffMs = std::min(backoffMs * 2, 2000);
        }
    }
}
