#include "enemies/ChuBoss1.h"

CHUBOSS1::CHUBOSS1()
{
    halfWidth = 53;
    halfHeight = 75;
    stopFrame = 30;
    leaveFrame = 630;
}

void CHUBOSS1::Initialize()
{
    for (bool& a : active) a = false;
}
