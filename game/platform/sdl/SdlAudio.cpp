// Sound over SDL2_mixer: each effect on a channel of its own, so requesting
// it again while it sounds restarts it and different effects mix; music
// streamed from its file, one track at a time.
#include "SdlBackend.h"
#include "posix/Paths.h"
#include "Platform.h"

#include "shared/AssetChecks.h"
#include "posix/SafeOpen.h"

#include <SDL_mixer.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool tried;
bool opened;
std::vector<Mix_Chunk*> effects;
std::vector<Mix_Music*> tracks;
int playing = -1;  // the track Mix_PlayMusic last started, until stopped
// The player's levels, 0 to 10; 10 is the mixer's full volume, as the
// game always played everything.
int musicLevel = 10, effectsLevel = 10;

int MixerVolume(int level) { return (level < 0 ? 0 : level > 10 ? 10 : level) * MIX_MAX_VOLUME / 10; }

// Fast-forward: the channels are mixed at a quarter (effects) and a half
// (music), with room to spare, and brought back up through a soft limit
// that stays under full scale however many effects meet.
constexpr int kFastEffectVolume = MIX_MAX_VOLUME / 4, kFastMusicVolume = MIX_MAX_VOLUME / 2;
constexpr float kFastGain = 2.0f, kLimitKnee = 0.5f, kLimitCeiling = 0.9f;
std::atomic<bool> fastForward;

// The player's music level, halved while fast-forwarding.
int MusicVolume()
{
    const int v = MixerVolume(musicLevel);
    return fastForward.load(std::memory_order_relaxed) ? v * kFastMusicVolume / MIX_MAX_VOLUME : v;
}

void Limit(void*, Uint8* stream, int bytes)
{
    if (!fastForward.load(std::memory_order_relaxed)) return;
    Sint16* s = reinterpret_cast<Sint16*>(stream);
    for (int i = 0; i < bytes / 2; i++) {
        const float x = kFastGain * static_cast<float>(s[i]) / 32768.0f, a = std::fabs(x);
        float y = a;
        if (a > kLimitKnee) {
            const float room = kLimitCeiling - kLimitKnee;
            y = kLimitKnee + room * std::tanh((a - kLimitKnee) / room);
        }
        s[i] = static_cast<Sint16>(std::lrint(std::copysign(y, x) * 32767.0f));
    }
}

// About 10 ms of sound per buffer (512 frames, 11.6 ms): effects follow
// the frame that asked.
constexpr int kRate = 44100;  // the rate the game's sounds are made at: no resampling on load
constexpr int kBufferFrames = 512;

bool OpenAudio()
{
    if (tried) return opened;
    tried = true;
    bool ok;
    {
        sdl::QuietStderr quiet;
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
             Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) == 0;
    }
    if (!ok) {
        char line[512];
        snprintf(line, sizeof line, "vexo2: no audio device (%s); the game runs silently", SDL_GetError());
        PlatReportError(line);
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    Mix_AllocateChannels(0);
    Mix_SetPostMix(Limit, nullptr);
    opened = true;
    return true;
}

// An effect is decoded whole into memory, resampled to the device: judged
// by its size and sample rate first, so a small file cannot ask for a
// gigabyte. nullptr with the reason in why.
Mix_Chunk* ReadEffect(const char* path, std::string& why)
{
    std::vector<unsigned char> bytes;
    int error = 0;
    if (!SafeReadFile(path, MaxEffectBytes, bytes, &error)) {
        why = error == SafeTooLarge ? "larger than 16 MB" : SafeErrorText(error);
        return nullptr;
    }
    char reason[128];
    if (!EffectHeaderFits(bytes.data(), bytes.size(), reason, sizeof reason)) {
        why = reason;
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) why = Mix_GetError();
    return chunk;
}

