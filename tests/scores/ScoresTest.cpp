// The score server against a real PostgreSQL on 127.0.0.1: replays recorded
// by the game itself are checked by the server's own play before they rank;
// tampered, damaged, hostile and foreign files never rank; a checker killed
// mid-check and a database restart lose nothing; the game's --submit client
// ends with the status the server gave.
#include "ScoresFixture.h"

#include "replay/Replay.h"
#include "replay/ReplayFile.h"
#include "submit/Offer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace {

Postgres* postgres = nullptr;
std::string postgresFault;

struct Games {
    std::string dir;
    std::string first, second, vexo, practice;  // whole games but the practice
    std::string ending;  // to the mission's end through continues: a check of a third of a second
};
Games* games = nullptr;

class ScoresEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        postgres = new Postgres;
        if (!postgres->Start(postgresFault)) return;
        games = new Games;
        char pattern[] = "/tmp/vexo2-scores-games-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        games->dir = pattern;
        games->first = RecordGame(games->dir, 0, 0, 1);
        games->second = RecordGame(games->dir, 0, 0, 2);
        games->vexo = RecordGame(games->dir, 3, 1, 3);
        games->practice = RecordGame(games->dir, 1, 0, 4, 2);
        games->ending = RecordGame(games->dir, 2, 0, 5, 0, 100);
    }
    void TearDown() override
    {
        delete postgres;
        if (games) (void)system(("rm -rf '" + games->dir + "'").c_str());
        delete games;
    }
};
const auto* environment = ::testing::AddGlobalTestEnvironment(new ScoresEnvironment);

// One field of a flat JSON object, as text ("" when absent).
std::string Field(const std::string& json, const std::string& key)
{
    const std::regex string("\"" + key + "\": \"((?:[^\"\\\\]|\\\\.)*)\"");
    const std::regex number("\"" + key + "\": (-?[0-9]+)");
    std::smatch m;
    if (std::regex_search(json, m, string) || std::regex_search(json, m, number)) return m[1].str();
    return "";
}

replayFile::Replay Decoded(const std::string& bytes)
{
    replayFile::Replay r;
    std::string error;
    EXPECT_TRUE(replayFile::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), r, error))
        << error;
    return r;
}

std::string Encoded(const replayFile::Replay& r)
{
    const std::vector<unsigned char> out = replayFile::Encode(r);
    return std::string(out.begin(), out.end());
}

bool Final(const std::string& status) { return status != "queued" && status != "checking" && !status.empty(); }

