// The generated effects and music: formats, lengths fit for how the game
// plays them, levels without clipping, and music that keeps playing.
#include "app/SoundTable.h"
#include "assets/AssetRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

std::string SoundPath(const char* stem, const char* ext) { return assets::BinaryDir() + "/Sound/" + stem + ext; }

int Peak(const std::vector<int16_t>& s)
{
    int p = 0;
    for (int16_t v : s) p = std::max(p, std::abs(int(v)));
    return p;
}

const assets::Pcm& Track(int t)
{
    static std::map<int, assets::Pcm> cache;
    auto it = cache.find(t);
    if (it == cache.end()) it = cache.emplace(t, assets::DecodeMp3(assets::Slurp(SoundPath(snd::trackFiles[t], ".mp3")))).first;
    return it->second;
}

struct EffectRule {
    int effect;
    double minSeconds, maxSeconds;
    double minPeak, maxPeak;  // of full scale
};

// Shots and grazes restart every second frame: short and quiet. The alarm
// repeats every second: under one. Explosions and jingles are long and loud.
const EffectRule kEffects[] = {
    {snd::SoundChange, 0.03, 0.3, 0.3, 0.7},          {snd::SoundSelect, 0.1, 1.0, 0.5, 0.9},
    {snd::SoundJikiTama, 0.01, 0.1, 0.1, 0.45},       {snd::SoundJikiTamaMissile, 0.1, 1.0, 0.4, 0.8},
    {snd::SoundJikiBaku, 0.6, 3.0, 0.8, 0.99},        {snd::SoundTekiBaku1, 0.15, 1.0, 0.5, 0.9},
    {snd::SoundTekiBaku2, 0.4, 2.0, 0.7, 0.99},       {snd::SoundJikiTamaHit, 0.01, 0.1, 0.1, 0.45},
    {snd::SoundExtension, 0.3, 2.0, 0.6, 0.95},       {snd::SoundItemGet, 0.1, 1.0, 0.4, 0.9},
    {snd::SoundKasuri, 0.01, 0.1, 0.1, 0.45},         {snd::SoundBossBaku, 1.5, 5.0, 0.8, 0.99},
    {snd::SoundWarning, 0.3, 0.99, 0.6, 0.95},        {snd::SoundExtensionBomb, 0.3, 2.0, 0.6, 0.95},
};

TEST(SoundFiles, EveryEffectIsAMono16BitWaveOfFittingLengthAndLevel)
{
    static_assert(sizeof kEffects / sizeof kEffects[0] == snd::EffectCount);
    for (const EffectRule& r : kEffects) {
        SCOPED_TRACE(snd::effectFiles[r.effect]);
        assets::Wav w = assets::ReadWav(assets::Slurp(SoundPath(snd::effectFiles[r.effect], ".wav")));
        ASSERT_TRUE(w.ok) << w.error;
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, 44100);
        EXPECT_EQ(w.bits, 16);
        double seconds = double(w.samples.size()) / w.rate;
        EXPECT_GE(seconds, r.minSeconds);
        EXPECT_LE(seconds, r.maxSeconds);
        double peak = Peak(w.samples) / 32767.0;
        EXPECT_GE(peak, r.minPeak);
        EXPECT_LE(peak, r.maxPeak);
        EXPECT_LT(Peak(w.samples), 32767) << "clipped";
    }
}

TEST(SoundFiles, WaveReaderRefusesDamagedFiles)
{
    std::vector<uint8_t> good = assets::Slurp(SoundPath("Change", ".wav"));
    ASSERT_TRUE(assets::ReadWav(good).ok);
    std::vector<uint8_t> cut(good.begin(), good.end() - 10);
    EXPECT_FALSE(assets::ReadWav(cut).ok);
    std::vector<uint8_t> packed = good;
    packed[20] = 2;  // not PCM
    EXPECT_FALSE(assets::ReadWav(packed).ok);
}

