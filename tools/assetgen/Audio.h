// Sound: the effects, the music and their file formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gen {

inline constexpr int kRate = 44100;

// One effect of the sound table, mono 16-bit at kRate, peak-normalised.
std::vector<int16_t> MakeEffect(int effect);
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& mono, int rate);

// MP3 through LAME, fed interleaved stereo floats a block at a time.
class Mp3Encoder {
  public:
    explicit Mp3Encoder(int rate);
    ~Mp3Encoder();
    Mp3Encoder(const Mp3Encoder&) = delete;
    Mp3Encoder& operator=(const Mp3Encoder&) = delete;
    bool Add(const float* stereo, size_t frames);
    // The whole file; empty with `error` set when encoding failed.
    std::vector<uint8_t> Finish(std::string* error);

  private:
    void* lame_ = nullptr;
    std::string error_;
    std::vector<uint8_t> out_;
    std::vector<unsigned char> buf_;
    std::vector<float> l_, r_;
};

// One music track of the sound table (by index) as an MP3 file's bytes,
// synthesised and encoded block by block; empty with `error` set on failure.
std::vector<uint8_t> MakeTrack(int track, std::string* error);
// The same track's samples, interleaved stereo at kRate, peaks within
// [-1, 1], `blockFrames` at a time to `sink`.
void RenderTrack(int track, size_t blockFrames, const std::function<bool(const float*, size_t)>& sink);

}  // namespace gen
