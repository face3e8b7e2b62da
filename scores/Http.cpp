/*
 * Answers the score server's web requests: uploads, single entries, rankings, replay files, the
 * score page and removals. SetUpRoutes connects paths to handlers, and each request first passes
 * the token bucket of its address. Handlers check their input before any database work, then run
 * it inside Guarded on a connection lent by a pool, so an exception there becomes a JSON error. An
 * upload is only decoded and stored here, and a checker is woken to play it later. Text from
 * outside passes through Printable, JsonString or Html before it reaches an answer.
 */
#include "Http.h"

#include "replay/Replay.h"
#include "replay/ReplayFile.h"

#include <cstring>
#include <regex>

namespace {

// The form of the ids StoreSubmission makes: SHA-256 is 32 bytes, so 64 lowercase digits. Other
// text in that place matches no route, which is why handlers can put a matched id into a header as
// it is.
const std::string Hex64 = "([0-9a-f]{64})";

// Reads at most "most" characters and stops earlier at a zero, so a header field filled to its
// last byte needs no terminator. Bytes outside printable ASCII become '?'.
std::string Printable(const char* text, size_t most)
{
    std::string s;
    for (size_t i = 0; i < most && text[i]; i++) s += text[i] >= 0x20 && text[i] < 0x7f ? text[i] : '?';
    return s;
}

void Json(httplib::Response& res, int status, const std::string& body)
{
    res.status = status;
    res.set_content(body, "application/json");
}

void Error(httplib::Response& res, int status, const std::string& message)
{
    Json(res, status, "{\"error\": " + JsonString(message) + "}");
}

// Every handler's database work: a database that is down is a 503 the
// client may try again, never a hung or dead server.
template <class F> void Guarded(httplib::Response& res, F&& f)
{
    // broken_connection is itself a std::exception, so its handler has to come first or a database
    // that is down would be answered with 500. Details of other failures go to the log, not to the
    // client.
    try {
        f();
    } catch (const pqxx::broken_connection&) {
        Error(res, 503, "the score database cannot be reached just now; try again shortly");
    } catch (const std::exception& e) {
        fprintf(stderr, "vexo2-scores: %s\n", e.what());
        Error(res, 500, "the server failed on this request");
    }
}

// The short form leaves out ship and difficulty, which GetScores states once for the whole list.
// The long form describes one entry fully, with its status and reason.
std::string EntryJson(const Entry& e, bool forTable)
{
    std::string s = "{\"id\": " + JsonString(e.id);
    if (forTable) {
        s += ", \"name\": " + JsonString(e.name) + ", \"score\": " + std::to_string(e.score) +
             ", \"stage\": " + std::to_string(e.stage) + ", \"date\": " + JsonString(e.date) + "}";
        return s;
    }
    s += ", \"status\": " + JsonString(e.status) + ", \"name\": " + JsonString(e.name) +
         ", \"score\": " + std::to_string(e.score) + ", \"stage\": " + std::to_string(e.stage) +
         ", \"frames\": " + std::to_string(e.frames) + ", \"ship\": " + std::to_string(e.ship) +
         ", \"difficulty\": " + JsonString(e.difficulty) + ", \"practice\": " + std::to_string(e.practiceStage) +
         ", \"date\": " + JsonString(e.date) + ", \"reason\": " + JsonString(e.reason) + "}";
    return s;
}

// One pass over the input, so the ampersands it adds are not escaped again: "a<b" becomes
// "a&lt;b".
std::string Html(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Digits only, so signs, blanks and empty text are refused. Nine digits fit even a 32-bit long, so
// stol cannot throw. out may be changed when the result is false, so callers must not use it then.
bool Whole(const std::string& text, long min, long max, long& out)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stol(text);
    return out >= min && out <= max;
}

// Checks run from cheap to costly: name, size, decoding, then the database. The answer is 202
// rather than 200 because the replay has yet to be played.
void PostReplay(ScoresServer& ctx, const httplib::Request& req, httplib::Response& res)
{
    // A missing name becomes three blanks, which NameOnBoard accepts; a name given but empty is
    // refused.
    const std::string name = req.has_param("name") ? req.get_param_value("name") : "   ";
    if (!NameOnBoard(name))
        return Error(res, 400, "a name is 1 to 3 of the board's letters A to Z or blanks");
    if (req.body.size() > MaxReplayBytes) return Error(res, 413, "a replay is at most 256 KiB");
    replayFile::Replay replay;
    std::string why;
    // A file that cannot be decoded is answered at once and never stored.
    if (!replayFile::Decode(reinterpret_cast<const unsigned char*>(req.body.data()), req.body.size(), replay, why))
        return Json(res, 422, "{\"status\": \"damaged\", \"reason\": " + JsonString(why) + "}");
    const replayFile::Header& h = replay.header;
    Submission s;
    s.name = name;
    s.build = Printable(h.build, sizeof h.build);
    s.version = Printable(h.version, sizeof h.version);
    // The header counts ships from 0 and the table from 1, so 0 is stored as 1.
    s.ship = h.ship + 1;
    s.difficulty = h.difficulty;
    s.practiceStage = h.practiceStage;
    s.score = h.score;
    s.stage = h.stage;
    s.frames = h.frames;
    s.date = h.date;
    // The comparison stops at the field's size, since a full field has no terminating zero.
    s.otherBuild = std::strncmp(h.build, ReplayBuildId(), sizeof h.build) != 0;
    Guarded(res, [&] {
        const auto [id, status] = ctx.writes->With([&](pqxx::connection& c) { return StoreSubmission(c, req.body, s); });
        // The same bytes sent again while still queued also wake a checker, which costs only one
        // more look. ctx.checkers may be null.
        if (status == "queued" && ctx.checkers) ctx.checkers->Wake();
        res.set_header("Location", "/api/replays/" + id);
        Json(res, 202, "{\"id\": " + JsonString(id) + ", \"status\": " + JsonString(status) + "}");
    });
}

// A missing ship or difficulty is refused, since its empty text fails the test; a missing limit
// leaves 10.
void GetScores(ScoresServer& ctx, const httplib::Request& req, httplib::Response& res)
{
    long ship = 0, limit = 10;
    if (!Whole(req.get_param_value("ship"), 1, 4, ship)) return Error(res, 400, "ship is 1 to 4");
    const std::string difficulty = req.get_param_value("difficulty");
    if (difficulty != "normal" && difficulty != "vexo") return Error(res, 400, "difficulty is normal or vexo");
    if (req.has_param("limit") && !Whole(req.get_param_value("limit"), 1, 100, limit))
        return Error(res, 400, "limit is 1 to 100");
    Guarded(res, [&] {
        const std::vector<Entry> best = ctx.reads->With([&](pqxx::connection& c) {
            // The comparison gives the table's number for the difficulty: 1 for "vexo", 0 for
            // "normal".
            return BestEntries(c, static_cast<int>(ship), difficulty == "vexo", static_cast<int>(limit));
        });
        std::string body = "{\"ship\": " + std::to_string(ship) + ", \"difficulty\": " + JsonString(difficulty) +
                           ", \"scores\": [";
        for (size_t i = 0; i < best.size(); i++) body += (i ? ", " : "") + EntryJson(best[i], true);
        Json(res, 200, body + "]}");
    });
}

// One query fills all eight tables. The page is built completely before the response is touched,
// so a failure on the way still lets Guarded send a proper error.
void GetPage(ScoresServer& ctx, httplib::Response& res)
{
    Guarded(res, [&] {
        const std::vector<Entry> best = ctx.reads->With([&](pqxx::connection& c) { return BestOfAll(c, 10); });
        std::string page =
            "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>VEXO2 scores</title>\n"
            "<style>body{background:#000;color:#ddd;font-family:monospace;margin:2em}"
            "h1{color:#fc4}section{display:inline-block;vertical-align:top;margin:0 2em 2em 0}"
            "table{border-collapse:collapse}td,th{padding:2px 10px;text-align:right}"
            "th{color:#8cf}a{color:#fc4}</style></head><body>\n"
            "<h1>VEXO2: every score here was played again by this server</h1>\n";
        for (int difficulty = 0; difficulty < 2; difficulty++) {
            for (int ship = 1; ship <= 4; ship++) {
                page += "<section><h2>Ship " + std::to_string(ship) + (difficulty ? " &middot; VEXO" : " &middot; Normal") +
                        "</h2>\n<table><tr><th>#</th><th>name</th><th>score</th><th>stage</th><th>date</th><th>replay</th></tr>\n";
                int place = 0;
                for (const Entry& e : best) {
                    // Each section picks its own rows from the common list. They come sorted by
                    // place, so counting them gives the right rank.
                    if (e.ship != ship || (e.difficulty == "vexo") != (difficulty == 1)) continue;
                    // Blanks are drawn as '_', so "A B" appears as "A_B" and an all-blank name
                    // stays visible.
                    std::string shown = e.name;
                    for (char& c : shown)
                        if (c == ' ') c = '_';
                    // The first ten characters of the date are its YYYY-MM-DD part. The id needs
                    // no escaping in the link because it is hex digits.
                    page += "<tr><td>" + std::to_string(++place) + "</td><td>" + Html(shown) + "</td><td>" +
                            std::to_string(e.score) + "</td><td>" + std::to_string(e.stage) + "</td><td>" +
                            Html(e.date.substr(0, 10)) + "</td><td><a href=\"/replays/" + e.id +
                            ".vexo2replay\">replay</a>";
                    if (ctx.watchLinks)
                        page += " <a href=\"/play/?fetch=/replays/" + e.id + ".vexo2replay\">watch</a>";
                    page += "</td></tr>\n";
                }
                if (!place) page += "<tr><td colspan=\"6\">no checked game yet</td></tr>\n";
                page += "</table></section>\n";
            }
        }
        page += "</body></html>\n";
        res.status = 200;
        res.set_content(page, "text/html; charset=utf-8");
    });
}

// Compares in time that does not depend on where they differ.
bool SameSecret(const std::string& a, const std::string& b)
{
    // Any difference leaves a bit set in diff for good. "abab" against "ab" matches byte for byte
    // through the modulo, but the unequal lengths have already set it. The loop's length follows
    // a, the text the client gave, and an empty b never matches.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < a.size(); i++) diff |= static_cast<unsigned char>(a[i] ^ b[i % (b.size() ? b.size() : 1)]);
    return diff == 0 && !b.empty();
}

// With no admin token set, removal is switched off altogether. Otherwise the header must start
// with "Bearer ", whose seven characters are skipped before the comparison.
void RemoveReplay(ScoresServer& ctx, const httplib::Request& req, httplib::Response& res)
{
    if (ctx.adminToken.empty()) return Error(res, 403, "removals are not allowed on this server");
    const std::string given = req.get_header_value("Authorization");
    if (given.rfind("Bearer ", 0) != 0 || !SameSecret(given.substr(7), ctx.adminToken))
        return Error(res, 403, "removals need the keeper's token");
    std::string reason = req.has_param("reason") ? req.get_param_value("reason") : "removed by the server's keeper";
    // The client's text is cut to 200 characters and reduced to printable ASCII before it is
    // stored.
    reason = Printable(reason.c_str(), 200);
    Guarded(res, [&] {
        const std::string id = req.matches[1].str();
        if (!ctx.writes->With([&](pqxx::connection& c) { return RemoveEntry(c, id, reason); }))
            return Error(res, 404, "no replay of that id");
        Json(res, 200, "{\"id\": " + JsonString(id) + ", \"status\": \"removed\"}");
    });
}

}  // namespace

