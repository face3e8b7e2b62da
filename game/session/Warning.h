// The blinking boss warning with its sound: five blinks over 300 frames.
#pragma once

class WARNING {
public:
    bool active;
    int count;

    WARNING();
    void Initialize();
    void Set();
    void Action();
};

extern WARNING& warning;