// A track streams from its file while it plays, so only its size is judged.
Mix_Music* ReadTrack(const char* path, std::string& why)
{
    int error = 0;
    const int fd = SafeOpenRead(path, &error);
    if (fd < 0) {
        why = SafeErrorText(error);
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || static_cast<unsigned long long>(st.st_size) > MaxTrackBytes) {
        why = "larger than 64 MB";
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        why = strerror(errno);
        close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
    if (!rw) {
        why = SDL_GetError();
        fclose(file);
        return nullptr;
    }
    // Named .mp3, taken as MP3 as loading by name would; else by its bytes.
    const size_t n = strlen(path);
    const bool mp3 = n >= 4 && SDL_strcasecmp(path + n - 4, ".mp3") == 0;
    Mix_Music* music = Mix_LoadMUSType_RW(rw, mp3 ? MUS_MP3 : MUS_NONE, 1);
    if (!music) why = Mix_GetError();
    return music;
}

}  // namespace

int PlatLoadSound(const char* path)
{
    if (!OpenAudio()) return -1;
    std::string why;
    Mix_Chunk* chunk = ReadEffect(PathsAsset(path).c_str(), why);
    if (!chunk) {
        sdl::ReportMissingAsset(path, why.c_str());
        return -1;
    }
    Mix_VolumeChunk(chunk, MixerVolume(effectsLevel));
    effects.push_back(chunk);
    Mix_AllocateChannels(static_cast<int>(effects.size()));
    return static_cast<int>(effects.size()) - 1;
}

void PlatPlaySound(int sound)
{
    if (sound < 0 || static_cast<size_t>(sound) >= effects.size()) return;
    // Playing on a busy channel cuts the old sound short: a restart.
    Mix_PlayChannel(sound, effects[static_cast<size_t>(sound)], 0);
}

int PlatLoadMusic(const char* path)
{
    if (!OpenAudio()) return -1;
    std::string why;
    Mix_Music* music = ReadTrack(PathsAsset(path).c_str(), why);
    if (!music) {
        sdl::ReportMissingAsset(path, why.c_str());
        return -1;
    }
    tracks.push_back(music);
    return static_cast<int>(tracks.size()) - 1;
}

void PlatPlayMusic(int music)
{
    if (music < 0 || static_cast<size_t>(music) >= tracks.size()) return;
    // From the beginning, also when it already plays; any other track stops.
    Mix_PlayMusic(tracks[static_cast<size_t>(music)], 0);
    Mix_VolumeMusic(MusicVolume());
    playing = music;
}

void PlatStopMusic(int music)
{
    if (music < 0 || music != playing) return;
    Mix_HaltMusic();
    playing = -1;
}

void PlatSetFastForward(bool on)
{
    if (!opened) return;
    // On top of the player's levels, which stay the effects' and the music's own.
    fastForward.store(on, std::memory_order_relaxed);
    Mix_Volume(-1, on ? kFastEffectVolume : MIX_MAX_VOLUME);
    Mix_VolumeMusic(MusicVolume());
}

void PlatMediaVersion(char* out, size_t size)
{
    SDL_version sdl{};
    SDL_GetVersion(&sdl);
    const SDL_version* mixer = Mix_Linked_Version();
    snprintf(out, size, "SDL %u.%u.%u, SDL_mixer %u.%u.%u", sdl.major, sdl.minor, sdl.patch, mixer->major,
             mixer->minor, mixer->patch);
}

namespace sdl {

void ShutdownAudio()
{
    if (opened) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (Mix_Chunk* c : effects) Mix_FreeChunk(c);
        for (Mix_Music* m : tracks) Mix_FreeMusic(m);
        Mix_CloseAudio();
        Mix_Quit();
    }
    effects.clear();
    tracks.clear();
    playing = -1;
    fastForward.store(false);
    tried = opened = false;
    musicLevel = effectsLevel = 10;
}

void SetVolumes(int music, int effectsVolume)
{
    musicLevel = music;
    effectsLevel = effectsVolume;
    if (!opened) return;
    // Heard at once: the track sounding and every effect from its next start.
    Mix_VolumeMusic(MusicVolume());
    for (Mix_Chunk* c : effects) Mix_VolumeChunk(c, MixerVolume(effectsLevel));
}

}  // namespace sdl

void SdlShutdown()
{
    sdl::ShutdownAudio();
    sdl::ShutdownInput();
    sdl::ShutdownVideo();
    SDL_Quit();
}
