// The replay file: what is written reads back, every kind of damage is
// refused with a reason, mutated files never crash the reader, and the
// replays folder keeps what it promises.
#include "app/DirectInput.h"
#include "replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

using namespace replayFile;

namespace {

using Bytes = std::vector<unsigned char>;

// Encodes one small replay, spoils either its bytes or its fields, and checks that Decode refuses
// the result with a fitting reason. Seal recomputes the closing checksum after an edit, so that
// the damage gets past that check and reaches the later ones. The byte offsets and the expected
// reasons depend on the fixture's exact runs and checkpoints, so a change to the fixture can move
// them. The last two tests need no replay bytes: they check how file names are built and parsed,
// and which names are pruned.
constexpr uint32_t Z = 1u << in::Z, Left = 1u << in::Left, C = 1u << in::C;

// Its parts must agree or Decode refuses it: the runs add up to 100 + 50 + 550 = 700 frames, 700 /
// 300 gives two periodic checkpoints, and the odd frames rise and stay below 700. The last frame
// has its own checkpoint in end.
Replay Fixture()
{
    Replay r;
    Header& h = r.header;
    std::strcpy(h.version, "1.0");
    std::strcpy(h.build, "0123456789abcdef01234567");
    h.date = 1766089000;
    h.ship = 2;
    h.difficulty = 1;
    h.continueEnabled = 1;
    h.random = SeededRandom(5);
    h.frames = 700;
    h.score = 12345;
    h.stage = 2;
    r.runs = {{100, 0}, {50, Z | Left}, {550, Z}};
    r.odd = {{0, C}, {420, Z}};
    r.checks = {{0x1111222233334444ULL, {1, 2, 3, 4, 5}}, {0x5555666677778888ULL, {6, 7, 8, 9, 0xfedcba98}}};
    r.end = {0x99990000aaaabbbbULL, {11, 12, 13, 14, 15}};
    return r;
}

// The file's closing checksum, as the reader computes it.
void Seal(Bytes& b)
{
    // Each byte is xored in before the multiplication, which wraps at 64 bits. The last eight
    // bytes are left out because they hold the result. With fewer than eight bytes the unsigned
    // subtraction would wrap round, so callers must make sure of the size first.
    uint64_t h = 1469598103934665603ULL;
    for (size_t i = 0; i < b.size() - 8; i++) h = (h ^ b[i]) * 1099511628211ULL;
    // Stored low byte first, whatever the byte order of the machine.
    for (int i = 0; i < 8; i++) b[b.size() - 8 + i] = static_cast<unsigned char>(h >> (8 * i));
}

// Overwrites four bytes in place, low byte first: 701 becomes bd 02 00 00. The vector does not
// grow, so at must leave room for all four.
void PutU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Where the header's fields and the sections sit in the fixture's file.
constexpr size_t FormatAt = 8, ShipAt = 8 + 2 + 16 + 32 + 8, FrontAt = ShipAt + 4 + 31 * 4,
                 FramesAt = FrontAt + 8, RunCountAt = HeaderSize, RunsAt = HeaderSize + 8;

}  // namespace

TEST(ReplayFile, WhatIsWrittenReadsBack)
{
    const Replay r = Fixture();
    const Bytes b = Encode(r);
    Replay back;
    std::string error;
    ASSERT_TRUE(Decode(b.data(), b.size(), back, error)) << error;
    EXPECT_STREQ(back.header.build, r.header.build);
    EXPECT_EQ(back.header.date, r.header.date);
    EXPECT_EQ(back.header.ship, 2);
    EXPECT_EQ(back.header.difficulty, 1);
    EXPECT_EQ(back.header.continueEnabled, 1);
    EXPECT_EQ(back.header.score, 12345);
    EXPECT_EQ(back.header.stage, 2);
    // Compared byte for byte, since playback needs the generator to start from exactly the
    // recorded state.
    EXPECT_EQ(std::memcmp(&back.header.random, &r.header.random, sizeof(RandomState)), 0);
    ASSERT_EQ(back.runs.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(back.runs[i].frames, r.runs[i].frames);
        EXPECT_EQ(back.runs[i].held, r.runs[i].held);
    }
    ASSERT_EQ(back.odd.size(), 2u);
    EXPECT_EQ(back.odd[1].frame, 420u);
    EXPECT_EQ(back.odd[1].changed, Z);
    // Compares the count as well as the values, so a lost or extra checkpoint fails too.
    EXPECT_EQ(back.checks, r.checks);
    EXPECT_EQ(back.end, r.end);
}

