#include "projectiles/Laser.h"

LASER::LASER() : centerX(20), centerY(10) { Initialize(); }

void LASER::Initialize()
{
    for (bool& a : active) a = false;
}
