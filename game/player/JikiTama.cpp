#include "player/JikiTama.h"

#include "app/Texture.h"

JIKITAMA::JIKITAMA()
{
    for (bool& a : active) a = false;
}

void JIKITAMA::Initialize()
{
    for (bool& a : active) a = false;
}

void JIKITAMA::Set(PLANIX p, PLANIX v, int k)
{
    for (int i = 0; i < Count; i++) {
        if (active[i]) continue;
        position[i] = p;
        velocity[i] = v;
        kind[i] = k;
        centerX[i] = kinds[k].centerX;
        centerY[i] = kinds[k].centerY;
        power[i] = kinds[k].power;
        active[i] = true;
        return;
    }
    // A full pool drops the shot: the rest of the volley still tries.
}

void JIKITAMA::Action()
{
    for (int i = 0; i < Count; i++) {
        if (!active[i]) continue;
        position[i] += velocity[i];
        // The sprite turns about its tip, which is the shot's position.
        texture.Draw(tex::JikiTamaFamily + kind[i], position[i].x - centerX[i], position[i].y - centerY[i],
                     centerX[i], centerY[i], velocity[i].GetAngle());
        // Drawn once more in the frame it leaves, then gone.
        if (!position[i].InnerDecision()) active[i] = false;
    }
}
