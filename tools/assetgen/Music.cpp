/*
 * Turns a Song into stereo samples, block by block. Render pulls blocks from a Player until one
 * comes back empty; with a peak above zero it does so once to find the loudest sample, then again
 * with a fresh Player to scale, fade and hand on. Within a block, events become voices, voices add
 * to the Bus, and the echo and then the reverb run over its sends. Phases, filters and delay lines
 * carry over between blocks, so a Player can only move forward.
 */
#include "Music.h"

#include "Audio.h"
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace gen::music {

namespace {

using namespace dsp;
constexpr float R = float(kRate);

// One block of the mix: dry left and right, and the two effect sends.
struct Bus {
    std::vector<float> l, r, verb, echo;
    size_t at = 0;  // the track's frame at index 0
    explicit Bus(size_t n) : l(n), r(n), verb(n), echo(n) {}
};

// The frame counts from the start of the track and must fall inside the block that begins at b.at.
// The sends take v before panning, so echo and reverb receive one mono signal.
void Mix(Bus& b, size_t frame, float v, const Patch& p, float panL, float panR)
{
    const size_t i = frame - b.at;
    b.l[i] += v * panL;
    b.r[i] += v * panR;
    b.verb[i] += v * p.reverb;
    b.echo[i] += v * p.echo;
}

// A fixed-cutoff state-variable filter step (two passes), for the drums.
struct Fixed {
    float low = 0, band = 0, coef = 0, damp = 1;
    Fixed() = default;
    // The division by 2R matches the two passes Run makes for each sample: the filter steps at
    // twice the sample rate. A higher q means less damping.
    Fixed(float cutoff, float q) : coef(2.0f * std::sin(kPi * cutoff / (2.0f * R))), damp(1.0f / q) {}
    // Gives three outputs after the second pass: low and band stay in the members for the caller
    // to read, and hi carries the high part.
    void Run(float in, float& hi)
    {
        for (int pass = 0; pass < 2; pass++) {
            low += coef * band;
            hi = in - low - damp * band;
            band += coef * hi;
        }
    }
};

// A sounding note with everything it needs to carry on in the next block,
// so a track played block by block is the same, sample for sample, as one
// played whole.
struct Voice {
    size_t order;  // index of its event: voices mix in event order
    const Event* e;
    const Patch* p;
    size_t start, n, k = 0;  // first frame, length in frames, frames done
    float panL, panR, gain;
    // melodic
    float held, base, det, damp;
    float ph0 = 0, ph1 = 0.31f, ph2 = 0.67f, vph = 0, mph = 0, index = 2.2f, indexDecay;
    float low = 0, band = 0, coef = 0;
    // Zero equals the starting k, so the first run sets up a step before it makes a sample.
    size_t stepEnd = 0;  // end of the 16-frame step whose settings are below
    float env = 0, envEnd = 0, dEnv = 0, dt = 0, dt1 = 0, dt2 = 0;
    // drums
    Noise nz{1};
    float phase = 0, k1 = 0, k2 = 0, denv = 1, denv2 = 1, tomHz = 110;
    Fixed snareBand, hat, crashHi, crashLo;
};

constexpr size_t kStep = 16;  // frames between updates of filter, envelope and vibrato

Voice StartMelodic(size_t order, const Event& e, const Patch& p, double spb, size_t total)
{
    Voice v;
    v.order = order;
    v.e = &e;
    v.p = &p;
    v.start = size_t(e.beat * spb * R);
    v.held = float(e.len * spb);
    // Held time plus release, cut at the end of the track; a note starting past the end gets 0,
    // not a wrapped unsigned difference. At 120 bpm one beat with r = 0.15 lasts 0.5 + 0.15 = 0.65
    // s.
    v.n = std::min(size_t((v.held + p.r) * R), total > v.start ? total - v.start : 0);
    v.base = MidiHz(e.note);
    // Equal-power panning: -1 gives 1 and 0, the centre 0.707 on both sides, 1 gives 0 and 1.
    v.panL = std::cos((p.pan + 1) * kPi / 4), v.panR = std::sin((p.pan + 1) * kPi / 4);
    v.gain = e.vel * p.gain;
    v.indexDecay = std::exp(-5.0f / R);
    v.det = std::pow(2.0f, p.detune / 1200.0f);
    v.damp = 1.0f / p.q;
    // Primes the envelope: the first step moves envEnd into env and needs the value at time 0
    // there.
    v.envEnd = Adsr(0, v.held, p.a, p.d, p.s, p.r);
    return v;
}

// Frames [v.k, until) of a melodic note; the wave is a template argument so
// the sample loop carries no switch.
template <int W>
void MelodicRun(Voice& v, Bus& b, size_t until)
{
    const Patch& p = *v.p;
    // Each turn runs to the end of the step or of the block, whichever is nearer. In a long note
    // until = 20 makes frames 0-15, then 16-19; the next call resumes at 20 with the settings kept
    // in v, as stepEnd is still 32. until must not pass v.n, where a step would have no length.
    while (v.k < until) {
        if (v.k == v.stepEnd) {
            // a new step: filter cutoff, envelope end point, vibrato
            const size_t k0 = v.k, k1 = std::min(v.n, k0 + kStep);
            const float t0 = float(k0) / R;
            // The cutoff decays from its struck value: with the default patch at full velocity,
            // 5000 Hz at first and about 3736 Hz after 0.25 s. The cap holds coef to about 0.62,
            // as this kind of filter turns unstable when coef grows too large.
            float cut = std::min(p.cutoff + p.envAmount * v.e->vel * std::exp(-t0 / p.filterDecay), R * 0.2f);
            v.coef = 2.0f * std::sin(kPi * cut / (2.0f * R));
            v.env = v.envEnd;
            v.envEnd = Adsr(float(k1) / R, v.held, p.a, p.d, p.s, p.r);
            float f = v.base;
            if (p.vibrato > 0 && t0 > p.vibDelay) {
                v.vph += p.vibRate * float(kStep) / R;
                v.vph -= std::floor(v.vph);
                float depth = p.vibrato * std::min(1.0f, (t0 - p.vibDelay) / 0.3f);
                f *= 1.0f + 0.0578f * depth * Tri(v.vph);
            }
            v.dt = f / R, v.dt1 = v.dt * v.det, v.dt2 = v.dt / v.det;
            v.dEnv = (v.envEnd - v.env) / float(k1 - k0);
            v.stepEnd = k1;
        }
        const size_t stop = std::min(until, v.stepEnd);
        const float dt = v.dt, dt1 = v.dt1, dt2 = v.dt2, coef = v.coef, damp = v.damp;
        float ph0 = v.ph0, ph1 = v.ph1, ph2 = v.ph2, mph = v.mph, index = v.index, low = v.low, band = v.band;
        float env = v.env;
        for (size_t k = v.k; k < stop; k++) {
            float x;
            if constexpr (W == kPulse)
                x = Pulse(ph0, dt, p.width);
            else if constexpr (W == kTri)
                x = Tri(ph0);
            else if constexpr (W == kSine)
                x = Sine(ph0);
            else if constexpr (W == kSuperSaw) {
                x = (Saw(ph0, dt) + 0.8f * Saw(ph1, dt1) + 0.8f * Saw(ph2, dt2)) * 0.42f;
                ph1 += dt1;
                ph2 += dt2;
                if (ph1 >= 1) ph1 -= 1;
                if (ph2 >= 1) ph2 -= 1;
            } else if constexpr (W == kFmBell) {
                mph += dt * 3.5f;
                if (mph >= 1) mph -= 1;
                // The index is in radians, so it is divided down to cycles: 2.2 becomes 0.35 of a
                // turn. The sum can be negative, which the floor below also wraps into 0..1.
                float q = ph0 + index * Sine(mph) / kTwoPi;
                index *= v.indexDecay;
                x = Sine(q - std::floor(q));
            } else if constexpr (W == kSquareSaw) {
                x = 0.55f * Pulse(ph0, dt, p.width) + 0.45f * Saw(ph1, dt1);
                ph1 += dt1;
                if (ph1 >= 1) ph1 -= 1;
            } else {
                x = Saw(ph0, dt);
            }
            ph0 += dt;
            if (ph0 >= 1) ph0 -= 1;
            float out = x;
            if constexpr (W != kFmBell && W != kSine) {
                for (int pass = 0; pass < 2; pass++) {
                    low += coef * band;
                    float high = x - low - damp * band;
                    band += coef * high;
                }
                out = low;
            }
            Mix(b, v.start + k, out * env * v.gain, p, v.panL, v.panR);
            env += v.dEnv;
        }
        // The loop worked on local copies; whatever it advanced has to go back into v, or the next
        // step would resume from old phases and filter state.
        v.ph0 = ph0, v.ph1 = ph1, v.ph2 = ph2, v.mph = mph, v.index = index, v.low = low, v.band = band;
        v.env = env;
        v.k = stop;
    }
}

void Melodic(Voice& v, Bus& b, size_t until)
{
    switch (v.p->wave) {
    case kPulse: MelodicRun<kPulse>(v, b, until); break;
    case kTri: MelodicRun<kTri>(v, b, until); break;
    case kSine: MelodicRun<kSine>(v, b, until); break;
    case kSuperSaw: MelodicRun<kSuperSaw>(v, b, until); break;
    case kFmBell: MelodicRun<kFmBell>(v, b, until); break;
    case kSquareSaw: MelodicRun<kSquareSaw>(v, b, until); break;
    default: MelodicRun<kSaw>(v, b, until); break;
    }
}

Voice StartDrum(size_t order, const Event& e, const Patch& p, double spb, uint32_t seed, size_t total)
{
    Voice v;
    v.order = order;
    v.e = &e;
    v.p = &p;
    v.start = size_t(e.beat * spb * R);
    v.panL = std::cos((p.pan + 1) * kPi / 4), v.panR = std::sin((p.pan + 1) * kPi / 4);
    v.gain = e.vel * p.gain;
    v.nz = Noise(seed);
    float len, decay, decay2 = 1;  // per-second rates turned into per-sample factors below
    // A drum's sounding length is fixed here per instrument and does not follow e.len. The kick
    // decays at 7.5 per second for 0.42 s, so it is cut off at e^-3.15, about 4 % of its level.
    switch (e.inst) {
    case kKick: len = 0.42f, decay = 7.5f, decay2 = 32.0f; break;
    case kSnare: len = 0.3f, decay = 14.0f, decay2 = 24.0f; break;
    case kHat: len = 0.07f, decay = 70.0f; break;
    case kOpenHat: len = 0.35f, decay = 9.0f; break;
    case kCrash: len = 1.8f, decay = 2.4f; break;
    default: len = 0.45f, decay = 9.0f, decay2 = 20.0f; break;  // tom
    }
    v.k1 = std::exp(-decay / R), v.k2 = std::exp(-decay2 / R);
    v.snareBand = Fixed(3200.0f, 0.8f);
    v.hat = Fixed(e.inst == kOpenHat ? 7500.0f : 8000.0f, 0.9f);
    v.crashHi = Fixed(5000.0f, 0.7f);
    v.crashLo = Fixed(12000.0f, 0.7f);
    v.tomHz = e.note > 0 ? MidiHz(e.note) : 110.0f;
    v.n = std::min(size_t(len * R), total > v.start ? total - v.start : 0);
    return v;
}

void Drum(Voice& v, Bus& b, size_t until)
{
    const int inst = v.e->inst;
    for (; v.k < until; v.k++) {
        const size_t k = v.k;
        float x = 0, hi = 0;
        switch (inst) {
        case kKick: {
            // Falls from 176 Hz towards 46 Hz; denv2 loses a factor e every 1/32 s, so the pitch
            // is near 94 Hz after 31 ms.
            float pitch = 46.0f + 130.0f * v.denv2;
            v.phase += pitch / R;
            if (v.phase >= 1) v.phase -= 1;
            x = Sine(v.phase) * v.denv;
            if (k < size_t(0.004f * R)) x += v.nz.Next() * 0.5f * (1.0f - float(k) / (0.004f * R));
            break;
        }
        case kSnare: {
            v.phase += 185.0f / R;
            if (v.phase >= 1) v.phase -= 1;
            v.snareBand.Run(v.nz.Next(), hi);
            x = 0.55f * Sine(v.phase) * v.denv2 + 1.3f * v.snareBand.band * v.denv;
            break;
        }
        case kHat:
        case kOpenHat: v.hat.Run(v.nz.Next(), hi); x = hi * v.denv; break;
        case kCrash: {
            v.crashHi.Run(v.nz.Next(), hi);
            float h2;
            // What passed the 5 kHz high-pass goes through a 12 kHz low-pass, whose low is the
            // sound; h2 only fills the parameter.
            v.crashLo.Run(hi, h2);
            x = v.crashLo.low * v.denv;
            break;
        }
        default: {
            v.phase += v.tomHz * (1.0f + 0.6f * v.denv2) / R;
            if (v.phase >= 1) v.phase -= 1;
            x = Sine(v.phase) * v.denv;
            break;
        }
        }
        v.denv *= v.k1;
        v.denv2 *= v.k2;
        Mix(b, v.start + k, x * v.e->vel * v.p->gain, *v.p, v.panL, v.panR);
    }
}

// A compact Schroeder reverb (four combs, two all-passes per side), kept
// running from block to block.
class Reverb {
  public:
    explicit Reverb(float size) : size_(size)
    {
        for (int side = 0; side < 2; side++) {
            for (int c = 0; c < 4; c++) comb_[side][c].assign(size_t(kCombs[side][c]), 0.0f);
            for (int a = 0; a < 2; a++) pass_[side][a].assign(size_t(kPasses[side][a]), 0.0f);
        }
    }
    void Run(const std::vector<float>& in, std::vector<float>& l, std::vector<float>& r, size_t count)
    {
        // Both sides hear the same mono input; their different delay lengths alone make the result
        // stereo.
        for (int side = 0; side < 2; side++) {
            std::vector<float>& out = side ? r : l;
            for (size_t i = 0; i < count; i++) {
                float x = in[i] * 0.25f, acc = 0;
                for (int c = 0; c < 4; c++) {
                    std::vector<float>& cb = comb_[side][c];
                    int& ci = combAt_[side][c];
                    float y = cb[size_t(ci)];
                    // The comb's feedback is smoothed, so high tones die sooner than low ones. The
                    // smoothing passes the lowest frequencies unchanged, which leaves size_ as
                    // their loop gain: it has to stay below 1 for the tail to fade.
                    lp_[side][c] = y * 0.75f + lp_[side][c] * 0.25f;
                    cb[size_t(ci)] = x + lp_[side][c] * size_;
                    if (++ci >= kCombs[side][c]) ci = 0;
                    acc += y;
                }
                for (int a = 0; a < 2; a++) {
                    std::vector<float>& ap = pass_[side][a];
                    int& ai = passAt_[side][a];
                    float bufv = ap[size_t(ai)];
                    float y = -acc + bufv;
                    ap[size_t(ai)] = acc + bufv * 0.5f;
                    if (++ai >= kPasses[side][a]) ai = 0;
                    acc = y;
                }
                out[i] += acc;
            }
        }
    }

  private:
    static constexpr int kCombs[2][4] = {{1116, 1188, 1277, 1356}, {1139, 1211, 1300, 1379}};
    static constexpr int kPasses[2][2] = {{556, 441}, {579, 464}};
    float size_;
    std::vector<float> comb_[2][4], pass_[2][2];
    int combAt_[2][4] = {}, passAt_[2][2] = {};
    float lp_[2][4] = {};
};

// Plays a song from its first frame to its last, a block at a time, dry
// mix plus echo and reverb, before any normalising.
class Player {
  public:
    explicit Player(const Song& s) : s_(s), spb_(60.0 / s.bpm), reverb_(s.reverbSize)
    {
        double endBeat = 0;
        for (const Event& e : s.events) endBeat = std::max(endBeat, e.beat + e.len);
        // Three seconds are added for releases, echoes and reverb. At 120 bpm with the last end on
        // beat 8 that makes 4 + 3 = 7 s.
        total_ = size_t((endBeat * spb_ + 3.0) * R);
        // drums take their noise seeds in event order
        seeds_.resize(s.events.size());
        uint32_t seed = 1;
        for (size_t i = 0; i < s.events.size(); i++)
            if (s.events[i].inst >= kKick) seeds_[i] = seed++;
        byStart_.resize(s.events.size());
        for (size_t i = 0; i < byStart_.size(); i++) byStart_[i] = i;
        std::stable_sort(byStart_.begin(), byStart_.end(), [&](size_t a, size_t b) { return Start(a) < Start(b); });
        delay_ = size_t(s.echoBeats * spb_ * R);
        echoL_.assign(std::max<size_t>(delay_, 1), 0.0f);
        echoR_.assign(std::max<size_t>(delay_, 1), 0.0f);
    }
    size_t Frames() const { return total_; }

    // The next `count` frames (or fewer at the end) into bus; returns how many.
    size_t Next(Bus& b, size_t count)
    {
        const size_t from = done_, to = std::min(total_, done_ + count);
        b.at = from;
        for (std::vector<float>* v : {&b.l, &b.r, &b.verb, &b.echo}) std::fill(v->begin(), v->end(), 0.0f);
        // wake the notes that begin in this block, keeping event order
        while (next_ < byStart_.size() && Start(byStart_[next_]) < to) {
            const size_t i = byStart_[next_++];
            const Event& e = s_.events[i];
            const Patch& p = s_.patch[e.inst];
            Voice v = e.inst >= kKick ? StartDrum(i, e, p, spb_, seeds_[i], total_)
                                      : StartMelodic(i, e, p, spb_, total_);
            // Float sums depend on their order, so voices are kept sorted by event index, whatever
            // order they wake in; lower_bound needs that sorting as well.
            auto at = std::lower_bound(voices_.begin(), voices_.end(), i,
                                       [](const Voice& a, size_t order) { return a.order < order; });
            voices_.insert(at, v);
        }
        for (Voice& v : voices_) {
            // The block's end in the voice's own frames: for a start at 100 and blocks of 256,
            // until is 156 and then 412, unless the note ends first.
            const size_t until = std::min(v.n, to > v.start ? to - v.start : 0);
            if (v.e->inst >= kKick)
                Drum(v, b, until);
            else
                Melodic(v, b, until);
        }
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.k >= v.n; }),
                      voices_.end());
        // ping-pong echo on its send, then the reverb
        const size_t n = to - from;
        for (size_t j = 0; j < n; j++) {
            // The slot follows the track's frame, not the block's, and still holds what was
            // written delay_ frames earlier.
            const size_t i = from + j, slot = delay_ ? i % delay_ : 0;
            const bool back = delay_ > 0 && i >= delay_;
            // The send enters on the left only and each side feeds on the other's past: with a
            // feedback of 0.35 a hit sounds left at once, right after one delay at 0.35, left
            // again after two at 0.12.
            float inL = b.echo[j] + (back ? echoR_[slot] * s_.echoFeedback : 0.0f);
            float inR = back ? echoL_[slot] * s_.echoFeedback : 0.0f;
            if (delay_) echoL_[slot] = inL, echoR_[slot] = inR;
            b.l[j] += inL * 0.7f;
            b.r[j] += inR * 0.7f;
            // The echoes go to the reverb too, so this loop has to finish before reverb_.Run.
            b.verb[j] += (inL + inR) * 0.2f;
        }
        reverb_.Run(b.verb, b.l, b.r, n);
        done_ = to;
        return n;
    }

  private:
    // StartMelodic and StartDrum repeat this expression and must agree with it: a voice whose own
    // start came out before the block it wakes in would write outside the Bus.
    size_t Start(size_t i) const { return size_t(s_.events[i].beat * spb_ * R); }

    const Song& s_;
    double spb_;
    size_t total_ = 0, done_ = 0, next_ = 0, delay_ = 0;
    std::vector<uint32_t> seeds_;
    std::vector<size_t> byStart_;
    std::vector<Voice> voices_;
    std::vector<float> echoL_, echoR_;
    Reverb reverb_;
};

}  // namespace

