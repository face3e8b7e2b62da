// The real game heard through a real sound server: a PulseAudio of our own
// with a null sink, the game on a private Xvfb playing into it, and what
// reaches the sink recorded from its monitor. The title music is audible,
// a cursor move adds the change sound, and music switched off on the
// configuration screen leaves silence apart from the effects.
#include "SdlSupport.h"

#include <gtest/gtest.h>
// After gtest: X11's macros (None, Bool) would trip over its templates.
#include "XSupport.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Samples of a 16-bit recording at full scale, either way.
long FullScale(const std::string& rawFile)
{
    std::ifstream in(rawFile, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int16_t* s = reinterpret_cast<const int16_t*>(bytes.data());
    long n = 0;
    for (size_t i = 0; i < bytes.size() / 2; i++) n += s[i] >= 32767 || s[i] <= -32767;
    return n;
}

// Levels of a stereo 16-bit recording, in dB of full scale.
struct Level {
    double rms = -200;   // over the whole take
    double loudest = -200;  // of its 40 ms stretches
};

Level Measure(const std::string& rawFile)
{
    std::ifstream in(rawFile, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t n = bytes.size() / 2;
    const int16_t* s = reinterpret_cast<const int16_t*>(bytes.data());
    auto db = [](double meanSquare) { return 10 * std::log10(meanSquare / (32768.0 * 32768.0) + 1e-20); };
    Level l;
    if (n == 0) return l;
    double all = 0;
    const size_t window = 2 * 44100 / 25;
    for (size_t at = 0; at < n; at += window) {
        double part = 0;
        const size_t end = std::min(n, at + window);
        for (size_t i = at; i < end; i++) part += double(s[i]) * s[i];
        all += part;
        if (end - at == window) l.loudest = std::max(l.loudest, db(part / double(window)));
    }
    l.rms = db(all / double(n));
    return l;
}

class PulseAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* p : {"pulseaudio", "parecord", "pactl"})
            if (!OnPath(p)) GTEST_SKIP() << p << " is not installed (Debian: pulseaudio, pulseaudio-utils)";
        if (!keys.ok()) GTEST_SKIP() << "libX11/libXtst not loadable";
        std::string why;
        if (!xvfb.Start(800, 600, why)) GTEST_SKIP() << why;
        ASSERT_FALSE(dir.path().empty());
        const std::string built = std::string(VEXO2_BINARY_DIR);
        ASSERT_EQ(access((built + "/Sound/Music1.mp3").c_str(), R_OK), 0) << "the generated sounds are needed";
        ASSERT_EQ(Shell("ln -s '" + built + "/Bitmap' Bitmap && ln -s '" + built + "/Sound' Sound"), 0);

        // A server of our own, as whoever runs the test (root in CI, where
        // it warns but runs), with no session bus, no autospawn and no
        // other sink than the one we listen to.
        runtime = dir.path() + "/pulse";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        socket = runtime + "/native";
        server = Spawn({"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--system=false",
                        "--disallow-exit", "--use-pid-file=false", "--log-target=stderr",
                        "--load=module-null-sink sink_name=vexo2test rate=44100 channels=2",
                        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket},
                       Env(), dir.path() + "/pulseaudio.txt");
        ASSERT_GT(server, 0);
        bool up = false;
        for (int i = 0; i < 100 && !up; i++) {
            usleep(100000);
            up = Pa("pactl info >/dev/null 2>&1") == 0;
        }
        ASSERT_TRUE(up) << "pulseaudio did not start: " << dir.Read("pulseaudio.txt");
        display = keys.open(xvfb.display().c_str());
        ASSERT_NE(display, nullptr);
    }

    void TearDown() override
    {
        Stop(recorder, SIGINT);
        Stop(game);
        Stop(server);
        if (display) keys.close(display);
    }

    EnvChanges Env() const
    {
        return {{"XDG_RUNTIME_DIR", runtime}, {"PULSE_RUNTIME_PATH", runtime}, {"HOME", dir.path()},
                {"PULSE_SERVER", "unix:" + socket}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}};
    }

    int Pa(const std::string& command) const
    {
        std::string prefix;
        for (const auto& [k, v] : Env()) prefix += k + "='" + *v + "' ";
        return Shell("env " + prefix + command);
    }

    void StartGame(const std::vector<std::string>& args = {})
    {
        auto env = Env();
        env.push_back({"DISPLAY", xvfb.display()});
        env.push_back({"SDL_AUDIODRIVER", "pulseaudio"});
        // its own runtime folder holds its single-instance lock: another test's game holds none on ours
        std::vector<std::string> argv;
        argv.push_back(VEXO2_GAME);
        argv.insert(argv.end(), args.begin(), args.end());
        game = Spawn(argv, env, dir.path() + "/stderr.txt");
        ASSERT_GT(game, 0);
        // playing once the server has the game's stream
        bool playing = false;
        for (int i = 0; i < 100 && !playing; i++) {
            usleep(100000);
            playing = Pa("pactl list short sink-inputs | grep -q .") == 0;
        }
        ASSERT_TRUE(playing) << "the game never connected to the sound server: " << dir.Read("stderr.txt");
    }

    // Records what the sink plays while `during` runs, for at least `seconds`.
    Level Record(const std::string& name, double seconds, const std::function<void()>& during = [] {})
    {
        const std::string file = dir.path() + "/" + name + ".raw";
        recorder = Spawn({"parecord", "--device=vexo2test.monitor", "--raw", "--format=s16le", "--rate=44100",
                          "--channels=2", "--latency-msec=20", file},
                         Env(), dir.path() + "/" + name + ".txt");
        usleep(300000);  // the recorder connects
        const auto until = seconds * 1e6;
        during();
        usleep(useconds_t(until));
        Stop(recorder, SIGINT);
        return Measure(file);
    }

    void Key(KeySym sym) { keys.Key(display, sym); }

    XLib keys;
    Xvfb xvfb;
    ScratchDir dir;
    Display* display = nullptr;
    std::string runtime, socket;
    pid_t server = -1, game = -1, recorder = -1;
};

