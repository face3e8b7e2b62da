// The synthesiser plays a song block by block so that long tracks need
// little memory: the samples must not depend on the block size, and the
// level found by the first pass must hold for the second.
#include "assetgen/Music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace gen::music;

// The title track's opening bars: real patches, every instrument family,
// echo and reverb, notes that ring across block edges.
Song Opening()
{
    Song s = Compose(0);
    std::vector<Event> keep;
    for (const Event& e : s.events)
        if (e.beat < 24) keep.push_back(e);
    s.events = keep;
    s.events.push_back({4, 1, 0, 0.8f, kKick});
    s.events.push_back({4.5, 1, 0, 0.8f, kSnare});
    s.events.push_back({5, 1, 0, 0.8f, kCrash});
    s.events.push_back({5.5, 1, 45, 0.8f, kTom});
    s.events.push_back({6, 1, 0, 0.8f, kOpenHat});
    return s;
}

std::vector<float> InBlocks(const Song& s, size_t block, size_t* calls = nullptr)
{
    std::vector<float> all;
    size_t n = 0;
    Render(s, 0.5f, block, [&](const float* stereo, size_t frames) {
        EXPECT_LE(frames, block);
        all.insert(all.end(), stereo, stereo + 2 * frames);
        n++;
        return true;
    });
    if (calls) *calls = n;
    return all;
}

TEST(MusicBlocks, BlockSizeDoesNotChangeASample)
{
    const Song s = Opening();
    size_t calls = 0;
    const std::vector<float> whole = InBlocks(s, size_t(1) << 24, &calls);
    ASSERT_EQ(calls, 1u) << "the reference must be one block";
    ASSERT_GT(whole.size(), 2u * 44100 * 10);
    for (size_t block : {size_t(1), size_t(15), size_t(1000), size_t(8192)}) {
        SCOPED_TRACE(block);
        const std::vector<float> parts = InBlocks(s, block);
        ASSERT_EQ(parts.size(), whole.size());
        size_t first = 0;
        while (first < whole.size() && parts[first] == whole[first]) first++;
        EXPECT_EQ(first, whole.size()) << "first difference at sample " << first;
    }
}

TEST(MusicBlocks, LevelIsSetOverTheWholeSongAndTheEndFades)
{
    const std::vector<float> out = InBlocks(Opening(), 777);
    float top = 0;
    for (float v : out) top = std::max(top, std::fabs(v));
    EXPECT_NEAR(top, 0.5f, 1e-6f);
    // the last frame has faded to next to nothing
    EXPECT_LT(std::fabs(out[out.size() - 1]), 1e-4f);
    EXPECT_LT(std::fabs(out[out.size() - 2]), 1e-4f);
}

TEST(MusicBlocks, ASinkCanStopThePlay)
{
    size_t calls = 0;
    const size_t frames = Render(Opening(), 0.5f, 4096, [&](const float*, size_t) { return ++calls < 3; });
    EXPECT_EQ(calls, 3u);
    EXPECT_GT(frames, 3u * 4096);
}

}  // namespace
