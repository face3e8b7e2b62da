// Checkers: threads that claim queued replays from the database and play
// each in a child process of its own, with a limit on its processor time
// and memory, so a hostile replay costs one child and never the server.
#pragma once

#include "Database.h"

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct CheckLimits {
    int cpuSeconds = 20;
    int memoryMiB = 512;
    int wallSeconds = 45;  // under the lease, so no other checker takes it meanwhile
};

// Plays one replay file in a child (this program's --check-replay mode).
// The verdict's status is "" when the child failed for reasons of its own
// (killed from outside, crashed), to be tried again.
// running, when given, holds the child's pid while it runs.
Verdict CheckReplay(const std::string& bytes, const std::string& scratch, const CheckLimits& limits,
                    std::atomic<pid_t>* running = nullptr);

// Reads the check's one line and exit status as vexo2-sim --replay gives them.
Verdict ReadCheckOutcome(int exitCode, const std::string& output);

class Checkers {
public:
    Checkers(std::string conninfo, int count, int leaseSeconds, CheckLimits limits, std::string scratch);
    ~Checkers();
    // A submission was queued: an idle checker looks now rather than later.
    void Wake();
    // Ends every check under way; their replays go back to the queue.
    void Stop();

private:
    void Run(int index);
    std::string conninfo_;
    int leaseSeconds_;
    CheckLimits limits_;
    std::string scratch_;
    std::atomic<bool> stop_ {false};
    std::mutex mutex_;
    std::condition_variable wake_;
    uint64_t wakes_ = 0;
    std::unique_ptr<std::atomic<pid_t>[]> children_;
    std::vector<std::thread> threads_;
};
