// A replay file: the settings a game started with, the random state at its
// first frame, every frame's input lines as runs, a checkpoint every 300
// frames and one on the game's last frame, and the result. Little-endian, with a checksum of its own at the
// end, so a damaged file is refused before it can play a different game.
#pragma once

#include "app/Random.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace replayFile {

inline constexpr uint16_t Format = 2;
inline constexpr int CheckEvery = 300;  // frames between checkpoints
inline constexpr int LineBits = 19;     // the input lines, DIRECTINPUT's order
inline constexpr uint32_t LineMask = (1u << LineBits) - 1;
// About 18 hours of play; a longer game is not recorded.
inline constexpr uint32_t MaxFrames = 4000000;
inline constexpr size_t HeaderSize = 8 + 2 + 16 + 32 + 8 + 4 + sizeof(RandomState) + 4 + 8 + 2;
inline constexpr const char* Extension = ".vexo2replay";

// A checkpoint: the whole game's checksum, and a small one of each of its
// parts, so a departure can say where the game went another way.
inline constexpr int PartCount = 5;
inline constexpr const char* PartNames[PartCount] = {"ship", "enemies", "enemy fire", "items", "score"};
struct Check {
    uint64_t sum;
    uint32_t parts[PartCount];
    bool operator==(const Check&) const = default;
};
inline constexpr size_t CheckSize = 8 + 4 * PartCount;

struct Header {
    char version[16];  // the game's version, NUL-terminated
    char build[32];    // identifier of the game logic that recorded it
    int64_t date;      // seconds since 1970 (UTC) when the game began
    uint8_t ship;      // 0..3
    uint8_t difficulty;
    uint8_t continueEnabled;
    uint8_t practiceStage;  // 0: a whole game
    RandomState random;     // before the first game frame
    uint32_t frames;        // frames that ran
    int64_t score;          // when it ended
    uint8_t stage;          // 1..4
    uint8_t cleared;        // the mission was completed
};

// Frames with the same held lines; changed is what the game saw on each frame
// of the run, which is the difference from the frame before (released
// before the first) except where an Odd says otherwise.
struct Run {
    uint32_t frames;
    uint32_t held;
};
// A frame whose changed lines are not the plain difference: the first frame
// after a pause (the lines were read meanwhile), or the game's first frame.
struct Odd {
    uint32_t frame;  // 0-based
    uint32_t changed;
};

struct Replay {
    Header header {};
    std::vector<Run> runs;
    std::vector<Odd> odd;
    std::vector<Check> checks;  // after frames 300, 600, ...
    Check end {};               // after the last frame
};

// The recorder's side: everything but the header is appended as the game
// runs, into buffers it owns; nothing here allocates.
struct Body {
    const unsigned char* runs;
    size_t runBytes;
    uint32_t runCount;
    const unsigned char* odd;
    size_t oddBytes;
    uint32_t oddCount;
    const Check* checks;
    uint32_t checkCount;
    Check end;
};

// Appends an unsigned number in 7-bit groups at out[at]; false when it
// would not fit in cap.
bool PutVarint(unsigned char* out, size_t cap, size_t& at, uint32_t v);

// Bytes the whole file takes.
size_t EncodedSize(const Body& body);
// Writes the whole file into out (at least EncodedSize bytes).
size_t Encode(const Header& header, const Body& body, unsigned char* out, size_t cap);

// The whole file of a decoded replay (tools and tests; it allocates).
std::vector<unsigned char> Encode(const Replay& replay);

// Reads a whole file. On anything malformed returns false with a message
// saying what is wrong; never reads past size, never allocates more than
// the file's own size warrants.
bool Decode(const unsigned char* bytes, size_t size, Replay& out, std::string& error);

// The file name for a finished game, e.g.
// 20261218-203512-ship2-vexo-123456789.vexo2replay (practice: -practice3).
std::string FileName(const Header& header);

// A name this game would have written: ship, difficulty, score and practice
// read back from it; false for any other name.
struct NameInfo {
    std::string stamp;  // date and time, sorts in time order
    int ship;
    int difficulty;
    int64_t score;
    int practiceStage;
};
bool ParseFileName(const std::string& name, NameInfo& out);

// Which of these replay names to delete so the newest keep remain, and
// every whole game that is the best of its ship and difficulty.
std::vector<std::string> NamesToPrune(const std::vector<std::string>& names, size_t keep);

}  // namespace replayFile
