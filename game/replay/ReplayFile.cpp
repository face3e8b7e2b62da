/*
 * Turns a recorded game into the bytes of a replay file and back, and makes, reads and prunes the
 * names such files carry. The recorder's Body and a decoded Replay both end in the same Encode,
 * which lays the fields out in one fixed order and closes them with a checksum. Decode reads that
 * order back and refuses a file at the first thing that does not hold, so Encode, EncodedSize and
 * Decode must change together. FileName and ParseFileName are a pair too: a name counts only if
 * FileName would build it again, apart from a trailing number. NamesToPrune works on names alone.
 */
#include "replay/ReplayFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <utility>

namespace replayFile {

namespace {

constexpr unsigned char Magic[8] = {'V', 'E', 'X', 'O', '2', 'R', 'P', 'L'};

// FNV-1a, 64 bits: the file's own checksum at its end.
uint64_t Fnv(const unsigned char* p, size_t n)
{
    uint64_t h = 1469598103934665603ULL;
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ULL;
    return h;
}

// Appends to a buffer without checking its room: Encode compares cap with EncodedSize before the
// first write, and that comparison is the only bound.
struct Writer {
    unsigned char* out;
    size_t at = 0;
    void Bytes(const void* p, size_t n)
    {
        if (n) std::memcpy(out + at, p, n);  // an empty section may have no buffer at all
        at += n;
    }
    void U(uint64_t v, int n)
    {
        for (int i = 0; i < n; i++) out[at++] = static_cast<unsigned char>(v >> (8 * i));
    }
    void Check(const replayFile::Check& c)
    {
        U(c.sum, 8);
        for (uint32_t part : c.parts) U(part, 4);
    }
};

// Reads forward within size and remembers a failure: once a read does not fit, ok stays false and
// later numbers come back as 0, so Decode can read several fields and test once.
struct Reader {
    const unsigned char* p;
    size_t size;
    size_t at = 0;
    bool ok = true;
    bool Has(size_t n) const { return ok && size - at >= n; }
    uint64_t U(int n)
    {
        if (!Has(static_cast<size_t>(n))) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < n; i++) v |= static_cast<uint64_t>(p[at++]) << (8 * i);
        return v;
    }
    void Bytes(void* dst, size_t n)
    {
        if (!Has(n)) {
            ok = false;
            return;
        }
        std::memcpy(dst, p + at, n);
        at += n;
    }
    replayFile::Check Check()
    {
        replayFile::Check c {};
        c.sum = U(8);
        for (uint32_t& part : c.parts) part = static_cast<uint32_t>(U(4));
        return c;
    }
};

// A 7-bit-group number from a section; false past its end or beyond 32 bits.
bool GetVarint(const unsigned char* p, size_t end, size_t& at, uint32_t& v)
{
    // Kept in 64 bits because five groups of 7 make 35 bits; the excess then shows in the test
    // against UINT32_MAX.
    uint64_t r = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (at >= end) return false;
        const unsigned char b = p[at++];
        r |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) {
            // One way to write each number: a padded one is not ours.
            if (r > UINT32_MAX || (b == 0 && shift > 0)) return false;
            v = static_cast<uint32_t>(r);
            return true;
        }
    }
    return false;
}

bool Fail(std::string& error, const char* why)
{
    error = why;
    return false;
}

bool Terminated(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

const char* DifficultyName(int difficulty) { return difficulty ? "vexo" : "normal"; }

}  // namespace

// Writes the low 7 bits first and sets the top bit while more follow, so 300 becomes 0xAC 0x02 and
// 0 still takes one byte. When cap is reached in the middle of a number, at has already moved past
// the bytes written; a caller that goes on must put it back.
bool PutVarint(unsigned char* out, size_t cap, size_t& at, uint32_t v)
{
    do {
        if (at >= cap) return false;
        const unsigned char low = v & 0x7f;
        v >>= 7;
        out[at++] = static_cast<unsigned char>(low | (v ? 0x80 : 0));
    } while (v);
    return true;
}

