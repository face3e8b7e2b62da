// What the score server's tests and bench stand on: whole games recorded by
// the game itself on the headless backend, a private PostgreSQL on
// 127.0.0.1, and vexo2-scores run as its own process.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Plays one whole game with the fair pilot in a fresh world inside dir (the
// random generator seeded with seed, up to continues continue offers taken)
// and returns its replay's bytes.
std::string RecordGame(const std::string& dir, int ship, int difficulty, unsigned seed, int practiceStage = 0,
                       int continues = 1);
// The same game with another start date: other bytes, the same play.
std::string Redated(const std::string& replay, int64_t seconds);

// A fresh folder under /tmp, removed with everything in it at the end.
struct ScratchDir {
    ScratchDir();
    ~ScratchDir();
    std::string path;
};

// A port on 127.0.0.1 that nothing listens on just now.
int FreePort();

// Runs a program with these arguments, stdout and stderr to log; its pid.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log);
// Stops a process we started: sig, then SIGKILL after waitMs; its exit
// status as waitpid gives it.
int StopProcess(pid_t pid, int sig, int waitMs);

class Postgres {
public:
    // Empty when this machine has no PostgreSQL server programs.
    static std::string FindBin();
    // initdb in a fresh folder and start on a free port; false with why.
    bool Start(std::string& why);
    void Stop();
    bool Restart(std::string& why);
    ~Postgres();
    std::string Conninfo(const std::string& database = "postgres") const;
    // A fresh, empty database of this name.
    void CreateDatabase(const std::string& name) const;
    std::string Query(const std::string& database, const std::string& sql) const;
    int port = 0;

private:
    bool Launch(std::string& why);
    std::string bin_, dir_;
    pid_t pid_ = 0;
};

class ScoresProcess {
public:
    // Starts vexo2-scores on a free port with these extra arguments and waits for it to answer.
    bool Start(const std::string& conninfo, const std::vector<std::string>& extra, std::string& why);
    int Stop();  // SIGTERM; its exit status
    void Kill();  // SIGKILL: a machine that went away
    ~ScoresProcess();
    std::string Log() const;
    int port = 0;
    pid_t pid = 0;

private:
    std::string log_;
};
