// Without libFuzzer: the fuzz target over well-formed seeds and a fixed,
// repeatable run of mutations aimed at the header fields, under a memory
// ceiling. A crash, a hang (the test's timeout) or the ceiling fails it.
//   vexo2-fuzz-bitmap [RUNS]
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern long fuzzDecoded;

namespace {

using Bytes = std::vector<uint8_t>;

void Le(Bytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A BMP of w x h at bpp bits with the given header size (12 or 40) and
// compression; masks for bit fields, a grey palette for 8 bits.
Bytes Seed(int w, int h, int bpp, uint32_t headerSize, uint32_t compression)
{
    const int absH = h < 0 ? -h : h;
    const uint32_t stride = (static_cast<uint32_t>(w) * bpp + 31) / 32 * 4;
    const uint32_t palette = bpp == 8 ? 256 * (headerSize == 12 ? 3 : 4) : 0;
    const uint32_t masks = compression == 3 ? 12 : 0;
    const uint32_t offset = 14 + headerSize + masks + palette;
    Bytes b = {'B', 'M'};
    Le(b, offset + stride * absH, 4);
    Le(b, 0, 4);
    Le(b, offset, 4);
    Le(b, headerSize, 4);
    if (headerSize == 12) {
        Le(b, static_cast<uint32_t>(w), 2);
        Le(b, static_cast<uint32_t>(absH), 2);
        Le(b, 1, 2);
        Le(b, static_cast<uint32_t>(bpp), 2);
    } else {
        Le(b, static_cast<uint32_t>(w), 4);
        Le(b, static_cast<uint32_t>(h), 4);
        Le(b, 1, 2);
        Le(b, static_cast<uint32_t>(bpp), 2);
        Le(b, compression, 4);
        Le(b, stride * absH, 4);
        for (int i = 0; i < 4; i++) Le(b, 0, 4);
    }
    if (compression == 3) {
        Le(b, 0x00FF0000, 4);
        Le(b, 0x0000FF00, 4);
        Le(b, 0x000000FF, 4);
    }
    for (uint32_t i = 0; i < palette / (headerSize == 12 ? 3 : 4); i++) {
        const int n = headerSize == 12 ? 3 : 4;
        for (int k = 0; k < n; k++) b.push_back(k < 3 ? static_cast<uint8_t>(i) : 0);
    }
    for (uint32_t i = 0; i < stride * absH; i++) b.push_back(static_cast<uint8_t>(i * 37));
    return b;
}

// A picture within the limits needs at most 64 MB of pixels at a time,
// twice over while converted: a decoder asking for more was let through.
constexpr size_t MostOneRequest = 80u << 20;
void Check(size_t k, size_t n)
{
    if (k != 0 && n > MostOneRequest / k) {
        fprintf(stderr, "the decoder asked for %zu x %zu bytes at once\n", k, n);
        abort();
    }
}
void* Malloc(size_t n) { return Check(1, n), malloc(n); }
void* Calloc(size_t k, size_t n) { return Check(k, n), calloc(k, n); }
void* Realloc(void* p, size_t n) { return Check(1, n), realloc(p, n); }

uint64_t state = 0x9E3779B97F4A7C15ull;
uint32_t Next()
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 32);
}

}  // namespace

int main(int argc, char** argv)
{
    const long runs = argc > 1 ? atol(argv[1]) : 20000;
    const rlimit ceiling {1ul << 30, 1ul << 30};
    setrlimit(RLIMIT_AS, &ceiling);
    SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, free);
    const std::vector<Bytes> seeds = {
        Seed(5, 3, 24, 40, 0), Seed(4, -4, 24, 40, 0), Seed(4, 4, 8, 40, 0), Seed(3, 2, 32, 40, 3),
        Seed(6, 2, 32, 40, 0), Seed(4, 3, 24, 12, 0), Seed(9, 2, 1, 40, 0), Seed(4, 4, 16, 40, 0),
    };
    static const uint32_t interesting[] = {0,          1,          2,          12,         40,        108,
                                           124,        4096,       4097,       32768,      0x7FFFFFFF, 0x80000000,
                                           0xFFFFFFFF, 0xFFFFFC00, 0xFFFF,     0x10000};
    static const int fields[] = {2, 10, 14, 18, 22, 26, 28, 30, 34, 46, 50, 54, 58, 62};
    // Inputs that once got past the reader's rules.
    const std::vector<Bytes> found = {
        // An OS/2 header cut off after its sides: 28783 x 28784 asked of the decoder.
        {0x42, 0x4d, 0x9e, 0x29, 0x80, 0x00, 0x1a, 0x00, 0x00, 0x00, 0x32, 0x01, 0x00,
         0x41, 0x0c, 0x00, 0x00, 0x00, 0x6f, 0x70, 0x70, 0x70, 0x00, 0x00, 0x18},
    };
    for (const Bytes& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
    for (const Bytes& s : found) LLVMFuzzerTestOneInput(s.data(), s.size());
    for (long run = 0; run < runs; run++) {
        Bytes b = seeds[Next() % seeds.size()];
        const int changes = 1 + Next() % 4;
        for (int k = 0; k < changes && !b.empty(); k++) {
            switch (Next() % 5) {
            case 0:  // one bit, mostly in the header
                b[(Next() % 2 ? Next() % 70 : Next()) % b.size()] ^= static_cast<uint8_t>(1u << (Next() % 8));
                break;
            case 1: {  // a header field set to a telling value
                const size_t at = static_cast<size_t>(fields[Next() % (sizeof fields / sizeof *fields)]);
                const uint32_t v = interesting[Next() % (sizeof interesting / sizeof *interesting)];
                for (size_t i = 0; i < 4 && at + i < b.size(); i++) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
                break;
            }
            case 2:  // cut short, often inside the headers
                b.resize(Next() % (Next() % 2 ? b.size() : std::min<size_t>(b.size(), 80)));
                break;
            case 3:  // grown by junk
                for (uint32_t i = Next() % 64; i > 0; i--) b.push_back(static_cast<uint8_t>(Next()));
                break;
            default:  // one byte anywhere
                b[Next() % b.size()] = static_cast<uint8_t>(Next());
                break;
            }
        }
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    printf("bitmap reader: %zu seeds and %ld mutations read without a fault, %ld of them decoded\n", seeds.size(),
           runs, fuzzDecoded);
    // Seeds that stopped decoding would leave only the refusals exercised.
    return fuzzDecoded >= static_cast<long>(seeds.size()) ? 0 : 1;
}
