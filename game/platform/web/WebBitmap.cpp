/*
 * Turns the bytes of a BMP file into 0xAARRGGBB pixels, and resizes such a picture by picking
 * single texels. Decoding goes in a fixed order: the header is judged, then size, depth and
 * compression are read, then the masks or palette, and the pixel data is measured against the file
 * before the output is allocated. Refusals all come before that allocation, so a failed decode
 * leaves an empty picture and a reason. The pixel loop checks no lengths itself and relies on that
 * measurement.
 */
#include "WebBitmap.h"

#include "shared/AssetChecks.h"

#include <cstring>

namespace {

// Put together byte by byte because BMP fields sit at unaligned offsets such as 10 and 18. The top
// byte is cast first, since one above 127 shifted by 24 would not fit an int.
uint32_t Le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A channel's value under its mask, widened to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0, bits = 0;
    explicit Channel(uint32_t m = 0) : mask(m)
    {
        // An absent channel has no set bit, and the first loop below would look for one forever.
        if (!m) return;
        while (!(m & 1)) m >>= 1, shift++;
        while (m & 1) m >>= 1, bits++;
    }
    uint32_t Of(uint32_t pixel) const
    {
        // Without bits the divisor below would be zero. Of five bits, 31 gives 255 and 16 gives
        // 131 (4080 / 31, rounded down); of ten bits, 1023 drops its lowest two and gives 255.
        if (!bits) return 0;
        const uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8) return v >> (bits - 8);
        // Stretched over 0...255 and rounded down, as SDL widens a channel.
        return v * 255 / ((1u << bits) - 1);
    }
};

}  // namespace