class Scores : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!postgres || !games) GTEST_SKIP() << "no PostgreSQL to test against: " << postgresFault;
        database = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : database) c = static_cast<char>(tolower(c));
        postgres->CreateDatabase(database);
    }

    bool Serve(ScoresProcess& server, std::vector<std::string> extra = {})
    {
        std::string why;
        const bool ok = server.Start(postgres->Conninfo(database), extra, why);
        EXPECT_TRUE(ok) << why;
        return ok;
    }

    static httplib::Result Post(const ScoresProcess& s, const std::string& bytes, const std::string& name = "ABC")
    {
        httplib::Client c("127.0.0.1", s.port);
        c.set_read_timeout(10);
        return c.Post(("/api/replays?name=" + httplib::detail::encode_query_param(name)).c_str(), bytes,
                      "application/octet-stream");
    }
    static httplib::Result Get(const ScoresProcess& s, const std::string& path)
    {
        httplib::Client c("127.0.0.1", s.port);
        c.set_read_timeout(10);
        return c.Get(path.c_str());
    }
    // The id a submission was given (202 expected).
    static std::string Submit(const ScoresProcess& s, const std::string& bytes, const std::string& name = "ABC")
    {
        const httplib::Result r = Post(s, bytes, name);
        if (!r) return ADD_FAILURE() << "no answer to a submission", "";
        EXPECT_EQ(r->status, 202) << r->body;
        return Field(r->body, "id");
    }
    // Its entry once the checkers are done with it (bounded).
    static std::string Checked(const ScoresProcess& s, const std::string& id, int seconds = 60)
    {
        std::string body;
        for (int i = 0; i < seconds * 20; i++) {
            if (const httplib::Result r = Get(s, "/api/replays/" + id); r && r->status == 200) {
                body = r->body;
                if (Final(Field(body, "status"))) return body;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "replay " << id << " not checked in " << seconds << " s: " << body;
        return body;
    }

    std::string database;
};

TEST_F(Scores, OnlyWhatTheServerPlayedAgainRanks)
{
    ScoresProcess server;
    ASSERT_TRUE(Serve(server, {"--checkers", "2", "--rate", "0"}));
    const replayFile::Header first = Decoded(games->first).header;
    const replayFile::Header second = Decoded(games->second).header;
    ASSERT_NE(first.score, second.score) << "two seeds, two games";
    const std::string& higher = first.score > second.score ? games->first : games->second;
    const std::string& lower = first.score > second.score ? games->second : games->first;

    // A cheat: the same game claiming a better score.
    replayFile::Replay boasted = Decoded(lower);
    boasted.header.score += 100000;
    replayFile::Replay foreign = Decoded(games->vexo);
    std::strcpy(foreign.header.build, "feedfacefeedfacefeedface");

    const std::string lowId = Submit(server, lower, "LOW");
    const std::string tieId = Submit(server, Redated(lower, 60), "TIE");
    const std::string highId = Submit(server, higher, "A C");
    const std::string boastId = Submit(server, Encoded(boasted), "BIG");
    const std::string practiceId = Submit(server, games->practice, "PRA");
    const httplib::Result again = Post(server, lower, "XYZ");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 202);
    EXPECT_EQ(Field(again->body, "id"), lowId) << "the same bytes, the same entry";
    const httplib::Result other = Post(server, Encoded(foreign), "OTH");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 202);
    EXPECT_EQ(Field(other->body, "status"), "other-build");
    const httplib::Result cut = Post(server, lower.substr(0, lower.size() / 2), "CUT");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->status, 422);
    EXPECT_EQ(Field(cut->body, "status"), "damaged");
    EXPECT_NE(Field(cut->body, "reason").find("truncated"), std::string::npos) << cut->body;

    const struct {
        std::string id, status;
        const std::string* game;
    } expected[] = {
        {lowId, "agrees", &lower}, {highId, "agrees", &higher}, {boastId, "departs", nullptr},
        {practiceId, "agrees", &games->practice}, {Field(other->body, "id"), "other-build", nullptr},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.status + " " + e.id);
        const std::string entry = Checked(server, e.id);
        EXPECT_EQ(Field(entry, "status"), e.status) << entry;
        if (e.game) {
            const replayFile::Header h = Decoded(*e.game).header;
            EXPECT_EQ(Field(entry, "score"), std::to_string(h.score));
            EXPECT_EQ(Field(entry, "stage"), std::to_string(h.stage));
            EXPECT_EQ(Field(entry, "frames"), std::to_string(h.frames));
            EXPECT_EQ(Field(entry, "ship"), std::to_string(h.ship + 1));
        }
    }
    EXPECT_NE(Field(Checked(server, boastId), "reason").find("recorded score"), std::string::npos);
    Checked(server, tieId);

    // The table: highest first, the tie behind the earlier submission, nothing else.
    const httplib::Result table = Get(server, "/api/scores?ship=1&difficulty=normal&limit=10");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->status, 200);
    const std::regex ids("\"id\": \"([0-9a-f]{64})\"");
    std::vector<std::string> ranked;
    for (std::sregex_iterator it(table->body.begin(), table->body.end(), ids), end; it != end; ++it)
        ranked.push_back((*it)[1].str());
    EXPECT_EQ(ranked, (std::vector<std::string> {highId, lowId, tieId})) << table->body;
    EXPECT_NE(table->body.find("\"name\": \"A C\""), std::string::npos);
    const httplib::Result vexoTable = Get(server, "/api/scores?ship=4&difficulty=vexo");
    ASSERT_TRUE(vexoTable);
    EXPECT_EQ(vexoTable->body.find("\"id\""), std::string::npos) << "another build's game is kept, not ranked";
    const httplib::Result practiceTable = Get(server, "/api/scores?ship=2&difficulty=normal");
    ASSERT_TRUE(practiceTable);
    EXPECT_EQ(practiceTable->body.find(practiceId), std::string::npos) << "a practice never ranks";
    EXPECT_EQ(postgres->Query(database, "SELECT count(*) FROM replays"), "6\n") << "one entry for the same bytes";

    // The page, and each entry's file for anyone to watch.
    const httplib::Result page = Get(server, "/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("href=\"/replays/" + highId + ".vexo2replay\""), std::string::npos);
    EXPECT_EQ(page->body.find(boastId), std::string::npos);
    EXPECT_EQ(page->body.find("/play/"), std::string::npos) << "no watch link without the browser build";
    const httplib::Result file = Get(server, "/replays/" + highId + ".vexo2replay");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->body, higher);

    for (const char* bad : {"/api/scores?ship=5&difficulty=normal", "/api/scores?ship=1&difficulty=hard",
                            "/api/scores?ship=1&difficulty=normal&limit=0"}) {
        const httplib::Result r = Get(server, bad);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << bad;
    }
    const httplib::Result missing = Get(server, "/api/replays/" + std::string(64, 'a'));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(WEXITSTATUS(server.Stop()), 0) << server.Log();
}

