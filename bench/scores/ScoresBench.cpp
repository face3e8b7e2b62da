// The score server under load on loopback: 50 clients sending 2,000 real
// whole-game replays as fast as it takes them (submissions a second, p95 of
// POST); the check rate: whole games checked a second by one checker, and
// by 1, 2 and 4 server processes sharing one database; then the score table
// read, and fresh games sent, at 200 requests a second (p95 of each).
//   bench-Scores [SUBMISSIONS] [CHECKERS_PER_PROCESS]
#include "ScoresFixture.h"

#include "replay/ReplayFile.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes the values by copy, so the caller's order survives the sort. The rank is p times the
// count, cut to a whole number: 2,000 values at 0.95 give index 1900. At 1.0 it would be 2000, one
// past the end, and the clamp brings it to 1999, the maximum. No values give 0.
double Percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Until every replay is checked (bounded); the seconds it took.
double Drain(const Postgres& pg, const std::string& db, int expected)
{
    const auto start = Clock::now();
    // At most 6,000 polls with 20 ms of sleep between them, so about two minutes plus the queries'
    // own time; after that it returns the elapsed time all the same.
    for (int i = 0; i < 6000; i++) {
        // Counts whatever has left the queue, whatever the verdict, so rows parked as 'damaged'
        // count as done. `expected` must therefore cover the whole table, not just the rows
        // queued.
        const int done = std::stoi(pg.Query(db, "SELECT count(*) FROM replays WHERE status NOT IN ('queued', 'checking')"));
        if (done >= expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    // At least 50, so there is one submission for each client; text that is not a number reads as
    // 0 and ends up as 50 too.
    const int submissions = argc > 1 ? std::max(50, atoi(argv[1])) : 2000;
    const int perProcess = argc > 2 ? std::max(1, atoi(argv[2])) : 2;
    constexpr int Clients = 50;

    Postgres pg;
    std::string why;
    if (!pg.Start(why)) {
        fprintf(stderr, "bench-Scores: %s\n", why.c_str());
        return 1;
    }
    const std::string db = "bench";
    pg.CreateDatabase(db);

    // Real whole games by the fair pilot, each sent under many start dates.
    char pattern[] = "/tmp/vexo2-bench-games-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    std::vector<std::string> games;
    long frames = 0;
    for (int i = 0; i < 8; i++) {
        // The two middle arguments run through eight different pairs, 0 to 3 with 0 and then with
        // 1, and the number after them differs each time: i = 5 passes 1, 1 and 105.
        games.push_back(RecordGame(pattern, i % 4, i / 4, 100 + static_cast<unsigned>(i), 0, 100));
        replayFile::Replay r;
        std::string error;
        // Decoded only for the frame count in the header, which goes into the average printed
        // below.
        replayFile::Decode(reinterpret_cast<const unsigned char*>(games.back().data()), games.back().size(), r, error);
        frames += r.header.frames;
    }
    (void)system((std::string("rm -rf '") + pattern + "'").c_str());
    std::vector<std::string> bodies;
    // The games are used in turn and each body gets its own number: with 2,000 submissions every
    // game is sent 250 times, numbered 1 to 2000 across them all.
    for (int i = 0; i < submissions; i++) bodies.push_back(Redated(games[static_cast<size_t>(i) % games.size()], i + 1));
    printf("replays: %d, from 8 whole games of %ld frames on average, %zu bytes on average\n", submissions,
           frames / 8, [&] {
               size_t n = 0;
               for (const std::string& g : games) n += g.size();
               return n / games.size();
           }());

    // 1. Submissions: a server that only takes them, 50 clients at once.
    {
        // With no checkers the replays just stay queued, so checking takes no processor time from
        // the submissions being measured.
        ScoresProcess server;
        if (!server.Start(pg.Conninfo(db), {"--checkers", "0", "--rate", "0"}, why)) {
            fprintf(stderr, "bench-Scores: %s\n", why.c_str());
            return 1;
        }
        // `next` is the shared ticket counter: each client draws the next body's index from it, so
        // a fast client sends more and no body is sent twice.
        std::atomic<int> next {0}, accepted {0};
        std::mutex mutex;
        std::vector<double> latencies;
        const auto start = Clock::now();
        std::vector<std::thread> clients;
        for (int c = 0; c < Clients; c++) {
            clients.emplace_back([&] {
                httplib::Client client("127.0.0.1", server.port);
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);  // as curl and browsers do
                // Kept per thread and merged once at the end, so clients never wait for the lock
                // between two timed requests.
                std::vector<double> mine;
                for (int i; (i = next++) < submissions;) {
                    const auto t = Clock::now();
                    const httplib::Result r = client.Post("/api/replays?name=BEN", bodies[static_cast<size_t>(i)],
                                                          "application/octet-stream");
                    mine.push_back(Ms(Clock::now() - t));
                    if (r && r->status == 202) accepted++;
                }
                std::lock_guard<std::mutex> lock(mutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
            });
        }
        // The threads hold references to the counters and `latencies`, so all must have finished
        // before these are read.
        for (std::thread& t : clients) t.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        printf("POST /api/replays, %d clients: %d of %d accepted in %.2f s, %.0f submissions/s; latency p50 %.2f ms, "
               "p95 %.2f ms, max %.2f ms\n",
               Clients, accepted.load(), submissions, seconds, accepted / seconds, Percentile(latencies, 0.5),
               Percentile(latencies, 0.95), Percentile(latencies, 1.0));
        server.Stop();
    }

    // 2. The check rate: the same queue drained by 1 checker, then by 1, 2 and 4 processes.
    const int checkCount = std::min(submissions, 200);
    // Puts the first checkCount rows back as unchecked and parks the rest as 'damaged', where they
    // neither need checking nor hold up Drain. Ordering by seq picks the same rows every time, so
    // each setup checks the same games. With 2,000 rows, 200 are queued and 1,800 parked.
    auto Requeue = [&] {
        pg.Query(db, "UPDATE replays SET status = 'queued', attempts = 0, score = NULL, checked_at = NULL WHERE seq IN "
                     "(SELECT seq FROM replays ORDER BY seq LIMIT " + std::to_string(checkCount) + ");"
                     "UPDATE replays SET status = 'damaged' WHERE seq NOT IN (SELECT seq FROM replays ORDER BY seq LIMIT " +
                     std::to_string(checkCount) + ")");
    };
    const int total = std::stoi(pg.Query(db, "SELECT count(*) FROM replays"));
    // Pairs of processes and checkers in each; with the default of 2 per process that makes 1, 2,
    // 4 and 8 checkers in all.
    for (const auto& [processes, checkers] : std::vector<std::pair<int, int>> {{1, 1}, {1, perProcess}, {2, perProcess}, {4, perProcess}}) {
        // Done while no server runs, so no checker can take a row halfway through the reset.
        Requeue();
        std::vector<std::unique_ptr<ScoresProcess>> servers;
        // Started before the processes, so their start-up time counts in the rate.
        const auto start = Clock::now();
        for (int p = 0; p < processes; p++) {
            servers.push_back(std::make_unique<ScoresProcess>());
            if (!servers.back()->Start(pg.Conninfo(db), {"--checkers", std::to_string(checkers), "--rate", "0"}, why)) {
                fprintf(stderr, "bench-Scores: %s\n", why.c_str());
                return 1;
            }
        }
        Drain(pg, db, total);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const int agreed = std::stoi(pg.Query(db, "SELECT count(*) FROM replays WHERE status = 'agrees'"));
        printf("checks: %d process(es) x %d checker(s): %d whole games in %.2f s, %.1f games/s (%.1f per checker); %d agree\n",
               processes, checkers, checkCount, seconds, checkCount / seconds, checkCount / seconds / (processes * checkers),
               agreed);
        // All must be gone before the next round resets the queue.
        for (auto& s : servers) s->Stop();
    }

    // 3. At 200 requests a second from 50 clients: the score table read, then fresh games sent.
    {
        ScoresProcess server;
        if (!server.Start(pg.Conninfo(db), {"--checkers", "0", "--rate", "0"}, why)) {
            fprintf(stderr, "bench-Scores: %s\n", why.c_str());
            return 1;
        }
        constexpr int Rate = 200, Seconds = 10;
        // Reads come first, on the table as the check rounds left it; the posts then add to it.
        for (const bool posting : {false, true}) {
            std::mutex mutex;
            std::vector<double> latencies;
            std::atomic<int> failed {0};
            const auto start = Clock::now();
            std::vector<std::thread> clients;
            for (int c = 0; c < Clients; c++) {
                clients.emplace_back([&, c] {
                    httplib::Client client("127.0.0.1", server.port);
                    client.set_keep_alive(true);
                    client.set_tcp_nodelay(true);  // as curl and browsers do
                    std::vector<double> mine;
                    // Each client its share of the rate, on a fixed schedule.
                    const auto period = std::chrono::microseconds(1000000 * Clients / Rate);
                    // A client sends every 250 ms, and each starts 5 ms after the one before:
                    // client 49 begins at 245 ms, which spreads the 200 requests evenly over the
                    // second.
                    auto due = start + std::chrono::microseconds(1000000 / Rate * c);
                    // 40 requests per client, 2,000 in all. `due` advances by the schedule and not
                    // from the reply, so after a slow answer the client sends at once until it has
                    // caught up.
                    for (int i = 0; i < Rate * Seconds / Clients; i++, due += period) {
                        std::string body;
                        if (posting)
                            body = Redated(games[static_cast<size_t>(c + i) % games.size()], 1000000 + 1000 * c + i);
                        // The sum c + i walks through four ships and two difficulties, eight
                        // queries in all: 5 asks for ship 2 on vexo.
                        const std::string path = "/api/scores?ship=" + std::to_string(1 + (c + i) % 4) +
                                                 "&difficulty=" + ((c + i) % 8 < 4 ? "normal" : "vexo") + "&limit=10";
                        // Body and path are ready before the wait, so building them is not in the
                        // latency.
                        std::this_thread::sleep_until(due);
                        const auto t = Clock::now();
                        const httplib::Result r = posting ? client.Post("/api/replays?name=BEN", body,
                                                                        "application/octet-stream")
                                                          : client.Get(path.c_str());
                        mine.push_back(Ms(Clock::now() - t));
                        // No answer at all counts as failed, as does any status but 202 for a post
                        // or 200 for a read.
                        if (!r || r->status != (posting ? 202 : 200)) failed++;
                    }
                    std::lock_guard<std::mutex> lock(mutex);
                    latencies.insert(latencies.end(), mine.begin(), mine.end());
                });
            }
            for (std::thread& t : clients) t.join();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            printf("%s at %d requests/s, %d clients: %zu requests in %.1f s, %d failed; latency p50 %.2f ms, "
                   "p95 %.2f ms (goal under 50), max %.2f ms\n",
                   posting ? "POST /api/replays" : "GET /api/scores", Rate, Clients, latencies.size(), seconds,
                   failed.load(), Percentile(latencies, 0.5), Percentile(latencies, 0.95), Percentile(latencies, 1.0));
        }
        server.Stop();
    }
    return 0;
}
