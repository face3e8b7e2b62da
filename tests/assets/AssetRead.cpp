/*
 * Turns files and raw bytes into plain structs that asset tests can check. Slurp loads a file
 * whole; ReadBmp, ReadWav and DecodeMp3 each take such bytes and return a result whose ok stays
 * false, with error filled in, unless their checks pass. Picture chains Slurp and ReadBmp for a
 * registry entry and keeps the result for later calls, while Run stands apart and executes a shell
 * command.
 */
#include "assets/AssetRead.h"

#include "app/TextureTable.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/wait.h>

namespace assets {

std::string BinaryDir() { return VEXO2_BINARY_DIR; }

// A file that cannot be opened gives the same empty vector as an empty file; the readers then turn
// it down with an error of their own.
std::vector<uint8_t> Slurp(const std::string& path)
{
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

// Does no bounds check, so callers compare the size first. Each byte is widened before its shift,
// since a plain byte would become a signed int and 24 places could reach its sign bit.
static uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
static uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

Bmp ReadBmp(const std::vector<uint8_t>& b)
{
    Bmp out;
    // 54 bytes are the 14-byte file header and the 40-byte info header, so every field read below
    // is present.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        out.error = "not a BMP";
        return out;
    }
    if (Le32(b, 2) != b.size()) {
        out.error = "file size field " + std::to_string(Le32(b, 2)) + " != " + std::to_string(b.size());
        return out;
    }
    uint32_t offset = Le32(b, 10), header = Le32(b, 14);
    int32_t w = int32_t(Le32(b, 18)), h = int32_t(Le32(b, 22));
    if (header != 40 || Le16(b, 26) != 1 || Le16(b, 28) != 24 || Le32(b, 30) != 0) {
        out.error = "not a plain 24-bit BITMAPINFOHEADER image";
        return out;
    }
    if (w <= 0 || h <= 0) {
        out.error = "not a bottom-up image of positive size";
        return out;
    }
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes (15 + 3)
    // & ~3 = 16.
    size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    // An exact match, so the row offsets computed below stay inside the vector.
    if (offset + stride * size_t(h) != b.size()) {
        out.error = "pixel data does not fill the file";
        return out;
    }
    out.w = w;
    out.h = h;
    out.rgb.resize(size_t(w) * h * 3);
    for (int y = 0; y < h; y++) {
        // The file stores its bottom row first; y = 0 therefore reads row h - 1, and the result
        // has its top row first.
        const uint8_t* row = &b[offset + stride * size_t(h - 1 - y)];
        for (int x = 0; x < w; x++) {
            uint8_t* p = &out.rgb[(size_t(y) * w + x) * 3];
            // Pixels are stored blue, green, red and are turned into red, green, blue here.
            p[0] = row[3 * x + 2];
            p[1] = row[3 * x + 1];
            p[2] = row[3 * x];
        }
    }
    out.ok = true;
    return out;
}

Wav ReadWav(const std::vector<uint8_t>& b)
{
    Wav out;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        out.error = "not a RIFF WAVE file";
        return out;
    }
    if (Le32(b, 4) + 8 != b.size()) {
        out.error = "RIFF size does not match the file";
        return out;
    }
    size_t at = 12;
    bool fmt = false;
    while (at + 8 <= b.size()) {
        uint32_t size = Le32(b, at + 4);
        if (at + 8 + size > b.size()) {
            out.error = "chunk runs past the end";
            return out;
        }
        // 16 bytes reach just past the bit depth at offset 22, the last field read.
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
            if (Le16(b, at + 8) != 1) {
                out.error = "not PCM";
                return out;
            }
            out.channels = Le16(b, at + 10);
            out.rate = int(Le32(b, at + 12));
            out.bits = Le16(b, at + 22);
            fmt = true;
        } else if (std::memcmp(&b[at], "data", 4) == 0 && fmt && out.bits == 16) {
            // Reached only once a fmt chunk has given 16 bits; a data chunk met before that is
            // stepped over like an unknown one.
            out.samples.resize(size / 2);
            for (size_t i = 0; i < out.samples.size(); i++) out.samples[i] = int16_t(Le16(b, at + 8 + 2 * i));
            out.ok = true;
            return out;
        }
        // Chunks start on even offsets, so an odd size has a padding byte: size 5 moves on by 8 +
        // 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    out.error = fmt ? "no 16-bit data chunk" : "no fmt chunk";
    return out;
}

Pcm DecodeMp3(const std::vector<uint8_t>& bytes)
{
    Pcm out;
    hip_t hip = hip_decode_init();
    if (!hip) {
        out.error = "cannot start LAME's decoder";
        return out;
    }
    // one frame at a time: at most 1152 samples a channel
    std::vector<short> l(4608), r(4608);
    mp3data_struct info{};
    const size_t chunk = 4096;
    // Appends n samples a channel. Both sides grow equally even for mono, so channels tells
    // whether right means anything.
    auto take = [&](int n) {
        if (n <= 0) return;
        out.left.insert(out.left.end(), l.begin(), l.begin() + n);
        out.right.insert(out.right.end(), r.begin(), r.begin() + n);
    };
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        size_t len = std::min(chunk, bytes.size() - at);
        // Returns samples per channel, 0 when it needs more input and a negative number on error.
        // The cast is there because LAME's parameter is not const, though it only reads.
        int n = hip_decode1_headers(hip, const_cast<unsigned char*>(bytes.data() + at), len, l.data(), r.data(), &info);
        if (n < 0) {
            hip_decode_exit(hip);
            out.error = "decoder error at byte " + std::to_string(at);
            return out;
        }
        take(n);
        // drain whatever the decoder still holds from this input
        while ((n = hip_decode1_headers(hip, nullptr, 0, l.data(), r.data(), &info)) > 0) take(n);
        if (n < 0) {
            hip_decode_exit(hip);
            out.error = "decoder error at byte " + std::to_string(at);
            return out;
        }
    }
    hip_decode_exit(hip);
    // Bytes without a single frame header can pass through with no decoder error, so this is
    // checked separately.
    if (!info.header_parsed) {
        out.error = "no MP3 frame found";
        return out;
    }
    out.rate = info.samplerate;
    out.channels = info.stereo;
    out.ok = true;
    return out;
}

// A command ended by a signal gives -1 as well; one the shell cannot find gives the shell's own
// 127.
int Run(const std::string& command)
{
    int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The id must be a valid index into tex::table. A failed read is cached too, and since a map does
// not move its elements, references handed out earlier stay valid as more pictures load.
const Bmp& Picture(int id)
{
    static std::map<int, Bmp> cache;
    auto it = cache.find(id);
    if (it == cache.end())
        it = cache.emplace(id, ReadBmp(Slurp(BinaryDir() + "/Bitmap/" + tex::table[id].name + ".bmp"))).first;
    return it->second;
}

}  // namespace assets