TEST_F(Scores, TheBrowserBuildIsServedUnderPlayAndEachEntryLinksIt)
{
    ScratchDir root;
    const std::string web = root.path + "/web";
    ASSERT_EQ(mkdir(web.c_str(), 0755), 0);
    std::ofstream(web + "/index.html") << "<!DOCTYPE html><title>the page</title>";
    std::ofstream(root.path + "/secret.txt") << "not for the web";
    ScoresProcess server;
    ASSERT_TRUE(Serve(server, {"--checkers", "1", "--rate", "0", "--web-dir", web}));
    const std::string id = Submit(server, games->first);
    EXPECT_EQ(Field(Checked(server, id), "status"), "agrees");

    const httplib::Result page = Get(server, "/");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("<a href=\"/play/?fetch=/replays/" + id + ".vexo2replay\">watch</a>"), std::string::npos)
        << page->body;
    for (const char* path : {"/play/index.html", "/play/"}) {
        const httplib::Result r = Get(server, path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << path;
        EXPECT_EQ(r->body, "<!DOCTYPE html><title>the page</title>") << path;
    }
    for (const char* path : {"/play/../secret.txt", "/play/%2e%2e/secret.txt", "/play/..%2fsecret.txt",
                             "/play//../secret.txt", "/play/nothing.html"}) {
        const httplib::Result r = Get(server, path);
        ASSERT_TRUE(r) << path;
        EXPECT_NE(r->status, 200) << path;
        EXPECT_EQ(r->body.find("not for the web"), std::string::npos) << path;
    }
    EXPECT_EQ(WEXITSTATUS(server.Stop()), 0) << server.Log();
}