TEST(ReplayFile, DamagedFilesAreRefusedWithAReason)
{
    const Bytes good = Encode(Fixture());
    struct Case {
        const char* what;
        void (*damage)(Bytes&);
        bool reseal;  // damage the content but keep the closing checksum right
        const char* reason;
    };
    // The checksum is tested before the fields, so a case aimed at a field is resealed and one
    // aimed at the checksum is not. Places near the end are counted backwards: 8 bytes of
    // checksum, then three checkpoints (two periodic and the last frame's), then the 4-byte count
    // before them.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, false, "magic"},
        {"wrong magic", [](Bytes& b) { b[0] = 'W'; }, true, "magic"},
        {"a byte flipped", [](Bytes& b) { b[RunsAt] ^= 0x40; }, false, "checksum"},
        {"last byte cut", [](Bytes& b) { b.pop_back(); }, false, "checksum"},
        {"a later format", [](Bytes& b) { b[FormatAt] = 3; }, true, "format 3"},
        {"an older format, checked another way", [](Bytes& b) { b[FormatAt] = 1; }, true, "older VEXO2"},
        {"ship out of range", [](Bytes& b) { b[ShipAt] = 7; }, true, "out of range"},
        {"random state out of its table", [](Bytes& b) { PutU32(b, FrontAt, 40); }, true, "random state"},
        {"no frames", [](Bytes& b) { PutU32(b, FramesAt, 0); }, true, "frame count"},
        {"frames beyond any game", [](Bytes& b) { PutU32(b, FramesAt, MaxFrames + 1); }, true, "frame count"},
        {"more frames than the runs hold", [](Bytes& b) { PutU32(b, FramesAt, 701); }, true, "add up"},
        {"a huge run length",
         [](Bytes& b) {
             // Run lengths are written seven bits to a byte, low bits first, with the top bit
             // meaning that more follows. Four times 7 bits and the 4 bits of 0f give 4294967295,
             // the largest 32-bit value: readable, but longer than the game.
             const unsigned char huge[5] = {0xff, 0xff, 0xff, 0xff, 0x0f};
             std::memcpy(&b[RunsAt], huge, 5);
         },
         true, "longer than the game"},
        {"a run length past 32 bits",
         [](Bytes& b) {
             // The last byte now carries seven bits starting at bit 28, which reaches past bit 31.
             // The number itself is refused here, before its length is compared with the game.
             const unsigned char huge[5] = {0xff, 0xff, 0xff, 0xff, 0x7f};
             std::memcpy(&b[RunsAt], huge, 5);
         },
         true, "cut short"},
        {"more runs counted than written", [](Bytes& b) { PutU32(b, RunCountAt, 4); }, true, "count of input runs"},
        {"a run count beyond the frames", [](Bytes& b) { PutU32(b, RunCountAt, 100000); }, true, "count of input runs"},
        {"a run section longer than the file", [](Bytes& b) { PutU32(b, RunCountAt + 4, 0x7fffffff); }, true,
         "truncated"},
        {"wrong count of checkpoints", [](Bytes& b) { PutU32(b, b.size() - 8 - 3 * CheckSize - 4, 3); }, true,
         "checkpoints"},
        {"the last frame's checkpoint cut short", [](Bytes& b) { b.erase(b.end() - 12, b.end() - 8); }, true,
         "truncated replay (checkpoints)"},
        {"bytes after the end", [](Bytes& b) { b.insert(b.end() - 8, 0); }, true, "after the checkpoints"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = good;
        c.damage(b);
        // The size test protects Seal from the emptied file.
        if (c.reseal && b.size() >= 8) Seal(b);
        Replay out;
        std::string error;
        EXPECT_FALSE(Decode(b.data(), b.size(), out, error));
        // Only a part of the message is compared, so its wording can change around that part.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Well-formed bytes that say impossible things.
    const struct {
        // These faults are put into the Replay before encoding. Encode writes them as they are,
        // with correct lengths and checksum, so it is Decode that has to catch them. Frames count
        // from 0, so in a game of 700 frames 699 is the last and 700 is past the end; an odd frame
        // equal to the one before it counts as out of order.
        const char* what;
        void (*damage)(Replay&);
        const char* reason;
    } faults[] = {
        {"an unknown input line", [](Replay& r) { r.runs[1].held |= 1u << LineBits; }, "unknown input lines"},
        {"a run of no frames", [](Replay& r) { r.runs.insert(r.runs.begin() + 1, replayFile::Run {0, Z}); }, "longer than"},
        {"an odd frame past the end", [](Replay& r) { r.odd[1].frame = 700; }, "past the end"},
        {"odd frames out of order", [](Replay& r) { r.odd[1].frame = 0; }, "out of order"},
        {"an unknown changed line", [](Replay& r) { r.odd[0].changed = 1u << 31; }, "unknown input lines"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        Replay r = Fixture();
        f.damage(r);
        const Bytes b = Encode(r);
        Replay out;
        std::string error;
        EXPECT_FALSE(Decode(b.data(), b.size(), out, error));
        EXPECT_NE(error.find(f.reason), std::string::npos) << error;
    }
    // Cut anywhere, sealed again or not: refused, never read past the end.
    for (size_t n = 0; n < good.size(); n++) {
        for (bool reseal : {false, true}) {
            Bytes b(good.begin(), good.begin() + static_cast<long>(n));
            // Resealing turns the last eight remaining bytes into a valid checksum, so the cut has
            // to be noticed from the structure. Pieces shorter than eight bytes stay unsealed in
            // both passes.
            if (reseal && b.size() >= 8) Seal(b);
            Replay out;
            std::string error;
            EXPECT_FALSE(Decode(b.data(), b.size(), out, error)) << "cut to " << n;
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(ReplayFile, MutatedFilesNeverBreakTheReader)
{
    // Deterministic mutations, sealed so they reach the structure checks.
    // Whatever is accepted must hold together: runs add up to the frames,
    // checkpoints one per 300 frames, odd frames in order inside the game.
    const Bytes good = Encode(Fixture());
    // A fixed seed and a generator whose sequence the C++ standard defines make a failing
    // iteration repeatable.
    std::mt19937 rng(16);
    // Counted so that the test cannot pass by refusing every file, which would leave the checks on
    // accepted ones unused.
    int accepted = 0;
    for (int iteration = 0; iteration < 20000; iteration++) {
        Bytes b = good;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; e++) {
            // Picks a place from the last 20 bytes of the header up to the byte just before the
            // checksum: the largest offset is b.size() - 9. The size is read afresh for each edit,
            // so the place stays valid after bytes were erased or inserted.
            const size_t at = HeaderSize - 20 + rng() % (b.size() - HeaderSize + 12);
            switch (rng() % 3) {
            case 0: b[at] = static_cast<unsigned char>(rng()); break;
            case 1: b.erase(b.begin() + static_cast<long>(at)); break;
            default: b.insert(b.begin() + static_cast<long>(at), static_cast<unsigned char>(rng())); break;
            }
        }
        // Needs no size test: at most four bytes were erased from a file that is longer than its
        // header.
        Seal(b);
        Replay out;
        std::string error;
        if (!Decode(b.data(), b.size(), out, error)) {
            ASSERT_FALSE(error.empty());
            continue;
        }
        accepted++;
        // 64 bits wide, so that huge run lengths cannot wrap round to a sum that happens to match.
        uint64_t frames = 0;
        for (const replayFile::Run& r : out.runs) {
            ASSERT_GT(r.frames, 0u);
            ASSERT_EQ(r.held & ~LineMask, 0u);
            frames += r.frames;
        }
        ASSERT_EQ(frames, out.header.frames);
        // Whole periods only: 700 frames give 2, and the rest is covered by the checkpoint of the
        // last frame.
        ASSERT_EQ(out.checks.size(), out.header.frames / CheckEvery);
        for (size_t i = 0; i < out.odd.size(); i++) {
            ASSERT_LT(out.odd[i].frame, out.header.frames);
            if (i) {
                // Strictly rising, so the same frame may not appear twice.
                ASSERT_GT(out.odd[i].frame, out.odd[i - 1].frame);
            }
        }
        // The two indices run round a table of 31 with front three places ahead: rear 30 goes with
        // front 2. Changing one alone breaks the generator's state.
        ASSERT_EQ((out.header.random.rear + 3) % 31, out.header.random.front);
    }
    // Some edits (a checkpoint's value, a held line) leave a sound file.
    EXPECT_GT(accepted, 0);
}

TEST(ReplayFile, NamesSayWhenWhoAndHowWell)
{
    Header h = Fixture().header;
    h.date = 1766089512;  // 2025-12-18 20:25:12 UTC
    // Ships are counted from 0 in the header and from 1 in the name, so ship 2 reads ship3.
    // Difficulty 1 reads vexo and 0 reads normal.
    EXPECT_EQ(FileName(h), "20251218-202512-ship3-vexo-12345.vexo2replay");
    // A practice stage other than 0 adds the suffix after the score.
    h.practiceStage = 3;
    h.difficulty = 0;
    EXPECT_EQ(FileName(h), "20251218-202512-ship3-normal-12345-practice3.vexo2replay");

    const struct {
        const char* name;
        bool ours;
        int ship, difficulty, practice;
        int64_t score;
    } names[] = {
        {"20251218-202512-ship3-vexo-12345.vexo2replay", true, 2, 1, 0, 12345},
        {"20251218-202512-ship1-normal-0-practice4.vexo2replay", true, 0, 0, 4, 0},
        {"20251218-202512-ship4-normal-99.2.vexo2replay", true, 3, 0, 0, 99},
        {"20251218-202512-ship5-normal-99.vexo2replay", false, 0, 0, 0, 0},
        {"20251218-202512-ship1-easy-99.vexo2replay", false, 0, 0, 0, 0},
        {"20251218-202512-ship1-vexo-99-mine.vexo2replay", false, 0, 0, 0, 0},
        {"20251218-202512-ship1-vexo-99.txt", false, 0, 0, 0, 0},
        {"my best game.vexo2replay", false, 0, 0, 0, 0},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        NameInfo info {};
        // An assertion, because info means nothing to the checks below once the answer is wrong.
        ASSERT_EQ(ParseFileName(n.name, info), n.ours);
        if (!n.ours) continue;
        EXPECT_EQ(info.ship, n.ship);
        EXPECT_EQ(info.difficulty, n.difficulty);
        EXPECT_EQ(info.practiceStage, n.practice);
        EXPECT_EQ(info.score, n.score);
    }
}

TEST(ReplayFile, PruningKeepsTheNewestAndEachBest)
{
    std::vector<std::string> names;
    // The minute goes into the time part of the name, so a higher minute is a newer game.
    auto name = [](int minute, int ship, const char* difficulty, int score, const char* tail = "") {
        char n[128];
        snprintf(n, sizeof n, "20251218-20%02d00-ship%d-%s-%d%s.vexo2replay", minute, ship, difficulty, score, tail);
        return std::string(n);
    };
    // Sixty games of ship 1 on Normal, newest last; the best is the oldest.
    for (int m = 0; m < 60; m++) names.push_back(name(m, 1, "normal", m == 0 ? 999999 : m));
    // An old VEXO game of ship 2, an old practice with a huge score, a
    // file of the player's own.
    names.push_back("20241111-100000-ship2-vexo-5.vexo2replay");
    names.push_back("20241111-100000-ship1-normal-5000000-practice2.vexo2replay");
    names.push_back("keep me.vexo2replay");

    // The newest 50 are minutes 10 to 59. Of the older ones, minute 0 stays as ship 1's best on
    // Normal and the ship 2 game as the best of its own ship and difficulty. The practice goes
    // despite its 5000000, since practices do not compete for a best, and the player's own file is
    // never listed. That leaves minutes 1 to 9 and the practice.
    std::vector<std::string> pruned = NamesToPrune(names, 50);
    // Both lists are sorted because the order of pruning is not part of the check.
    std::sort(pruned.begin(), pruned.end());
    std::vector<std::string> expected;
    for (int m = 1; m < 10; m++) expected.push_back(name(m, 1, "normal", m));
    expected.push_back("20241111-100000-ship1-normal-5000000-practice2.vexo2replay");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pruned, expected);
    // Exactly 50 names with a limit of 50: nothing is pruned until the limit is passed.
    EXPECT_TRUE(NamesToPrune(std::vector<std::string>(names.begin(), names.begin() + 50), 50).empty());
}
