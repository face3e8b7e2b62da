#include "enemies/ChuBoss4.h"

CHUBOSS4::CHUBOSS4()
{
    halfWidth = 85;
    halfHeight = 55;
    stopFrame = 50;
    leaveFrame = 650;
}

void CHUBOSS4::Initialize()
{
    for (bool& a : active) a = false;
}
