// vexo2 --submit: sends a replay to a score server and follows its check.
// The game's only network code, run from the program's entry instead of a
// game, never inside a frame.
#pragma once

#include <string>

// Exit status: 0 the server's check agrees, 1 it departs, 2 a damaged file
// or a refusal, 3 another build's, 4 the server cannot be reached (or gave
// no verdict in waitSeconds).
int SubmitReplay(const std::string& file, const std::string& server, const std::string& name, int waitSeconds = 120);

// One field of a flat JSON object as text: a string unescaped, a number as
// written; false when absent or not a string or number.
bool JsonField(const std::string& json, const std::string& key, std::string& out);
