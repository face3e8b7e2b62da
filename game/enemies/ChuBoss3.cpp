#include "enemies/ChuBoss3.h"

CHUBOSS3::CHUBOSS3()
{
    halfWidth = 67;
    halfHeight = 74;
    stopFrame = 30;
    leaveFrame = 630;
}

void CHUBOSS3::Initialize()
{
    for (bool& a : active) a = false;
}
