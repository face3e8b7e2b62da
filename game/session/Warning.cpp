/*
 * Set starts the warning, and Action counts it onward call by call until the 300th turns it off.
 */
#include "session/Warning.h"

#include "app/DirectMusic.h"
#include "app/Texture.h"

WARNING::WARNING() { Initialize(); }

void WARNING::Initialize() { active = false; }

void WARNING::Set()
{
    active = true;
    count = 0;
}

void WARNING::Action()
{
    if (!active) return;
    count++;
    if (count > 299) {
        active = false;
        return;
    }
    // Sounds at counts 1, 61, 121, 181 and 241.
    if (count % 60 == 1) directMusic.Request(snd::SoundWarning);
    if (count % 60 < 30) texture.DrawScaling(tex::Warning, 192.5, 200, 0, 0, 0, 5);
}
