/*
 * Loads effects and music by the names in the sound tables and plays them through platform
 * handles. Effects requested during a frame wait as flags until PlaySounds, so three requests for
 * one effect give one sound. The two Init calls fill the handles and must come before playing.
 */
#include "app/DirectMusic.h"

#include "app/Data.h"
#include "platform/Platform.h"

#include <cstdio>

DIRECTMUSIC::DIRECTMUSIC()
{
    for (int& s : segments) s = -1;
    Initialize();
}

void DIRECTMUSIC::Initialize()
{
    for (bool& r : requests) r = false;
}

void DIRECTMUSIC::InitDirectMusic8()
{
    for (int i = 0; i < snd::EffectCount; i++) {
        char path[256];
        snprintf(path, sizeof path, "Sound/%s.wav", snd::effectFiles[i]);
        segments[i] = PlatLoadSound(path);
    }
}

void DIRECTMUSIC::Play(int segment)
{
    if (!data.seEnabled) return;
    PlatPlaySound(segments[segment]);
}

void DIRECTMUSIC::PlaySounds()
{
    for (int i = 0; i < snd::EffectCount; i++)
        if (requests[i]) Play(i);
    // Clears the flags even when effects are off, so old requests do not sound once they are
    // turned on.
    Initialize();
}

void DIRECTSHOW::InitDirectShow()
{
    for (int i = 0; i < snd::TrackCount; i++) {
        char path[256];
        snprintf(path, sizeof path, "Sound/%s.mp3", snd::trackFiles[i]);
        graphs[i] = PlatLoadMusic(path);
        running[i] = false;
    }
}

void DIRECTSHOW::Play(int track)
{
    if (!data.bgmEnabled) return;
    PlatPlayMusic(graphs[track]);
    running[track] = true;
}

void DIRECTSHOW::Stop(int track)
{
    if (!running[track]) return;
    PlatStopMusic(graphs[track]);
    running[track] = false;
}

void DIRECTSHOW::StopAll()
{
    for (int i = 0; i < snd::TrackCount; i++) Stop(i);
}
