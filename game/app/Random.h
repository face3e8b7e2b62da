// The game's one random sequence: the additive feedback generator behind the
// GNU C library's rand()/srand() (its default 31-word state), carried here so
// every C library draws the same numbers, no lock is taken per draw, and a
// replay can save and restore the whole state as plain bytes.
#pragma once

#include <cstdint>

struct RandomState {
    int32_t table[31];
    int32_t front;  // the word that takes the sum and is returned
    int32_t rear;   // the word added to it, three places behind
};

// srand(seed): the same words and the same 310 discarded draws, so seed 0
// reads as 1, as it does there.
constexpr RandomState SeededRandom(uint32_t seed)
{
    RandomState s {};
    if (seed == 0) seed = 1;
    int32_t word = static_cast<int32_t>(seed);
    s.table[0] = word;
    for (int i = 1; i < 31; i++) {
        // 16807 * word mod (2^31 - 1) without overflowing 31 bits.
        const int64_t hi = word / 127773;
        const int64_t lo = word % 127773;
        word = static_cast<int32_t>(16807 * lo - 2836 * hi);
        if (word < 0) word += 2147483647;
        s.table[i] = word;
    }
    s.front = 3;
    s.rear = 0;
    for (int k = 0; k < 310; k++) {
        s.table[s.front] = static_cast<int32_t>(static_cast<uint32_t>(s.table[s.front]) +
                                                static_cast<uint32_t>(s.table[s.rear]));
        if (++s.front == 31) s.front = 0;
        if (++s.rear == 31) s.rear = 0;
    }
    return s;
}

// rand(): 0 ... 2^31 - 1.
constexpr int NextRandom(RandomState& s)
{
    const uint32_t sum = static_cast<uint32_t>(s.table[s.front]) + static_cast<uint32_t>(s.table[s.rear]);
    s.table[s.front] = static_cast<int32_t>(sum);
    if (++s.front == 31) s.front = 0;
    if (++s.rear == 31) s.rear = 0;
    return static_cast<int>(sum >> 1);
}

// The game's state. Until seeded it is srand(1)'s, as the C library starts.
extern RandomState randomState;

inline void SeedRand(uint32_t seed) { randomState = SeededRandom(seed); }
inline int Rand() { return NextRandom(randomState); }
