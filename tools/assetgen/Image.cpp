/*
 * Turns pictures into BMP or PNG bytes in memory and puts finished byte buffers on disk. The
 * encoders append integers through small helpers that fix the byte order by shifting, so the
 * output is the same on any host: BMP is little-endian, PNG big-endian. The mask of an image
 * counts only in EncodeBmp with colorKey set; EncodePng writes the stored colour of unseen pixels
 * too.
 */
#include "Image.h"

#include <zlib.h>

#include <cstdio>

namespace gen {

static void Put16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

static void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; i++) v.push_back(uint8_t(x >> (8 * i)));
}

static void Put32Be(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 3; i >= 0; i--) v.push_back(uint8_t(x >> (8 * i)));
}

std::vector<uint8_t> EncodeBmp(const Image& img, bool colorKey)
{
    // BMP rows are padded to a multiple of four bytes: a width of 106 gives 318 bytes of colour,
    // rounded up to 320.
    const uint32_t stride = (uint32_t(img.w) * 3 + 3) & ~3u;
    const uint32_t dataSize = stride * uint32_t(img.h);
    std::vector<uint8_t> out;
    out.reserve(54 + dataSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + dataSize);
    Put32(out, 0);
    // Pixels start after the 14-byte file header and the 40-byte info header.
    Put32(out, 54);
    Put32(out, 40);              // BITMAPINFOHEADER
    Put32(out, uint32_t(img.w));
    Put32(out, uint32_t(img.h)); // positive: bottom-up rows
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);               // BI_RGB
    Put32(out, dataSize);
    Put32(out, 2835);            // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = img.h - 1; y >= 0; y--) {
        for (int x = 0; x < img.w; x++) {
            Rgb c = img.at(x, y);
            if (colorKey) {
                if (!img.on(x, y))
                    c = Rgb{};
                else if (c.r == 0 && c.g == 0 && c.b == 0)
                    c = Rgb{1, 1, 1};
            }
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (uint32_t p = uint32_t(img.w) * 3; p < stride; p++) out.push_back(0);
    }
    return out;
}

static void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    Put32Be(out, uint32_t(data.size()));
    // The length field counts the data alone, but the CRC covers the type letters and the data, so
    // its start is taken after the length is out.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
    Put32Be(out, uint32_t(crc));
}

std::vector<uint8_t> EncodePng(const Image& img)
{
    std::vector<uint8_t> raw;
    raw.reserve((size_t(img.w) * 3 + 1) * img.h);
    for (int y = 0; y < img.h; y++) {
        // Each PNG row begins with a filter byte; 0 means the row is stored unfiltered.
        raw.push_back(0);
        for (int x = 0; x < img.w; x++) {
            const Rgb& c = img.at(x, y);
            raw.push_back(c.r);
            raw.push_back(c.g);
            raw.push_back(c.b);
        }
    }
    // Goes into compress2 as the room available and comes back as the bytes used, hence the resize
    // below.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6);
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    Put32Be(ihdr, uint32_t(img.w));
    Put32Be(ihdr, uint32_t(img.h));
    ihdr.push_back(8);  // bit depth
    ihdr.push_back(2);  // RGB
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    PngChunk(out, "IHDR", ihdr);
    PngChunk(out, "IDAT", packed);
    PngChunk(out, "IEND", {});
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failing close counts too, since buffered
    // bytes may reach the disk only then.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

}  // namespace gen
