// How frames are paced, decided from how long presenting actually takes.
// A display near 60 Hz whose present waits for the retrace paces the game
// by itself. Anything else (no vsync, a virtual display's fake 16 ms vsync,
// a 120 or 144 Hz monitor that would run the game two or more times too
// fast) gets a precise 60 Hz timer instead.
#pragma once

namespace sdl {

class PresentPacing {
public:
    enum Mode { Measuring, Vsync, Timer };

    // The time between the ends of two consecutive presents, in milliseconds.
    Mode Observe(double intervalMs);
    Mode mode() const { return mode_; }
    // The intervals that led to the decision, for the curious.
    double median() const { return median_; }

    static constexpr int Warmup = 3;     // first presents upload textures and settle
    static constexpr int Samples = 24;   // about 0.4 s of frames
    static constexpr double Ignore = 50; // a wait or a hiccup, not the display
    static constexpr double Fast = 13;   // clearly faster than 60 Hz
    static constexpr double Low = 16.2, High = 17.2;  // 58 to 62 Hz
    static constexpr double Spread = 1.0;

private:
    Mode mode_ = Measuring;
    int seen_ = 0;
    int count_ = 0;
    int fast_ = 0;
    double samples_[Samples] = {};
    double median_ = 0;
};

}  // namespace sdl
