// libFuzzer target for the replay reader (clang: cmake -DVEXO2_FUZZ=ON
// -DCMAKE_CXX_COMPILER=clang++, then vexo2-libfuzz-replay CORPUS). Whatever
// the bytes, the reader answers without reading past them, and what it
// accepts holds together.
#include "replay/ReplayFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* raw, size_t size)
{
    // The closing checksum is made right, so the mutations reach the
    // structure behind it instead of stopping at the seal.
    std::vector<unsigned char> bytes(raw, raw + size);
    if (size >= 8) {
        uint64_t h = 1469598103934665603ULL;
        for (size_t i = 0; i < size - 8; i++) h = (h ^ bytes[i]) * 1099511628211ULL;
        for (int i = 0; i < 8; i++) bytes[size - 8 + i] = static_cast<unsigned char>(h >> (8 * i));
    }
    const unsigned char* data = bytes.data();
    replayFile::Replay out;
    std::string error;
    if (!replayFile::Decode(data, size, out, error)) {
        if (error.empty()) abort();
        return 0;
    }
    uint64_t frames = 0;
    for (const replayFile::Run& r : out.runs) {
        if (r.frames == 0 || (r.held & ~replayFile::LineMask)) abort();
        frames += r.frames;
    }
    if (frames != out.header.frames || out.checks.size() != out.header.frames / replayFile::CheckEvery) abort();
    // What was read writes back to the same bytes.
    if (replayFile::Encode(out) != bytes) abort();
    return 0;
}
