// The six tracks, written as chord progressions, melodies and drum
// patterns, arranged in sections that change (intro, verse, chorus, bridge,
// breakdown, build, climax). Stage tracks run past seven minutes and the
// title and high-score tracks past four, because the game does not loop them.
//
// Notation: melodies are "E5/4 G5/2 r/2 ..." (note and octave, length in
// sixteenths; r is a rest). Chords are "Em C D B7" (one bar each, or
// "Em:2" for two beats). Patterns are one bar of sixteenths: bass R root,
// O octave, F fifth, T third, - hold; arpeggios 0-5 chord tones upward;
// drums X accent, x hit, o ghost.
#include "Music.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gen::music {

namespace {

// Tones are semitones above the root, lowest first, and beats are quarter notes. Bass reads
// tones[1] as the third, so a chord needs at least two tones.
struct Chord {
    int root;  // pitch class
    std::vector<int> tones;
    double beats;
};

// Reads a letter and an optional # or b, and moves the caller's pointer past them, so that Prog
// goes on at the chord quality and Melody at the octave digit. The letter must be A to G, as it
// indexes the table directly.
int PitchClass(const char*& p)
{
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int pc = base[std::toupper(static_cast<unsigned char>(*p)) - 'A'];
    p++;
    if (*p == '#') {
        pc++;
        p++;
    } else if (*p == 'b') {
        pc--;
        p++;
    }
    // Adding 12 first keeps the remainder from going negative: Cb is 0 - 1 + 12 = 11, and B# wraps
    // from 12 to 0.
    return (pc + 12) % 12;
}

// Turns chord text into a list. "Em:2" becomes root 4, tones 0 3 7 and 2 beats. A quality that is
// not listed, including none at all, becomes a major triad, so a misspelt one passes without a
// message.
std::vector<Chord> Prog(const char* s)
{
    std::vector<Chord> out;
    const char* p = s;
    while (*p) {
        while (*p == ' ') p++;
        if (!*p) break;
        Chord c;
        c.root = PitchClass(p);
        std::string q;
        while (*p && *p != ' ' && *p != ':') q += *p++;
        if (q == "m")
            c.tones = {0, 3, 7};
        else if (q == "7")
            c.tones = {0, 4, 7, 10};
        else if (q == "m7")
            c.tones = {0, 3, 7, 10};
        else if (q == "maj7")
            c.tones = {0, 4, 7, 11};
        else if (q == "sus4")
            c.tones = {0, 5, 7};
        else if (q == "dim")
            c.tones = {0, 3, 6};
        else
            c.tones = {0, 4, 7};
        // One bar of four beats unless a colon gives another length.
        c.beats = 4;
        if (*p == ':') {
            p++;
            c.beats = std::atof(p);
            while (*p && *p != ' ') p++;
        }
        out.push_back(c);
    }
    return out;
}

// Writes a song as layers. The writing methods place their events from t onward but leave t alone,
// so several can sound together, and Play moves t once a block is complete. The pitched methods
// apply key themselves; Drums ignores it. The Song is held by reference and must outlive the
// builder.
struct Builder {
    Song& s;
    double t = 0;  // beats
    int key = 0;   // transposition of the section being written

    explicit Builder(Song& song) : s(song) {}

    // Takes the beat counted from the start of the song and the final pitch; t and key must
    // already be added by the caller. Pitches count semitones with C4 at 60, as 12 * (octave + 1)
    // gives. Drum hits other than toms pass 0.
    void Add(double beat, double len, float note, float vel, int inst)
    {
        s.events.push_back({beat, len, note, vel, inst});
    }

    // The chord sounding at `beat` beats into the progression.
    static const Chord& At(const std::vector<Chord>& p, double beat)
    {
        // A beat on a boundary belongs to the chord that starts there: with two four-beat chords,
        // beat 4 finds the second. Beats past the end give the last chord, so the progression must
        // not be empty.
        double acc = 0;
        for (const Chord& c : p) {
            if (beat < acc + c.beats) return c;
            acc += c.beats;
        }
        return p.back();
    }
    static double Length(const std::vector<Chord>& p)
    {
        double acc = 0;
        for (const Chord& c : p) acc += c.beats;
        return acc;
    }

    // Sounds all tones of a chord together for 98 percent of its length, which leaves a small gap
    // before the next chord.
    void Pad(const std::vector<Chord>& p, int octave, float vel, int inst = kPad)
    {
        double acc = 0;
        for (const Chord& c : p) {
            // The transposed root is folded back into the given octave, so a key change does not
            // push the part ever higher. B (11) in key 3 becomes 14 % 12 = 2, which is D4 = 62 in
            // octave 4. The 120 keeps the sum positive for negative keys.
            int base = 12 * (octave + 1) + (c.root + key + 120) % 12;
            for (int tone : c.tones) Add(t + acc, c.beats * 0.98, float(base + tone), vel, inst);
            acc += c.beats;
        }
    }

    void Bass(const std::vector<Chord>& p, const char* pat, int octave, float vel)
    {
        Steps(p, pat, [&](const Chord& c, char ch, double at, double len) {
            int root = 12 * (octave + 1) + (c.root + key + 120) % 12;
            // R and any unlisted letter stay on the root. F is always seven semitones up, whatever
            // the chord, while T follows it: 3 in a minor chord, 4 in a major one.
            int n = root;
            if (ch == 'O') n = root + 12;
            if (ch == 'F') n = root + 7;
            if (ch == 'T') n = root + c.tones[1];
            Add(at, len, float(n), ch == 'O' ? vel * 0.85f : vel, kBass);
        });
    }

