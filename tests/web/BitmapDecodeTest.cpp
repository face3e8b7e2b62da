// The page's own BMP reader against SDL's decoder, which the Linux game
// uses: every generated picture, each kind of BMP a player's file may be,
// the stretch to a texture's size, and files it must refuse with a reason.
#include "shared/BitmapFile.h"
#include "web/WebBitmap.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// SDL's reading of the same bytes, 0xAARRGGBB row by row.
bool BySdl(const Bytes& file, DecodedBitmap& out, std::string& why)
{
    // The surface belongs to this function once decoded and is freed below, after its pixels are
    // copied. They are read as whole 32-bit words, so the decoder has to hand back that format.
    SDL_Surface* s = DecodeBitmap(file.data(), file.size(), why);
    if (!s) return false;
    out.w = s->w;
    out.h = s->h;
    out.argb.clear();
    // Rows are found through pitch rather than w * 4, since a surface may pad its rows.
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            out.argb.push_back(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x]);
    SDL_FreeSurface(s);
    return true;
}

// slack: how far a channel may stray, in levels of 255.
void ExpectSame(const DecodedBitmap& want, const DecodedBitmap& got, const std::string& what, int slack = 0)
{
    // A failed size check leaves this helper at once, before the loop indexes both pictures by the
    // wanted one's length. It does not end the calling test, which goes on to its next picture.
    ASSERT_EQ(got.w, want.w) << what;
    ASSERT_EQ(got.h, want.h) << what;
    auto near = [slack](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8) {
            // The channels are subtracted as signed ints; unsigned ones would wrap when b is the
            // larger and hide how small the difference is.
            const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
            if (d > slack || d < -slack) return false;
        }
        return true;
    };
    int differ = 0;
    size_t first = 0;
    // The counter is still 0 only at the first mismatch, so first keeps that pixel while differ
    // goes on counting the rest.
    for (size_t i = 0; i < want.argb.size(); i++)
        if (!near(want.argb[i], got.argb[i]) && differ++ == 0) first = i;
    // The index is turned back into a column and row: in a picture 7 wide, index 16 is reported as
    // 2,2. With no mismatch the message is not built, so an empty picture is never indexed here.
    EXPECT_EQ(differ, 0) << what << ": first at " << first % static_cast<size_t>(want.w) << ","
                         << first / static_cast<size_t>(want.w) << " SDL " << std::hex << want.argb[first] << " ours "
                         << got.argb[first];
}

// BMP numbers are stored low byte first: 0x0102 becomes 02 01.
void Put16(Bytes& b, uint32_t v) { b.push_back(v & 0xFF), b.push_back(v >> 8 & 0xFF); }
void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }

// One kind of BMP: the header's size, bits per pixel, compression, masks.
struct Kind {
    const char* name;
    uint32_t header;  // 12 (OS/2), 40, 108 (V4)
    int bpp;
    uint32_t compression;
    uint32_t masks[4];  // red, green, blue, alpha when compression is 3
    bool topDown;
    // SDL widens 5-6-5 pixels through a shortcut of its own (a table per
    // byte, the two shares added), which rounds some greens a level lower
    // than widening the channel whole, as every other kind is.
    int slack = 0;
};

// A small picture whose odd width pads every row, with colours a palette
// of 2, 16 or 256 entries can hold (index i of the palette: colour i).
constexpr int W = 7, H = 5;
// Opaque 0xAARRGGBB; Colour(2) is red 74, green 182, blue 229, or 0xFF4AB6E5. The multipliers are
// odd, so over 256 entries no channel value repeats and a wrong palette index shows in every
// channel.
uint32_t Colour(int i) { return 0xFF000000u | static_cast<uint32_t>(i * 37 % 256) << 16 | static_cast<uint32_t>(i * 91 % 256) << 8 | static_cast<uint32_t>(255 - i * 13 % 256); }
// The remainder keeps the index inside the palette: at 4 bits, pixel (6, 4) gives 38 % 16 = 6.
// From 8 bits up nothing wraps, as 38 is the largest sum in a 7 x 5 picture.
int IndexAt(int x, int y, int bpp) { return (x * 3 + y * 5) % (1 << (bpp < 8 ? bpp : 8)); }

