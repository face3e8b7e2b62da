// vexo2-scores: the score server. It takes replays, plays each one again
// headless in a child of its own, and ranks only those that agree, by the
// score it computed itself. Any number of these share one database.
#include "Checker.h"
#include "Database.h"
#include "Http.h"
#include "Options.h"
#include "Sim.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// The checker child: the simulator's own replay check, nothing more.
int CheckOne(const std::string& file)
{
    SimOptions sim;
    sim.dir = ".";
    sim.replay = file;
    return RunSim(sim);
}

// The library listens with a queue of 5 connections: fifty players
// connecting at once would see some wait a second for a retry. Its socket
// is ours to find; listening again only lengthens the queue.
void LengthenListenQueue(int port)
{
    for (int fd = 3; fd < 1024; fd++) {
        int listening = 0;
        socklen_t size = sizeof listening;
        sockaddr_storage address {};
        socklen_t length = sizeof address;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            continue;
        const int bound = address.ss_family == AF_INET
                              ? ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port)
                              : address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port) : -1;
        if (bound == port) listen(fd, SOMAXCONN);
    }
}

bool Connect(const std::string& conninfo, std::string& error)
{
    // A database still starting is waited for a little, as a service manager starts both at once.
    for (int attempt = 0; attempt < 20; attempt++) {
        try {
            pqxx::connection c(conninfo);
            return Migrate(c, error);
        } catch (const pqxx::broken_connection& e) {
            error = std::string("cannot reach the database: ") + e.what();
        } catch (const std::exception& e) {
            error = std::string("cannot set up the database: ") + e.what();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    ScoresOptions options;
    std::string error;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        fputs(ScoresUsage().c_str(), stdout);
        return 0;
    }
    if (!ParseScoresOptions(argc, argv, options, error)) {
        fprintf(stderr, "vexo2-scores: %s\n%s", error.c_str(), ScoresUsage().c_str());
        return 2;
    }
    if (!options.checkReplay.empty()) return CheckOne(options.checkReplay);

    // Every thread inherits these blocked; main alone waits for them.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    signal(SIGPIPE, SIG_IGN);

    if (!Connect(options.database, error)) {
        fprintf(stderr, "vexo2-scores: %s\n", error.c_str());
        return 1;
    }
    const char* tmp = getenv("TMPDIR");
    std::string scratch = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/vexo2-scores-XXXXXX";
    if (!mkdtemp(scratch.data())) {
        perror("vexo2-scores: cannot make its scratch folder");
        return 1;
    }

    ConnectionPool writes(options.database, 16);
    ConnectionPool reads(options.readDatabase.empty() ? options.database : options.readDatabase, 16);
    TokenBuckets buckets(options.rate, options.burst);
    CheckLimits limits;
    limits.cpuSeconds = options.checkCpuSeconds;
    limits.memoryMiB = options.checkMemoryMiB;
    // Well inside the lease, so a slow check is never taken over while it runs.
    limits.wallSeconds = std::max(1, options.leaseSeconds * 3 / 4);
    std::unique_ptr<Checkers> checkers;
    if (options.checkers > 0)
        checkers = std::make_unique<Checkers>(options.database, options.checkers, options.leaseSeconds, limits, scratch);
    ScoresServer context {&writes, &reads, checkers.get(), &buckets, options.adminToken,
                           !options.webDir.empty()};

    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    server.set_tcp_nodelay(true);
    server.set_read_timeout(10);
    server.set_write_timeout(10);
    SetUpRoutes(server, context);
    // Files only, from that folder only: the library refuses paths that climb out.
    if (!options.webDir.empty() && !server.set_mount_point("/play/", options.webDir)) {
        fprintf(stderr, "vexo2-scores: cannot serve %s under /play/\n", options.webDir.c_str());
        return 1;
    }
    int code = 0;
    if (!server.bind_to_port(options.host, options.port)) {
        fprintf(stderr, "vexo2-scores: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        code = 1;
    } else {
        LengthenListenQueue(options.port);
        std::thread listener([&] { server.listen_after_bind(); });
        printf("vexo2-scores: listening on %s:%d with %d checkers, schema version %d\n", options.host.c_str(),
               options.port, options.checkers, SchemaVersion());
        fflush(stdout);
        int sig = 0;
        while (sigwait(&stopping, &sig) != 0) {
        }
        server.stop();
        listener.join();
    }
    if (checkers) checkers->Stop();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return code;
}
