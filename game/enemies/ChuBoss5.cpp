#include "enemies/ChuBoss5.h"

CHUBOSS5::CHUBOSS5()
{
    halfWidth = 61;
    halfHeight = 62;
    stopFrame = 70;
    leaveFrame = 670;
}

void CHUBOSS5::Initialize()
{
    for (bool& a : active) a = false;
}