// Writes the file front to back: file header, info header, separate masks, palette, rows. The
// pixel offset is worked out beforehand, so whatever is added before the rows must be counted in
// it too. For the 8-bit kind it is 14 + 40 + 256 * 4 = 1078.
Bytes Make(const Kind& k)
{
    const int colours = k.bpp <= 8 ? 1 << k.bpp : 0;
    // OS/2 palette entries are three bytes; the later headers add a fourth, unused one.
    const uint32_t entry = k.header == 12 ? 3 : 4;
    // A 40-byte header has no room for masks, so three of them follow it and push the palette and
    // pixels 12 bytes on. The V4 header holds its masks inside and needs no extra space.
    const uint32_t fields = k.header == 40 && k.compression == 3 ? 12 : 0;
    // Rows are rounded up to whole 4-byte words: at 24 bits, 7 pixels take 21 bytes and the row
    // 24; at 1 bit, 7 bits still take 4 bytes.
    const uint32_t stride = (W * static_cast<uint32_t>(k.bpp) + 31) / 32 * 4;
    const uint32_t at = 14 + k.header + fields + static_cast<uint32_t>(colours) * entry;
    Bytes b = {'B', 'M'};
    Put32(b, at + stride * H), Put32(b, 0), Put32(b, at);
    Put32(b, k.header);
    if (k.header == 12) {
        Put16(b, W), Put16(b, H), Put16(b, 1), Put16(b, static_cast<uint32_t>(k.bpp));
    } else {
        // A negative height says the rows run from the top down; -5 is stored as 0xFFFFFFFB.
        Put32(b, W), Put32(b, k.topDown ? static_cast<uint32_t>(-H) : H), Put16(b, 1), Put16(b, static_cast<uint32_t>(k.bpp));
        Put32(b, k.compression), Put32(b, stride * H), Put32(b, 2835), Put32(b, 2835), Put32(b, 0), Put32(b, 0);
        if (k.header >= 108) {
            // The masks follow the 40 bytes already written, and zeros fill the header up to its
            // stated size. The count includes the 14 bytes of file header at the front of b.
            for (uint32_t m : k.masks) Put32(b, m);
            while (b.size() < 14 + k.header) b.push_back(0);
        }
        if (fields)
            for (int i = 0; i < 3; i++) Put32(b, k.masks[i]);
    }
    // Entries are stored blue, green, red, which is the colour word taken from its low byte up.
    for (int i = 0; i < colours; i++) {
        const uint32_t c = Colour(i);
        b.push_back(c & 0xFF), b.push_back(c >> 8 & 0xFF), b.push_back(c >> 16 & 0xFF);
        if (entry == 4) b.push_back(0);
    }
    for (int row = 0; row < H; row++) {
        // Rows usually run from the bottom up, so file row 0 holds y = 4. The pixels depend on y
        // and not on the file row, so both orders describe the same picture.
        const int y = k.topDown ? row : H - 1 - row;
        // Starting from zeros leaves the padding clean and lets the palette kinds OR several
        // pixels into one byte.
        Bytes line(stride, 0);
        for (int x = 0; x < W; x++) {
            const int i = IndexAt(x, y, k.bpp);
            const uint32_t c = Colour(i), alpha = static_cast<uint32_t>(x * 40);
            switch (k.bpp) {
            case 1: case 4: case 8:
                // The leftmost pixel takes a byte's highest bits: at 4 bits x = 0 shifts by 4 and
                // x = 1 by 0, both in byte 0; at 1 bit x = 3 shifts by 4.
                line[static_cast<size_t>(x * k.bpp / 8)] |= static_cast<unsigned char>(i << (8 - k.bpp - x * k.bpp % 8));
                break;
            // The top five bits of each channel are packed as 5-5-5, and odd columns also set bit
            // 15. The 5-5-5 kind has no use for that bit, while the 5-6-5 masks read it as the top
            // bit of red.
            case 16: {
                // Any 16 bits: the masks decide what they mean.
                const uint32_t v = (c >> 3 & 0x1F) | (c >> 6 & 0x3E0) | (c >> 9 & 0x7C00) | (x & 1) << 15;
                line[static_cast<size_t>(x * 2)] = v & 0xFF, line[static_cast<size_t>(x * 2 + 1)] = v >> 8 & 0xFF;
                break;
            }
            case 24:
                for (int j = 0; j < 3; j++) line[static_cast<size_t>(x * 3 + j)] = c >> (8 * j) & 0xFF;
                break;
            default:
                for (int j = 0; j < 3; j++) line[static_cast<size_t>(x * 4 + j)] = c >> (8 * j) & 0xFF;
                // Alpha climbs by 40 a column, from 0 to 240, when the kind has an alpha mask.
                // Otherwise the byte is 0, and a reader must not take that for transparency. In
                // the blue-high kind this byte is the blue channel, so its blue is 0 throughout.
                line[static_cast<size_t>(x * 4 + 3)] = k.masks[3] ? static_cast<unsigned char>(alpha) : 0;
                break;
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// Later tests pick kinds[0] as the plain 24-bit file and kinds[2] as the 8-bit palette one, so new
// kinds belong at the end.
const Kind kinds[] = {
    {"24-bit", 40, 24, 0, {}, false},
    {"24-bit top-down", 40, 24, 0, {}, true},
    {"8-bit palette", 40, 8, 0, {}, false},
    {"4-bit palette", 40, 4, 0, {}, false},
    {"1-bit palette", 40, 1, 0, {}, false},
    {"16-bit 5-5-5", 40, 16, 0, {}, false},
    {"16-bit 5-6-5 fields", 40, 16, 3, {0xF800, 0x07E0, 0x001F, 0}, false, 1},
    {"32-bit, alpha unused", 40, 32, 0, {}, false},
    {"32-bit V4 with alpha", 108, 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, false},
    {"32-bit fields, blue high", 40, 32, 3, {0x0000FF00, 0x00FF0000, 0xFF000000, 0}, false},
    {"OS/2 24-bit", 12, 24, 0, {}, false},
    {"OS/2 8-bit palette", 12, 8, 0, {}, false},
};

}  // namespace

TEST(WebBitmap, EveryGeneratedPictureReadsAsSdlReadsIt)
{
    // The pictures come from the build folder, so they have to be generated before this test runs.
    const std::string folder = std::string(VEXO2_BINARY_DIR) + "/Bitmap";
    DIR* d = opendir(folder.c_str());
    ASSERT_NE(d, nullptr) << folder;
    int seen = 0;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // At least five characters leaves a name before ".bmp" and keeps size() - 4 from wrapping
        // below zero. The "." and ".." entries drop out here too.
        if (name.size() < 5 || name.substr(name.size() - 4) != ".bmp") continue;
        FILE* f = fopen((folder + "/" + name).c_str(), "rb");
        ASSERT_NE(f, nullptr) << name;
        Bytes file;
        // c is an int so that EOF stays apart from a byte of 0xFF.
        for (int c; (c = fgetc(f)) != EOF;) file.push_back(static_cast<unsigned char>(c));
        fclose(f);
        DecodedBitmap sdl, ours;
        std::string why;
        ASSERT_TRUE(BySdl(file, sdl, why)) << name << ": " << why;
        ASSERT_TRUE(DecodeBmp(file.data(), file.size(), ours, why)) << name << ": " << why;
        ExpectSame(sdl, ours, name);
        seen++;
    }
    closedir(d);
    // A folder with few or no pictures would pass the loop without proving anything.
    EXPECT_GT(seen, 100);
}

TEST(WebBitmap, EachKindOfBmpReadsAsSdlReadsIt)
{
    for (const Kind& k : kinds) {
        const Bytes file = Make(k);
        DecodedBitmap sdl, ours;
        std::string why;
        ASSERT_TRUE(BySdl(file, sdl, why)) << k.name << ": " << why;
        ASSERT_TRUE(DecodeBmp(file.data(), file.size(), ours, why)) << k.name << ": " << why;
        ExpectSame(sdl, ours, k.name, k.slack);
    }
}

TEST(WebBitmap, StretchedToATexturesSizeAsSdlsScaledBlit)
{
    const Bytes file = Make(kinds[0]);
    DecodedBitmap from;
    std::string why;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), from, why)) << why;
    SDL_Surface* src = DecodeBitmap(file.data(), file.size(), why);
    ASSERT_NE(src, nullptr) << why;
    // The 7 x 5 picture is doubled, shrunk, stretched in height alone, stretched in width alone
    // and cut to a single pixel. Sizes that don't divide evenly show whether both sides round to
    // the same source pixel.
    for (const auto& [w, h] : {std::pair{14, 10}, {3, 2}, {7, 13}, {23, 5}, {1, 1}}) {
        SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // With blending off the blit copies all four channels instead of mixing the picture into
        // the new surface by its alpha.
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(src, nullptr, sized, nullptr);
        DecodedBitmap sdl;
        sdl.w = w, sdl.h = h;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                sdl.argb.push_back(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(sized->pixels) + y * sized->pitch)[x]);
        SDL_FreeSurface(sized);
        ExpectSame(sdl, StretchNearest(from, w, h), std::to_string(w) + "x" + std::to_string(h));
    }
    // Each size blits from this one surface, so it is freed only after the loop.
    SDL_FreeSurface(src);
}

