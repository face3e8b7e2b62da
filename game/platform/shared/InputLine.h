// One key or button line as the game will read it. The game looks at its
// lines once a frame; a finger can press and release in less. So a line
// keeps the states it went through since the game last looked, and each
// read hands out the oldest of them: a tap between two reads reads as held
// once, then released.
#pragma once

#include <cstdint>
#include <cstring>

struct InputLine {
    // Eight taps per read, more than a script typing at full speed gets
    // between two frames; a burst beyond that folds into the newest.
    static constexpr int Depth = 16;
    int8_t shown;
    int8_t count;
    int8_t queue[Depth];

    // The device's state now: the last state queued, or the one shown.
    int8_t Now() const { return count > 0 ? queue[count - 1] : shown; }
    void Set(int8_t v)
    {
        if (v == Now()) return;
        if (count < Depth) {
            queue[count++] = v;
        } else if (queue[count - 2] == v) {
            count--;
        } else {
            queue[count - 1] = v;
        }
    }
    int8_t Take()
    {
        if (count > 0) {
            shown = queue[0];
            count--;
            memmove(queue, queue + 1, static_cast<size_t>(count));
        }
        return shown;
    }
    // Forget the steps in between: the next read shows the state now.
    void Settle()
    {
        const int8_t now = Now();
        count = 0;
        Set(now);
    }
    // A device that is gone reads as released, whatever it still had queued.
    void Release()
    {
        count = 0;
        Set(0);
    }
};