TEST_F(Scores, HostileSubmissionsGetTheirStatusAndTheServerStaysUp)
{
    ScoresProcess server;
    ASSERT_TRUE(Serve(server, {"--checkers", "1", "--rate", "2", "--burst", "40"}));
    replayFile::Replay endless = Decoded(games->first);
    endless.header.frames = replayFile::MaxFrames;
    endless.runs.push_back({replayFile::MaxFrames - Decoded(games->first).header.frames, 0});
    endless.checks.resize(replayFile::MaxFrames / replayFile::CheckEvery, replayFile::Check {});
    // The same claim in a file of a real game's size.
    replayFile::Replay claiming = Decoded(games->first);
    claiming.header.frames = replayFile::MaxFrames;
    // A game that claims to go on for a minute after the recording ends.
    replayFile::Replay longer = Decoded(games->first);
    longer.header.frames += 3600;
    longer.runs.push_back({3600, 0});
    longer.checks.resize(longer.header.frames / replayFile::CheckEvery, longer.checks.back());
    std::string garbage(4096, '\0');
    for (size_t i = 0; i < garbage.size(); i++) garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::string magicGarbage = games->first.substr(0, 8) + garbage;

    const struct {
        const char* what;
        std::string body, name;
        int code;
        const char* status;
    } table[] = {
        {"oversized", std::string(300 * 1024, 'x'), "ABC", 413, ""},
        {"empty", "", "ABC", 422, "damaged"},
        {"binary garbage", garbage, "ABC", 422, "damaged"},
        {"garbage behind the magic", magicGarbage, "ABC", 422, "damaged"},
        {"4 million frames, every checkpoint", Encoded(endless), "ABC", 413, ""},
        {"4 million frames claimed", Encoded(claiming), "ABC", 422, "damaged"},
        {"longer than the recording", Encoded(longer), "ABC", 202, "queued"},
        {"lower case", games->first, "abc", 400, ""},
        {"four letters", games->first, "ABCD", 400, ""},
        {"no letter", games->first, "", 400, ""},
        {"a digit", games->first, "A1", 400, ""},
        {"a NUL", games->first, std::string("A\0B", 3), 400, ""},
        {"not ASCII", games->first, "\xc3\x89", 400, ""},
    };
    std::string longerId;
    for (const auto& t : table) {
        SCOPED_TRACE(t.what);
        const httplib::Result r = Post(server, t.body, t.name);
        ASSERT_TRUE(r) << "the server still answers";
        EXPECT_EQ(r->status, t.code) << r->body;
        EXPECT_EQ(Field(r->body, "status"), t.status) << r->body;
        if (t.code == 202) longerId = Field(r->body, "id");
    }
    const std::string entry = Checked(server, longerId);
    EXPECT_EQ(Field(entry, "status"), "departs") << entry;

    // Many at once from one address: refused, then let in again once it slows down.
    std::map<int, int> codes;
    for (int i = 0; i < 60; i++)
        if (const httplib::Result r = Get(server, "/api/scores?ship=1&difficulty=normal")) codes[r->status]++;
    EXPECT_GT(codes[429], 0);
    EXPECT_GT(codes[200], 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const httplib::Result later = Get(server, "/");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->status, 200);
    EXPECT_EQ(postgres->Query(database, "SELECT count(*) FROM replays"), "1\n") << "only the long one was kept";
    EXPECT_EQ(WEXITSTATUS(server.Stop()), 0) << server.Log();
}

