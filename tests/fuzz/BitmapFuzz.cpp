// Fuzz target: any bytes at all through the bitmap reader both backends use.
// Built for libFuzzer with -DVEXO2_FUZZ=ON under clang; otherwise driven by
// FuzzMain.cpp's fixed run of mutations in the test suite.
#include "shared/BitmapFile.h"

#include <cstdint>
#include <string>

// How many inputs decoded to a picture, for the driver's report.
long fuzzDecoded = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string why;
    SDL_Surface* s = DecodeBitmap(data, size, why);
    if (s) {
        fuzzDecoded++;
        // Touch every row: a surface that claims more than it holds shows here.
        volatile uint32_t sum = 0;
        for (int y = 0; y < s->h; y++) sum = sum + static_cast<const uint8_t*>(s->pixels)[y * s->pitch];
        SDL_FreeSurface(s);
    }
    return 0;
}
