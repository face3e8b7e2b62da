// A small sequencer-synthesiser for the music: songs are lists of note
// events for a handful of instruments (leads, bass, pad, arpeggio, bell and
// a drum kit), rendered to stereo with a shared reverb and echo.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace gen::music {

enum Inst : int { kLead, kLead2, kBass, kPad, kArp, kBell, kKick, kSnare, kHat, kOpenHat, kCrash, kTom, kInstCount };

// Wave shapes of the melodic instruments.
enum Wave : int { kSaw, kPulse, kTri, kSine, kSuperSaw, kFmBell, kSquareSaw };

struct Patch {
    int wave = kSaw;
    float a = 0.01f, d = 0.2f, s = 0.7f, r = 0.15f;  // seconds / level
    float cutoff = 3000, envAmount = 2000, q = 1.0f, filterDecay = 0.25f;
    float detune = 0.0f;                             // cents, super saw
    float vibrato = 0.0f, vibRate = 5.5f, vibDelay = 0.25f;  // semitones, Hz, s
    float gain = 0.25f, pan = 0.0f, reverb = 0.15f, echo = 0.0f;
    float width = 0.5f;  // pulse width
};

struct Event {
    double beat, len;  // in beats
    float note;        // MIDI note (drums ignore it)
    float vel;         // 0..1
    int inst;
};

struct Song {
    double bpm = 120;
    Patch patch[kInstCount];
    std::vector<Event> events;
    float echoBeats = 0.75f, echoFeedback = 0.35f;
    float reverbSize = 0.82f;
};

// Plays the song block by block: `sink` gets interleaved stereo at kRate,
// `blockFrames` frames at a time (fewer at the end), peak-normalised to
// `peak` (raw when peak <= 0); it returns false to stop. The level is found
// by a first silent pass, so memory stays small however long the song.
// Returns the song's length in frames. The samples do not depend on the
// block size.
size_t Render(const Song& s, float peak, size_t blockFrames, const std::function<bool(const float*, size_t)>& sink);
// The whole song at once, for short pieces and tests.
std::vector<float> Render(const Song& s, float peak);

// The six tracks, by index of the sound table.
Song Compose(int track);

}  // namespace gen::music
