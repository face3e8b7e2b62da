// Frames per second of the idle title screen on the headless backend: the
// cost of the frame loop itself (input, scene, panels, meter, sounds).
#include "Main.h"
#include "World.h"
#include "headless/Headless.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main()
{
    char dir[] = "/tmp/vexo2-bench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        perror("bench");
        return 1;
    }
    HeadlessReset();
    ConstructWorld();
    InitializeApplication();
    const int frames = 2000000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; i++) OnTimer();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("title screen: %d frames in %.3f s, %.0f frames per second (goal: at least 20000)\n", frames, seconds,
           frames / seconds);
    const std::string cleanup = std::string("rm -rf '") + dir + "'";
    return system(cleanup.c_str()) == 0 ? 0 : 1;
}