TEST_F(Scores, AKilledCheckerLeavesItsReplayToAnother)
{
    ScoresProcess a;
    // Short enough that what it leaves claimed is soon free again, long
    // enough (a check may take three quarters of it) for a busy machine.
    ASSERT_TRUE(Serve(a, {"--checkers", "2", "--rate", "0", "--lease", "4"}));
    // Games to the ending: each check takes a good part of a second, so one is surely under way.
    std::vector<std::string> ids;
    for (int i = 0; i < 12; i++) ids.push_back(Submit(a, Redated(games->ending, i + 1)));
    // The moment a check is under way, the whole server goes, as a machine would.
    std::string busy;
    for (int i = 0; i < 2000 && busy.empty(); i++)
        busy = postgres->Query(database, "SELECT id FROM replays WHERE status = 'checking' LIMIT 1");
    a.Kill();
    ASSERT_FALSE(busy.empty()) << "no check seen under way";
    // What the dead server was checking stays claimed until its lease ends.
    std::vector<std::string> caught;
    std::istringstream rows(postgres->Query(database, "SELECT id FROM replays WHERE status = 'checking'"));
    for (std::string id; std::getline(rows, id);) caught.push_back(id);
    ASSERT_FALSE(caught.empty()) << "the checks under way finished before the server went";

    // Another server on the same database takes the rest, and those again once the lease ends.
    ScoresProcess b;
    ASSERT_TRUE(Serve(b, {"--checkers", "2", "--rate", "0", "--lease", "60"}));
    for (const std::string& id : ids) EXPECT_EQ(Field(Checked(b, id), "status"), "agrees") << id;
    for (const std::string& id : caught)
        EXPECT_GE(std::stoi(postgres->Query(database, "SELECT attempts FROM replays WHERE id = '" + id + "'")), 2) << id;
    EXPECT_EQ(WEXITSTATUS(b.Stop()), 0) << b.Log();

    // A check's child killed from outside: the server lives on and checks that replay again.
    ScoresProcess d;
    ASSERT_TRUE(Serve(d, {"--checkers", "1", "--rate", "0"}));
    const std::string longId = Submit(d, Redated(games->ending, 100));
    pid_t child = 0;
    for (int i = 0; i < 4000 && !child; i++) {
        DIR* all = opendir(("/proc/" + std::to_string(d.pid) + "/task").c_str());
        for (dirent* e = all ? readdir(all) : nullptr; e && !child; e = readdir(all)) {
            std::ifstream list("/proc/" + std::to_string(d.pid) + "/task/" + e->d_name + "/children");
            list >> child;
        }
        if (all) closedir(all);
        if (!child) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(child, 0) << "no check's child seen";
    kill(child, SIGKILL);
    EXPECT_EQ(Field(Checked(d, longId), "status"), "agrees");
    EXPECT_EQ(postgres->Query(database, "SELECT attempts FROM replays WHERE id = '" + longId + "'"), "2\n");
    EXPECT_EQ(WEXITSTATUS(d.Stop()), 0) << d.Log();

    // Stopped in the middle of long checks, a server hands them back at once, not after its lease.
    ScoresProcess c;
    ASSERT_TRUE(Serve(c, {"--checkers", "2", "--rate", "0", "--lease", "600"}));
    for (int i = 0; i < 4; i++) Submit(c, Redated(games->ending, 1000 + i));
    std::string underWay;
    for (int i = 0; i < 2000 && underWay.empty(); i++)
        underWay = postgres->Query(database, "SELECT id FROM replays WHERE status = 'checking' LIMIT 1");
    EXPECT_FALSE(underWay.empty());
    EXPECT_EQ(WEXITSTATUS(c.Stop()), 0) << c.Log();
    EXPECT_EQ(postgres->Query(database, "SELECT count(*) FROM replays WHERE status = 'checking'"), "0\n");
}

TEST_F(Scores, EverySubmissionAcceptedBeforeADatabaseRestartEndsChecked)
{
    ScoresProcess a, b;
    ASSERT_TRUE(Serve(a, {"--checkers", "2", "--rate", "0", "--lease", "8"}));
    ASSERT_TRUE(Serve(b, {"--checkers", "2", "--rate", "0", "--lease", "8"}));
    std::mutex mutex;
    std::set<std::string> accepted;
    std::atomic<int> refused {0}, sent {0}, afterwards {0};
    std::atomic<bool> restarted {false};
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; t++) {
        clients.emplace_back([&, t] {
            // Until the database is back, then twenty more each: some while it
            // is down, some after.
            for (int i = 0, more = 20; i < 3000 && more > 0; i++) {
                const bool after = restarted;
                const httplib::Result r = Post(t % 2 ? b : a, Redated(games->first, 10000 * t + i + 1));
                sent++;
                if (r && r->status == 202) {
                    std::lock_guard<std::mutex> lock(mutex);
                    accepted.insert(Field(r->body, "id"));
                    if (after) afterwards++;
                } else {
                    refused++;
                }
                if (after) more--;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    while (sent < 40) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string why;
    ASSERT_TRUE(postgres->Restart(why)) << why;
    restarted = true;
    for (std::thread& c : clients) c.join();
    EXPECT_GT(accepted.size(), 40u);
    EXPECT_GT(afterwards, 40) << "the servers take submissions again once the database is back";
    printf("%zu submissions accepted (%d after the restart), %d refused or unanswered while the database restarted\n",
           accepted.size(), afterwards.load(), refused.load());
    for (const std::string& id : accepted) EXPECT_EQ(Field(Checked(a, id), "status"), "agrees") << id;
    EXPECT_EQ(WEXITSTATUS(a.Stop()), 0) << a.Log();
    EXPECT_EQ(WEXITSTATUS(b.Stop()), 0) << b.Log();
}

TEST_F(Scores, AnOlderSchemaIsUpgradedWithItsEntriesAndANewerOneIsRefused)
{
    std::string id;
    {
        ScoresProcess first;
        ASSERT_TRUE(Serve(first, {"--checkers", "1", "--rate", "0"}));
        id = Submit(first, games->first, "OLD");
        EXPECT_EQ(Field(Checked(first, id), "status"), "agrees");
        first.Stop();
    }
    EXPECT_EQ(postgres->Query(database, "SELECT version FROM vexo2_schema"), "2\n");
    // Back to the first schema, as a server of that version left it.
    postgres->Query(database,
                    "ALTER TABLE replays DROP COLUMN removed_at; ALTER TABLE replays DROP CONSTRAINT replays_status_check;"
                    "ALTER TABLE replays ADD CONSTRAINT replays_status_check CHECK (status IN ('queued', 'checking',"
                    " 'agrees', 'departs', 'damaged', 'other-build')); UPDATE vexo2_schema SET version = 1");
    {
        ScoresProcess upgraded;
        ASSERT_TRUE(Serve(upgraded, {"--checkers", "0", "--rate", "0"}));
        EXPECT_EQ(postgres->Query(database, "SELECT version FROM vexo2_schema"), "2\n");
        EXPECT_EQ(Field(Checked(upgraded, id), "status"), "agrees");
        EXPECT_EQ(postgres->Query(database, "SELECT count(removed_at) FROM replays"), "0\n");
        upgraded.Stop();
    }
    postgres->Query(database, "UPDATE vexo2_schema SET version = 99");
    ScoresProcess second;
    std::string why;
    EXPECT_FALSE(second.Start(postgres->Conninfo(database), {}, why));
    EXPECT_NE(why.find("schema is version 99, newer than this server's 2"), std::string::npos) << why;
}

// Runs a program to its end (killed after a minute), output to log; its exit status.
int RunToEnd(const std::vector<std::string>& argv, const std::string& log)
{
    const pid_t pid = Spawn(argv, log);
    int status = 0;
    for (int i = 0; i < 6000; i++) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    StopProcess(pid, SIGKILL, 1000);
    return -1;
}

TEST_F(Scores, SubmittingFromTheGameEndsAsTheServerJudged)
{
#ifndef VEXO2_GAME
    GTEST_SKIP() << "the game on SDL is not built here";
#else
    ScoresProcess server;
    ASSERT_TRUE(Serve(server, {"--checkers", "1", "--rate", "0"}));
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port);
    const std::string dir = games->dir;
    replayFile::Replay boasted = Decoded(games->vexo);
    boasted.header.score += 5000;
    replayFile::Replay foreign = Decoded(games->vexo);
    std::strcpy(foreign.header.build, "feedfacefeedfacefeedface");
    const struct {
        const char* file;
        std::string bytes;
    } files[] = {
        {"good.vexo2replay", games->vexo},
        {"boasted.vexo2replay", Encoded(boasted)},
        {"cut.vexo2replay", games->vexo.substr(0, games->vexo.size() - 40)},
        {"foreign.vexo2replay", Encoded(foreign)},
    };
    for (const auto& f : files) std::ofstream(dir + "/" + f.file, std::ios::binary) << f.bytes;
    const replayFile::Header good = Decoded(games->vexo).header;

    const int closed = FreePort();
    const struct {
        const char* file;
        std::string name, server;
        int code;
        std::string says;
    } cases[] = {
        {"good.vexo2replay", "VEX", url, 0, "the server played it again: score " + std::to_string(good.score)},
        {"good.vexo2replay", "VEX", url + "/", 0, "submitted: "},  // the same file again: the same entry
        {"boasted.vexo2replay", "VEX", url, 1, "recorded score"},
        {"cut.vexo2replay", "VEX", url, 2, "truncated"},
        {"foreign.vexo2replay", "VEX", url, 3, "submitted: "},
        {"good.vexo2replay", "vex", url, 2, "letters A to Z"},
        {"missing.vexo2replay", "VEX", url, 2, "No such file"},
        {"good.vexo2replay", "VEX", "http://127.0.0.1:" + std::to_string(closed), 4, "cannot reach"},
        {"good.vexo2replay", "VEX", "ftp://127.0.0.1:21", 2, "http://"},
    };
    std::string firstId;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " to " + c.server + " as '" + c.name + "'");
        const std::string log = dir + "/submit.log";
        std::remove(log.c_str());
        const int code =
            RunToEnd({VEXO2_GAME, "--submit", dir + "/" + c.file, "--server", c.server, "--name", c.name}, log);
        std::ifstream in(log);
        const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(code, c.code) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        if (c.code == 0) {
            const size_t at = out.find("submitted: ");
            ASSERT_NE(at, std::string::npos);
            const std::string id = out.substr(at + 11, 64);
            if (firstId.empty()) firstId = id;
            EXPECT_EQ(id, firstId);
        }
    }
    const httplib::Result table = Get(server, "/api/scores?ship=4&difficulty=vexo");
    ASSERT_TRUE(table);
    EXPECT_NE(table->body.find("\"name\": \"VEX\", \"score\": " + std::to_string(good.score)), std::string::npos)
        << table->body;
    EXPECT_EQ(WEXITSTATUS(server.Stop()), 0) << server.Log();
#endif
}

TEST_F(Scores, OnlyTheKeepersTokenRemovesAnEntryAndItStaysRemoved)
{
    const std::string token = "keeper-token-of-thirty-two-chars";
    setenv("VEXO2_SCORES_ADMIN_TOKEN", token.c_str(), 1);
    ScoresProcess keeper;
    const bool started = Serve(keeper, {"--checkers", "1", "--rate", "0"});
    unsetenv("VEXO2_SCORES_ADMIN_TOKEN");
    ASSERT_TRUE(started);
    ScoresProcess other;  // the same database, no token of its own
    ASSERT_TRUE(Serve(other, {"--checkers", "0", "--rate", "0"}));
    const std::string id = Submit(keeper, games->first, "DEL");
    EXPECT_EQ(Field(Checked(keeper, id), "status"), "agrees");

    auto Remove = [&](const ScoresProcess& s, const std::string& authorization) {
        httplib::Client c("127.0.0.1", s.port);
        httplib::Headers headers;
        if (!authorization.empty()) headers.emplace("Authorization", authorization);
        const httplib::Result r = c.Delete(("/api/replays/" + id + "?reason=a%20bug%20abused").c_str(), headers);
        return r ? r->status : -1;
    };
    EXPECT_EQ(Remove(keeper, ""), 403);
    EXPECT_EQ(Remove(keeper, "Bearer " + token.substr(1)), 403);
    EXPECT_EQ(Remove(keeper, "Bearer " + token + "x"), 403);
    EXPECT_EQ(Remove(keeper, token), 403);
    EXPECT_EQ(Remove(other, "Bearer " + token), 403) << "a server without the token removes nothing";
    const httplib::Result before = Get(keeper, "/api/scores?ship=1&difficulty=normal");
    ASSERT_TRUE(before);
    EXPECT_NE(before->body.find(id), std::string::npos);

    EXPECT_EQ(Remove(keeper, "Bearer " + token), 200);
    const std::string entry = Checked(keeper, id);
    EXPECT_EQ(Field(entry, "status"), "removed");
    EXPECT_EQ(Field(entry, "reason"), "a bug abused");
    const httplib::Result after = Get(other, "/api/scores?ship=1&difficulty=normal");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->body.find(id), std::string::npos);
    const httplib::Result again = Post(keeper, games->first, "DEL");
    ASSERT_TRUE(again);
    EXPECT_EQ(Field(again->body, "status"), "removed") << "the same bytes are not queued again";
    EXPECT_EQ(WEXITSTATUS(keeper.Stop()), 0) << keeper.Log();
    EXPECT_EQ(WEXITSTATUS(other.Stop()), 0) << other.Log();
}

