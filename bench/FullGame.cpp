// The whole game played headless by the autopilot, title to ending: the cost
// of the game's logic and draw calls per frame, and the run's frame rate.
// The game is deterministic, so it is played several times and each frame
// keeps its fastest time: what is left is the frame's own cost, not the
// moments another process had the core.
#include "Autopilot.h"
#include "Checksum.h"
#include "Main.h"
#include "Trace.h"
#include "World.h"
#include "app/Data.h"
#include "bosses/Boss4.h"
#include "replay/Replay.h"
#include "headless/Headless.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// FNV-1a over the bytes given, continuing from h.
uint64_t Fnv(uint64_t h, const void* bytes, size_t n)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 0x100000001b3ULL;
    return h;
}

// One frame of the game as vexo2-sim would trace it, every section and
// every draw and sound: a change anywhere in what the game computes shows.
uint64_t HashFrame(uint64_t h, std::string& line)
{
    line.clear();
    TraceOut t(line);
    t.BeginObject(nullptr);
    t.Int("scene", data.scene);
    t.Int("sceneFrame", data.sceneFrame);
    t.Int("stage", data.stage);
    t.Int("score", data.score);
    t.Int("checksum", static_cast<long long>(WorldChecksum()));
    WriteTraceSections(t);
    t.EndObject();
    h = Fnv(h, line.data(), line.size());
    const int sounds = HeadlessSoundCount();
    h = Fnv(h, HeadlessSounds(), sizeof(int) * static_cast<size_t>(sounds));
    const int music = HeadlessMusicStarted();
    h = Fnv(h, &music, sizeof music);
    const HeadlessDraw* d = HeadlessDraws();
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        const float f[7] = {static_cast<float>(d[i].texture), d[i].x, d[i].y, d[i].cx, d[i].cy, d[i].angle, d[i].scale};
        h = Fnv(h, f, sizeof f);
    }
    return h;
}

struct Sample {
    double micros;
    long frame;
    int scene, stage, sceneFrame;
    bool checkpoint;  // the recorder took a checkpoint at its end
};

// The replay the run left in replays/: its size, and removes it so the
// next run writes the same.
long TakeReplay()
{
    long size = -1;
    DIR* d = opendir("replays");
    if (!d) return size;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string path = std::string("replays/") + e->d_name;
        struct stat st {};
        if (stat(path.c_str(), &st) == 0) size = static_cast<long>(st.st_size);
        unlink(path.c_str());
    }
    closedir(d);
    return size;
}
}  // namespace

