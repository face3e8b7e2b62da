#include "projectiles/Tama.h"

#include "projectiles/BlackHole.h"
#include "projectiles/Guided.h"
#include "projectiles/Laser.h"
#include "projectiles/Missile.h"

// The PLANIX fields construct to (0, 0); the rest of the storage is zero-filled.
TAMA::TAMA() { Initialize(); }

void TAMA::Initialize()
{
    for (bool& a : active) a = false;
}

void AllTamaInitialize()
{
    missile.Initialize();
    laser.Initialize();
    guided.Initialize();
    blackHole.Initialize();
    tama.Initialize();
}