// Tracks are not looped by the game: a slow player spends more than seven
// minutes in a stage, and may sit on the title or the name entry for four.
TEST(SoundFiles, EveryTrackDecodesToItsLengthWithoutClipping)
{
    const double minSeconds[snd::TrackCount] = {240, 420, 420, 420, 240, 420};
    for (int t = 0; t < snd::TrackCount; t++) {
        SCOPED_TRACE(snd::trackFiles[t]);
        const assets::Pcm& p = Track(t);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.rate, 44100);
        EXPECT_EQ(p.channels, 2);
        double seconds = double(p.left.size()) / p.rate;
        EXPECT_GE(seconds, minSeconds[t]);
        EXPECT_LE(seconds, minSeconds[t] + 120);
        int peak = std::max(Peak(p.left), Peak(p.right));
        EXPECT_GT(peak, 32767 / 5) << "too quiet";
        EXPECT_LT(peak, 32767 * 95 / 100) << "too close to clipping";
    }
}

// Music, not a drone or a gap: the level keeps moving from second to
// second (notes and drums), and no stretch before the closing bars is silent.
TEST(SoundFiles, TracksKeepPlayingWithMovementToTheEnd)
{
    for (int t = 0; t < snd::TrackCount; t++) {
        SCOPED_TRACE(snd::trackFiles[t]);
        const assets::Pcm& p = Track(t);
        ASSERT_TRUE(p.ok) << p.error;
        const size_t window = size_t(p.rate) / 8;
        std::vector<double> rms;
        for (size_t at = 0; at + window <= p.left.size(); at += window) {
            double sum = 0;
            for (size_t i = at; i < at + window; i++) sum += double(p.left[i]) * p.left[i];
            rms.push_back(std::sqrt(sum / double(window)));
        }
        ASSERT_GT(rms.size(), 80u);
        const size_t end = rms.size() - 6 * 8;  // the closing chord and its fade are allowed to die away
        int quietRun = 0, longest = 0, moving = 0;
        for (size_t i = 0; i < end; i++) {
            quietRun = rms[i] < 150 ? quietRun + 1 : 0;
            longest = std::max(longest, quietRun);
            if (i > 0) moving += std::fabs(rms[i] - rms[i - 1]) > 0.1 * std::max(rms[i], rms[i - 1]);
        }
        EXPECT_LE(longest, 3 * 8) << "a silent stretch of " << longest / 8.0 << " s";
        EXPECT_GT(moving, int(end) / 5) << "the level hardly changes: no rhythm";
    }
}

// A long track must not drone: it is made of sections, so over stretches of
// eight seconds its level rises and falls (a breakdown without drums, a
// build, a climax), and the loud and the quiet parts both return.
TEST(SoundFiles, TracksChangeBetweenSections)
{
    for (int t = 0; t < snd::TrackCount; t++) {
        SCOPED_TRACE(snd::trackFiles[t]);
        const assets::Pcm& p = Track(t);
        ASSERT_TRUE(p.ok) << p.error;
        const size_t window = size_t(p.rate) * 8;
        std::vector<double> db;
        for (size_t at = 0; at + window <= p.left.size() - size_t(p.rate) * 6; at += window) {
            double sum = 0;
            for (size_t i = at; i < at + window; i++) sum += double(p.left[i]) * p.left[i] + double(p.right[i]) * p.right[i];
            db.push_back(10 * std::log10(sum / (2.0 * double(window)) + 1));
        }
        ASSERT_GE(db.size(), 20u);
        const double loud = *std::max_element(db.begin(), db.end());
        int quiet = 0, peaks = 0;
        for (size_t i = 0; i < db.size(); i++) {
            quiet += db[i] < loud - 4;
            peaks += db[i] > loud - 1.5;
        }
        EXPECT_GE(quiet, 2) << "no quieter sections";
        EXPECT_GE(peaks, 3) << "one loud moment only";
        // and the second half is not quieter than the first: the tracks build
        double first = 0, second = 0;
        for (size_t i = 0; i < db.size(); i++) (i < db.size() / 2 ? first : second) += db[i];
        EXPECT_GE(second / double(db.size() - db.size() / 2), first / double(db.size() / 2) - 0.5);
    }
}

