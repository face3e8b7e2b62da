// The score server's HTTP side: the JSON API, the replay files and the page
// of the eight tables, behind a token bucket per client address.
#pragma once

#include "Checker.h"
#include "Database.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>

inline constexpr size_t MaxReplayBytes = 256 * 1024;

class TokenBuckets {
public:
    TokenBuckets(double rate, double burst) : rate_(rate), burst_(burst) {}
    // False when this address has spent its tokens.
    bool Take(const std::string& address);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point last;
    };
    double rate_, burst_;
    std::mutex mutex_;
    std::map<std::string, Bucket> buckets_;
};

// 1 to 3 of the name board's letters or blanks.
bool NameOnBoard(const std::string& name);

std::string JsonString(const std::string& s);

struct ScoresServer {
    ConnectionPool* writes;
    ConnectionPool* reads;
    Checkers* checkers;  // may be null: a server that only takes submissions
    TokenBuckets* buckets;
    std::string adminToken;  // "" allows no removal
    bool watchLinks;  // the browser build is served under /play/: each entry can be watched there
};

void SetUpRoutes(httplib::Server& server, ScoresServer& context);
