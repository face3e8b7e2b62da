// Effects and music through SDL2_mixer on SDL's dummy audio driver, which
// mixes in real time without a sound card. What the mixer produces is
// tapped after mixing and checked sample by sample: the fixtures hold
// constant levels, so each level heard tells which sounds are playing.
#include "SdlSupport.h"
#include "World.h"
#include "app/Data.h"
#include "app/DirectMusic.h"
#include "platform/Platform.h"
#include "sdl/SdlBackend.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The left channel of everything mixed, appended by the audio thread.
struct Tap {
    static constexpr int Capacity = 44100 * 30;
    std::vector<int16_t> samples = std::vector<int16_t>(Capacity);
    std::atomic<int> size{0};
};
Tap* tap;

void OnMixed(void*, Uint8* stream, int len)
{
    const int16_t* s = reinterpret_cast<const int16_t*>(stream);
    int n = tap->size.load();
    for (int i = 0; i < len / 4 && n < Tap::Capacity; i++) tap->samples[static_cast<size_t>(n++)] = s[2 * i];
    tap->size.store(n);
}

// Levels of the fixtures, multiples of ten; any sum of them is unique.
constexpr int16_t kEffectA1 = 1000, kEffectA2 = 2000, kEffectB = 300;
constexpr int16_t kTrack1a = 50, kTrack1b = 70, kTrack2 = 9000;

class Sound : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_FALSE(dir.path().empty());
        ASSERT_EQ(Shell("mkdir -p Sound"), 0);
        // A: 100 ms at one level then 200 ms at another; B: 300 ms flat.
        ASSERT_TRUE(WriteWav("Sound/A.wav", 13230, [](int i) { return i < 4410 ? kEffectA1 : kEffectA2; }));
        ASSERT_TRUE(WriteWav("Sound/B.wav", 13230, [](int) { return kEffectB; }));
        // Track 1: 250 ms + 250 ms; track 2: 2 s.
        ASSERT_TRUE(WriteWav("Sound/T1.wav", 22050, [](int i) { return i < 11025 ? kTrack1a : kTrack1b; }));
        ASSERT_TRUE(WriteWav("Sound/T2.wav", 88200, [](int) { return kTrack2; }));
        tapStorage = std::make_unique<Tap>();
        tap = tapStorage.get();
    }
    void TearDown() override
    {
        Mix_SetPostMix(nullptr, nullptr);
        SdlShutdown();
        tap = nullptr;
    }

    void StartTap() { Mix_SetPostMix(OnMixed, nullptr); }

    // Waits until the mixer has produced `ms` more milliseconds.
    static int Listen(int ms)
    {
        const int from = tap->size.load();
        const int want = from + 441 * ms / 10;
        for (int i = 0; i < 400 && tap->size.load() < want; i++) SDL_Delay(10);
        return from;
    }
    // The distinct levels heard since sample `from`, in order of first hearing.
    static std::vector<int> Heard(int from)
    {
        std::vector<int> levels;
        const int to = tap->size.load();
        for (int i = from; i < to; i++) {
            // To the nearest ten: SDL's format conversion may be one off at
            // a chunk's very end; every level here is a multiple of ten.
            const int raw = tap->samples[static_cast<size_t>(i)];
            const int v = (raw >= 0 ? raw + 5 : raw - 5) / 10 * 10;
            if (levels.empty() || levels.back() != v) levels.push_back(v);
        }
        return levels;
    }
    static bool HeardLevel(int from, int level)
    {
        for (int v : Heard(from))
            if (v == level) return true;
        return false;
    }
    // The loudest sample since `from`.
    static int Peak(int from)
    {
        int peak = 0;
        for (int i = from; i < tap->size.load(); i++) peak = std::max(peak, std::abs(int(tap->samples[static_cast<size_t>(i)])));
        return peak;
    }
    // Waits (up to 2 s) until `level` sounds.
    static bool WaitFor(int level)
    {
        const int from = tap->size.load();
        for (int i = 0; i < 200; i++) {
            if (HeardLevel(from, level)) return true;
            SDL_Delay(10);
        }
        return false;
    }

    ScratchDir dir;
    std::unique_ptr<Tap> tapStorage;
};