int main(int argc, char** argv)
{
    const int difficulty = argc > 1 ? atoi(argv[1]) : 1;
    char dir[] = "/tmp/vexo2-bench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        perror("bench");
        return 1;
    }
    FILE* f = fopen("Config.ini", "w");
    if (!f) return 1;
    fprintf(f, "000%d", difficulty);  // silent, no continues
    fclose(f);

    const int runs = 5;
    std::vector<Sample> samples;
    samples.reserve(100000);
    bool boardSeen = false;
    double seconds = 1e9;
    uint64_t traceHash = 0;
    long burstFrame = -1;            // the frame boss 4 dies in and bursts
    std::vector<double> burstRuns;   // its time in each run
    double flushMs = 1e9;
    long replayBytes = -1, gameFrames = 0;
    std::string line;
    line.reserve(1 << 16);
    for (int run = 0; run < runs; run++) {
        // A game that ends saves its record at once: every run starts from
        // the same files, or the next one plays to another name board.
        for (const char* saved : {"HighScore.dat", "HighScoreLetters.dat", "CompleteList.dat"}) unlink(saved);
        HeadlessReset();
        ConstructWorld();
        InitializeApplication();
        Autopilot pilot(0);
        boardSeen = false;
        uint64_t hash = 0xcbf29ce484222325ULL;
        double hashSeconds = 0;  // the bench's own tracing, left out of the whole run
        gameFrames = 0;
        const auto start = std::chrono::steady_clock::now();
        for (long frame = 1; frame <= 100000; frame++) {
            HeadlessSetInput(pilot.Next());
            HeadlessClearRecords();
            const bool bossAlive = boss4.active;
            // A frame the game scene runs is recorded; every 300th ends on a checkpoint.
            const bool gameFrame = data.scene == 2 && !data.paused;
            const bool checkpoint = gameFrame && ++gameFrames % 300 == 0;
            const auto t0 = std::chrono::steady_clock::now();
            OnTimer();
            const auto t1 = std::chrono::steady_clock::now();
            const double micros = std::chrono::duration<double, std::micro>(t1 - t0).count();
            const size_t i = static_cast<size_t>(frame - 1);
            hash = HashFrame(hash, line);
            hashSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
            if (bossAlive && !boss4.active) {
                burstFrame = frame;
                burstRuns.push_back(micros);
            }
            if (run == 0)
                samples.push_back({micros, frame, data.scene, data.stage, data.sceneFrame, checkpoint});
            else if (i < samples.size() && micros < samples[i].micros)
                samples[i].micros = micros;
            boardSeen = boardSeen || data.scene == 4;
            if (boardSeen && data.scene == 0) break;
            // The message loop writes a finished game's replay between frames.
            const auto w0 = std::chrono::steady_clock::now();
            ReplayFlush();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
            if (gameFrame && data.scene != 2) flushMs = std::min(flushMs, ms);
        }
        replayBytes = TakeReplay();
        // Every run must be the same game, frame for frame.
        if (run > 0 && hash != traceHash) {
            fprintf(stderr, "bench-FullGame: run %d played a different game\n", run + 1);
            return 1;
        }
        traceHash = hash;
        seconds = std::min(seconds,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - hashSeconds);
    }

    std::vector<Sample> sorted = samples;
    std::sort(sorted.begin(), sorted.end(), [](const Sample& a, const Sample& b) { return a.micros < b.micros; });
    double sum = 0;
    for (const Sample& s : samples) sum += s.micros;
    // The name board's save blocks for 3 s of virtual time, not of real time.
    const Sample& worst = sorted.back();
    printf("full game (difficulty %d): %zu frames, %s; each frame's fastest of %d runs\n", difficulty, samples.size(),
           boardSeen ? "title to ending and back" : "did not reach the ending", runs);
    printf("per frame: mean %.2f us, p99 %.2f us, worst %.2f us (frame %ld: scene %d, stage %d, stage frame %d)\n",
           sum / samples.size(), sorted[sorted.size() * 99 / 100].micros, worst.micros, worst.frame, worst.scene,
           worst.stage, worst.sceneFrame);
    if (burstFrame > 0) {
        printf("boss 4's death burst (frame %ld):", burstFrame);
        for (double us : burstRuns) printf(" %.1f", us);
        printf(" us in the %zu runs; fastest %.1f us (goals: under 110 us in a single run, fastest of 5 under 90 us)\n",
               burstRuns.size(), *std::min_element(burstRuns.begin(), burstRuns.end()));
    }
    printf("slowest frames (fastest of %d runs):", runs);
    for (size_t i = 0; i < 5 && i < sorted.size(); i++) {
        const Sample& x = sorted[sorted.size() - 1 - i];
        printf(" %.1f us (frame %ld)", x.micros, x.frame);
    }
    printf("\n");
    const long over = std::count_if(samples.begin(), samples.end(), [](const Sample& x) { return x.micros > 167; });
    printf("frames over 167 us (1%% of a 60 Hz frame): %ld\n", over);
    double checkSum = 0, checkWorst = 0;
    long checks = 0;
    for (const Sample& s : samples) {
        if (!s.checkpoint) continue;
        checks++;
        checkSum += s.micros;
        checkWorst = std::max(checkWorst, s.micros);
    }
    printf("recording (inside the frames above): %ld game frames in a %ld-byte replay; the %ld checkpoint frames: "
           "mean %.2f us, worst %.2f us\n",
           gameFrames, replayBytes, checks, checks ? checkSum / checks : 0.0, checkWorst);
    printf("replay written at the game's end, between frames (fastest of %d runs): %.2f ms\n", runs, flushMs);
    printf("trace hash (every frame's state, sounds and draws): %016llx\n", static_cast<unsigned long long>(traceHash));
    printf("whole run (fastest): %.3f s, %.0f frames per second (goals: worst under 167 us, above 20000 frames per second)\n",
           seconds, samples.size() / seconds);
    const std::string cleanup = std::string("rm -rf '") + dir + "'";
    return system(cleanup.c_str()) == 0 && boardSeen ? 0 : 1;
}
