// Small building blocks of the synthesiser: noise, filters, oscillators.
#pragma once

#include <cmath>
#include <cstdint>

namespace gen::dsp {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 6.28318530717959f;

// White noise from a private generator, so every sound is repeatable.
struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed = 1) : s(seed * 2654435761u + 12345u) {}
    float Next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(int32_t(s)) / 2147483648.0f;
    }
};

// Chamberlin state-variable filter (two-times oversampled for stability).
struct Svf {
    float low = 0, band = 0;
    // cutoff in Hz, q: 0.5 (soft) .. 10 (ringing); returns low, band, high.
    void Run(float in, float cutoff, float q, float rate, float& lo, float& bp, float& hi)
    {
        float f = 2.0f * std::sin(kPi * std::fmin(cutoff, rate * 0.22f) / (2.0f * rate));
        float damp = 1.0f / q;
        for (int i = 0; i < 2; i++) {
            low += f * band;
            float high = in - low - damp * band;
            band += f * high;
            hi = high;
        }
        lo = low;
        bp = band;
    }
    float Low(float in, float cutoff, float q, float rate)
    {
        float l, b, h;
        Run(in, cutoff, q, rate, l, b, h);
        return l;
    }
    float Band(float in, float cutoff, float q, float rate)
    {
        float l, b, h;
        Run(in, cutoff, q, rate, l, b, h);
        return b;
    }
    float High(float in, float cutoff, float q, float rate)
    {
        float l, b, h;
        Run(in, cutoff, q, rate, l, b, h);
        return h;
    }
};

struct OnePole {
    float z = 0;
    float Low(float in, float cutoff, float rate)
    {
        float a = 1.0f - std::exp(-kTwoPi * cutoff / rate);
        z += a * (in - z);
        return z;
    }
};

// Band-limited-ish oscillators by phase (0..1): PolyBLEP saw and pulse.
inline float Blep(float t, float dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}
inline float Saw(float phase, float dt) { return 2.0f * phase - 1.0f - Blep(phase, dt); }
inline float Pulse(float phase, float dt, float width)
{
    float a = phase < width ? 1.0f : -1.0f;
    a += Blep(phase, dt);
    float p2 = phase - width;
    if (p2 < 0) p2 += 1.0f;
    a -= Blep(p2, dt);
    return a;
}
inline float Tri(float phase) { return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase; }
inline float Sine(float phase) { return std::sin(kTwoPi * phase); }

inline float MidiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Attack-decay-sustain-release level at time t of a note held for `held`.
inline float Adsr(float t, float held, float a, float d, float s, float r)
{
    auto level = [&](float x) {
        if (x < a) return x / a;
        if (x < a + d) return 1.0f - (1.0f - s) * (x - a) / d;
        return s;
    };
    if (t < held) return level(t);
    float rel = t - held;
    if (rel >= r) return 0.0f;
    return level(held) * (1.0f - rel / r);
}

}  // namespace gen::dsp
