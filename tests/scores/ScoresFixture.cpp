/*
 * Gives the score tests what they run against: replays recorded from real play in this process,
 * throwaway folders, a private PostgreSQL and the scores server as a child process. Programs are
 * started through Spawn, with output appended to a log that is read back into the failure text. A
 * database is started first, since its conninfo is passed to the server on the command line. The
 * destructors stop what still runs and delete its files.
 */
#include "ScoresFixture.h"

#include "Autopilot.h"
#include "Main.h"
#include "World.h"
#include "app/Data.h"
#include "app/Random.h"
#include "headless/Headless.h"
#include "replay/Replay.h"
#include "replay/ReplayFile.h"

#include <httplib.h>
#include <pqxx/pqxx>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A file that cannot be opened reads as an empty string, so a missing log just adds nothing to a
// failure message.
std::string ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Waits for the program to end. Gives its exit code, 127 if it could not be executed, or -1 if the
// fork failed or a signal ended it; callers take anything but 0 as failure.
int Run(const std::vector<std::string>& argv, const std::string& log)
{
    const pid_t pid = Spawn(argv, log);
    if (pid <= 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Run as root, the database runs as nobody: PostgreSQL refuses root.
std::vector<std::string> AsServerUser(std::vector<std::string> argv)
{
    if (geteuid() != 0) return argv;
    // The "--" ends runuser's own options, so flags such as -D reach the server program.
    argv.insert(argv.begin(), {"runuser", "-u", "nobody", "--"});
    return argv;
}

}  // namespace

// Plays one game with the autopilot and returns the bytes of the replay it leaves, or an empty
// string if the folder cannot be entered or no replay appears. It changes the working directory
// and the game's global state, so two recordings must not overlap in one process.
std::string RecordGame(const std::string& dir, int ship, int difficulty, unsigned seed, int practiceStage, int continues)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || chdir(dir.c_str()) != 0) return "";
    (void)system("rm -rf replays");
    // Difficulty 0 writes "0010", any other value "0011".
    std::ofstream("Config.ini") << "001" << (difficulty ? '1' : '0');  // silent, with continues offered
    HeadlessReset();
    HeadlessSkipLock();  // a world of its own in a folder of its own
    ConstructWorld();
    InitializeApplication();
    SeedRand(seed);
    if (practiceStage) ReplayPractice(practiceStage);
    Autopilot pilot = Autopilot::Fair(ship, continues);
    bool started = false;
    // The game counts as over once the scene has been 2 and then leaves it; frames before that do
    // not end the loop. The cap stops a game that never ends.
    for (long f = 0; f < 400000; f++) {
        HeadlessSetInput(pilot.Next());
        HeadlessClearRecords();
        OnTimer();
        ReplayFlush();
        if (data.scene == 2)
            started = true;
        else if (started)
            break;
    }
    std::string bytes;
    if (DIR* d = opendir("replays")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') bytes = ReadAll(std::string("replays/") + e->d_name);
        closedir(d);
    }
    (void)chdir(cwd);
    return bytes;
}

// Moves a replay's date by the given seconds, earlier if negative, by decoding and encoding it
// again. Bytes that do not decode give an empty string.
std::string Redated(const std::string& replay, int64_t seconds)
{
    replayFile::Replay r;
    std::string error;
    if (!replayFile::Decode(reinterpret_cast<const unsigned char*>(replay.data()), replay.size(), r, error)) return "";
    r.header.date += seconds;
    const std::vector<unsigned char> out = replayFile::Encode(r);
    return std::string(out.begin(), out.end());
}

ScratchDir::ScratchDir()
{
    // mkdtemp writes the chosen name over the X's, hence a writable array. If it fails, path stays
    // empty and the destructor removes nothing.
    char pattern[] = "/tmp/vexo2-scores-XXXXXX";
    if (mkdtemp(pattern)) path = pattern;
}

ScratchDir::~ScratchDir()
{
    if (!path.empty()) (void)system(("rm -rf '" + path + "'").c_str());
}

// Binding to port 0 makes the kernel choose a free port, which getsockname then reads. The socket
// is closed so that the server can bind the number; 0 means failure.
int FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

// Returns at once with the child's pid, which the caller must wait for, or -1 if the fork failed.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log)
{
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(fd, 1);
        dup2(fd, 2);
        execvp(args[0], args.data());
        // _exit rather than exit: the child must not run the test program's exit handlers or flush
        // its copied buffers.
        _exit(127);
    }
    return pid;
}

// Returns the raw wait status, to be read with WIFEXITED and the like, not an exit code. A pid of
// 0 or less is turned away because kill would take it for a group of processes.
int StopProcess(pid_t pid, int sig, int waitMs)
{
    if (pid <= 0) return -1;
    kill(pid, sig);
    int status = 0;
    for (int waited = 0; waited < waitMs; waited += 10) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // SIGKILL cannot be caught, so the wait without a time limit that follows does end.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return status;
}

// ---- PostgreSQL -----------------------------------------------------------

std::string Postgres::FindBin()
{
    glob_t g {};
    std::string found;
    // glob sorts its matches as text: of folders 15 and 16, the last is 16.
    if (glob("/usr/lib/postgresql/*/bin/postgres", 0, nullptr, &g) == 0 && g.gl_pathc > 0) {
        found = g.gl_pathv[g.gl_pathc - 1];
        found.erase(found.rfind('/'));
    }
    globfree(&g);
    if (!found.empty() && access((found + "/initdb").c_str(), X_OK) != 0) found.clear();
    return found;
}

