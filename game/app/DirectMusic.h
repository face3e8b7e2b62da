// Sound: fourteen effects raised as request flags and played once at the end
// of the frame, and six music tracks with a "started and not stopped" state.
#pragma once

#include "app/SoundTable.h"

class DIRECTMUSIC {
public:
    int segments[snd::EffectCount];  // platform handles, -1 where missing
    bool requests[snd::EffectCount];

    DIRECTMUSIC();
    void Initialize();
    void InitDirectMusic8();
    void Play(int segment);   // now, if effects are on
    void PlaySounds();        // end of frame: every request once, then clear them
    void Request(int segment) { requests[segment] = true; }
};

class DIRECTSHOW {
public:
    int graphs[snd::TrackCount];   // platform handles, -1 where missing
    bool running[snd::TrackCount]; // started and not stopped; a track that ended stays running

    void InitDirectShow();
    void Play(int track);          // from the beginning, if music is on
    void Stop(int track);
    bool PlayOrNot(int track) const { return running[track]; }
    void StopAll();
};

extern DIRECTMUSIC& directMusic;
extern DIRECTSHOW& directShow;
