// Tracks to MP3 through LAME, and the glue from the sound table to the songs.
#include "Audio.h"
#include "Music.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>

namespace gen {

namespace {
// Frames handed to LAME at once, and synthesised at once.
constexpr size_t kChunk = 8192;
}  // namespace

void RenderTrack(int track, size_t blockFrames, const std::function<bool(const float*, size_t)>& sink)
{
    // Music peaks at about -6 dB so the effects ride clearly above it.
    music::Render(music::Compose(track), 0.5f, blockFrames, sink);
}

// Encodes each block as it is rendered, so the whole track never has to be held as floats.
// Failures at any stage are kept in the encoder and reported by Finish, where an empty result
// means failure.
std::vector<uint8_t> MakeTrack(int track, std::string* error)
{
    Mp3Encoder mp3(kRate);
    RenderTrack(track, kChunk, [&](const float* stereo, size_t n) { return mp3.Add(stereo, n); });
    return mp3.Finish(error);
}

// The output buffer follows LAME's worst case for one call: 1.25 * 8192 + 7200 = 17440 bytes.
Mp3Encoder::Mp3Encoder(int rate) : buf_(size_t(1.25 * kChunk + 7200)), l_(kChunk), r_(kChunk)
{
    lame_t gf = lame_init();
    if (!gf) {
        error_ = "cannot start the LAME encoder";
        return;
    }
    lame_set_in_samplerate(gf, rate);
    // Set explicitly, since LAME may otherwise pick a lower output rate to suit the bit rate.
    lame_set_out_samplerate(gf, rate);
    lame_set_num_channels(gf, 2);
    lame_set_mode(gf, JOINT_STEREO);
    lame_set_brate(gf, 128);
    lame_set_quality(gf, 7);
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        error_ = "LAME refused the encoding parameters";
        return;
    }
    // Set only once LAME has accepted everything, so a non-null lame_ means an encoder ready for
    // use.
    lame_ = gf;
}

Mp3Encoder::~Mp3Encoder()
{
    if (lame_) lame_close(static_cast<lame_t>(lame_));
}

bool Mp3Encoder::Add(const float* stereo, size_t frames)
{
    if (!lame_) return false;
    // Cuts the input to what the fixed buffers hold: 10000 frames go in as 8192 and 1808.
    for (size_t at = 0; at < frames; at += kChunk) {
        int n = int(std::min(kChunk, frames - at));
        for (int i = 0; i < n; i++) {
            l_[size_t(i)] = std::clamp(stereo[2 * (at + size_t(i))], -1.0f, 1.0f);
            r_[size_t(i)] = std::clamp(stereo[2 * (at + size_t(i)) + 1], -1.0f, 1.0f);
        }
        int w = lame_encode_buffer_ieee_float(static_cast<lame_t>(lame_), l_.data(), r_.data(), n, buf_.data(),
                                              int(buf_.size()));
        if (w < 0) {
            lame_close(static_cast<lame_t>(lame_));
            // Makes later calls to Add return false and Finish hand back error_, and keeps the
            // destructor from closing twice.
            lame_ = nullptr;
            error_ = "LAME failed while encoding";
            return false;
        }
        out_.insert(out_.end(), buf_.begin(), buf_.begin() + w);
    }
    return true;
}

std::vector<uint8_t> Mp3Encoder::Finish(std::string* error)
{
    // error must point to a string; it is written only on this path.
    if (!lame_) {
        *error = error_;
        return {};
    }
    // LAME holds back samples between calls, so without the flush the end of the track would be
    // missing.
    int w = lame_encode_flush(static_cast<lame_t>(lame_), buf_.data(), int(buf_.size()));
    if (w > 0) out_.insert(out_.end(), buf_.begin(), buf_.begin() + w);
    lame_close(static_cast<lame_t>(lame_));
    lame_ = nullptr;
    return std::move(out_);
}

}  // namespace gen
