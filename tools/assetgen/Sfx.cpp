// The fourteen sound effects, synthesised from tones, sweeps and filtered
// noise. Frequent effects (shots, hits, grazes) are short and quiet; the
// explosions, the alarm and the jingles are loud and sit well above the
// music.
#include "../../game/app/SoundTable.h"
#include "Audio.h"
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace gen {

namespace {

using namespace dsp;
constexpr float R = float(kRate);

struct Buf {
    std::vector<float> s;
    explicit Buf(float seconds) : s(size_t(seconds * R)) {}
    size_t n() const { return s.size(); }
};

// A tone with a pitch glide: `wave` 0 sine, 1 square, 2 saw, 3 triangle.
void Tone(Buf& b, float at, float len, float f0, float f1, int wave, float gain, float attack = 0.003f,
          float curve = 1.0f)
{
    float phase = 0;
    size_t i0 = size_t(at * R), n = size_t(len * R);
    for (size_t i = 0; i < n && i0 + i < b.n(); i++) {
        float t = float(i) / R, u = t / len;
        float f = f0 + (f1 - f0) * std::pow(u, curve);
        float dt = f / R;
        phase += dt;
        phase -= std::floor(phase);
        float v = wave == 0 ? Sine(phase) : wave == 1 ? Pulse(phase, dt, 0.5f) : wave == 2 ? Saw(phase, dt) : Tri(phase);
        float env = std::min(1.0f, t / attack) * (1.0f - u) * (1.0f - u);
        b.s[i0 + i] += v * env * gain;
    }
}

// Filtered noise: lowpass cutoff gliding from c0 to c1, decaying by `decay`.
void Burst(Buf& b, float at, float len, float c0, float c1, float q, float gain, uint32_t seed, int mode = 0,
           float decay = 2.0f)
{
    Noise nz(seed);
    Svf f;
    size_t i0 = size_t(at * R), n = size_t(len * R);
    for (size_t i = 0; i < n && i0 + i < b.n(); i++) {
        float t = float(i) / R, u = t / len;
        float cut = c0 * std::pow(c1 / c0, u);
        float lo, bp, hi;
        f.Run(nz.Next(), cut, q, R, lo, bp, hi);
        float v = mode == 0 ? lo : mode == 1 ? bp : hi;
        float env = std::min(1.0f, t / 0.002f) * std::pow(1.0f - u, decay);
        b.s[i0 + i] += v * env * gain;
    }
}

// A deep thump: sine with a falling pitch.
void Thump(Buf& b, float at, float len, float f0, float f1, float gain)
{
    float phase = 0;
    size_t i0 = size_t(at * R), n = size_t(len * R);
    for (size_t i = 0; i < n && i0 + i < b.n(); i++) {
        float t = float(i) / R, u = t / len;
        float f = f1 + (f0 - f1) * std::exp(-t * 18.0f);
        phase += f / R;
        phase -= std::floor(phase);
        b.s[i0 + i] += Sine(phase) * std::pow(1.0f - u, 1.5f) * gain;
    }
}

// An explosion: a thump under a falling, crackling roar.
void Blast(Buf& b, float at, float len, float size, uint32_t seed)
{
    Thump(b, at, std::min(len, 0.25f + 0.35f * size), 160.0f, 38.0f, 0.9f);
    Burst(b, at, len, 3200.0f * size + 800.0f, 90.0f, 0.8f, 1.2f, seed, 0, 1.6f);
    Burst(b, at, len * 0.6f, 6000.0f, 900.0f, 1.2f, 0.35f, seed + 7, 1, 2.5f);
    // crackle: sparse clicks
    Noise nz(seed + 99);
    size_t i0 = size_t(at * R), n = size_t(len * R);
    for (size_t i = 0; i < n && i0 + i < b.n(); i++) {
        float u = float(i) / float(n);
        if (nz.Next() > 0.9985f - 0.002f * (1.0f - u)) {
            for (size_t k = 0; k < 60 && i0 + i + k < b.n(); k++)
                b.s[i0 + i + k] += nz.Next() * 0.5f * (1.0f - u) * std::exp(-float(k) / 12.0f);
        }
    }
}

void Echo(Buf& b, float delay, float feedback)
{
    size_t d = size_t(delay * R);
    for (size_t i = d; i < b.n(); i++) b.s[i] += b.s[i - d] * feedback;
}

float Note(int midi) { return MidiHz(float(midi)); }

Buf Make(int effect)
{
    switch (effect) {
    case snd::SoundChange: {
        Buf b(0.09f);
        Tone(b, 0.0f, 0.03f, Note(81), Note(81), 1, 0.5f);
        Tone(b, 0.028f, 0.06f, Note(88), Note(88), 1, 0.5f);
        return b;
    }
    case snd::SoundSelect: {
        Buf b(0.6f);
        const int notes[4] = {72, 76, 79, 84};
        for (int i = 0; i < 4; i++) Tone(b, 0.05f * float(i), 0.16f, Note(notes[i]), Note(notes[i]), 1, 0.45f);
        Tone(b, 0.15f, 0.35f, Note(96), Note(96), 0, 0.3f);
        Echo(b, 0.09f, 0.3f);
        return b;
    }
    case snd::SoundJikiTama: {
        // held fire repeats it thirty times a second: a soft, low "tup"
        // that the melody can ride over, not a bright click
        Buf b(0.05f);
        Tone(b, 0, 0.045f, 1500, 450, 3, 0.5f, 0.0015f, 0.6f);
        Burst(b, 0, 0.03f, 3200, 1100, 0.7f, 0.3f, 3, 0, 2.0f);
        return b;
    }
    case snd::SoundJikiTamaMissile: {
        Buf b(0.5f);
        Thump(b, 0, 0.12f, 220, 70, 0.6f);
        Burst(b, 0, 0.48f, 600, 4000, 2.5f, 1.2f, 5, 1, 1.2f);
        Burst(b, 0.02f, 0.4f, 2000, 400, 0.8f, 0.4f, 6, 0, 1.5f);
        return b;
    }
    case snd::SoundJikiBaku: {
        Buf b(1.8f);
        Blast(b, 0, 1.75f, 1.0f, 11);
        Tone(b, 0, 0.9f, 880, 60, 1, 0.25f, 0.002f, 0.7f);
        Tone(b, 0.02f, 0.9f, 660, 45, 2, 0.2f, 0.002f, 0.7f);
        return b;
    }
    case snd::SoundTekiBaku1: {
        Buf b(0.5f);
        Blast(b, 0, 0.48f, 0.5f, 21);
        return b;
    }
    case snd::SoundTekiBaku2: {
        Buf b(1.2f);
        Blast(b, 0, 1.1f, 0.9f, 31);
        Blast(b, 0.14f, 0.9f, 0.6f, 37);
        return b;
    }
    case snd::SoundJikiTamaHit: {
        Buf b(0.035f);
        Burst(b, 0, 0.03f, 5000, 2500, 1.5f, 0.8f, 41, 1, 3.0f);
        Tone(b, 0, 0.02f, 3000, 1800, 3, 0.3f, 0.0005f);
        return b;
    }
    case snd::SoundExtension: {
        Buf b(1.1f);
        const int notes[6] = {79, 84, 88, 91, 96, 100};
        for (int i = 0; i < 6; i++) Tone(b, 0.07f * float(i), 0.3f, Note(notes[i]), Note(notes[i]), 1, 0.32f);
        Tone(b, 0.42f, 0.6f, Note(96), Note(96), 3, 0.45f);
        Tone(b, 0.42f, 0.6f, Note(100), Note(100), 3, 0.3f);
        Echo(b, 0.11f, 0.3f);
        return b;
    }
    case snd::SoundItemGet: {
        Buf b(0.4f);
        Tone(b, 0, 0.22f, 700, 2600, 3, 0.6f, 0.002f, 0.8f);
        for (int i = 0; i < 4; i++) Tone(b, 0.06f * float(i) + 0.05f, 0.08f, Note(96 + i * 4), Note(96 + i * 4), 0, 0.3f);
        Echo(b, 0.05f, 0.25f);
        return b;
    }
    case snd::SoundKasuri: {
        // as frequent as the shot while grazing: a dull brush of noise
        Buf b(0.045f);
        Burst(b, 0, 0.04f, 2200, 1300, 0.9f, 1.0f, 51, 0, 1.5f);
        return b;
    }
    case snd::SoundBossBaku: {
        Buf b(3.4f);
        Blast(b, 0.0f, 2.4f, 1.0f, 61);
        Blast(b, 0.35f, 1.8f, 0.8f, 67);
        Blast(b, 0.8f, 1.9f, 0.9f, 71);
        Blast(b, 1.3f, 2.0f, 1.0f, 73);
        Thump(b, 1.3f, 1.2f, 90, 28, 0.8f);
        return b;
    }
    case snd::SoundWarning: {
        Buf b(0.9f);
        for (int k = 0; k < 2; k++) {
            Tone(b, 0.42f * float(k), 0.4f, 520, 1040, 2, 0.5f, 0.01f, 1.0f);
            Tone(b, 0.42f * float(k), 0.4f, 523, 1046, 1, 0.35f, 0.01f, 1.0f);
        }
        return b;
    }
    default: {  // SoundExtensionBomb
        Buf b(0.9f);
        Thump(b, 0, 0.3f, 200, 60, 0.5f);
        const int notes[4] = {64, 67, 71, 76};
        for (int i = 0; i < 4; i++) Tone(b, 0.06f * float(i), 0.25f, Note(notes[i]), Note(notes[i]), 2, 0.3f);
        Tone(b, 0.25f, 0.55f, Note(88), Note(88), 3, 0.45f);
        Echo(b, 0.1f, 0.3f);
        return b;
    }
    }
}

// How loud each effect peaks, in request-flag order.
constexpr float kPeak[snd::EffectCount] = {
    0.50f,  // Change
    0.70f,  // Select
    0.14f,  // JikiTama: every second frame while firing, under the music
    0.60f,  // JikiTamaMissile
    0.95f,  // JikiBaku
    0.72f,  // TekiBaku1
    0.88f,  // TekiBaku2
    0.28f,  // JikiTamaHit
    0.80f,  // Extension
    0.65f,  // ItemGet
    0.15f,  // Kasuri: every second frame while grazing, under the music
    0.95f,  // BossBaku
    0.82f,  // Warning
    0.80f,  // ExtensionBomb
};

}  // namespace

std::vector<int16_t> MakeEffect(int effect)
{
    Buf b = Make(effect);
    // soften the very end so no effect ends on a click
    size_t fade = std::min<size_t>(b.n(), size_t(0.004f * R));
    for (size_t i = 0; i < fade; i++) b.s[b.n() - 1 - i] *= float(i) / float(fade);
    float peak = 0;
    for (float v : b.s) peak = std::max(peak, std::fabs(v));
    float k = peak > 0 ? kPeak[effect] / peak : 0;
    std::vector<int16_t> out(b.n());
    for (size_t i = 0; i < b.n(); i++) out[i] = int16_t(std::lround(std::clamp(b.s[i] * k, -1.0f, 1.0f) * 32767.0f));
    return out;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& mono, int rate)
{
    std::vector<uint8_t> o;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; i++) o.push_back(uint8_t(v >> (8 * i)));
    };
    uint32_t data = uint32_t(mono.size() * 2);
    o.insert(o.end(), {'R', 'I', 'F', 'F'});
    put(36 + data, 4);
    o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(uint32_t(rate), 4);
    put(uint32_t(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    o.insert(o.end(), {'d', 'a', 't', 'a'});
    put(data, 4);
    for (int16_t s : mono) put(uint16_t(s), 2);
    return o;
}

}  // namespace gen
