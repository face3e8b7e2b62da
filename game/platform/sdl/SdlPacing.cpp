#include "SdlPacing.h"

#include <algorithm>
#include <cmath>

namespace sdl {

PresentPacing::Mode PresentPacing::Observe(double ms)
{
    if (mode_ == Timer) return mode_;
    if (++seen_ <= Warmup || ms > Ignore || ms < 0) return mode_;

    if (mode_ == Vsync) {
        // Presenting stopped waiting (the compositor unthrottled us, the
        // driver dropped vsync): keep the game at its speed with the timer.
        fast_ = ms < Fast ? fast_ + 1 : 0;
        if (fast_ >= 8) mode_ = Timer;
        return mode_;
    }

    // A few presents that return at once settle it: nothing waits for a retrace.
    if (ms < Fast && ++fast_ >= 3) {
        mode_ = Timer;
        return mode_;
    }
    samples_[count_++] = ms;
    if (count_ < Samples) return mode_;

    double sorted[Samples];
    std::copy(samples_, samples_ + Samples, sorted);
    std::sort(sorted, sorted + Samples);
    median_ = (sorted[Samples / 2 - 1] + sorted[Samples / 2]) / 2;
    int steady = 0;
    for (double s : samples_)
        if (std::fabs(s - median_) <= Spread) steady++;
    const bool sixty = median_ >= Low && median_ <= High && steady * 4 >= Samples * 3;
    mode_ = sixty ? Vsync : Timer;
    fast_ = 0;
    return mode_;
}

}  // namespace sdl
