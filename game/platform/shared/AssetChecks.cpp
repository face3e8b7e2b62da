/*
 * Checks the headers of bitmap and WAV files held in memory, reading the little-endian fields byte
 * by byte once the length is known to cover them. The two checks are independent; each writes a
 * reason into why only when it returns false.
 */
#include "AssetChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

uint32_t Le32(const unsigned char* p)
{
    // The top byte is widened first, since shifting a set high bit into an int's sign would
    // overflow.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Bytes without the BM mark pass; only bitmaps are judged here.
bool BitmapHeaderFits(const unsigned char* bytes, size_t size, char* why, size_t whySize)
{
    if (size < 2 || bytes[0] != 'B' || bytes[1] != 'M') return true;
    // The decoder sizes its picture from a header it may not have read
    // whole: a header cut short is refused here.
    if (size < 26) {
        snprintf(why, whySize, "header cut short");
        return false;
    }
    int64_t w, h;
    if (Le32(bytes + 14) == 12) {  // the old OS/2 header: 16-bit sides
        w = Le16(bytes + 18);
        h = Le16(bytes + 20);
    } else {
        w = static_cast<int32_t>(Le32(bytes + 18));
        h = static_cast<int32_t>(Le32(bytes + 22));
    }
    // In 64 bits even the lowest 32-bit value can be negated.
    if (w < 0) w = -w;
    if (h < 0) h = -h;  // negative: stored top-down
    if (w <= MaxBitmapSide && h <= MaxBitmapSide) return true;
    snprintf(why, whySize, "%lldx%lld pixels, over %dx%d", static_cast<long long>(w), static_cast<long long>(h),
             MaxBitmapSide, MaxBitmapSide);
    return false;
}

bool EffectHeaderFits(const unsigned char* bytes, size_t size, char* why, size_t whySize)
{
    if (size < 12 || memcmp(bytes, "RIFF", 4) != 0 || memcmp(bytes + 8, "WAVE", 4) != 0) {
        snprintf(why, whySize, "not a WAV file");
        return false;
    }
    // Chunks follow one another, each padded to an even length.
    size_t at = 12;
    // at never passes size, so the subtraction cannot wrap.
    while (size - at >= 8) {
        const uint32_t length = Le32(bytes + at + 4);
        if (memcmp(bytes + at, "fmt ", 4) == 0) {
            // The rate lies 4 bytes into the chunk's body, hence at + 12 below.
            if (length < 16 || size - at - 8 < 16) break;
            const uint32_t rate = Le32(bytes + at + 12);
            if (rate >= MinEffectRate && rate <= MaxEffectRate) return true;
            snprintf(why, whySize, "sample rate %u Hz, outside %u-%u Hz", rate, MinEffectRate, MaxEffectRate);
            return false;
        }
        // A chunk at 12 with length 5 leads to 12 + 8 + 5 + 1 = 26. The sum is 64-bit so a huge
        // length cannot wrap round to an earlier place.
        const uint64_t next = static_cast<uint64_t>(at) + 8 + length + (length & 1);
        if (next > size) break;
        at = static_cast<size_t>(next);
    }
    snprintf(why, whySize, "no WAV format chunk");
    return false;
}
