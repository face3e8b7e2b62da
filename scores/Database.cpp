/*
 * Keeps replays in one PostgreSQL table and moves each row through its states, with a small
 * connection pool for callers on several threads. StoreSubmission adds a row as 'queued' or
 * 'other-build'; ClaimNext turns a waiting row into 'checking' with a token and a lease;
 * RecordVerdict or ReleaseClaim ends that claim only while the token still matches. The reading
 * functions share one column list, which ReadEntry expects by name. Migrate must have brought the
 * schema up to date before the other statements can work.
 */
#include "Database.h"

namespace {

// Each step brings the schema from its index to the next version; a step
// once released is never changed, only followed by another.
const char* const Migrations[] = {
    R"sql(
CREATE TABLE replays (
    id            text PRIMARY KEY,
    seq           bigserial UNIQUE,
    file          bytea NOT NULL,
    name          text NOT NULL,
    submitted_at  timestamptz NOT NULL DEFAULT now(),
    build         text NOT NULL,
    version       text NOT NULL,
    ship          smallint NOT NULL CHECK (ship BETWEEN 1 AND 4),
    difficulty    smallint NOT NULL CHECK (difficulty IN (0, 1)),
    practice      smallint NOT NULL CHECK (practice BETWEEN 0 AND 4),
    played_at     bigint NOT NULL,
    claimed_score bigint NOT NULL,
    claimed_stage smallint NOT NULL,
    claimed_frames bigint NOT NULL,
    status        text NOT NULL CHECK (status IN ('queued', 'checking', 'agrees', 'departs', 'damaged', 'other-build')),
    score         bigint,
    stage         smallint,
    frames        bigint,
    reason        text NOT NULL DEFAULT '',
    attempts      integer NOT NULL DEFAULT 0,
    claim         bigint,
    lease_until   timestamptz,
    checked_at    timestamptz
);
CREATE INDEX replays_waiting ON replays (seq) WHERE status IN ('queued', 'checking');
CREATE INDEX replays_ranked ON replays (ship, difficulty, score DESC, seq) WHERE status = 'agrees' AND practice = 0;
)sql",
    // The keeper's removal: kept, never ranked again, the same bytes never queued again.
    R"sql(
ALTER TABLE replays DROP CONSTRAINT replays_status_check;
ALTER TABLE replays ADD CONSTRAINT replays_status_check
    CHECK (status IN ('queued', 'checking', 'agrees', 'departs', 'damaged', 'other-build', 'removed'));
ALTER TABLE replays ADD COLUMN removed_at timestamptz;
)sql",
};
// The number of steps is also the newest version: Migrations[0] leads from 0 to 1 and
// Migrations[1] from 1 to 2.
constexpr int Latest = static_cast<int>(sizeof Migrations / sizeof Migrations[0]);
// Any number that is ours alone among the database's advisory locks.
constexpr int64_t MigrationLock = 0x7665786f32736373;  // "vexo2scs"

// A check that kept failing for reasons of its own ends here, not in an endless queue.
constexpr int MaxAttempts = 3;

// Columns are looked up by name, so a query feeding this must select EntryColumns. Reading a null
// throws; the figures are not null because claimed values are required and RecordVerdict fills the
// others along with 'agrees'.
Entry ReadEntry(const pqxx::row& r)
{
    Entry e;
    e.id = r["id"].as<std::string>();
    e.name = r["name"].as<std::string>();
    e.status = r["status"].as<std::string>();
    e.reason = r["reason"].as<std::string>();
    e.ship = r["ship"].as<int>();
    e.difficulty = r["difficulty"].as<int>() ? "vexo" : "normal";
    e.practiceStage = r["practice"].as<int>();
    e.score = r["score"].as<int64_t>();
    e.stage = r["stage"].as<int>();
    e.frames = r["frames"].as<int64_t>();
    e.date = r["date"].as<std::string>();
    return e;
}

// The server's own figures once it agrees, the recording's before.
constexpr const char* EntryColumns =
    "id, name, status, reason, ship, difficulty, practice, "
    "CASE WHEN status = 'agrees' THEN score ELSE claimed_score END AS score, "
    "CASE WHEN status = 'agrees' THEN stage ELSE claimed_stage END AS stage, "
    "CASE WHEN status = 'agrees' THEN frames ELSE claimed_frames END AS frames, "
    "to_char(submitted_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') AS date";

}  // namespace

// Hands out an idle connection if there is one, else opens a new one while fewer than most_ are
// counted. open_ covers idle, lent and still connecting ones alike.
std::unique_ptr<pqxx::connection> ConnectionPool::Take()
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!freed_.wait_for(lock, std::chrono::seconds(10), [&] { return !idle_.empty() || open_ < most_; }))
            throw pqxx::broken_connection("every database connection stayed busy for 10 s");
        if (!idle_.empty()) {
            std::unique_ptr<pqxx::connection> c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        // The place is taken under the lock but the connecting happens outside it. A slow connect
        // holds up nobody else, and two threads cannot both take the last place.
        open_++;
    }
    try {
        return std::make_unique<pqxx::connection>(conninfo_);
    } catch (...) {
        // Gives back the place counted above and wakes a waiter; without this, each failed connect
        // would shrink the pool for good.
        Give(nullptr);
        throw;
    }
}