size_t EncodedSize(const Body& body)
{
    return HeaderSize + 8 + body.runBytes + 8 + body.oddBytes + 4 + CheckSize * (size_t {body.checkCount} + 1) + 8;
}

// Returns the bytes written, or 0 with out untouched when cap is too small. Fields go out one by
// one, so struct padding never reaches the file; since HeaderSize counts sizeof(RandomState), a
// member added there needs a line here and in Decode.
size_t Encode(const Header& header, const Body& body, unsigned char* out, size_t cap)
{
    if (cap < EncodedSize(body)) return 0;
    Writer w {out};
    w.Bytes(Magic, sizeof Magic);
    w.U(Format, 2);
    w.Bytes(header.version, sizeof header.version);
    w.Bytes(header.build, sizeof header.build);
    w.U(static_cast<uint64_t>(header.date), 8);
    w.U(header.ship, 1);
    w.U(header.difficulty, 1);
    w.U(header.continueEnabled, 1);
    w.U(header.practiceStage, 1);
    for (int32_t word : header.random.table) w.U(static_cast<uint32_t>(word), 4);
    w.U(static_cast<uint32_t>(header.random.front), 4);
    w.U(static_cast<uint32_t>(header.random.rear), 4);
    w.U(header.frames, 4);
    w.U(static_cast<uint64_t>(header.score), 8);
    w.U(header.stage, 1);
    w.U(header.cleared, 1);
    w.U(body.runCount, 4);
    w.U(body.runBytes, 4);
    w.Bytes(body.runs, body.runBytes);
    w.U(body.oddCount, 4);
    w.U(body.oddBytes, 4);
    w.Bytes(body.odd, body.oddBytes);
    w.U(body.checkCount, 4);
    for (uint32_t i = 0; i < body.checkCount; i++) w.Check(body.checks[i]);
    w.Check(body.end);
    w.U(Fnv(out, w.at), 8);
    return w.at;
}

std::vector<unsigned char> Encode(const Replay& replay)
{
    // Each entry is two numbers of at most 5 bytes, so 10 bytes apiece are enough and PutVarint's
    // result needs no test.
    std::vector<unsigned char> runs(replay.runs.size() * 10), odd(replay.odd.size() * 10);
    size_t runBytes = 0, oddBytes = 0;
    uint32_t held = 0, frame = 0;
    for (const Run& r : replay.runs) {
        PutVarint(runs.data(), runs.size(), runBytes, r.frames);
        // Only the lines that changed are stored: held values 5 then 4 go out as 5 and 1, the
        // first run being compared with no lines held.
        PutVarint(runs.data(), runs.size(), runBytes, r.held ^ held);
        held = r.held;
    }
    for (size_t i = 0; i < replay.odd.size(); i++) {
        // The first odd frame is stored as it is and later ones as the distance from the one
        // before: frames 0, 40, 45 become 0, 40, 5.
        PutVarint(odd.data(), odd.size(), oddBytes, i ? replay.odd[i].frame - frame : replay.odd[i].frame);
        PutVarint(odd.data(), odd.size(), oddBytes, replay.odd[i].changed);
        frame = replay.odd[i].frame;
    }
    const Body body {runs.data(), runBytes, static_cast<uint32_t>(replay.runs.size()), odd.data(), oddBytes,
                     static_cast<uint32_t>(replay.odd.size()), replay.checks.data(),
                     static_cast<uint32_t>(replay.checks.size()), replay.end};
    std::vector<unsigned char> out(EncodedSize(body));
    out.resize(Encode(replay.header, body, out.data(), out.size()));
    return out;
}