bool Postgres::Start(std::string& why)
{
    bin_ = FindBin();
    if (bin_.empty()) return why = "no PostgreSQL server programs in /usr/lib/postgresql/*/bin", false;
    char pattern[] = "/tmp/vexo2-pg-XXXXXX";
    if (!mkdtemp(pattern)) return why = "cannot make a folder for PostgreSQL", false;
    dir_ = pattern;
    // Must come before initdb, which then runs as nobody and has to create its data folder in
    // here.
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody || chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
            return why = "cannot hand the database folder to nobody", false;
    }
    if (Run(AsServerUser({bin_ + "/initdb", "-D", dir_ + "/data", "-U", "vexo2", "--auth=trust", "--no-sync", "-E",
                          "UTF8", "--locale=C"}),
            dir_ + "/initdb.log") != 0)
        return why = "initdb failed: " + ReadAll(dir_ + "/initdb.log"), false;
    port = FreePort();
    return Launch(why);
}

// Uses the port and data folder Start has set, so after a restart the same conninfo still works.
// pg_ctl's -w waits up to 30 seconds for the server to be ready, and -k keeps its socket in our
// own folder.
bool Postgres::Launch(std::string& why)
{
    const std::string options = "-p " + std::to_string(port) + " -k " + dir_ +
                                " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=300";
    if (Run(AsServerUser({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-o", options, "-l", dir_ + "/server.log", "-w",
                          "-t", "30", "start"}),
            dir_ + "/pg_ctl.log") != 0)
        return why = "PostgreSQL did not start: " + ReadAll(dir_ + "/server.log"), false;
    const std::string pidText = ReadAll(dir_ + "/data/postmaster.pid");
    // The pid is the file's first line; atoi stops at the line's end.
    pid_ = static_cast<pid_t>(atoi(pidText.c_str()));
    return pid_ > 0 || (why = "no postmaster.pid", false);
}

// SIGINT is PostgreSQL's fast shutdown, which does not wait for clients to leave. After 30 seconds
// (3000 polls of 10 ms) it is killed. Clearing pid_ makes a second Stop harmless.
void Postgres::Stop()
{
    if (pid_ > 0) {
        // Not our child (pg_ctl started it): signal and wait for it to be gone.
        kill(pid_, SIGINT);
        for (int i = 0; i < 3000 && kill(pid_, 0) == 0; i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (kill(pid_, 0) == 0) kill(pid_, SIGKILL);
        pid_ = 0;
    }
}

bool Postgres::Restart(std::string& why)
{
    Stop();
    return Launch(why);
}

Postgres::~Postgres()
{
    Stop();
    if (!dir_.empty()) (void)system(("rm -rf '" + dir_ + "'").c_str());
}

std::string Postgres::Conninfo(const std::string& database) const
{
    return "host=127.0.0.1 port=" + std::to_string(port) + " user=vexo2 dbname=" + database + " connect_timeout=5";
}

void Postgres::CreateDatabase(const std::string& name) const
{
    pqxx::connection c(Conninfo());
    // PostgreSQL refuses to create or drop a database inside a transaction block.
    pqxx::nontransaction t(c);
    t.exec("DROP DATABASE IF EXISTS " + t.quote_name(name));
    t.exec("CREATE DATABASE " + t.quote_name(name));
}

// One line per row, columns parted by "|": a row of 1 and ann gives "1|ann" and a newline. No rows
// give an empty string; a failing statement throws.
std::string Postgres::Query(const std::string& database, const std::string& sql) const
{
    pqxx::connection c(Conninfo(database));
    pqxx::nontransaction t(c);
    const pqxx::result r = t.exec(sql);
    std::string out;
    for (const pqxx::row& row : r) {
        for (pqxx::row::size_type i = 0; i < row.size(); i++) out += (i ? "|" : "") + std::string(row[i].c_str());
        out += "\n";
    }
    return out;
}

// ---- the server -----------------------------------------------------------

bool ScoresProcess::Start(const std::string& conninfo, const std::vector<std::string>& extra, std::string& why)
{
    port = FreePort();
    char pattern[] = "/tmp/vexo2-scores-log-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    log_ = pattern;
    std::vector<std::string> argv = {VEXO2_SCORES, "--listen", "127.0.0.1:" + std::to_string(port), "--database",
                                     conninfo};
    argv.insert(argv.end(), extra.begin(), extra.end());
    pid = Spawn(argv, log_);
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(0, 200000);
    for (int i = 0; i < 200; i++) {
        int status = 0;
        // Looked at before each request, so a server that dies early is reported with its log at
        // once. waitpid has reaped it, so pid is cleared to keep the destructor from signalling
        // it.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = 0;
            return why = "vexo2-scores ended at start: " + Log(), false;
        }
        // Any HTTP answer counts as ready, whatever its status.
        if (auto res = client.Get("/api/scores?ship=1&difficulty=normal")) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return why = "vexo2-scores did not answer in 10 s: " + Log(), false;
}

// Allows 10 seconds for an orderly end before SIGKILL, and returns the raw wait status.
int ScoresProcess::Stop()
{
    const int status = StopProcess(pid, SIGTERM, 10000);
    pid = 0;
    return status;
}

void ScoresProcess::Kill()
{
    StopProcess(pid, SIGKILL, 10000);
    pid = 0;
}

ScoresProcess::~ScoresProcess()
{
    if (pid) Stop();
    if (!log_.empty()) std::remove(log_.c_str());
}

std::string ScoresProcess::Log() const { return ReadAll(log_); }