TEST(ScoresSection, ServerAndNameAreReadFromTheirOwnSectionOnly)
{
    const struct {
        const char* text;
        const char* server;
        const char* name;
    } cases[] = {
        {"[scores]\nserver = http://h:8080\nname = ABC\n", "http://h:8080", "ABC"},
        {"[other]\nserver = http://x\n[scores]\nname=\"A  \"\n", "", "A  "},
        {"[scores]\nserver = http://h\n[later]\nserver = http://x\nname = ZZZ\n", "http://h", ""},
        {"[ Scores ]\n  SERVER =  https://s  \n# name = NO\n", "https://s", ""},
        {"server = http://outside\n[scoresx]\nserver = http://x\n", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ScoresSettings s = ParseScoresSection(c.text);
        EXPECT_EQ(s.server, c.server);
        EXPECT_EQ(s.name, c.name);
    }
}

std::vector<std::string> written;
void Written(const char* path)
{
    struct stat st {};
    written.push_back(std::string(path) + (stat(path, &st) == 0 && S_ISREG(st.st_mode) ? "" : " (not on disk)"));
}

TEST(ReplayWritten, EachWholeGameIsPassedOnOnceWrittenAndAPracticeNever)
{
    ScratchDir dir;
    ReplayOnWritten(Written);
    written.clear();
    const std::string whole = RecordGame(dir.path, 2, 0, 7);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].rfind("replays/", 0), 0u) << written[0];
    EXPECT_EQ(written[0].find(".vexo2replay"), written[0].size() - 12) << written[0];
    written.clear();
    RecordGame(dir.path, 2, 0, 7, 3);
    EXPECT_TRUE(written.empty()) << written[0];
    ReplayOnWritten(nullptr);
    EXPECT_FALSE(whole.empty());
}

