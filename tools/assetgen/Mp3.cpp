// Tracks to MP3 through LAME, and the glue from the sound table to the songs.
#include "Audio.h"
#include "Music.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>

namespace gen {

std::vector<float> RenderTrack(int track)
{
    // Music peaks at about -6 dB so the effects ride clearly above it.
    return music::Render(music::Compose(track), 0.5f);
}

std::vector<uint8_t> EncodeMp3(const std::vector<float>& stereo, int rate, std::string* error)
{
    lame_t gf = lame_init();
    if (!gf) {
        *error = "cannot start the LAME encoder";
        return {};
    }
    lame_set_in_samplerate(gf, rate);
    lame_set_out_samplerate(gf, rate);
    lame_set_num_channels(gf, 2);
    lame_set_mode(gf, JOINT_STEREO);
    lame_set_brate(gf, 128);
    lame_set_quality(gf, 7);
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        *error = "LAME refused the encoding parameters";
        return {};
    }
    const size_t frames = stereo.size() / 2;
    std::vector<uint8_t> out;
    out.reserve(frames / 8);
    const int chunk = 8192;
    std::vector<unsigned char> buf(size_t(1.25 * chunk + 7200));
    std::vector<float> l(chunk), r(chunk);
    for (size_t at = 0; at < frames; at += chunk) {
        int n = int(std::min<size_t>(chunk, frames - at));
        for (int i = 0; i < n; i++) {
            l[size_t(i)] = std::clamp(stereo[2 * (at + size_t(i))], -1.0f, 1.0f);
            r[size_t(i)] = std::clamp(stereo[2 * (at + size_t(i)) + 1], -1.0f, 1.0f);
        }
        int w = lame_encode_buffer_ieee_float(gf, l.data(), r.data(), n, buf.data(), int(buf.size()));
        if (w < 0) {
            lame_close(gf);
            *error = "LAME failed while encoding";
            return {};
        }
        out.insert(out.end(), buf.begin(), buf.begin() + w);
    }
    int w = lame_encode_flush(gf, buf.data(), int(buf.size()));
    if (w > 0) out.insert(out.end(), buf.begin(), buf.begin() + w);
    lame_close(gf);
    return out;
}

}  // namespace gen
