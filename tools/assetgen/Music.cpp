#include "Music.h"

#include "Audio.h"
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace gen::music {

namespace {

using namespace dsp;
constexpr float R = float(kRate);

struct Bus {
    std::vector<float> l, r, verb, echo;
    explicit Bus(size_t n) : l(n), r(n), verb(n), echo(n) {}
};

void Mix(Bus& b, size_t i, float v, const Patch& p, float panL, float panR)
{
    b.l[i] += v * panL;
    b.r[i] += v * panR;
    b.verb[i] += v * p.reverb;
    b.echo[i] += v * p.echo;
}

// One note of a melodic instrument; the wave is a template argument so the
// sample loop carries no switch.
template <int W>
void MelodicWave(Bus& b, const Event& e, const Patch& p, double spb)
{
    const size_t start = size_t(e.beat * spb * R);
    const float held = float(e.len * spb);
    const float total = held + p.r;
    const size_t n = std::min(size_t(total * R), b.l.size() > start ? b.l.size() - start : 0);
    const float base = MidiHz(e.note);
    const float panL = std::cos((p.pan + 1) * kPi / 4), panR = std::sin((p.pan + 1) * kPi / 4);
    const float gain = e.vel * p.gain;
    float ph0 = 0, ph1 = 0.31f, ph2 = 0.67f, vph = 0, mph = 0, index = 2.2f;
    const float indexDecay = std::exp(-5.0f / R);
    const float det = std::pow(2.0f, p.detune / 1200.0f);
    float low = 0, band = 0, coef = 0;
    const float damp = 1.0f / p.q;
    constexpr size_t kBlock = 16;
    float env0 = Adsr(0, held, p.a, p.d, p.s, p.r);
    for (size_t k0 = 0; k0 < n; k0 += kBlock) {
        const float t0 = float(k0) / R;
        const size_t k1 = std::min(n, k0 + kBlock);
        // per block: filter cutoff, envelope end point, vibrato
        float cut = std::min(p.cutoff + p.envAmount * e.vel * std::exp(-t0 / p.filterDecay), R * 0.2f);
        coef = 2.0f * std::sin(kPi * cut / (2.0f * R));
        const float env1 = Adsr(float(k1) / R, held, p.a, p.d, p.s, p.r);
        float f = base;
        if (p.vibrato > 0 && t0 > p.vibDelay) {
            vph += p.vibRate * float(kBlock) / R;
            vph -= std::floor(vph);
            float depth = p.vibrato * std::min(1.0f, (t0 - p.vibDelay) / 0.3f);
            f *= 1.0f + 0.0578f * depth * Tri(vph);
        }
        const float dt = f / R, dt1 = dt * det, dt2 = dt / det;
        const float dEnv = (env1 - env0) / float(k1 - k0);
        float env = env0;
        for (size_t k = k0; k < k1; k++) {
            float v;
            if constexpr (W == kPulse)
                v = Pulse(ph0, dt, p.width);
            else if constexpr (W == kTri)
                v = Tri(ph0);
            else if constexpr (W == kSine)
                v = Sine(ph0);
            else if constexpr (W == kSuperSaw) {
                v = (Saw(ph0, dt) + 0.8f * Saw(ph1, dt1) + 0.8f * Saw(ph2, dt2)) * 0.42f;
                ph1 += dt1;
                ph2 += dt2;
                if (ph1 >= 1) ph1 -= 1;
                if (ph2 >= 1) ph2 -= 1;
            } else if constexpr (W == kFmBell) {
                mph += dt * 3.5f;
                if (mph >= 1) mph -= 1;
                float q = ph0 + index * Sine(mph) / kTwoPi;
                index *= indexDecay;
                v = Sine(q - std::floor(q));
            } else if constexpr (W == kSquareSaw) {
                v = 0.55f * Pulse(ph0, dt, p.width) + 0.45f * Saw(ph1, dt1);
                ph1 += dt1;
                if (ph1 >= 1) ph1 -= 1;
            } else {
                v = Saw(ph0, dt);
            }
            ph0 += dt;
            if (ph0 >= 1) ph0 -= 1;
            float out = v;
            if constexpr (W != kFmBell && W != kSine) {
                for (int pass = 0; pass < 2; pass++) {
                    low += coef * band;
                    float high = v - low - damp * band;
                    band += coef * high;
                }
                out = low;
            }
            Mix(b, start + k, out * env * gain, p, panL, panR);
            env += dEnv;
        }
        env0 = env1;
    }
}

void Melodic(Bus& b, const Event& e, const Patch& p, double spb)
{
    switch (p.wave) {
    case kPulse: MelodicWave<kPulse>(b, e, p, spb); break;
    case kTri: MelodicWave<kTri>(b, e, p, spb); break;
    case kSine: MelodicWave<kSine>(b, e, p, spb); break;
    case kSuperSaw: MelodicWave<kSuperSaw>(b, e, p, spb); break;
    case kFmBell: MelodicWave<kFmBell>(b, e, p, spb); break;
    case kSquareSaw: MelodicWave<kSquareSaw>(b, e, p, spb); break;
    default: MelodicWave<kSaw>(b, e, p, spb); break;
    }
}

// A fixed-cutoff state-variable filter step (two passes), for the drums.
struct Fixed {
    float low = 0, band = 0, coef, damp;
    Fixed(float cutoff, float q) : coef(2.0f * std::sin(kPi * cutoff / (2.0f * R))), damp(1.0f / q) {}
    void Run(float in, float& hi)
    {
        for (int pass = 0; pass < 2; pass++) {
            low += coef * band;
            hi = in - low - damp * band;
            band += coef * hi;
        }
    }
};

void Drum(Bus& b, const Event& e, const Patch& p, double spb, uint32_t seed)
{
    const size_t start = size_t(e.beat * spb * R);
    const float panL = std::cos((p.pan + 1) * kPi / 4), panR = std::sin((p.pan + 1) * kPi / 4);
    Noise nz(seed);
    float phase = 0;
    float len, decay, decay2 = 1, pitch = 1;  // per-second rates turned into per-sample factors below
    switch (e.inst) {
    case kKick: len = 0.42f, decay = 7.5f, decay2 = 32.0f; break;
    case kSnare: len = 0.3f, decay = 14.0f, decay2 = 24.0f; break;
    case kHat: len = 0.07f, decay = 70.0f; break;
    case kOpenHat: len = 0.35f, decay = 9.0f; break;
    case kCrash: len = 1.8f, decay = 2.4f; break;
    default: len = 0.45f, decay = 9.0f, decay2 = 20.0f; break;  // tom
    }
    const float k1 = std::exp(-decay / R), k2 = std::exp(-decay2 / R);
    float env = 1, env2 = 1;
    Fixed band(3200.0f, 0.8f), hat(e.inst == kOpenHat ? 7500.0f : 8000.0f, 0.9f), crashHi(5000.0f, 0.7f),
        crashLo(12000.0f, 0.7f);
    const float tomHz = e.note > 0 ? MidiHz(e.note) : 110.0f;
    const size_t n = size_t(len * R);
    for (size_t k = 0; k < n && start + k < b.l.size(); k++) {
        float v = 0, hi = 0;
        switch (e.inst) {
        case kKick: {
            pitch = 46.0f + 130.0f * env2;
            phase += pitch / R;
            if (phase >= 1) phase -= 1;
            v = Sine(phase) * env;
            if (k < size_t(0.004f * R)) v += nz.Next() * 0.5f * (1.0f - float(k) / (0.004f * R));
            break;
        }
        case kSnare: {
            phase += 185.0f / R;
            if (phase >= 1) phase -= 1;
            band.Run(nz.Next(), hi);
            v = 0.55f * Sine(phase) * env2 + 1.3f * band.band * env;
            break;
        }
        case kHat:
        case kOpenHat: hat.Run(nz.Next(), hi); v = hi * env; break;
        case kCrash: {
            crashHi.Run(nz.Next(), hi);
            float h2;
            crashLo.Run(hi, h2);
            v = crashLo.low * env;
            break;
        }
        default: {
            phase += tomHz * (1.0f + 0.6f * env2) / R;
            if (phase >= 1) phase -= 1;
            v = Sine(phase) * env;
            break;
        }
        }
        env *= k1;
        env2 *= k2;
        Mix(b, start + k, v * e.vel * p.gain, p, panL, panR);
    }
}

// A compact Schroeder reverb (four combs, two all-passes per side).
void Reverb(const std::vector<float>& in, std::vector<float>& l, std::vector<float>& r, float size)
{
    const int combs[2][4] = {{1116, 1188, 1277, 1356}, {1139, 1211, 1300, 1379}};
    const int passes[2][2] = {{556, 441}, {579, 464}};
    for (int side = 0; side < 2; side++) {
        std::vector<float>& out = side ? r : l;
        std::vector<std::vector<float>> cb(4), ap(2);
        int ci[4] = {0, 0, 0, 0}, ai[2] = {0, 0};
        float lp[4] = {0, 0, 0, 0};
        for (int c = 0; c < 4; c++) cb[c].assign(size_t(combs[side][c]), 0.0f);
        for (int a = 0; a < 2; a++) ap[a].assign(size_t(passes[side][a]), 0.0f);
        for (size_t i = 0; i < in.size(); i++) {
            float x = in[i] * 0.25f, acc = 0;
            for (int c = 0; c < 4; c++) {
                float y = cb[c][size_t(ci[c])];
                lp[c] = y * 0.75f + lp[c] * 0.25f;
                cb[c][size_t(ci[c])] = x + lp[c] * size;
                if (++ci[c] >= combs[side][c]) ci[c] = 0;
                acc += y;
            }
            for (int a = 0; a < 2; a++) {
                float bufv = ap[a][size_t(ai[a])];
                float y = -acc + bufv;
                ap[a][size_t(ai[a])] = acc + bufv * 0.5f;
                if (++ai[a] >= passes[side][a]) ai[a] = 0;
                acc = y;
            }
            out[i] += acc;
        }
    }
}

}  // namespace

std::vector<float> Render(const Song& s, float peak)
{
    const double spb = 60.0 / s.bpm;
    double endBeat = 0;
    for (const Event& e : s.events) endBeat = std::max(endBeat, e.beat + e.len);
    const size_t n = size_t((endBeat * spb + 3.0) * R);
    Bus b(n);
    uint32_t seed = 1;
    for (const Event& e : s.events) {
        const Patch& p = s.patch[e.inst];
        if (e.inst >= kKick)
            Drum(b, e, p, spb, seed++);
        else
            Melodic(b, e, p, spb);
    }
    // ping-pong echo on its send, then the reverb
    const size_t d = size_t(s.echoBeats * spb * R);
    std::vector<float> el(n), er(n);
    for (size_t i = 0; i < n; i++) {
        float inL = b.echo[i] + (i >= d ? er[i - d] * s.echoFeedback : 0.0f);
        float inR = i >= d ? el[i - d] * s.echoFeedback : 0.0f;
        el[i] = inL;
        er[i] = inR;
        b.l[i] += el[i] * 0.7f;
        b.r[i] += er[i] * 0.7f;
        b.verb[i] += (el[i] + er[i]) * 0.2f;
    }
    Reverb(b.verb, b.l, b.r, s.reverbSize);
    float top = 0;
    for (size_t i = 0; i < n; i++) top = std::max({top, std::fabs(b.l[i]), std::fabs(b.r[i])});
    const float k = peak <= 0 ? 1.0f : (top > 0 ? peak / top : 0);  // peak <= 0: raw levels
    std::vector<float> out(2 * n);
    const size_t fade = size_t(1.5f * R);
    for (size_t i = 0; i < n; i++) {
        float g = k;
        if (i + fade > n) g *= float(n - i) / float(fade);
        out[2 * i] = b.l[i] * g;
        out[2 * i + 1] = b.r[i] * g;
    }
    return out;
}

}  // namespace gen::music