TEST_F(Sound, EffectsRestartWhenAskedAgainAndMixWithEachOther)
{
    const int a = PlatLoadSound("Sound/A.wav"), b = PlatLoadSound("Sound/B.wav");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    StartTap();

    int from = Listen(30);
    EXPECT_EQ(Heard(from), std::vector<int>{0});

    from = tap->size.load();
    PlatPlaySound(a);
    ASSERT_TRUE(WaitFor(kEffectA2));  // into its second part
    PlatPlaySound(a);                  // from its start again, not a second copy
    const int restart = tap->size.load();
    Listen(400);
    std::vector<int> heard = Heard(from);
    if (!heard.empty() && heard.front() == 0) heard.erase(heard.begin());
    // A1, A2, then A1 again from the restart, A2, silence; never A1 + A2.
    EXPECT_EQ(heard, (std::vector<int>{kEffectA1, kEffectA2, kEffectA1, kEffectA2, 0}));
    EXPECT_FALSE(HeardLevel(from, kEffectA1 + kEffectA2));
    EXPECT_TRUE(HeardLevel(restart, kEffectA1));

    // Two different effects sound together.
    from = tap->size.load();
    PlatPlaySound(a);
    PlatPlaySound(b);
    Listen(350);
    EXPECT_TRUE(HeardLevel(from, kEffectA1 + kEffectB) || HeardLevel(from, kEffectA2 + kEffectB));
    EXPECT_TRUE(HeardLevel(from, kEffectA2 + kEffectB));

    // A handle of -1 or out of range is quietly nothing.
    from = tap->size.load();
    PlatPlaySound(-1);
    PlatPlaySound(99);
    Listen(50);
    EXPECT_EQ(Heard(from), std::vector<int>{0});
}

TEST_F(Sound, MusicStartsFromItsBeginningStopsAndPlaysOneTrackAtATime)
{
    const int t1 = PlatLoadMusic("Sound/T1.wav"), t2 = PlatLoadMusic("Sound/T2.wav");
    ASSERT_GE(t1, 0);
    ASSERT_GE(t2, 0);
    StartTap();

    PlatPlayMusic(t1);
    ASSERT_TRUE(WaitFor(kTrack1b));
    int from = tap->size.load();
    PlatPlayMusic(t1);  // already playing: back to its beginning
    Listen(100);
    EXPECT_EQ(Heard(from).back(), kTrack1a);

    from = tap->size.load();
    PlatStopMusic(t2);  // not the one sounding: nothing changes
    Listen(60);
    EXPECT_FALSE(HeardLevel(from, 0));

    PlatStopMusic(t1);
    Listen(30);
    from = tap->size.load();
    Listen(100);
    EXPECT_EQ(Heard(from), std::vector<int>{0});

    // Starting another track replaces the one sounding.
    PlatPlayMusic(t1);
    ASSERT_TRUE(WaitFor(kTrack1a));
    from = tap->size.load();
    PlatPlayMusic(t2);
    Listen(150);
    EXPECT_EQ(Heard(from).back(), kTrack2);
    EXPECT_FALSE(HeardLevel(from, kTrack1a + kTrack2));
    EXPECT_FALSE(HeardLevel(from, kTrack1b + kTrack2));

    // Effects mix over the music.
    const int b = PlatLoadSound("Sound/B.wav");
    from = tap->size.load();
    PlatPlaySound(b);
    Listen(150);
    EXPECT_TRUE(HeardLevel(from, kTrack2 + kEffectB));
}