    void Arp(const std::vector<Chord>& p, const char* pat, int octave, float vel, int inst = kArp)
    {
        Steps(p, pat, [&](const Chord& c, char ch, double at, double len) {
            int i = ch - '0';
            int n = int(c.tones.size());
            // Digits beyond the chord's size wrap to its first tones an octave higher. On Em in
            // octave 4, '4' is tone 4 % 3 = 1 plus one octave: 64 + 3 + 12 = 79. On a four-note
            // chord the same digit is the root an octave up. The pattern may hold only digits,
            // dots and hyphens.
            int note = 12 * (octave + 1) + (c.root + key + 120) % 12 + c.tones[size_t(i % n)] + 12 * (i / n);
            Add(at, len, float(note), vel, inst);
        });
    }

    // Repeats the pattern in sixteenths until the progression ends and calls emit for each note
    // start. The pattern must not be empty, since its length is a divisor; Drums, in contrast,
    // treats an empty row as silence.
    template <typename F>
    void Steps(const std::vector<Chord>& p, const char* pat, F emit)
    {
        const double total = Length(p);
        const int steps = int(std::lround(total * 4));
        const int plen = int(std::strlen(pat));
        for (int k = 0; k < steps; k++) {
            char ch = pat[k % plen];
            // Hyphens are consumed by the note before them, so here they are skipped like dots.
            if (ch == '.' || ch == '-') continue;
            // Counts the sixteenths the note is held. In "R-------R-------" the first R reaches e
            // = 8, so it lasts 2 * 0.92 = 1.84 beats. A hold can run on into the pattern's next
            // repeat or over a chord change, but not past the progression.
            int e = k + 1;
            while (e < steps && pat[e % plen] == '-') e++;
            double at = double(k) / 4.0;
            // The chord is looked up by the position inside the progression, while the event gets
            // the position in the song.
            emit(At(p, at), ch, t + at, double(e - k) / 4.0 * 0.92);
        }
    }

    // Each row is one bar, repeated for every bar. A row shorter than 16 steps repeats within the
    // bar, and an empty one is silent. With fill set, the last bar swaps its kick and snare rows
    // for fixed ones and gains toms, even if the groove left those rows empty.
    void Drums(int bars, const char* kick, const char* snare, const char* hat, float vel, bool fill = false,
               bool crash = true, const char* open = "")
    {
        const char* parts[4] = {kick, snare, hat, open};
        const int insts[4] = {kKick, kSnare, kHat, kOpenHat};
        for (int b = 0; b < bars; b++) {
            bool last = fill && b == bars - 1;
            for (int part = 0; part < 4; part++) {
                const char* pat = parts[part];
                if (last && part == 1) pat = "....x...x.x.xxxx";
                if (last && part == 0) pat = "x.......x.......";
                int n = int(std::strlen(pat));
                for (int k = 0; k < 16 && n > 0; k++) {
                    char ch = pat[k % n];
                    if (ch == '.') continue;
                    // Any mark other than a dot, X or o counts as a plain hit, so a hyphen would
                    // sound here instead of holding.
                    float v = ch == 'X' ? 1.0f : ch == 'o' ? 0.4f : 0.8f;
                    Add(t + b * 4 + k * 0.25, 0.25, 0, v * vel, insts[part]);
                }
            }
            // Four toms on the eighths of the bar's second half, falling through 50, 46, 42 and
            // 38.
            if (last)
                for (int k = 0; k < 4; k++) Add(t + b * 4 + 2 + k * 0.5, 0.5, float(50 - k * 4), 0.7f * vel, kTom);
        }
        // One crash on the first beat of the whole block, not one per bar.
        if (crash) Add(t, 1, 0, 0.8f * vel, kCrash);
    }

