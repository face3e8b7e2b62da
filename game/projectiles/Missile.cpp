#include "projectiles/Missile.h"

MISSILE::MISSILE() : centerX(30), centerY(10) { Initialize(); }

void MISSILE::Initialize()
{
    for (bool& a : active) a = false;
}