// out is cleared first and filled as the checks pass, so after false it may hold part of a replay
// and must not be used.
bool Decode(const unsigned char* bytes, size_t size, Replay& out, std::string& error)
{
    out = Replay {};
    if (size < sizeof Magic || std::memcmp(bytes, Magic, sizeof Magic) != 0)
        return Fail(error, "not a VEXO2 replay (wrong magic)");
    // Enough for the header, the heads of both input sections, the count of checkpoints and the
    // checksum, so the header's reads below cannot run short.
    if (size < HeaderSize + 8 + 8 + 4 + 8) return Fail(error, "truncated replay (shorter than its header)");
    // Compared before any field is read, so a damaged byte gives this message and not a misleading
    // one about the format or a setting.
    if (Fnv(bytes, size - 8) != Reader {bytes + size - 8, 8}.U(8))
        return Fail(error, "damaged or truncated replay (its checksum does not match)");
    const size_t end = size - 8;

    Reader r {bytes, end, sizeof Magic};
    const uint64_t format = r.U(2);
    if (format < Format) {
        // Its checkpoints were taken another way and cannot be checked now.
        error = "replay format " + std::to_string(format) + " is from an older VEXO2; this game reads format " +
                std::to_string(Format) + " only";
        return false;
    }
    if (format != Format) {
        error = "replay format " + std::to_string(format) + " is not one this game reads (it reads " +
                std::to_string(Format) + ")";
        return false;
    }
    Header& h = out.header;
    r.Bytes(h.version, sizeof h.version);
    r.Bytes(h.build, sizeof h.build);
    if (!Terminated(h.version, sizeof h.version) || !Terminated(h.build, sizeof h.build))
        return Fail(error, "malformed replay header (unterminated version)");
    h.date = static_cast<int64_t>(r.U(8));
    h.ship = static_cast<uint8_t>(r.U(1));
    h.difficulty = static_cast<uint8_t>(r.U(1));
    h.continueEnabled = static_cast<uint8_t>(r.U(1));
    h.practiceStage = static_cast<uint8_t>(r.U(1));
    for (int32_t& word : h.random.table) word = static_cast<int32_t>(r.U(4));
    h.random.front = static_cast<int32_t>(r.U(4));
    h.random.rear = static_cast<int32_t>(r.U(4));
    h.frames = static_cast<uint32_t>(r.U(4));
    h.score = static_cast<int64_t>(r.U(8));
    h.stage = static_cast<uint8_t>(r.U(1));
    h.cleared = static_cast<uint8_t>(r.U(1));
    if (h.ship > 3 || h.difficulty > 1 || h.continueEnabled > 1 || h.practiceStage > 4 || h.stage < 1 ||
        h.stage > 4 || h.cleared > 1)
        return Fail(error, "malformed replay header (a setting out of range)");
    // The generator reads its table at these two places; they stay three apart.
    if (h.random.front < 0 || h.random.front > 30 || h.random.rear < 0 || h.random.rear > 30 ||
        (h.random.rear + 3) % 31 != h.random.front)
        return Fail(error, "malformed replay header (random state)");
    if (h.frames == 0 || h.frames > MaxFrames) return Fail(error, "malformed replay header (frame count)");

    // Runs: a length and the lines that changed from the run before.
    const uint32_t runCount = static_cast<uint32_t>(r.U(4));
    const uint64_t runBytes = r.U(4);
    if (!r.Has(runBytes)) return Fail(error, "truncated replay (input runs)");
    // A run takes at least two bytes, so a count above runBytes / 2 cannot be real; testing it
    // here also keeps reserve within what the file's size allows.
    if (runCount == 0 || runCount > h.frames || runCount > runBytes / 2)
        return Fail(error, "malformed replay (wrong count of input runs)");
    out.runs.reserve(runCount);
    {
        size_t at = r.at;
        const size_t stop = r.at + runBytes;
        uint64_t frames = 0;
        uint32_t held = 0;
        for (uint32_t i = 0; i < runCount; i++) {
            uint32_t length = 0, flips = 0;
            if (!GetVarint(bytes, stop, at, length) || !GetVarint(bytes, stop, at, flips))
                return Fail(error, "malformed replay (input runs cut short)");
            // frames never exceeds h.frames, so the subtraction cannot wrap. With 1000 frames and
            // 900 used, a length of 101 is refused.
            if (length == 0 || length > h.frames - frames)
                return Fail(error, "malformed replay (an input run longer than the game)");
            if (flips & ~LineMask) return Fail(error, "malformed replay (unknown input lines)");
            frames += length;
            held ^= flips;
            out.runs.push_back({length, held});
        }
        if (at != stop) return Fail(error, "malformed replay (bytes after the input runs)");
        if (frames != h.frames) return Fail(error, "malformed replay (input runs do not add up to the frames)");
        r.at = stop;
    }

    const uint32_t oddCount = static_cast<uint32_t>(r.U(4));
    const uint64_t oddBytes = r.U(4);
    if (!r.Has(oddBytes)) return Fail(error, "truncated replay (odd input frames)");
    if (oddCount > h.frames || oddCount > oddBytes / 2)
        return Fail(error, "malformed replay (wrong count of odd input frames)");
    out.odd.reserve(oddCount);
    {
        size_t at = r.at;
        const size_t stop = r.at + oddBytes;
        // 64 bits wide, so a delta near the 32-bit limit cannot wrap round to a small frame number
        // and pass the test below.
        uint64_t frame = 0;
        for (uint32_t i = 0; i < oddCount; i++) {
            uint32_t delta = 0, changed = 0;
            if (!GetVarint(bytes, stop, at, delta) || !GetVarint(bytes, stop, at, changed))
                return Fail(error, "malformed replay (odd input frames cut short)");
            // Zero is allowed for the first entry alone, which may be frame 0; after that the
            // frames must rise.
            if (i > 0 && delta == 0) return Fail(error, "malformed replay (odd input frames out of order)");
            frame += delta;
            if (frame >= h.frames) return Fail(error, "malformed replay (an odd input frame past the end)");
            if (changed & ~LineMask) return Fail(error, "malformed replay (unknown input lines)");
            out.odd.push_back({static_cast<uint32_t>(frame), changed});
        }
        if (at != stop) return Fail(error, "malformed replay (bytes after the odd input frames)");
        r.at = stop;
    }

    const uint32_t checkCount = static_cast<uint32_t>(r.U(4));
    if (!r.ok) return Fail(error, "truncated replay (checkpoints)");
    // The count follows from the length: 899 frames have 2 checkpoints and 900 have 3. The last
    // frame's own comes on top, even when it falls on a multiple of 300.
    if (checkCount != h.frames / CheckEvery) return Fail(error, "malformed replay (wrong count of checkpoints)");
    if (!r.Has(CheckSize * (size_t {checkCount} + 1))) return Fail(error, "truncated replay (checkpoints)");
    out.checks.resize(checkCount);
    for (Check& c : out.checks) c = r.Check();
    out.end = r.Check();
    if (r.at != end) return Fail(error, "malformed replay (bytes after the checkpoints)");
    return true;
}