size_t Render(const Song& s, float peak, size_t blockFrames, const std::function<bool(const float*, size_t)>& sink)
{
    // A block of 0 frames would look like the end of the song and yield nothing.
    blockFrames = std::max<size_t>(blockFrames, 1);
    Bus b(blockFrames);
    // first pass: the loudest sample, to set the level
    float top = 0;
    if (peak > 0) {
        Player measure(s);
        while (size_t n = measure.Next(b, blockFrames))
            for (size_t j = 0; j < n; j++) top = std::max({top, std::fabs(b.l[j]), std::fabs(b.r[j])});
    }
    // A silent song has top = 0 and gets a gain of 0 in place of a division by zero.
    const float k = peak <= 0 ? 1.0f : (top > 0 ? peak / top : 0);  // peak <= 0: raw levels
    // second pass: the same again, levelled, faded at the end, handed on
    Player play(s);
    const size_t total = play.Frames(), fade = size_t(1.5f * R);
    std::vector<float> out(2 * blockFrames);
    while (size_t n = play.Next(b, blockFrames)) {
        for (size_t j = 0; j < n; j++) {
            const size_t i = b.at + j;
            float g = k;
            // The last 1.5 s fall in a straight line, down to 1/fade of the gain on the final
            // frame. The peak was measured before the fade, so fading can only lower it.
            if (i + fade > total) g *= float(total - i) / float(fade);
            out[2 * j] = b.l[j] * g;
            out[2 * j + 1] = b.r[j] * g;
        }
        // Stopping early does not change the return value, which is the full length.
        if (!sink(out.data(), n)) break;
    }
    return total;
}

std::vector<float> Render(const Song& s, float peak)
{
    std::vector<float> all;
    Render(s, peak, size_t(1) << 16, [&](const float* stereo, size_t n) {
        all.insert(all.end(), stereo, stereo + 2 * n);
        return true;
    });
    return all;
}

}  // namespace gen::music