TEST_F(Scores, AFinishedGameIsOfferedInTheBackgroundAndAnUnreachableServerCostsOneLine)
{
#ifndef VEXO2_GAME
    GTEST_SKIP() << "the game on SDL is not built here";
#else
    ScoresProcess server;
    ASSERT_TRUE(Serve(server, {"--checkers", "1", "--rate", "0"}));
    ScratchDir data;
    ASSERT_EQ(mkdir((data.path + "/replays").c_str(), 0700), 0);
    const std::string replay = data.path + "/replays/game.vexo2replay";
    std::ofstream(replay, std::ios::binary) << games->second;
    auto Offer = [&](const std::string& url, const std::string& log) {
        const pid_t pid = OfferInBackground(VEXO2_GAME, replay, {url, "BGD"}, log.c_str());
        EXPECT_GT(pid, 0);
        int status = -1;
        for (int i = 0; i < 6000 && waitpid(pid, &status, WNOHANG) == 0; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(log);
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                              std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    };
    const auto [sent, log] = Offer("http://127.0.0.1:" + std::to_string(server.port), data.path + "/Scores.log");
    EXPECT_EQ(sent, 0) << log;
    EXPECT_NE(log.find("\nagrees\n"), std::string::npos) << log;
    const httplib::Result table = Get(server, "/api/scores?ship=1&difficulty=normal");
    ASSERT_TRUE(table);
    EXPECT_NE(table->body.find("\"name\": \"BGD\""), std::string::npos) << table->body;

    const auto [lost, line] = Offer("http://127.0.0.1:" + std::to_string(FreePort()), data.path + "/Other.log");
    EXPECT_EQ(lost, 4) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_NE(line.find("cannot reach the score server"), std::string::npos) << line;
    EXPECT_NE(line.find(replay), std::string::npos) << line;
    std::ifstream kept(replay, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), games->second)
        << "the replay stays as it was";
    EXPECT_EQ(WEXITSTATUS(server.Stop()), 0) << server.Log();
#endif
}

}  // namespace