std::string FileName(const Header& header)
{
    const time_t t = static_cast<time_t>(header.date);
    tm utc {};
    gmtime_r(&t, &utc);
    char name[160];
    int n = snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-ship%d-%s-%lld", utc.tm_year + 1900,
                     utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, header.ship + 1,
                     DifficultyName(header.difficulty), static_cast<long long>(header.score));
    if (header.practiceStage)
        n += snprintf(name + n, sizeof name - static_cast<size_t>(n), "-practice%d", header.practiceStage);
    return std::string(name) + Extension;
}

// The scan splits the name, then the parts are turned back into a header from which FileName has
// to give the same text. out is written only on success.
bool ParseFileName(const std::string& name, NameInfo& out)
{
    int y, mo, d, hh, mm, ss, ship = 0, practice = 0, used = 0;
    long long score = 0;
    char difficulty[8] = {};
    const std::string ext = Extension;
    if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return false;
    const std::string stem = name.substr(0, name.size() - ext.size());
    if (sscanf(stem.c_str(), "%4d%2d%2d-%2d%2d%2d-ship%1d-%7[a-z]-%lld%n", &y, &mo, &d, &hh, &mm, &ss, &ship,
               difficulty, &score, &used) != 9)
        return false;
    std::string rest = stem.substr(static_cast<size_t>(used));
    if (rest.compare(0, 9, "-practice") == 0 && rest.size() >= 10 && rest[9] >= '1' && rest[9] <= '4') {
        practice = rest[9] - '0';
        rest.erase(0, 10);
    }
    // A second game of the same second and score is told apart by ".2", ".3"...
    if (!rest.empty() && (rest[0] != '.' || rest.size() < 2 ||
                          rest.find_first_not_of("0123456789", 1) != std::string::npos))
        return false;
    const std::string kind = difficulty;
    if (ship < 1 || ship > 4 || (kind != "normal" && kind != "vexo") || score < 0) return false;
    // The numbers begin at .2 without leading zeros, so .1, .0 and .02 are refused.
    if (!rest.empty() && (rest[1] == '0' || rest == ".1")) return false;
    // Only a name exactly as FileName writes it: no blank, sign, padding or
    // short field slips through the scan, and the date is a real one.
    tm utc {};
    utc.tm_year = y - 1900;
    utc.tm_mon = mo - 1;
    utc.tm_mday = d;
    utc.tm_hour = hh;
    utc.tm_min = mm;
    utc.tm_sec = ss;
    Header h {};
    // timegm carries an impossible date over, so 20260231 becomes 3 March and comes back as
    // 20260303, which the comparison below refuses.
    h.date = static_cast<int64_t>(timegm(&utc));
    h.ship = static_cast<uint8_t>(ship - 1);
    h.difficulty = kind == "vexo";
    h.score = score;
    h.practiceStage = static_cast<uint8_t>(practice);
    if (FileName(h) != stem.substr(0, static_cast<size_t>(used)) + (practice ? "-practice" + std::to_string(practice) : "") + ext)
        return false;
    out.stamp = stem.substr(0, 15);
    out.ship = ship - 1;
    out.difficulty = kind == "vexo";
    out.score = score;
    out.practiceStage = practice;
    return true;
}