// The loudest effects must stand out over the music.
TEST(SoundFiles, LoudEffectsRideAboveTheMusic)
{
    int music = 0;
    for (int t = 0; t < snd::TrackCount; t++) {
        ASSERT_TRUE(Track(t).ok);
        music = std::max({music, Peak(Track(t).left), Peak(Track(t).right)});
    }
    for (int e : {snd::SoundJikiBaku, snd::SoundBossBaku, snd::SoundTekiBaku2, snd::SoundWarning, snd::SoundExtension}) {
        SCOPED_TRACE(snd::effectFiles[e]);
        assets::Wav w = assets::ReadWav(assets::Slurp(SoundPath(snd::effectFiles[e], ".wav")));
        ASSERT_TRUE(w.ok);
        EXPECT_GT(Peak(w.samples), music * 14 / 10);
    }
}

double Db(double meanSquare) { return 10 * std::log10(meanSquare / (32768.0 * 32768.0) + 1e-30); }

// Brightness: the share of an effect's energy left after a first
// difference, which keeps the high end and drops the low.
double Brightness(const std::vector<int16_t>& s, size_t n)
{
    double all = 0, high = 0;
    for (size_t i = 1; i < n; i++) {
        all += double(s[i]) * s[i];
        high += (double(s[i]) - s[i - 1]) * (double(s[i]) - s[i - 1]);
    }
    return all > 0 ? high / all : 0;
}

// Held fire requests the shot sound every second frame, and grazing the
// graze sound as often: each restart cuts the last one off. Played like
// that over a stage's music (both at full volume, as the game mixes them),
// either must sit at least 4 dB under the music and barely lift the mix.
TEST(SoundFiles, HeldFireAndGrazingSitUnderTheMusic)
{
    const int stageTracks[] = {5, 1, 3, 2};  // Music6, Music2, Music4, Music3
    for (int e : {snd::SoundJikiTama, snd::SoundKasuri}) {
        SCOPED_TRACE(snd::effectFiles[e]);
        assets::Wav w = assets::ReadWav(assets::Slurp(SoundPath(snd::effectFiles[e], ".wav")));
        ASSERT_TRUE(w.ok) << w.error;
        const size_t every = size_t(w.rate) * 2 / 60;  // two frames at 60 a second
        const size_t played = std::min(every, w.samples.size());
        EXPECT_LE(Brightness(w.samples, played), 0.25) << "too bright: it cuts through the melody";
        for (int t : stageTracks) {
            SCOPED_TRACE(snd::trackFiles[t]);
            const assets::Pcm& p = Track(t);
            ASSERT_TRUE(p.ok);
            double music = 0, shots = 0, mixed = 0;
            for (size_t i = 0; i < p.left.size(); i++) {
                const size_t k = i % every;
                const double v = k < played ? w.samples[k] : 0.0;
                music += double(p.left[i]) * p.left[i] + double(p.right[i]) * p.right[i];
                shots += 2 * v * v;
                mixed += (p.left[i] + v) * (p.left[i] + v) + (p.right[i] + v) * (p.right[i] + v);
            }
            const double n = 2.0 * double(p.left.size());
            EXPECT_LE(Db(shots / n), Db(music / n) - 4) << "music " << Db(music / n) << " dB, shots " << Db(shots / n) << " dB";
            EXPECT_LE(Db(mixed / n) - Db(music / n), 1.5) << "the shots lift the mix";
        }
    }
}

TEST(SoundFiles, DecoderRefusesSomethingThatIsNotAnMp3)
{
    std::string text(5000, ' ');
    for (size_t i = 0; i < text.size(); i++) text[i] = char('a' + i % 26);
    assets::Pcm p = assets::DecodeMp3(std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.left.empty());
}

}  // namespace
