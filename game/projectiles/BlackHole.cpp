#include "projectiles/BlackHole.h"

BLACKHOLE::BLACKHOLE() : centerX(25), centerY(25) { Initialize(); }

void BLACKHOLE::Initialize()
{
    for (bool& a : active) a = false;
}
