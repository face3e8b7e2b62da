#include "projectiles/Guided.h"

GUIDED::GUIDED() : centerX(8), centerY(4) { Initialize(); }

void GUIDED::Initialize()
{
    for (bool& a : active) a = false;
}
