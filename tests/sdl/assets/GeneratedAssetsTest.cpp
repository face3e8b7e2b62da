// The generated set through the libraries the game really loads it with:
// every bitmap through SDL, every effect and track through SDL2_mixer.
#include "app/SoundTable.h"
#include "app/TextureTable.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Asset(const std::string& rel) { return std::string(VEXO2_BINARY_DIR) + "/" + rel; }

TEST(GeneratedAssets, EveryBitmapLoadsThroughSdlAtItsSize)
{
    for (const tex::Entry& e : tex::table) {
        SCOPED_TRACE(e.name);
        SDL_Surface* s = SDL_LoadBMP(Asset(std::string("Bitmap/") + e.name + ".bmp").c_str());
        ASSERT_NE(s, nullptr) << SDL_GetError();
        EXPECT_EQ(s->w, e.width);
        EXPECT_EQ(s->h, e.height);
        // SDL_LoadBMP leaves the surface in the file's own format, so this checks the depth the
        // file was written in.
        EXPECT_EQ(s->format->BitsPerPixel, 24);
        SDL_FreeSurface(s);
    }
}

class GeneratedSounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the audio subsystem starts, because SDL reads the driver's name then.
        // The dummy driver lets the test run without a sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        Mix_Init(MIX_INIT_MP3);
    }
    void TearDown() override
    {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(GeneratedSounds, EveryEffectLoadsWithSound)
{
    for (const char* name : snd::effectFiles) {
        SCOPED_TRACE(name);
        // Mix_LoadWAV converts the effect to the format opened in SetUp, so the length below is in
        // device bytes whatever the file's own rate: 441 frames are 10 ms at 44100 Hz, or 1764
        // bytes.
        Mix_Chunk* c = Mix_LoadWAV(Asset(std::string("Sound/") + name + ".wav").c_str());
        ASSERT_NE(c, nullptr) << Mix_GetError();
        // 16-bit stereo at the device rate: 4 bytes a frame, at least 10 ms
        EXPECT_GE(c->alen, 4u * 441u);
        Mix_FreeChunk(c);
    }
}

TEST_F(GeneratedSounds, EveryTrackLoadsAsMp3OfItsLength)
{
    // In the order of snd::trackFiles, so a new or moved track needs its entry here as well.
    // Mix_MusicDuration returns a negative number when it can't tell, which fails the comparison
    // too.
    const double minSeconds[snd::TrackCount] = {120, 240, 240, 240, 120, 240};
    for (int t = 0; t < snd::TrackCount; t++) {
        SCOPED_TRACE(snd::trackFiles[t]);
        Mix_Music* m = Mix_LoadMUS(Asset(std::string("Sound/") + snd::trackFiles[t] + ".mp3").c_str());
        ASSERT_NE(m, nullptr) << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(m), MUS_MP3);
        EXPECT_GE(Mix_MusicDuration(m), minSeconds[t]);
        Mix_FreeMusic(m);
    }
}

}  // namespace
