#include "enemies/ChuBoss2.h"

CHUBOSS2::CHUBOSS2()
{
    halfWidth = 59;
    halfHeight = 63;
    stopFrame = 30;
    leaveFrame = 630;
}

void CHUBOSS2::Initialize()
{
    for (bool& a : active) a = false;
}
