// The cost of the enemy projectiles with every pool full: 1024 bullets, 64
// missiles, 256 laser segments, 32 homing chains and 8 black holes, moved,
// drawn and tested against a ship that none of them reaches. Prints the
// projectile step alone and the whole game frame around it.
//
//   bench-Projectiles [--shot FILE.png]
//
// --shot writes instead a picture of a game frame with every kind of
// projectile in flight, drawn with the bitmaps beside the built programs.
#include "Main.h"
#include "World.h"
#include "app/Data.h"
#include "app/Random.h"
#include "headless/Headless.h"
#include "player/Jiki.h"
#include "projectiles/BlackHole.h"
#include "projectiles/Guided.h"
#include "projectiles/Laser.h"
#include "projectiles/Missile.h"
#include "projectiles/Tama.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr double kPi = 3.141592653589793;
const PLANIX kShip(400, 500);

// Everything stands still where it cannot touch the ship; the holes sit in
// opposite pairs around it so their pulls cancel.
void FillEveryPool()
{
    AllTamaInitialize();
    for (int i = 0; i < TAMA::Count; i++)
        tama.Set(PLANIX(170 + (i % 32) * 14.5, 10 + (i / 32) * 10), PLANIX(0, 0), 0, i % 3, i % 2);
    for (int i = 0; i < MISSILE::Count; i++)
        missile.Set(PLANIX(180 + (i % 16) * 28, 340 + (i / 16) * 12), PLANIX(0, 0), 1000000, 0, 4);
    for (int i = 0; i < LASER::Count; i++)
        laser.Set(PLANIX(180 + (i % 32) * 14, 10 + (i / 32) * 40), PLANIX(0, 0));
    for (int i = 0; i < GUIDED::Count; i++) guided.Set(PLANIX(180 + i * 14, 400), 3, 0, i % 4);
    for (int i = 0; i < BLACKHOLE::Count; i++) {
        const double a = i * kPi / 4;
        blackHole.Set(PLANIX(kShip.x + 80 * cos(a), kShip.y + 80 * sin(a) * 0.8), PLANIX(0, 0));
    }
}

bool EveryPoolFull()
{
    auto full = [](const bool* active, int n) {
        for (int i = 0; i < n; i++)
            if (!active[i]) return false;
        return true;
    };
    return full(tama.active, TAMA::Count) && full(missile.active, MISSILE::Count) &&
           full(laser.active, LASER::Count) && full(guided.active, GUIDED::Count) &&
           full(blackHole.active, BLACKHOLE::Count);
}

// A game under way: past its first frame, the ship no longer invincible.
void StartGame()
{
    data.scene = 2;
    data.sceneFrame = 0;
    jiki.shipType = 0;
    OnTimer();
    jiki.invincible = false;
    jiki.invincibleFrames = 0;
}

double MicrosPerFrame(int frames, bool wholeFrame)
{
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; f++) {
        jiki.position = kShip;
        if (wholeFrame) {
            OnTimer();
        } else {
            PlatBeginFrame();
            blackHole.Action();
            laser.Action();
            missile.Action();
            guided.Action();
            tama.Action();
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds * 1e6 / frames;
}

int Bench()
{
    StartGame();
    // No stage script: its enemies would fly into the ship and empty the pools.
    data.stage = 0;
    FillEveryPool();
    const int frames = 20000;
    MicrosPerFrame(100, false);  // warm up
    const double step = MicrosPerFrame(frames, false);
    const bool stillFull = EveryPoolFull();
    const double whole = MicrosPerFrame(frames, true);
    const bool fullAfter = EveryPoolFull();
    printf("projectile step, all five pools full (%d objects): %.2f us per frame over %d frames\n",
           TAMA::Count + MISSILE::Count + LASER::Count + GUIDED::Count * GUIDED::Segments + BLACKHOLE::Count,
           step, frames);
    printf("whole game frame with the pools full, no enemies: %.2f us per frame (%.0f frames per second; 60 needed)\n", whole,
           1e6 / whole);
    printf("draws in the last frame: %d\n", HeadlessDrawCount());
    if (!stillFull || !fullAfter) {
        fprintf(stderr, "bench-Projectiles: a pool emptied during the run; the figures do not measure full pools\n");
        return 1;
    }
    return 0;
}

// A few of each kind mid-flight: rings of bullets in every colour, missiles
// diving, a beam swept by its emitter, homing chains and two black holes.
int Shot(const char* path)
{
    StartGame();
    AllTamaInitialize();
    jiki.invincible = true;  // nothing may end the picture early
    for (int f = 0; f < 60; f++) {
        jiki.invincibleFrames = 0;
        if (f == 0) {
            for (int k = 0; k < 3; k++) {
                const int colors = TAMA::families[k].colors;
                for (int i = 0; i < 24; i++) {
                    const double a = i * 2 * kPi / 24;
                    tama.Set(PLANIX(250 + 150 * k, 150), PLANIX(1.5 * cos(a), 1.5 * sin(a)), 0, k, i % colors);
                }
            }
            missile.Set(PLANIX(220, 40), PLANIX(1, 3), 100, 1, 4);
            missile.Set(PLANIX(580, 40), PLANIX(-1, 3), 100, 1, 4);
            for (int c = 0; c < 4; c++) guided.Set(PLANIX(200 + 130 * c, 60), 2 + c % 2, 200, c);
            blackHole.Set(PLANIX(250, 420), PLANIX(0, 0));
            blackHole.Set(PLANIX(560, 380), PLANIX(0, 0));
        }
        const double sweep = kPi / 2 + 0.5 * sin(f * 0.05);
        laser.Set(PLANIX(400, 250), PLANIX(25 * cos(sweep), 25 * sin(sweep)));
        OnTimer();
    }
    if (!HeadlessWritePng(path)) return 1;
    printf("wrote %s: %d draws\n", path, HeadlessDrawCount());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* shot = nullptr;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
            shot = argv[++i];
        } else {
            fprintf(stderr, "usage: bench-Projectiles [--shot FILE.png]\n");
            return 2;
        }
    }
    std::string shotPath = shot ? shot : "";
    if (shot && shot[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) shotPath = std::string(cwd) + "/" + shot;
    }

    char dir[] = "/tmp/vexo2-bench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        perror("bench-Projectiles");
        return 1;
    }
    // The pictures are read relative to the game's directory.
    if (symlink(VEXO2_BINARY_DIR "/Bitmap", "Bitmap") != 0) perror("bench-Projectiles: Bitmap");
    HeadlessReset();
    ConstructWorld();
    InitializeApplication();
    SeedRand(1);
    const int rc = shot ? Shot(shotPath.c_str()) : Bench();
    const std::string cleanup = std::string("rm -rf '") + dir + "'";
    if (system(cleanup.c_str()) != 0) return 1;
    return rc;
}
