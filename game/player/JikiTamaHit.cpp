#include "player/JikiTamaHit.h"

JIKITAMAHIT::JIKITAMAHIT() : angle(0)
{
    for (bool& a : active) a = false;
}
