/*
 * Loads BMP pictures as ARGB surfaces: the path version reads the file under the size cap, then
 * hands its bytes to the in-memory version, which checks, decodes and converts them.
 */
#include "BitmapFile.h"

#include "AssetChecks.h"
#include "../posix/SafeOpen.h"

#include <vector>

SDL_Surface* ReadBitmapFile(const char* path, std::string& why)
{
    std::vector<unsigned char> bytes;
    int error = 0;
    if (!SafeReadFile(path, MaxBitmapBytes, bytes, &error)) {
        why = error == SafeTooLarge ? "larger than 64 MB" : SafeErrorText(error);
        return nullptr;
    }
    return DecodeBitmap(bytes.data(), bytes.size(), why);
}

SDL_Surface* DecodeBitmap(const unsigned char* bytes, size_t size, std::string& why)
{
    char reason[128];
    if (!BitmapHeaderFits(bytes, size, reason, sizeof reason)) {
        why = reason;
        return nullptr;
    }
    // Bytes from memory skipped the file reader's cap; exactly 67,108,864 still passes, which also
    // fits the int cast below.
    if (size == 0 || size > MaxBitmapBytes) {
        why = size == 0 ? "empty file" : "larger than 64 MB";
        return nullptr;
    }
    // The 1 makes SDL close the stream, even on failure.
    SDL_Surface* file = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1);
    if (!file) {
        why = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ARGB8888, 0);
    // Freed whether or not the conversion worked; the caller owns just the converted copy.
    SDL_FreeSurface(file);
    if (!argb) why = SDL_GetError();
    return argb;
}