bool DecodeBmp(const unsigned char* bytes, size_t size, DecodedBitmap& out, std::string& why)
{
    out = DecodedBitmap{};
    char reason[128];
    if (!BitmapHeaderFits(bytes, size, reason, sizeof reason)) {
        why = reason;
        return false;
    }
    if (size < 26 || bytes[0] != 'B' || bytes[1] != 'M') {
        why = "not a BMP file";
        return false;
    }
    const uint32_t dataAt = Le32(bytes + 10);
    const uint32_t headerSize = Le32(bytes + 14);
    const bool os2 = headerSize == 12;
    if (!os2 && (headerSize < 40 || size < 14 + static_cast<size_t>(40))) {
        why = "BMP header cut short or of an unknown kind";
        return false;
    }
    // 64 bits wide, so that even a height of -2147483648 can be negated.
    int64_t w, h;
    int bpp;
    uint32_t compression = 0, colours = 0;
    if (os2) {
        w = Le16(bytes + 18);
        h = Le16(bytes + 20);
        bpp = Le16(bytes + 24);
    } else {
        w = static_cast<int32_t>(Le32(bytes + 18));
        h = static_cast<int32_t>(Le32(bytes + 22));
        bpp = Le16(bytes + 28);
        compression = Le32(bytes + 30);
        colours = Le32(bytes + 46);
    }
    const bool topDown = h < 0;
    if (h < 0) h = -h;
    if (w <= 0 || h <= 0) {
        why = "a BMP without pixels";
        return false;
    }
    if (compression == 1 || compression == 2) {
        why = "a run-length compressed BMP, which the page does not read";
        return false;
    }
    if (compression != 0 && compression != 3 && compression != 6) {
        why = "a compressed BMP of a kind the page does not read";
        return false;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        why = "a BMP of " + std::to_string(bpp) + " bits per pixel";
        return false;
    }

    // Masks: the defaults, or the bit fields after the header (or inside a
    // larger one).
    uint32_t rm = 0, gm = 0, bm = 0, am = 0;
    if (bpp == 16) rm = 0x7C00, gm = 0x03E0, bm = 0x001F;
    if (bpp == 32) rm = 0x00FF0000, gm = 0x0000FF00, bm = 0x000000FF, am = 0xFF000000;
    if (!os2 && (compression == 3 || compression == 6) && (bpp == 16 || bpp == 32)) {
        const size_t at = 14 + 40;
        // The masks start at byte 54: three of them need a file of 66 bytes, a fourth for alpha
        // 70.
        const size_t need = at + (compression == 6 || headerSize >= 56 ? 16 : 12);
        if (size < need) {
            why = "BMP bit fields cut short";
            return false;
        }
        rm = Le32(bytes + at), gm = Le32(bytes + at + 4), bm = Le32(bytes + at + 8);
        am = (compression == 6 || headerSize >= 56) ? Le32(bytes + at + 12) : 0;
    }
    const Channel r(rm), g(gm), b(bm), a(am);

    // The palette follows the header (and the bit fields of a short header).
    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        const size_t entry = os2 ? 3 : 4;
        // A colour count of zero, or above what the depth can index, means the full table: 16
        // entries at 4 bits. The file's end may trim it further; a short table is accepted while
        // one entry remains.
        size_t count = colours && colours <= (1u << bpp) ? colours : (1u << bpp);
        size_t at = 14 + headerSize;
        if (at > size) at = size;
        if ((size - at) / entry < count) count = (size - at) / entry;
        for (size_t i = 0; i < count; i++) {
            const unsigned char* p = bytes + at + i * entry;
            palette.push_back(0xFF000000u | p[2] << 16 | p[1] << 8 | p[0]);
        }
        if (palette.empty()) {
            why = "a BMP without its palette";
            return false;
        }
    }

    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, rounded up to 96, so
    // 12 bytes of which 9 hold pixels.
    const uint64_t stride = ((static_cast<uint64_t>(w) * static_cast<uint64_t>(bpp) + 31) / 32) * 4;
    // Dividing the bytes left by the row length avoids a product of height and stride. The last
    // row must bring its padding too.
    if (dataAt > size || (size - dataAt) / stride < static_cast<uint64_t>(h)) {
        why = "BMP pixels cut short";
        return false;
    }
    out.w = static_cast<int>(w);
    out.h = static_cast<int>(h);
    out.argb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    bool anyAlpha = false;
    for (int64_t y = 0; y < h; y++) {
        const unsigned char* row = bytes + dataAt + static_cast<size_t>(y) * stride;
        // Unless the height was negative, the file starts with the bottom row: of 3 rows, row 0
        // lands in row 2.
        uint32_t* dst = &out.argb[static_cast<size_t>(topDown ? y : h - 1 - y) * static_cast<size_t>(w)];
        for (int64_t x = 0; x < w; x++) {
            uint32_t c;
            switch (bpp) {
            case 1:
            case 4:
            case 8: {
                const uint64_t bit = static_cast<uint64_t>(x) * static_cast<uint64_t>(bpp);
                const unsigned byte = row[bit / 8];
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                const unsigned index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // An index past the palette's end reads as its first colour.
                c = index < palette.size() ? palette[index] : palette[0];
                break;
            }
            case 24: {
                const unsigned char* p = row + x * 3;
                c = 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
                break;
            }
            default: {
                const uint32_t v = bpp == 16 ? Le16(row + x * 2) : Le32(row + x * 4);
                const uint32_t alpha = am ? a.Of(v) : 0xFF;
                if (am && alpha) anyAlpha = true;
                c = alpha << 24 | r.Of(v) << 16 | g.Of(v) << 8 | b.Of(v);
                break;
            }
            }
            dst[x] = c;
        }
    }
    // A 32-bit file whose alpha is nowhere set was written without one.
    if (am && !anyAlpha)
        for (uint32_t& c : out.argb) c |= 0xFF000000u;
    return true;
}

DecodedBitmap StretchNearest(const DecodedBitmap& from, int w, int h)
{
    DecodedBitmap out;
    if (w <= 0 || h <= 0 || from.w <= 0 || from.h <= 0) return out;
    out.w = w;
    out.h = h;
    out.argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // 16.16 steps through the source, starting half a step in.
    const uint32_t incX = (static_cast<uint32_t>(from.w) << 16) / static_cast<uint32_t>(w);
    const uint32_t incY = (static_cast<uint32_t>(from.h) << 16) / static_cast<uint32_t>(h);
    // Stretching 2 rows to 4 steps by 32768 from 16384, so the positions 0.25, 0.75, 1.25 and 1.75
    // take rows 0, 0, 1, 1. The step is rounded down, which keeps the last position inside the
    // source.
    uint32_t posY = incY / 2;
    for (int y = 0; y < h; y++, posY += incY) {
        const uint32_t* src = &from.argb[static_cast<size_t>(posY >> 16) * static_cast<size_t>(from.w)];
        uint32_t* dst = &out.argb[static_cast<size_t>(y) * static_cast<size_t>(w)];
        uint32_t posX = incX / 2;
        for (int x = 0; x < w; x++, posX += incX) dst[x] = src[posX >> 16];
    }
    return out;
}