    // Returns the melody's length in beats.
    double Melody(const char* m, int inst, float vel = 0.9f, int shift = 0)
    {
        // Walks the text once, adding each length to at. "F#5/4" has pitch class 6 and octave 5,
        // so it sounds at 12 * 6 + 6 = 78 for 4 / 4 = 1 beat.
        const char* p = m;
        double at = 0;
        while (*p) {
            while (*p == ' ') p++;
            if (!*p) break;
            bool rest = *p == 'r';
            int note = 0;
            if (rest)
                p++;
            else {
                int pc = PitchClass(p);
                // The octave is a single digit and must follow the note name at once.
                int octave = *p - '0';
                p++;
                note = 12 * (octave + 1) + pc;
            }
            // A note or rest written without a slash lasts one beat.
            double len = 1;
            if (*p == '/') {
                p++;
                len = std::atof(p) / 4.0;
                while (std::isdigit(static_cast<unsigned char>(*p))) p++;
            }
            // Notes are cut to 95 percent so that repeated pitches stay apart, while at moves by
            // the full length. The key is added without folding, so a lift in key really raises
            // the tune, unlike the pad and bass roots.
            if (!rest) Add(t + at, len * 0.95, float(note + key + shift), vel, inst);
            at += len;
        }
        return at;
    }
};

// Checks while composing: a melody must fill its section exactly.
void Expect(double got, double want, const char* what)
{
    // A mismatch is only reported, and composing goes on with the events already written. The
    // small tolerance allows for rounding when lengths are summed.
    if (std::fabs(got - want) > 1e-6)
        std::fprintf(stderr, "vexo2-assetgen: melody '%s' lasts %.2f beats, section %.2f\n", what, got, want);
}

// ---- instruments shared by the tracks ------------------------------------

void Kit(Song& s, float level)
{
    // Level scales the gains but not the reverb amounts. Material's drums is a second control,
    // which scales the velocity of the hits.
    s.patch[kKick] = {.gain = 0.78f * level, .reverb = 0.03f};
    s.patch[kSnare] = {.gain = 0.55f * level, .pan = 0.05f, .reverb = 0.22f};
    s.patch[kHat] = {.gain = 0.3f * level, .pan = 0.3f, .reverb = 0.05f};
    s.patch[kOpenHat] = {.gain = 0.26f * level, .pan = 0.3f, .reverb = 0.08f};
    s.patch[kCrash] = {.gain = 0.28f * level, .pan = -0.25f, .reverb = 0.2f};
    s.patch[kTom] = {.gain = 0.6f * level, .pan = -0.1f, .reverb = 0.2f};
}

// The instrument functions return a complete patch, so a track that changes single fields must do
// so after the assignment, as Stage3 does with this bass.
Patch SynthBass(float cutoff, float gain)
{
    return {.wave = kSaw, .a = 0.003f, .d = 0.18f, .s = 0.55f, .r = 0.06f, .cutoff = cutoff, .envAmount = 1800,
            .q = 1.6f, .filterDecay = 0.12f, .gain = gain, .reverb = 0.02f};
}

Patch LeadSquare(float gain, float pan = 0)
{
    return {.wave = kSquareSaw, .a = 0.01f, .d = 0.25f, .s = 0.75f, .r = 0.18f, .cutoff = 2600, .envAmount = 2400,
            .q = 1.2f, .filterDecay = 0.3f, .detune = 8, .vibrato = 0.35f, .vibRate = 5.6f, .vibDelay = 0.22f,
            .gain = gain, .pan = pan, .reverb = 0.22f, .echo = 0.22f, .width = 0.45f};
}

Patch LeadPulse(float gain, float pan = 0)
{
    return {.wave = kPulse, .a = 0.005f, .d = 0.2f, .s = 0.6f, .r = 0.15f, .cutoff = 3600, .envAmount = 2500,
            .q = 1.0f, .filterDecay = 0.2f, .vibrato = 0.25f, .vibRate = 6.0f, .vibDelay = 0.2f, .gain = gain,
            .pan = pan, .reverb = 0.2f, .echo = 0.25f, .width = 0.25f};
}

Patch PadSaw(float gain, float cutoff = 1800)
{
    // The gain is raised by 1.6 here, so a track's 0.05 is stored as 0.08. Keep this in mind when
    // comparing pad levels with those of other instruments.
    return {.wave = kSuperSaw, .a = 0.35f, .d = 0.6f, .s = 0.8f, .r = 0.7f, .cutoff = cutoff, .envAmount = 300,
            .q = 0.8f, .filterDecay = 1.0f, .detune = 14, .gain = gain * 1.6f, .reverb = 0.45f};
}

Patch Pluck(float gain, float pan)
{
    return {.wave = kPulse, .a = 0.002f, .d = 0.12f, .s = 0.0f, .r = 0.08f, .cutoff = 1400, .envAmount = 4200,
            .q = 1.4f, .filterDecay = 0.07f, .gain = gain, .pan = pan, .reverb = 0.2f, .echo = 0.3f, .width = 0.5f};
}

Patch Bell(float gain, float pan)
{
    return {.wave = kFmBell, .a = 0.002f, .d = 1.2f, .s = 0.0f, .r = 0.6f, .gain = gain, .pan = pan, .reverb = 0.4f,
            .echo = 0.3f};
}

// Common drum grooves.
struct Groove {
    // Rows are never null: a part that does not play is an empty string, which Drums skips.
    const char *kick, *snare, *hat, *open;
};
const Groove kRock{"x.....x.x.......", "....X.......X...", "x.x.x.x.x.x.x.x.", ""};
// The closed hat plays the odd sixteenths and the open hat steps 2, 6, 10 and 14, so the two never
// strike together.
const Groove kDrive{"X...x...x...x...", "....X.......X..o", ".x.x.x.x.x.x.x.x", "..x...x...x...x."};
// A single snare on the third beat, where kRock has two on the second and fourth, makes the same
// tempo feel half as fast.
const Groove kHalf{"X.........x.....", "........X.......", "x.x.x.x.x.x.x.x.", ""};
const Groove kBreak{"x..x......x.....", "........X.....o.", "xxxxxxxxxxxxxxxx", ""};
const Groove kGallop{"X..x..x.X..x..x.", "....X.......X...", "x.xxx.xxx.xxx.xx", ""};
const Groove kLight{"x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", "......x.......x."};
const Groove kPulseOnly{"X...............", "", "..x...x...x...x.", ""};

// Unlike Drums, this fills the last bar unless told otherwise. It does not move the builder's
// time.
void Beat(Builder& b, int bars, const Groove& g, float vel, bool fill = true, bool crash = true)
{
    b.Drums(bars, g.kick, g.snare, g.hat, vel, fill, crash, g.open);
}

// ---- The form: sections that change --------------------------------------
//
// A track is rounds of sections, each eight bars unless said: an intro, a
// short groove, verse (A), chorus (B), bridge (C), a breakdown without
// drums, a build whose snare roll and bass pedal rise, and a climax. Every
// round ends in a climax and the later rounds are lifted in key and fuller,
// so the music keeps climbing for as long as a slow player takes.

enum Section { kIntro, kGroove, kVerse, kChorus, kBridge, kBreakdown, kRise, kClimax };

// What a track hands to Arrange. Play uses A for intro, groove, verse and breakdown, B for chorus,
// rise and climax, and C for the bridge. Each progression should last 32 beats, because Play moves
// on by that much; Expect checks only the melodies. Bass and arpeggio patterns must be filled in
// before their section plays, since Steps divides by their length.
struct Material {
    const char* name = "";
    std::vector<Chord> A, B, C;
    const char *MA = "", *MB = "", *MC = "";
    const char *bassA = "", *bassB = "", *bassC = "";
    const char *arpA = "", *arpB = "", *arpC = "";
    Groove intro = kPulseOnly, verse = kRock, chorus = kDrive, bridge = kHalf;
    int padOctave = 4, arpOctave = 4, bassOctave = 2;
    float drums = 1.0f;  // level of the kit in this track
};

// Chords are taken whole, so one that crosses the limit is kept and the result can run longer than
// asked. With one-bar chords, 16 beats gives the first four.
std::vector<Chord> FirstBars(const std::vector<Chord>& p, double beats)
{
    std::vector<Chord> out;
    double acc = 0;
    for (const Chord& c : p) {
        if (acc >= beats) break;
        out.push_back(c);
        acc += c.beats;
    }
    return out;
}

// The build: kick on every beat, a snare roll doubling every two bars from
// quarters to sixteenths, open hats joining halfway, toms to finish; all of
// it swelling from soft to full.
void RiseDrums(Builder& b, float vel)
{
    for (int bar = 0; bar < 8; bar++) {
        // Bars 0 and 1 have 4 hits, bars 2 and 3 have 8, and from bar 4 on the roll stays at 16.
        const int perBar = bar < 2 ? 4 : bar < 4 ? 8 : 16;
        // Rises evenly from 0.35 in the first bar to 1.0 in the eighth. Snare and open hat follow
        // it, while the kick keeps one level.
        const float swell = 0.35f + 0.65f * float(bar) / 7.0f;
        for (int k = 0; k < 4; k++) b.Add(b.t + bar * 4 + k, 0.25, 0, 0.9f * vel, kKick);
        for (int k = 0; k < perBar; k++) {
            // The roll stops halfway through the last bar, at beat 30, exactly where the toms
            // below come in.
            if (bar == 7 && k >= 8) break;
            b.Add(b.t + bar * 4 + k * 4.0 / perBar, 0.25, 0, swell * vel * (k % 2 ? 0.8f : 1.0f), kSnare);
        }
        if (bar >= 4)
            for (int k = 0; k < 4; k++) b.Add(b.t + bar * 4 + k + 0.5, 0.25, 0, 0.6f * swell * vel, kOpenHat);
    }
    for (int k = 0; k < 4; k++) b.Add(b.t + 30 + k * 0.5, 0.5, float(52 - k * 4), 0.8f * vel, kTom);
    b.Add(b.t, 1, 0, 0.6f * vel, kCrash);
}

// Writes one section. All layers that start together must be written before b.t moves, and each
// case must move it by the length written, or the next section would overlap or leave a gap. Round
// counts from 0 and thickens or varies the later ones.
void Play(Builder& b, const Material& m, Section sec, int round)
{
    const float dv = m.drums;
    switch (sec) {
    case kIntro:
        // Pad and arpeggio are laid over all 32 beats at once, before the time moves. Drums and
        // bass follow in two halves of 16, so that the beat can change midway.
        b.Pad(m.A, m.padOctave, 0.6f);
        b.Arp(m.A, m.arpA, m.arpOctave, 0.6f);
        b.Bass(FirstBars(m.A, 16), "R-------R-------", m.bassOctave, 0.7f);
        Beat(b, 4, m.intro, 0.8f * dv, false, round == 0);
        b.t += 16;
        b.Bass(FirstBars(m.A, 16), m.bassA, m.bassOctave, 0.85f);
        Beat(b, 4, m.verse, 0.9f * dv);
        b.t += 16;
        break;
    case kGroove: {
        const std::vector<Chord> half = FirstBars(m.A, 16);
        b.Pad(half, m.padOctave, 0.5f);
        b.Bass(half, m.bassA, m.bassOctave, 0.9f);
        b.Arp(half, m.arpB, m.arpOctave, 0.6f);
        Beat(b, 4, m.verse, 0.95f * dv);
        b.t += 16;
        break;
    }
    case kVerse:
        b.Pad(m.A, m.padOctave, 0.5f);
        b.Bass(m.A, m.bassA, m.bassOctave, 0.9f);
        // Odd rounds swap the arpeggio pattern and give the tune to the second lead, so a
        // returning verse sounds different.
        b.Arp(m.A, round % 2 ? m.arpB : m.arpA, m.arpOctave, 0.55f);
        Expect(b.Melody(m.MA, round % 2 ? kLead2 : kLead), 32, m.name);
        if (round > 0) b.Melody(m.MA, kBell, 0.5f, 12);
        Beat(b, 8, m.verse, dv);
        b.t += 32;
        break;
    case kChorus:
        b.Pad(m.B, m.padOctave, 0.65f);
        b.Bass(m.B, m.bassB, m.bassOctave, 0.95f);
        b.Arp(m.B, m.arpB, m.arpOctave + 1, 0.45f);
        Expect(b.Melody(m.MB, kLead), 32, m.name);
        // After the first round the second lead doubles the tune an octave below.
        if (round > 0) b.Melody(m.MB, kLead2, 0.75f, -12);
        Beat(b, 8, m.chorus, dv);
        b.t += 32;
        break;
    case kBridge:
        b.Pad(m.C, m.padOctave, 0.7f);
        b.Bass(m.C, m.bassC, m.bassOctave, 0.85f);
        b.Arp(m.C, m.arpC, m.arpOctave, 0.5f);
        Expect(b.Melody(m.MC, kBell, 0.9f), 32, m.name);
        Beat(b, 8, m.bridge, 0.85f * dv);
        b.t += 32;
        break;
    case kBreakdown:
        // the drums fall away: pad, a slow bass and the tune on the bell
        b.Pad(m.A, m.padOctave, 0.8f);
        b.Bass(m.A, "R---------------", m.bassOctave, 0.6f);
        b.Arp(m.A, "0...1...2...1...", m.arpOctave + 1, 0.35f);
        b.Melody(m.MA, kBell, 0.75f, 12);
        // Fill must stay off here: it would put its own kick and snare into the last bar although
        // both rows are empty.
        b.Drums(8, "", "", "....x.......x...", 0.45f * dv, false, true);
        b.t += 32;
        break;
    case kRise:
        b.Pad(m.B, m.padOctave, 0.7f);
        b.Bass(m.B, "RRRRRRRRRRRRRRRR", m.bassOctave, 0.8f);
        // The digits climb to 7, which on a triad is tone 7 % 3 = 1 two octaves up.
        b.Arp(m.B, "0123012345674567", m.arpOctave, 0.5f);
        RiseDrums(b, dv);
        b.t += 32;
        break;
    case kClimax:
        // the chorus with everything: both leads, the bell above, full kit
        b.Pad(m.B, m.padOctave, 0.75f);
        b.Bass(m.B, m.bassB, m.bassOctave, 1.0f);
        b.Arp(m.B, m.arpB, m.arpOctave + 1, 0.5f);
        Expect(b.Melody(m.MB, kLead, 1.0f), 32, m.name);
        b.Melody(m.MB, kLead2, 0.8f, -12);
        b.Melody(m.MB, kBell, 0.45f, 12);
        // The climax uses kDrive whatever groove the track chose for its chorus, so even the slow
        // title ends up with a kick on every beat.
        Beat(b, 8, kDrive, dv);
        // Beat has already placed a crash on the first beat; this one marks the middle of the
        // section.
        b.Add(b.t + 16, 1, 0, 0.7f * dv, kCrash);
        b.t += 32;
        break;
    }
}

// Rounds of sections until the track has lasted `seconds`, then two bars
// on the tonic.
void Arrange(Builder& b, const Material& m, double seconds, const std::vector<std::vector<Section>>& rounds,
             const std::vector<int>& keys, const char* lastNote, int tonicOctave)
{
    const double spb = 60.0 / b.s.bpm;
    // Time is tested between sections, so a track overshoots its target by less than one section.
    // Round numbers past the end of either list reuse its last entry, which is why neither list
    // may be empty.
    for (size_t round = 0; b.t * spb < seconds; round++) {
        b.key = keys[std::min(round, keys.size() - 1)];
        for (Section sec : rounds[std::min(round, rounds.size() - 1)]) {
            Play(b, m, sec, int(round));
            // Leaves in the middle of a round; the outer test then ends the loop as well.
            if (b.t * spb >= seconds) break;
        }
    }
    // Two bars on the first chord of A. The key of the last round is still set, so the ending is
    // transposed along with the music before it. A lastNote of length 32 is 8 beats and fills both
    // bars.
    const std::vector<Chord> tonic = {Chord{m.A.front().root, m.A.front().tones, 4}, Chord{m.A.front().root, m.A.front().tones, 4}};
    b.Pad(tonic, tonicOctave, 0.8f);
    b.Bass(tonic, "R---------------", m.bassOctave, 0.9f);
    b.Melody(lastNote, kLead, 0.8f);
    b.Drums(1, "X...............", "X...............", "", m.drums, false, true);
}

// Stage tracks last past seven minutes, the title and the name entry past
// four: the game does not loop them, and a slow player must not meet silence.
constexpr double kStageSeconds = 425, kMenuSeconds = 245;

// The intro appears only in the first round. The third list also serves every later round.
const std::vector<std::vector<Section>> kStageRounds = {
    {kIntro, kVerse, kChorus, kVerse, kChorus, kBridge, kBreakdown, kRise, kClimax},
    {kGroove, kVerse, kChorus, kBridge, kBreakdown, kRise, kClimax, kClimax},
    {kGroove, kVerse, kChorus, kRise, kClimax, kBridge, kRise, kClimax},
};

// ---- Stage 1: bright, driving, heroic (E minor, 150 BPM) -------------------

Song Stage1()
{
    Song s;
    s.bpm = 150;
    s.echoBeats = 0.75f;
    Kit(s, 1.0f);
    s.patch[kLead] = LeadSquare(0.22f);
    s.patch[kLead2] = LeadPulse(0.13f, -0.3f);
    s.patch[kBass] = SynthBass(420, 0.42f);
    s.patch[kPad] = PadSaw(0.05f);
    s.patch[kArp] = Pluck(0.1f, 0.35f);
    s.patch[kBell] = Bell(0.16f, -0.35f);
    Material m;
    m.name = "stage1";
    m.A = Prog("Em C D Em Em C D B"), m.B = Prog("C D Em Em C D G B"), m.C = Prog("Am Em Am B Am Em C B");
    // Each of the two strings is 64 sixteenths, or four bars, and together they make the 32 beats
    // that Expect wants. Keep that sum when changing a note.
    m.MA = "E5/4 G5/2 B5/2 A5/4 G5/4 E5/6 D5/2 E5/4 G5/4 F#5/4 A5/4 D6/4 C6/2 B5/2 B5/12 r/4 "
           "E5/4 G5/2 B5/2 E6/4 D6/4 C6/4 B5/2 A5/2 G5/4 E5/4 F#5/4 G5/4 A5/4 D5/4 D#5/8 F#5/4 A5/4";
    m.MB = "G5/6 E5/2 G5/4 C6/4 B5/6 A5/2 F#5/4 D5/4 E5/4 G5/4 B5/4 E6/4 D6/8 B5/8 "
           "C6/6 B5/2 C6/4 E6/4 D6/6 C6/2 B5/4 A5/4 B5/4 D6/4 G6/8 F#6/8 D#6/4 B5/4";
    m.MC = "A5/8 C6/4 E6/4 B5/8 G5/8 A5/4 C6/4 E6/4 A6/4 F#6/12 D#6/4 "
           "A6/8 G6/4 E6/4 G6/8 B5/8 C6/4 E6/4 G6/4 E6/4 F#6/16";
    m.bassA = "R.RRR.RRR.RRR.RO", m.bassB = "R.O.R.O.R.O.R.OF", m.bassC = "R-------R---F---";
    m.arpA = "0120312021203120", m.arpB = "0123210301232103", m.arpC = "0.1.2.3.2.1.0.1.";
    m.intro = kPulseOnly, m.verse = kRock, m.chorus = kDrive, m.bridge = kHalf;
    Builder b(s);
    // 425 seconds at 150 BPM are 1062.5 beats. Four rounds take 288 + 3 * 240 = 1008, then groove,
    // verse and chorus of the fifth reach 1088, so the track stops there in key 3, after about 435
    // seconds and the ending.
    Arrange(b, m, kStageSeconds, kStageRounds, {0, 0, 2, 3}, "E5/32", 4);
    return s;
}

// ---- Stage 2: mysterious, restless (D minor, 138 BPM) --------------------

Song Stage2()
{
    Song s;
    s.bpm = 138;
    s.echoBeats = 0.5f;
    s.echoFeedback = 0.4f;
    Kit(s, 0.95f);
    s.patch[kLead] = LeadPulse(0.2f);
    s.patch[kLead].width = 0.35f;
    s.patch[kLead2] = LeadSquare(0.14f, 0.3f);
    s.patch[kBass] = SynthBass(360, 0.45f);
    s.patch[kPad] = PadSaw(0.055f, 1400);
    s.patch[kArp] = Pluck(0.11f, -0.3f);
    s.patch[kBell] = Bell(0.18f, 0.3f);
    Material m;
    m.name = "stage2";
    // A7 has four tones, so in the chorus arpeggio the digit 3 is its seventh, while on the triads
    // around it the same digit is the root an octave up.
    m.A = Prog("Dm Bb C Am Dm Bb Gm A"), m.B = Prog("Bb C Dm Dm Bb C A7 A7"), m.C = Prog("Gm Dm Gm A Gm Dm Bb A");
    m.MA = "D5/3 F5/3 A5/2 G5/4 F5/4 D5/4 F5/2 Bb5/6 A5/4 G5/3 E5/3 C5/2 E5/4 G5/4 A5/12 r/4 "
           "D6/3 C6/3 A5/2 F5/4 A5/4 Bb5/4 A5/2 G5/2 F5/4 D5/4 G5/4 Bb5/4 D6/4 C6/2 Bb5/2 A5/8 C#6/4 E6/4";
    m.MB = "F5/6 D5/2 F5/4 Bb5/4 G5/6 E5/2 G5/4 C6/4 A5/4 D6/4 F6/4 E6/4 D6/12 r/4 "
           "D6/6 C6/2 Bb5/4 F5/4 E6/6 D6/2 C6/4 G5/4 A5/4 C#6/4 E6/4 G6/4 E6/16";
    m.MC = "G5/4 Bb5/4 D6/8 F6/8 D6/8 G6/4 F6/4 D6/4 Bb5/4 C#6/8 E6/8 "
           "D6/4 Bb5/4 G5/8 A5/8 F5/8 F5/4 Bb5/4 D6/4 F6/4 E6/16";
    m.bassA = "R.R.RR.RR.R.RR.O", m.bassB = "R..R..R.R..R..O.", m.bassC = "R-------R-----O-";
    m.arpA = "0102010201020103", m.arpB = "0123012301230123", m.arpC = "0.2.1.2.0.2.1.2.";
    m.intro = {"x...............", "", "..x...x...x...x.", ""}, m.verse = kBreak, m.chorus = kDrive, m.bridge = kHalf;
    m.drums = 0.95f;
    Builder b(s);
    // The lift is taken back in the third round and returns in the fourth.
    Arrange(b, m, kStageSeconds, kStageRounds, {0, 3, 0, 3}, "D6/32", 4);
    return s;
}

// ---- Stage 3: heavy, industrial, tense (C minor, 128 BPM) -----------------

Song Stage3()
{
    Song s;
    s.bpm = 128;
    s.echoBeats = 0.75f;
    Kit(s, 1.05f);
    s.patch[kLead] = LeadSquare(0.2f);
    s.patch[kLead].cutoff = 1800;
    s.patch[kLead2] = LeadPulse(0.14f, -0.25f);
    s.patch[kBass] = SynthBass(380, 0.46f);
    s.patch[kBass].q = 2.2f;
    s.patch[kPad] = PadSaw(0.05f, 1200);
    s.patch[kArp] = Pluck(0.1f, 0.3f);
    s.patch[kArp].wave = kSaw;
    s.patch[kBell] = Bell(0.17f, -0.3f);
    Material m;
    m.name = "stage3";
    m.A = Prog("Cm Cm Ab Ab Fm Fm G G"), m.B = Prog("Ab Bb Cm Cm Ab Bb G G"), m.C = Prog("Fm Cm Fm G Fm Cm Db G");
    m.MA = "C5/6 Eb5/2 G5/8 F5/4 Eb5/4 D5/4 Eb5/4 C5/6 Eb5/2 Ab5/8 G5/4 F5/4 Eb5/4 C5/4 "
           "F5/6 Ab5/2 C6/8 Bb5/4 Ab5/4 G5/4 F5/4 G5/6 B5/2 D6/8 F6/4 D6/4 B5/4 G5/4";
    m.MB = "Eb6/6 C6/2 Ab5/8 F6/6 D6/2 Bb5/8 G6/4 Eb6/4 C6/4 G5/4 C6/12 r/4 "
           "Ab5/4 C6/4 Eb6/4 Ab6/4 G6/4 F6/4 D6/4 Bb5/4 B5/8 D6/8 G6/16";
    m.MC = "C6/8 Ab5/8 G5/8 Eb5/8 F5/4 Ab5/4 C6/4 F6/4 D6/8 B5/8 "
           "Ab5/8 C6/8 Eb6/8 G6/8 F6/4 Db6/4 Ab5/4 F5/4 G5/16";
    m.bassA = "R..R..R.R..R..O.", m.bassB = "R.R.R.R.R.R.R.RO", m.bassC = "R-------R---F---";
    m.arpA = "0.0.1.0.2.0.1.0.", m.arpB = "0102010201020103", m.arpC = "0123012301230123";
    m.intro = {"X..x......x.....", "", "x...x...x...x...", ""};
    m.verse = {"X..x......x..x..", "........X.......", "x.x.x.x.x.x.x.x.", "......x.......x."};
    m.chorus = kDrive, m.bridge = kHalf;
    // The pad sits an octave below the default here, and Arrange gets 3 as well so that the
    // closing chord stays in the same register.
    m.padOctave = 3;
    m.drums = 1.0f;
    Builder b(s);
    Arrange(b, m, kStageSeconds, kStageRounds, {0, 0, 1, 3}, "C5/32", 3);
    return s;
}

// ---- Stage 4: the finale, fast and dramatic (A harmonic minor, 166 BPM) ----

Song Stage4()
{
    Song s;
    s.bpm = 166;
    s.echoBeats = 0.75f;
    Kit(s, 1.0f);
    s.patch[kLead] = LeadSquare(0.21f);
    s.patch[kLead2] = LeadPulse(0.13f, 0.3f);
    s.patch[kBass] = SynthBass(450, 0.44f);
    s.patch[kPad] = PadSaw(0.055f, 2000);
    s.patch[kArp] = Pluck(0.1f, -0.35f);
    s.patch[kBell] = Bell(0.15f, 0.35f);
    Material m;
    m.name = "stage4";
    // E without a suffix is a major chord. Its third is G#, the raised note the melodies use over
    // it.
    m.A = Prog("Am F Dm E Am F G E"), m.B = Prog("F G Am Am F G E E"), m.C = Prog("Dm Am Dm E Dm Am F E");
    m.MA = "A5/2 B5/2 C6/4 E6/4 A6/4 G6/2 A6/2 F6/4 C6/4 A5/4 D6/4 F6/4 A6/4 F6/4 E6/4 G#6/4 B6/4 G#6/4 "
           "A6/6 G6/2 E6/4 C6/4 F6/6 E6/2 C6/4 A5/4 B5/4 D6/4 G6/4 F6/4 E6/8 G#5/8";
    m.MB = "C6/6 A5/2 C6/4 F6/4 D6/6 B5/2 D6/4 G6/4 E6/4 A6/4 C7/4 B6/4 A6/12 r/4 "
           "A6/6 G6/2 F6/4 C6/4 B6/6 A6/2 G6/4 D6/4 E6/4 G#6/4 B6/4 D7/4 B6/16";
    m.MC = "D6/4 F6/4 A6/8 E6/8 C6/8 D6/4 A5/4 F5/4 D5/4 E5/8 G#5/8 "
           "F5/4 A5/4 D6/8 C6/8 E6/8 F6/4 C6/4 A5/4 F5/4 G#5/8 B5/8";
    m.bassA = "R.RRR.RRR.RRR.RO", m.bassB = "R.O.R.O.R.O.R.OF", m.bassC = "R---R---R---F---";
    m.arpA = "0121012101210121", m.arpB = "0123210301232103", m.arpC = "0.1.2.1.0.1.2.1.";
    m.intro = kPulseOnly, m.verse = kGallop, m.chorus = kDrive, m.bridge = kHalf;
    Builder b(s);
    // the last stage climbs hardest: a lift in every round
    Arrange(b, m, kStageSeconds, kStageRounds, {0, 1, 2, 3, 5}, "A5/32", 4);
    return s;
}

// ---- Title: majestic and wide (G minor, 96 BPM) ---------------------------

Song Title()
{
    Song s;
    s.bpm = 96;
    s.echoBeats = 0.75f;
    s.reverbSize = 0.86f;
    Kit(s, 0.8f);
    s.patch[kLead] = LeadSquare(0.18f);
    s.patch[kLead].a = 0.04f;
    s.patch[kLead].cutoff = 2000;
    // The second lead is a pad sound here, so the lines Play doubles on it swell under the tune.
    // The arpeggio is likewise played by a bell.
    s.patch[kLead2] = PadSaw(0.08f, 2600);
    s.patch[kLead2].a = 0.08f;
    s.patch[kBass] = SynthBass(380, 0.4f);
    s.patch[kPad] = PadSaw(0.06f, 1500);
    s.patch[kArp] = Bell(0.09f, 0.4f);
    s.patch[kBell] = Bell(0.2f, -0.2f);
    Material m;
    m.name = "title";
    m.A = Prog("Gm Eb Bb F Gm Eb Cm D"), m.B = Prog("Eb F Gm Gm Eb F D D"), m.C = Prog("Cm Gm Eb D Cm Gm Eb D");
    m.MA = "D5/8 G5/4 A5/4 Bb5/8 G5/8 F5/4 Bb5/4 D6/8 C6/12 A5/4 "
           "Bb5/8 A5/4 G5/4 G5/8 Eb5/8 C5/4 Eb5/4 G5/4 C6/4 A5/8 F#5/8";
    m.MB = "G5/6 Bb5/2 Eb6/8 F6/6 Eb6/2 D6/4 C6/4 D6/8 Bb5/4 G5/4 D6/16 "
           "Eb6/6 D6/2 C6/4 Bb5/4 C6/6 Bb5/2 A5/4 F5/4 F#5/4 A5/4 D6/4 F#6/4 D6/16";
    m.MC = "C6/8 Eb6/8 D6/8 Bb5/8 G5/8 Bb5/4 Eb6/4 D6/16 "
           "Eb6/8 D6/4 C6/4 Bb5/8 G5/8 G5/4 Bb5/4 D6/4 G6/4 F#6/16";
    m.bassA = "R-----R-R-------", m.bassB = "R---R---R---R-O-", m.bassC = "R-------R-------";
    m.arpA = "0.1.2.3.4.3.2.1.", m.arpB = "0.1.2.3.4.3.2.1.", m.arpC = "0...2...4...2...";
    // With all four rows empty, the first half of the intro has no drums but the opening crash.
    m.intro = {"", "", "", ""}, m.verse = {"x.......x.......", "........x.......", "", ""}, m.chorus = kHalf,
    m.bridge = kHalf;
    m.padOctave = 3;
    m.drums = 0.75f;
    Builder b(s);
    // The target is 392 beats. The first round gives 288, and the second passes the target with
    // its rise at 416, so the title goes from the build straight to the closing chord.
    Arrange(b, m, kMenuSeconds,
            {{kIntro, kVerse, kChorus, kVerse, kChorus, kBridge, kBreakdown, kRise, kClimax},
             {kVerse, kChorus, kBreakdown, kRise, kClimax}},
            {0, 2}, "G5/32", 3);
    return s;
}

// ---- High score: warm and triumphant (F major, 104 BPM) -------------------

Song HighScore()
{
    Song s;
    s.bpm = 104;
    s.echoBeats = 0.5f;
    Kit(s, 0.8f);
    s.patch[kLead] = LeadPulse(0.17f);
    s.patch[kLead].width = 0.5f;
    s.patch[kLead2] = Bell(0.16f, 0.3f);
    s.patch[kBass] = SynthBass(500, 0.4f);
    s.patch[kBass].wave = kTri;
    s.patch[kPad] = PadSaw(0.05f, 2200);
    s.patch[kArp] = Pluck(0.09f, -0.3f);
    s.patch[kBell] = Bell(0.18f, -0.25f);
    Material m;
    m.name = "score";
    m.A = Prog("F C Dm Bb F C Bb C"), m.B = Prog("Bb C Am Dm Bb C F F"), m.C = Prog("Dm Am Bb F Gm C F C");
    m.MA = "A5/4 C6/4 F6/4 E6/4 G6/8 E6/4 C6/4 D6/6 E6/2 F6/4 A6/4 G6/12 F6/4 "
           "A6/6 G6/2 F6/4 C6/4 E6/6 D6/2 C6/4 G5/4 F5/4 Bb5/4 D6/4 F6/4 E6/16";
    m.MB = "D6/6 F6/2 Bb6/8 C6/6 E6/2 G6/8 A6/4 G6/4 E6/4 C6/4 D6/12 A5/4 "
           "Bb5/4 D6/4 F6/4 Bb6/4 A6/6 G6/2 E6/4 C6/4 F6/8 A6/4 C7/4 F6/16";
    m.MC = "F6/8 E6/8 D6/8 C6/8 Bb5/8 D6/8 F6/16 "
           "G6/8 F6/8 E6/8 C6/8 A5/8 C6/8 E6/16";
    m.bassA = "R.....R.R...F...", m.bassB = "R.....R.R...F...", m.bassC = "R-------R---F---";
    m.arpA = "0.2.1.2.0.2.1.2.", m.arpB = "0123012301230123", m.arpC = "0.1.2.1.0.1.2.1.";
    m.intro = {"", "", "x.x.x.x.x.x.x.x.", ""}, m.verse = kLight, m.chorus = kLight, m.bridge = kHalf;
    m.drums = 0.8f;
    Builder b(s);
    // The target is about 424.7 beats. The second round's rise ends at 416, just short of it, so
    // the climax still plays and both rounds are heard in full, 448 beats.
    Arrange(b, m, kMenuSeconds,
            {{kIntro, kVerse, kChorus, kVerse, kChorus, kBridge, kBreakdown, kRise, kClimax},
             {kVerse, kChorus, kBreakdown, kRise, kClimax}},
            {0, 2}, "F6/32", 4);
    return s;
}

}  // namespace

// The numbers follow the music list, not the order of the stages: 2 is Stage4 and 3 is Stage3. Any
// number outside 0 to 4 gives Stage1. The song is composed anew on each call.
Song Compose(int track)
{
    switch (track) {
    case 0: return Title();      // Music1
    case 1: return Stage2();     // Music2
    case 2: return Stage4();     // Music3
    case 3: return Stage3();     // Music4
    case 4: return HighScore();  // Music5
    default: return Stage1();    // Music6
    }
}

}  // namespace gen::music