// A null pointer means the connection is gone, so its place is freed instead of returning to the
// idle list. Either way one waiter can go on.
void ConnectionPool::Give(std::unique_ptr<pqxx::connection> c)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (c)
            idle_.push_back(std::move(c));
        else
            open_--;
    }
    freed_.notify_one();
}

int SchemaVersion() { return Latest; }

// Everything runs in one transaction, and PostgreSQL rolls back table changes too, so a step that
// fails leaves the old schema and the old version number together.
bool Migrate(pqxx::connection& c, std::string& error)
{
    pqxx::work w(c);
    // Held until the transaction ends. A second server waits here and then reads the version the
    // first one committed, so it runs no step twice.
    w.exec_params("SELECT pg_advisory_xact_lock($1)", MigrationLock);
    w.exec("CREATE TABLE IF NOT EXISTS vexo2_schema (version integer NOT NULL)");
    const pqxx::result r = w.exec("SELECT version FROM vexo2_schema");
    int version = 0;
    if (r.empty()) {
        w.exec("INSERT INTO vexo2_schema (version) VALUES (0)");
    } else {
        version = r[0][0].as<int>();
    }
    // Leaving without a commit rolls the transaction back, which also frees the lock.
    if (version > Latest) {
        error = "the database's schema is version " + std::to_string(version) + ", newer than this server's " +
                std::to_string(Latest) + ": run a newer vexo2-scores on it";
        return false;
    }
    // A new database at 0 runs both steps, one at 1 runs only Migrations[1], and one at 2 runs
    // none.
    for (int v = version; v < Latest; v++) w.exec(Migrations[v]);
    w.exec_params("UPDATE vexo2_schema SET version = $1", Latest);
    w.commit();
    return true;
}

// The database computes the id from the bytes, so equal files meet at the primary key. For a file
// already stored, the answer is the old row's id and present status, and the new name and figures
// are dropped.
std::pair<std::string, std::string> StoreSubmission(pqxx::connection& c, const std::string& bytes,
                                                    const Submission& s)
{
    const pqxx::binarystring file(bytes.data(), bytes.size());
    // A statement sees only rows committed before it began. If another transaction commits the
    // same id while the insert waits, neither half of the query returns a row; the next round
    // starts afresh and sees it.
    for (int attempt = 0; attempt < 3; attempt++) {
        pqxx::work w(c);
        // Two of the same bytes at once: the second waits for the first, stores
        // nothing, and then reads the first's row in the next round.
        const pqxx::result r = w.exec_params(
            "WITH ins AS ("
            "  INSERT INTO replays (id, file, name, build, version, ship, difficulty, practice, played_at,"
            "                       claimed_score, claimed_stage, claimed_frames, status, reason)"
            "  VALUES (encode(sha256($1), 'hex'), $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)"
            "  ON CONFLICT (id) DO NOTHING RETURNING id, status)"
            "SELECT id, status FROM ins UNION ALL "
            "SELECT id, status FROM replays WHERE id = encode(sha256($1), 'hex') LIMIT 1",
            file, s.name, s.build, s.version, s.ship, s.difficulty, s.practiceStage, s.date, s.score, s.stage,
            s.frames, s.otherBuild ? "other-build" : "queued",
            s.otherBuild ? "recorded by another build of the game logic (" + s.build + ")" : std::string());
        w.commit();
        if (!r.empty()) return {r[0][0].as<std::string>(), r[0][1].as<std::string>()};
    }
    throw std::runtime_error("a submission neither stored nor found");
}

// Finds an entry in any status, including 'removed'; nullopt means there is no such id.
std::optional<Entry> FindEntry(pqxx::connection& c, const std::string& id)
{
    pqxx::read_transaction t(c);
    const pqxx::result r = t.exec_params(std::string("SELECT ") + EntryColumns + " FROM replays WHERE id = $1", id);
    if (r.empty()) return std::nullopt;
    return ReadEntry(r[0]);
}

// Returns the bytes as they were stored, zero bytes included, whatever the entry's status.
std::optional<std::string> FindFile(pqxx::connection& c, const std::string& id)
{
    pqxx::read_transaction t(c);
    const pqxx::result r = t.exec_params("SELECT file FROM replays WHERE id = $1", id);
    if (r.empty()) return std::nullopt;
    const pqxx::binarystring b(r[0][0]);
    return b.str();
}