TEST(WebBitmap, FilesItCannotReadAreRefusedWithAReason)
{
    // Each altered file changes a good one in a single place. Width starts at byte 18, bits per
    // pixel at 28 and compression at 30, all low byte first.
    const Bytes good = Make(kinds[0]);
    Bytes rle = Make(kinds[2]);
    rle[30] = 1;  // BI_RLE8
    Bytes deep = good;
    deep[28] = 64;
    Bytes huge = good;
    // Byte 18 still holds the width's low byte, 7, so this second byte makes it 0x4007.
    huge[19] = 0x40;  // 16,391 pixels wide
    Bytes palette = Make(kinds[2]);
    // The headers stay whole, but only two of the 256 palette entries are left.
    palette.resize(14 + 40 + 8);
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"not a BMP", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"empty", Bytes{}},
        {"header cut short", Bytes(good.begin(), good.begin() + 20)},
        {"pixels cut short", Bytes(good.begin(), good.end() - 5)},
        {"palette cut short", palette},
        {"run-length compressed", rle},
        {"64 bits per pixel", deep},
        {"wider than 4096 pixels", huge},
    };
    // The empty file comes with size 0 and perhaps a null pointer, so the reader has to look at
    // the size before it touches a byte.
    for (const Case& c : cases) {
        DecodedBitmap out;
        std::string why;
        EXPECT_FALSE(DecodeBmp(c.file.data(), c.file.size(), out, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}