// Names that ParseFileName refuses are dropped at once and so never returned for deletion. A
// practice is kept only while it is among the newest.
std::vector<std::string> NamesToPrune(const std::vector<std::string>& names, size_t keep)
{
    std::vector<std::pair<NameInfo, std::string>> ours;
    for (const std::string& n : names) {
        NameInfo info;
        if (ParseFileName(n, info)) ours.push_back({info, n});
    }
    // Newest first; names of one second keep their order.
    std::stable_sort(ours.begin(), ours.end(), [](const auto& a, const auto& b) {
        // Within one stamp the names go in descending text order.
        return a.first.stamp != b.first.stamp ? a.first.stamp > b.first.stamp : a.second > b.second;
    });
    std::map<std::pair<int, int>, size_t> best;  // the first (newest) of the highest score
    for (size_t i = 0; i < ours.size(); i++) {
        const NameInfo& info = ours[i].first;
        if (info.practiceStage) continue;
        const auto key = std::make_pair(info.ship, info.difficulty);
        const auto it = best.find(key);
        // The list runs from newest to oldest, so the strict comparison leaves an equal score with
        // the newer game.
        if (it == best.end() || info.score > ours[it->second].first.score) best[key] = i;
    }
    std::vector<std::string> prune;
    // The first keep entries are passed over. With keep 2, five names and the only best one at
    // index 4, those at 2 and 3 are returned.
    for (size_t i = keep; i < ours.size(); i++) {
        bool isBest = false;
        for (const auto& b : best) isBest = isBest || b.second == i;
        if (!isBest) prune.push_back(ours[i].second);
    }
    return prune;
}

}  // namespace replayFile