TEST_F(PulseAudio, TitleMusicThenTheChangeSoundThenSilenceWithMusicOff)
{
    StartGame();
    usleep(1500000);  // into the title track

    const Level title = Record("title", 3);
    EXPECT_GT(title.rms, -45) << "the title music is not heard";

    // cursor moves over the music: each adds the change sound's bright blip
    const Level moves = Record("moves", 1, [&] {
        Key(XK_Down);  // Config
        usleep(400000);
        Key(XK_Up);  // Launch
        usleep(400000);
        Key(XK_Down);  // Config again
    });
    EXPECT_GE(moves.loudest, title.loudest + 4) << "the change sound did not stand out: title " << title.loudest
                                                 << " dB, with moves " << moves.loudest << " dB";

    // into the configuration screen, down to the music line and off
    Key(XK_z);
    usleep(500000);
    Key(XK_Down);
    usleep(300000);
    Key(XK_Right);
    usleep(800000);  // the last change sound dies away

    const Level off = Record("off", 2);
    EXPECT_LT(off.rms, -70) << "music switched off, yet the sink is not silent";

    // the effects still play
    const Level effects = Record("effects", 1, [&] {
        Key(XK_Up);
        usleep(300000);
        Key(XK_Down);
    });
    EXPECT_GT(effects.loudest, -30) << "no change sound with music off";
    EXPECT_GT(effects.rms, off.rms + 20);

    std::printf("heard at the sink: title %.1f dB RMS (loudest 40 ms %.1f), with cursor moves loudest %.1f, "
                "music off %.1f, effects alone %.1f (loudest %.1f)\n",
                title.rms, title.loudest, moves.loudest, off.rms, effects.rms, effects.loudest);

    Key(XK_Escape);  // leave the configuration screen, as a player would
    usleep(300000);
    EXPECT_EQ(dir.Read("Config.ini"), "1011") << "effects on, music off, continues on, difficulty VEXO";
}

