// The game's generator against the C library it copies: any slip in the
// seeding, the discarded warm-up or the feedback taps shows at once.
#include "app/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Random, SameSequenceAsTheCLibrary)
{
    // 0 reads as 1; the top-bit seeds go negative in the seeding words.
    const uint32_t seeds[] = {0, 1, 2, 42, 2024, 123456789, 0x7fffffffu, 0x80000000u, 0xdeadbeefu, 0xffffffffu};
    for (uint32_t seed : seeds) {
        std::srand(seed);
        RandomState ours = SeededRandom(seed);
        // Past several turns of the 31-word table.
        for (int k = 0; k < 2000; k++) {
            const int expected = std::rand();
            ASSERT_EQ(NextRandom(ours), expected) << "seed " << seed << ", draw " << k;
        }
    }
}

TEST(Random, GameStateIsTheWholeState)
{
    // A replay restores the state by copying it: the saved copy and the
    // game's own must go on drawing the same numbers.
    SeedRand(4711);
    for (int k = 0; k < 17; k++) (void)Rand();
    RandomState saved = randomState;
    std::srand(4711);
    for (int k = 0; k < 17; k++) (void)std::rand();
    for (int k = 0; k < 100; k++) {
        const int expected = std::rand();
        EXPECT_EQ(Rand(), expected);
        EXPECT_EQ(NextRandom(saved), expected);
    }
}
