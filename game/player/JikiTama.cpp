#include "player/JikiTama.h"

JIKITAMA::JIKITAMA()
{
    for (bool& a : active) a = false;
}
