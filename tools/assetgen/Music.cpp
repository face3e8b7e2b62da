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

void Melodic(Bus& b, const Event& e, const Patch& p, double spb)
{
    const size_t start = size_t(e.beat * spb * R);
    const float held = float(e.len * spb);
    const float total = held + p.r;
    const size_t n = size_t(total * R);
    const float base = MidiHz(e.note);
    const float panL = std::cos((p.pan + 1) * kPi / 4), panR = std::sin((p.pan + 1) * kPi / 4);
    float ph[3] = {0, 0.31f, 0.67f}, vph = 0, mph = 0;
    const float det = std::pow(2.0f, p.detune / 1200.0f);
    Svf filt;
    float coef = 0, damp = 1.0f / p.q;
    for (size_t k = 0; k < n && start + k < b.l.size(); k++) {
        float t = float(k) / R;
        if ((k & 31) == 0) {
            float cut = p.cutoff + p.envAmount * e.vel * std::exp(-t / p.filterDecay);
            cut = std::min(cut, R * 0.2f);
            coef = 2.0f * std::sin(kPi * cut / (2.0f * R));
        }
        float f = base;
        if (p.vibrato > 0 && t > p.vibDelay) {
            vph += p.vibRate / R;
            if (vph > 1) vph -= 1;
            float depth = p.vibrato * std::min(1.0f, (t - p.vibDelay) / 0.3f);
            f *= 1.0f + 0.0578f * depth * Tri(vph);  // ~semitone per unit
        }
        float dt = f / R, v;
        switch (p.wave) {
        case kPulse: v = Pulse(ph[0], dt, p.width); break;
        case kTri: v = Tri(ph[0]); break;
        case kSine: v = Sine(ph[0]); break;
        case kSuperSaw: {
            v = Saw(ph[0], dt) + 0.8f * Saw(ph[1], dt * det) + 0.8f * Saw(ph[2], dt / det);
            v *= 0.42f;
            ph[1] += dt * det;
            ph[2] += dt / det;
            if (ph[1] >= 1) ph[1] -= 1;
            if (ph[2] >= 1) ph[2] -= 1;
            break;
        }
        case kFmBell: {
            mph += dt * 3.5f;
            if (mph >= 1) mph -= 1;
            float index = 2.2f * std::exp(-t * 5.0f);
            float q = ph[0] + index * Sine(mph) / kTwoPi;
            v = Sine(q - std::floor(q));
            break;
        }
        case kSquareSaw: v = 0.55f * Pulse(ph[0], dt, p.width) + 0.45f * Saw(ph[1], dt * det);
            ph[1] += dt * det;
            if (ph[1] >= 1) ph[1] -= 1;
            break;
        default: v = Saw(ph[0], dt); break;
        }
        ph[0] += dt;
        if (ph[0] >= 1) ph[0] -= 1;
        // filter (two passes of the state-variable filter)
        for (int pass = 0; pass < 2; pass++) {
            filt.low += coef * filt.band;
            float high = v - filt.low - damp * filt.band;
            filt.band += coef * high;
        }
        float out = p.wave == kFmBell || p.wave == kSine ? v : filt.low;
        float env = Adsr(t, held, p.a, p.d, p.s, p.r);
        Mix(b, start + k, out * env * e.vel * p.gain, p, panL, panR);
    }
}

void Drum(Bus& b, const Event& e, const Patch& p, double spb, uint32_t seed)
{
    const size_t start = size_t(e.beat * spb * R);
    const float panL = std::cos((p.pan + 1) * kPi / 4), panR = std::sin((p.pan + 1) * kPi / 4);
    Noise nz(seed);
    Svf f1, f2;
    float phase = 0;
    float len;
    switch (e.inst) {
    case kKick: len = 0.42f; break;
    case kSnare: len = 0.3f; break;
    case kHat: len = 0.07f; break;
    case kOpenHat: len = 0.35f; break;
    case kCrash: len = 1.8f; break;
    default: len = 0.45f; break;  // tom
    }
    const size_t n = size_t(len * R);
    for (size_t k = 0; k < n && start + k < b.l.size(); k++) {
        float t = float(k) / R, v = 0;
        switch (e.inst) {
        case kKick: {
            float fr = 46.0f + 130.0f * std::exp(-t * 32.0f);
            phase += fr / R;
            v = Sine(phase - std::floor(phase)) * std::exp(-t * 7.5f);
            if (t < 0.004f) v += nz.Next() * 0.5f * (1 - t / 0.004f);
            break;
        }
        case kSnare: {
            phase += 185.0f / R;
            float tone = Sine(phase - std::floor(phase)) * std::exp(-t * 24.0f);
            float noise = f1.Band(nz.Next(), 3200.0f, 0.8f, R) * std::exp(-t * 14.0f);
            v = 0.55f * tone + 1.3f * noise;
            break;
        }
        case kHat: v = f1.High(nz.Next(), 8000.0f, 0.9f, R) * std::exp(-t * 70.0f); break;
        case kOpenHat: v = f1.High(nz.Next(), 7500.0f, 0.9f, R) * std::exp(-t * 9.0f); break;
        case kCrash: {
            float hi = f1.High(nz.Next(), 5000.0f, 0.7f, R);
            v = f2.Low(hi, 12000.0f, 0.7f, R) * std::exp(-t * 2.4f);
            break;
        }
        default: {
            float fr = e.note > 0 ? MidiHz(e.note) : 110.0f;
            fr *= 1.0f + 0.6f * std::exp(-t * 20.0f);
            phase += fr / R;
            v = Sine(phase - std::floor(phase)) * std::exp(-t * 9.0f);
            break;
        }
        }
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