// Levels of our own: music at 0 is silence, effects at 5 sound about 6 dB
// under full; raised to 10 on the options screen, heard at full at once.
TEST_F(PulseAudio, MusicAndEffectsLevelsFromTheOptionsFileAndScreen)
{
    dir.Write("Options.ini", "[sound]\nmusic = 0\neffects = 5\n");
    StartGame();
    usleep(1500000);  // where the title track would play
    const Level quiet = Record("quiet", 2);
    EXPECT_LT(quiet.rms, -70) << "music at 0, yet the sink is not silent";

    auto moves = [&] {
        Key(XK_Down);
        usleep(400000);
        Key(XK_Up);
    };
    const Level half = Record("half", 1.2, moves);

    Key(XK_F1);  // the options screen: down to the effects row, up to 10
    usleep(400000);
    for (int i = 0; i < 10; i++) Key(XK_Down);
    for (int i = 0; i < 5; i++) Key(XK_Right);
    Key(XK_Escape);
    usleep(800000);
    const Level full = Record("full", 1.2, moves);
    std::printf("heard at the sink: music at 0 %.1f dB RMS; the change sound at effects 5 %.1f dB, at 10 %.1f dB "
                "(loudest 40 ms)\n",
                quiet.rms, half.loudest, full.loudest);
    EXPECT_GT(half.loudest, -40) << "effects at 5 must still be heard";
    EXPECT_NEAR(full.loudest - half.loudest, 6.0, 1.5) << "effects at 5 should be about 6 dB under full";
    EXPECT_NE(dir.Read("Options.ini").find("\neffects = 10\n"), std::string::npos) << dir.Read("Options.ini");
    EXPECT_NE(dir.Read("Options.ini").find("\nmusic = 0\n"), std::string::npos);
}

TEST_F(PulseAudio, FastForwardingAReplayNeverReachesFullScale)
{
    // Forty busy seconds of stage 1 recorded headless: fire held, moving, a bomb.
    ASSERT_EQ(Shell("mkdir rec && printf '1 -\\n2 Z\\n3 -\\n4 Z\\n5 -\\n40 Left,Z\\n300 Right,Z\\n600 Left,Z\\n"
                    "900 Right,Z,C\\n905 Right,Z\\n1200 Left,Z\\n1500 Right,Z\\n1800 Left,Z,C\\n1805 Left,Z\\n2400 close\\n' "
                    ">rec/play.input && ln -s ../Sound rec/Sound && ln -s ../Bitmap rec/Bitmap && '" +
                    std::string(VEXO2_BINARY_DIR) + "/vexo2-sim' --dir rec --input rec/play.input"),
              0);
    ASSERT_EQ(Shell("mv rec/replays/*.vexo2replay watch.vexo2replay"), 0);
    StartGame({"--replay", "watch.vexo2replay", "--windowed"});
    usleep(500000);
    const unsigned tab = keys.keycode(display, XK_Tab);
    const std::string take = dir.path() + "/fast.raw";
    const Level fast = Record("fast", 7, [&] {
        keys.fakeKey(display, tab, True, 0);
        keys.sync(display, False);
    });
    keys.fakeKey(display, tab, False, 0);
    keys.sync(display, False);
    EXPECT_GT(fast.rms, -40) << "the fast-forwarded game is heard";
    EXPECT_EQ(FullScale(take), 0) << "loudest 40 ms " << fast.loudest << " dB";
    std::printf("fast-forward at the sink: %.1f dB RMS, loudest 40 ms %.1f dB, %ld samples at full scale\n", fast.rms,
                fast.loudest, FullScale(take));
}

}  // namespace