TEST_F(Sound, TheGameAsksOnceAFrameAndATrackThatEndedStaysStarted)
{
    // The game's own files: A as the explosion, B for the other effects,
    // and real MP3 tracks of 300 ms of tone.
    for (int i = 0; i < snd::EffectCount; i++)
        ASSERT_EQ(Shell(std::string("cp Sound/") + (i == snd::SoundTekiBaku1 ? "A" : "B") + ".wav Sound/" +
                        snd::effectFiles[i] + ".wav"),
                  0);
    std::string why;
    for (int i = 0; i < snd::TrackCount; i++)
        if (!WriteMp3(std::string("Sound/") + snd::trackFiles[i] + ".mp3", 13230,
                      [](int n) { return static_cast<int16_t>(8000 * std::sin(n * 2 * M_PI / 44.1)); }, why))
            GTEST_SKIP() << why;
    ConstructWorld();
    directMusic.InitDirectMusic8();
    directShow.InitDirectShow();
    for (int s : directMusic.segments) ASSERT_GE(s, 0);
    for (int g : directShow.graphs) ASSERT_GE(g, 0);
    StartTap();

    // Three explosions on one frame sound as one.
    data.seEnabled = true;
    int from = tap->size.load();
    for (int i = 0; i < 3; i++) directMusic.Request(snd::SoundTekiBaku1);
    directMusic.PlaySounds();
    Listen(400);
    std::vector<int> heard = Heard(from);
    if (!heard.empty() && heard.front() == 0) heard.erase(heard.begin());
    EXPECT_EQ(heard, (std::vector<int>{kEffectA1, kEffectA2, 0}));

    // Effects off: the requests are dropped, also for later.
    data.seEnabled = false;
    from = tap->size.load();
    directMusic.Request(snd::SoundTekiBaku1);
    directMusic.PlaySounds();
    data.seEnabled = true;
    directMusic.PlaySounds();
    Listen(150);
    EXPECT_EQ(Heard(from), std::vector<int>{0});

    // Music off: nothing starts.
    data.bgmEnabled = false;
    from = tap->size.load();
    directShow.Play(0);
    Listen(150);
    EXPECT_FALSE(directShow.PlayOrNot(0));
    EXPECT_LT(Peak(from), 100);

    // On: the MP3 is heard, plays to its end, and then still counts as
    // started until stopped, so the scenes do not start it again.
    data.bgmEnabled = true;
    from = tap->size.load();
    directShow.Play(0);
    EXPECT_TRUE(directShow.PlayOrNot(0));
    Listen(200);
    EXPECT_GT(Peak(from), 4000);
    Listen(400);
    from = tap->size.load();
    Listen(200);
    EXPECT_LT(Peak(from), 100) << "the track has ended";
    EXPECT_TRUE(directShow.PlayOrNot(0));
    directShow.StopAll();
    EXPECT_FALSE(directShow.PlayOrNot(0));
}

TEST_F(Sound, MissingFilesAreNamedOnceAndPlayNothing)
{
    ::testing::internal::CaptureStderr();
    const int effect = PlatLoadSound("Sound/Nowhere.wav");
    const int music = PlatLoadMusic("Sound/Nowhere.mp3");
    ASSERT_EQ(Shell("echo 'not a wave' > Sound/Broken.wav"), 0);
    const int broken = PlatLoadSound("Sound/Broken.wav");
    const int lost = PlatLoadSound("Gone/X.wav");
    const int lost2 = PlatLoadMusic("Gone/Y.mp3");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(effect, -1);
    EXPECT_EQ(music, -1);
    EXPECT_EQ(broken, -1);
    EXPECT_EQ(lost, -1);
    EXPECT_EQ(lost2, -1);
    auto count = [&](const std::string& what) {
        int n = 0;
        for (size_t at = err.find(what); at != std::string::npos; at = err.find(what, at + 1)) n++;
        return n;
    };
    EXPECT_EQ(count("Sound/Nowhere.wav"), 1) << err;
    EXPECT_EQ(count("Sound/Nowhere.mp3"), 1) << err;
    EXPECT_EQ(count("Sound/Broken.wav"), 1) << err;
    EXPECT_EQ(count("Gone/"), 1) << err;  // a missing folder is named once, not each file
    EXPECT_EQ(count("\n"), 4) << err;
    StartTap();
    PlatPlaySound(effect);
    PlatPlayMusic(music);
    PlatStopMusic(music);
    const int from = Listen(50);
    EXPECT_EQ(Heard(from), std::vector<int>{0});
}

TEST(SoundDevice, NoDeviceMeansSilenceAndOneLine)
{
    ScratchDir dir;
    ASSERT_EQ(Shell("mkdir -p Sound"), 0);
    ASSERT_TRUE(WriteWav("Sound/A.wav", 441, [](int) { return int16_t{100}; }));
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ::testing::internal::CaptureStderr();
    const int a = PlatLoadSound("Sound/A.wav");
    const int b = PlatLoadSound("Sound/A.wav");
    const int m = PlatLoadMusic("Sound/A.wav");
    PlatPlaySound(a);
    PlatPlayMusic(m);
    const std::string err = ::testing::internal::GetCapturedStderr();
    SdlShutdown();
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(m, -1);
    EXPECT_NE(err.find("no audio device"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}

}  // namespace
