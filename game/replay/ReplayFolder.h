// The replays/ folder beside the saved files, as only the player can have
// it: never a link, never someone else's folder, never a file replaced, and
// only the game's own replays pruned.
#pragma once

#include <cstddef>
#include <string>

namespace replayFolder {

// Opens replays/ in the current folder, made 0700 when missing, without
// following a link. -1 with one line on standard error when it is a link,
// not a folder, or not the player's: no replay is then written or pruned.
int Open();

// Writes bytes under stem + extension, or the first free stem.N + extension
// (N from 2) when that is taken: a replay already there is never replaced.
// The file appears whole or not at all. False with one line on standard
// error; name is what was written.
bool WriteNew(int folder, const std::string& stem, const std::string& extension, const unsigned char* bytes,
              size_t size, std::string& name);

// Deletes what NamesToPrune gives for the replays that are regular files of
// the player's named exactly as the game names them; links, other files and
// other owners' files are neither counted nor touched.
void Prune(int folder, size_t keep);

}  // namespace replayFolder
