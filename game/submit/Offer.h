// A finished game offered to a score server in the background: the player's
// [scores] section of Options.ini names the server and the name, and a child
// of our own (vexo2 --submit) sends the replay while the game goes on. The
// replay is already on disk; a server that cannot be reached costs one line
// in Scores.log.
#pragma once

#include <sys/types.h>

#include <string>

struct ScoresSettings {
    std::string server;  // "" offers nothing
    std::string name;
};

// Reads "[scores]" with "server = URL" and "name = ABC" (quotes keep blanks:
// name = "A  ") out of the sections the settings keep but do not read.
ScoresSettings ParseScoresSection(const std::string& sections);

// Starts program --submit replay --server ... --name ... in its own session,
// its lines appended to log (begun afresh past 1 MiB), and returns at once:
// the child's pid, or -1 when it could not start (said in the log).
pid_t OfferInBackground(const char* program, const std::string& replay, const ScoresSettings& s, const char* log);
