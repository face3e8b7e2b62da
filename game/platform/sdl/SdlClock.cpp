// The real machine's seed clock.
#include "Platform.h"

#include <ctime>

uint32_t PlatSeedTicks()
{
    // Milliseconds since boot, counting suspended time; the graphics
    // library's own tick count restarts near zero at every launch.
    timespec t {};
    if (clock_gettime(CLOCK_BOOTTIME, &t) != 0) clock_gettime(CLOCK_MONOTONIC, &t);
    const uint64_t ms = static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}