// The conditions and the order match the replays_ranked index. On equal scores the lower seq, the
// earlier submission, comes first.
std::vector<Entry> BestEntries(pqxx::connection& c, int ship, int difficulty, int limit)
{
    pqxx::read_transaction t(c);
    const pqxx::result r = t.exec_params(std::string("SELECT ") + EntryColumns +
                                             " FROM replays WHERE status = 'agrees' AND practice = 0 AND ship = $1"
                                             " AND difficulty = $2 ORDER BY score DESC, seq LIMIT $3",
                                         ship, difficulty, limit);
    std::vector<Entry> out;
    for (const pqxx::row& row : r) out.push_back(ReadEntry(row));
    return out;
}

// Places are numbered separately for each ship and difficulty, so a limit of 10 gives at most 80
// rows: 4 ships times 2 difficulties times 10. Rows arrive grouped and in order of place.
std::vector<Entry> BestOfAll(pqxx::connection& c, int limit)
{
    pqxx::read_transaction t(c);
    const pqxx::result r = t.exec_params(
        std::string("SELECT * FROM (SELECT ") + EntryColumns +
            ", row_number() OVER (PARTITION BY ship, difficulty ORDER BY score DESC, seq) AS place"
            " FROM replays WHERE status = 'agrees' AND practice = 0) best WHERE place <= $1"
            " ORDER BY ship, difficulty, place",
        limit);
    std::vector<Entry> out;
    for (const pqxx::row& row : r) out.push_back(ReadEntry(row));
    return out;
}

// Choosing and marking the row is a single statement. SKIP LOCKED makes checkers that ask together
// pass over each other's rows instead of waiting. The commit comes before the long check, so from
// then on the lease guards the row, not a lock.
std::optional<Claim> ClaimNext(pqxx::connection& c, int leaseSeconds, int64_t token)
{
    pqxx::work w(c);
    const pqxx::result r = w.exec_params(
        "UPDATE replays SET status = 'checking', attempts = attempts + 1, claim = $1,"
        "  lease_until = now() + make_interval(secs => $2)"
        " WHERE id = (SELECT id FROM replays"
        "   WHERE status = 'queued' OR (status = 'checking' AND lease_until < now())"
        "   ORDER BY seq FOR UPDATE SKIP LOCKED LIMIT 1)"
        " RETURNING id, file, attempts",
        token, leaseSeconds);
    w.commit();
    if (r.empty()) return std::nullopt;
    Claim claim;
    claim.id = r[0][0].as<std::string>();
    claim.file = pqxx::binarystring(r[0][1]).str();
    // The count after the increment, so a first claim has 1.
    claim.attempts = r[0][2].as<int>();
    claim.token = token;
    return claim;
}

// The update needs both the token and 'checking'. If the lease ran out and another checker claimed
// the row, or it was removed, nothing changes and the result is false.
bool RecordVerdict(pqxx::connection& c, const Claim& claim, const Verdict& v)
{
    pqxx::work w(c);
    pqxx::result r;
    // With MaxAttempts at 3, an empty status on attempts 1 and 2 queues the row again, and on
    // attempt 3 it ends as "damaged" with the count in its reason.
    if (v.status.empty() && claim.attempts < MaxAttempts) {
        r = w.exec_params(
            "UPDATE replays SET status = 'queued', claim = NULL, lease_until = NULL, reason = $3"
            " WHERE id = $1 AND claim = $2 AND status = 'checking'",
            claim.id, claim.token, v.reason);
    } else {
        const std::string status = v.status.empty() ? "damaged" : v.status;
        const std::string reason =
            v.status.empty() ? "the check failed " + std::to_string(claim.attempts) + " times: " + v.reason : v.reason;
        // Other verdicts write their zero figures here too, but EntryColumns shows the claimed
        // ones unless the status is 'agrees'.
        r = w.exec_params(
            "UPDATE replays SET status = $3, reason = $4, score = $5, stage = $6, frames = $7,"
            "  claim = NULL, lease_until = NULL, checked_at = now()"
            " WHERE id = $1 AND claim = $2 AND status = 'checking'",
            claim.id, claim.token, status, reason, v.score, v.stage, v.frames);
    }
    w.commit();
    return r.affected_rows() == 1;
}

// Takes back the attempt that ClaimNext counted, so server restarts do not use up a replay's
// tries. A token that no longer matches changes nothing.
void ReleaseClaim(pqxx::connection& c, const Claim& claim)
{
    pqxx::work w(c);
    w.exec_params(
        "UPDATE replays SET status = 'queued', claim = NULL, lease_until = NULL, attempts = attempts - 1"
        " WHERE id = $1 AND claim = $2 AND status = 'checking'",
        claim.id, claim.token);
    w.commit();
}

// Works from any status. Because 'checking' and the token are cleared, a check still running
// cannot overwrite the removal with its verdict. Removing an entry again replaces the reason and
// time; false means the id is unknown.
bool RemoveEntry(pqxx::connection& c, const std::string& id, const std::string& reason)
{
    pqxx::work w(c);
    const pqxx::result r = w.exec_params(
        "UPDATE replays SET status = 'removed', reason = $2, removed_at = now(), claim = NULL, lease_until = NULL"
        " WHERE id = $1 RETURNING id",
        id, reason);
    w.commit();
    return !r.empty();
}
