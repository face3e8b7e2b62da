// vexo2-scores's command line, read once in main and handed down whole.
#pragma once

#include <string>

struct ScoresOptions {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string database;      // libpq connection string; VEXO2_SCORES_DATABASE when not given
    std::string readDatabase;  // a replica for the score tables and the page; "" reads from database
    int checkers = -1;         // -1: one per CPU this process may use
    double rate = 20;          // requests a second per client address, 0 for no limit
    double burst = 60;         // requests a quiet client may send at once
    int leaseSeconds = 60;     // a claimed replay returns to the queue when its checker falls silent this long
    int checkCpuSeconds = 20;  // processor time one check may take
    int checkMemoryMiB = 512;  // address space one check may take
    std::string webDir;        // the browser build, served under /play/; "" serves none
    std::string adminToken;    // VEXO2_SCORES_ADMIN_TOKEN: the keeper's, for removals; "" allows none
    std::string checkReplay;   // the checker child's own mode: check this file and end
};

// Reads argv and the environment; false with a message for a bad line.
bool ParseScoresOptions(int argc, char** argv, ScoresOptions& out, std::string& error);

std::string ScoresUsage();