// Each address starts with burst_ tokens, pays one per request and regains rate_ per second up to
// burst_. With a burst of 10 and a rate of 2, ten requests pass at once and the next has to wait
// half a second. A rate of zero or less turns the limit off.
bool TokenBuckets::Take(const std::string& address)
{
    if (rate_ <= 0) return true;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    // Forget full buckets now and then, so many addresses cost no lasting memory.
    if (buckets_.size() > 4096) {
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            const double idle = std::chrono::duration<double>(now - it->second.last).count();
            // A bucket that would be full by now behaves just like a new one, so dropping it
            // changes nothing for its address.
            it = it->second.tokens + idle * rate_ >= burst_ ? buckets_.erase(it) : std::next(it);
        }
    }
    // try_emplace leaves an existing bucket as it is and reports fresh as false; only then is the
    // time since its last request credited.
    auto [it, fresh] = buckets_.try_emplace(address, Bucket {burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.last).count() * rate_);
        b.last = now;
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

// One to three characters, each A to Z or a blank. Three blanks pass; lowercase letters and digits
// do not.
bool NameOnBoard(const std::string& name)
{
    if (name.empty() || name.size() > 3) return false;
    for (char c : name)
        if (!(c == ' ' || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

std::string JsonString(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char esc[8];
            snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The handlers keep a reference to ctx, so it must outlive the server's use of them.
void SetUpRoutes(httplib::Server& server, ScoresServer& ctx)
{
    server.set_payload_max_length(MaxReplayBytes);
    // Runs before any route is chosen, so a refused request costs no decoding and no database
    // work. Unhandled lets the request go on to its route.
    server.set_pre_routing_handler([&ctx](const httplib::Request& req, httplib::Response& res) {
        if (ctx.buckets->Take(req.remote_addr)) return httplib::Server::HandlerResponse::Unhandled;
        res.set_header("Retry-After", "1");
        Error(res, 429, "too many requests from this address; slow down");
        return httplib::Server::HandlerResponse::Handled;
    });
    // Called for error statuses, including those the handlers set. An answer that already has a
    // body is left alone, and only the library's own bare errors get a JSON message here.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        if (res.status == 413) return Error(res, 413, "a replay is at most 256 KiB");
        if (res.status == 404) return Error(res, 404, "nothing here");
        Error(res, res.status, res.status == 400 ? "a request this server does not read" : "refused");
    });
    server.Post("/api/replays", [&ctx](const httplib::Request& req, httplib::Response& res) { PostReplay(ctx, req, res); });
    // matches[1] is the id captured by Hex64. Clients can ask here again after an upload, since
    // PostReplay's Location header points to this path.
    server.Get("/api/replays/" + Hex64, [&ctx](const httplib::Request& req, httplib::Response& res) {
        Guarded(res, [&] {
            const std::optional<Entry> e =
                ctx.writes->With([&](pqxx::connection& c) { return FindEntry(c, req.matches[1].str()); });
            if (!e) return Error(res, 404, "no replay of that id");
            Json(res, 200, EntryJson(*e, false));
        });
    });
    server.Get("/api/scores", [&ctx](const httplib::Request& req, httplib::Response& res) { GetScores(ctx, req, res); });
    // The doubled backslash makes the dot literal in the pattern. The file goes out as an
    // attachment named after its id.
    server.Get("/replays/" + Hex64 + "\\.vexo2replay", [&ctx](const httplib::Request& req, httplib::Response& res) {
        Guarded(res, [&] {
            const std::optional<std::string> file =
                ctx.writes->With([&](pqxx::connection& c) { return FindFile(c, req.matches[1].str()); });
            if (!file) return Error(res, 404, "no replay of that id");
            res.status = 200;
            res.set_header("Content-Disposition", "attachment; filename=\"" + req.matches[1].str() + ".vexo2replay\"");
            res.set_content(*file, "application/octet-stream");
        });
    });
    server.Get("/", [&ctx](const httplib::Request&, httplib::Response& res) { GetPage(ctx, res); });
    // Shares its path with the GET above and differs only by method; RemoveReplay itself checks
    // the token.
    server.Delete("/api/replays/" + Hex64,
                  [&ctx](const httplib::Request& req, httplib::Response& res) { RemoveReplay(ctx, req, res); });
}
