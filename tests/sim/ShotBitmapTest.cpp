// vexo2-sim's screenshots read pictures through the real game's reader: the
// same files drawn, the same refused with the same reasons, none able to
// crash or stall the simulator.
#include "SimRun.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

void PutLe(std::string& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A BMP with the given header fields and pixel bytes (0x40 each).
std::string Bmp(uint32_t headerSize, int32_t w, int32_t h, int bpp, uint32_t compression, uint32_t pixelOffset,
                size_t tail)
{
    std::string b = "BM";
    PutLe(b, static_cast<uint32_t>(54 + tail), 4);
    PutLe(b, 0, 4);
    PutLe(b, pixelOffset, 4);
    PutLe(b, headerSize, 4);
    PutLe(b, static_cast<uint32_t>(w), 4);
    PutLe(b, static_cast<uint32_t>(h), 4);
    PutLe(b, 1, 2);
    PutLe(b, static_cast<uint32_t>(bpp), 2);
    PutLe(b, compression, 4);
    for (int i = 0; i < 5; i++) PutLe(b, 0, 4);
    b.append(tail, '\x40');
    return b;
}

// A plain 24-bit picture of one colour, stored bottom-up.
std::string Solid(int w, int h, uint8_t r, uint8_t g, uint8_t bl)
{
    const int stride = (w * 3 + 3) / 4 * 4;
    std::string b = Bmp(40, w, h, 24, 0, 54, 0);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) b += {static_cast<char>(bl), static_cast<char>(g), static_cast<char>(r)};
        b.append(static_cast<size_t>(stride - w * 3), '\0');
    }
    return b;
}

// The pixel at (x, y) of vexo2-sim's 800x600 RGB screenshot, or -1.
long PixelAt(const std::string& png, int x, int y)
{
    std::string packed;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t len = (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
                             (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
        if (png.compare(at + 4, 4, "IDAT") == 0) packed += png.substr(at + 8, len);
        at += 12 + len;
    }
    std::vector<unsigned char> raw(600 * (1 + 800 * 3));
    uLongf size = raw.size();
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK) return -1;
    const unsigned char* p = &raw[static_cast<size_t>(y) * (1 + 800 * 3) + 1 + static_cast<size_t>(x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
}

// What the real game's decoder makes of the file at the title's texel under
// screen pixel (380, 110): -1 when it refuses the file.
long GameDecoderPixel(const std::string& path)
{
    SDL_Surface* file = SDL_LoadBMP(path.c_str());
    if (!file) return -1;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(file);
    if (!argb) return -1;
    const int u = 200 * argb->w / 440, v = 70 * argb->h / 150;  // stretched to the title's 440 x 150
    const long p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + v * argb->pitch)[u] & 0xFFFFFF;
    SDL_FreeSurface(argb);
    return p;
}

TEST(ShotBitmaps, TheSimReadsExactlyWhatTheGameReads)
{
    const struct {
        const char* what;
        std::string bytes;   // empty: a FIFO
        const char* reason;  // our own refusal; nullptr: as the game's decoder judges
    } cases[] = {
        {"a plain picture", Solid(4, 3, 0x12, 0x34, 0x56), nullptr},
        // 14 + header size + the palette wraps past 32 bits back into the file.
        {"a header size that wraps the palette's bounds", Bmp(0xFFFFFC00u, 2, 2, 8, 0, 54, 1032), nullptr},
        {"zero bit masks", Bmp(40, 2, 2, 32, 3, 54, 16), nullptr},
        {"a truncated picture", Solid(4, 3, 1, 2, 3).substr(0, 60), nullptr},
        {"32768x32768 claimed in 118 bytes", Bmp(40, 32768, 32768, 24, 0, 54, 64), "32768x32768 pixels, over 4096x4096"},
        {"a header cut off after its sides", Bmp(12, 0x706F7070, 0, 24, 0, 26, 0).substr(0, 25), "header cut short"},
        {"a FIFO", "", "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        ASSERT_EQ(mkdir((d.path + "/Bitmap").c_str(), 0755), 0);
        const std::string title = d.path + "/Bitmap/Title.bmp";
        if (c.bytes.empty())
            ASSERT_EQ(mkfifo(title.c_str(), 0644), 0);
        else
            WriteWholeFile(title, c.bytes);
        const long game = c.reason ? -1 : GameDecoderPixel(title);
        const SimResult r = RunSimProcess(d.path, "--frames 3 --shot 2:s.png");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Refused, the title draws nothing: the field stays black there.
        EXPECT_EQ(PixelAt(ReadWholeFile(d.path + "/s.png"), 180 + 200, 40 + 70), game < 0 ? 0 : game);
        const size_t line = r.err.find("vexo2-sim: cannot read Bitmap/Title.bmp (");
        EXPECT_EQ(line != std::string::npos, game < 0) << r.err;
        if (c.reason) {
            EXPECT_NE(r.err.find(std::string("Title.bmp (") + c.reason + ")"), std::string::npos) << r.err;
        }
    }
}

}  // namespace
