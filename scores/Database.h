// The score server's PostgreSQL side: a small pool of connections, the
// schema's migrations, and every statement the server runs (each one
// parameterised; nothing here builds SQL from what a client sent).
#pragma once

#include <pqxx/pqxx>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Connections shared by the request threads. A connection that broke is
// dropped, and the next request opens a fresh one, so a database restart
// costs the requests made while it was down and nothing after.
class ConnectionPool {
public:
    ConnectionPool(std::string conninfo, size_t most) : conninfo_(std::move(conninfo)), most_(most) {}
    template <class F> auto With(F&& f)
    {
        std::unique_ptr<pqxx::connection> c = Take();
        try {
            auto result = f(*c);
            Give(std::move(c));
            return result;
        } catch (...) {
            // A broken one is dropped; the next request opens a fresh one.
            Give(c->is_open() ? std::move(c) : nullptr);
            throw;
        }
    }

private:
    std::unique_ptr<pqxx::connection> Take();
    void Give(std::unique_ptr<pqxx::connection> c);
    std::string conninfo_;
    size_t most_;       // open at once, so many servers stay inside the database's limit
    size_t open_ = 0;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

// Brings the schema to this server's version, under a lock so servers
// starting together take turns. False with a message for a database whose
// schema is newer than this server knows.
bool Migrate(pqxx::connection& c, std::string& error);
int SchemaVersion();


// What the server learned from a submission's header (through the replay reader).
struct Submission {
    std::string name;
    std::string build, version;
    int ship = 0;  // 1..4
    int difficulty = 0;
    int practiceStage = 0;
    int64_t score = 0;
    int stage = 0;
    int64_t frames = 0;
    int64_t date = 0;
    bool otherBuild = false;
};

// Stores a submission once: the id is the file's SHA-256; the same bytes
// again find the first entry. Returns the id and its status now.
std::pair<std::string, std::string> StoreSubmission(pqxx::connection& c, const std::string& bytes,
                                                    const Submission& s);

struct Entry {
    std::string id, name, status, reason, difficulty, date;
    int64_t score = 0, frames = 0;
    int stage = 0, ship = 0, practiceStage = 0;
};
std::optional<Entry> FindEntry(pqxx::connection& c, const std::string& id);
std::optional<std::string> FindFile(pqxx::connection& c, const std::string& id);
// The best checked whole games of one ship and difficulty (0 normal, 1 vexo).
std::vector<Entry> BestEntries(pqxx::connection& c, int ship, int difficulty, int limit);
// The best of every ship and difficulty at once, for the page.
std::vector<Entry> BestOfAll(pqxx::connection& c, int limit);

// The keeper's removal: the entry stays, with this reason, and never ranks.
bool RemoveEntry(pqxx::connection& c, const std::string& id, const std::string& reason);

// The checkers' side.
struct Claim {
    std::string id, file;
    int attempts = 0;
    int64_t token = 0;
};
// Takes the oldest queued replay, or one whose checker's lease ran out.
std::optional<Claim> ClaimNext(pqxx::connection& c, int leaseSeconds, int64_t token);
struct Verdict {
    std::string status;  // agrees, departs, damaged, other-build; "" to queue it again
    std::string reason;
    int64_t score = 0, frames = 0;
    int stage = 0;
};
// Hands an unfinished check back to the queue, not counted as an attempt.
void ReleaseClaim(pqxx::connection& c, const Claim& claim);
// Writes a check's result in one transaction, if the claim is still ours.
bool RecordVerdict(pqxx::connection& c, const Claim& claim, const Verdict& v);
