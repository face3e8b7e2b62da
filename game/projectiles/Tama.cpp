#include "projectiles/Tama.h"

#include "app/Pool.h"
#include "app/Texture.h"
#include "player/Jiki.h"
#include "projectiles/BlackHole.h"
#include "projectiles/Graze.h"
#include "projectiles/Guided.h"
#include "projectiles/Laser.h"
#include "projectiles/Missile.h"

// The PLANIX fields construct to (0, 0); the rest of the storage is zero-filled.
TAMA::TAMA() { Initialize(); }

int TAMA::Spawn(PLANIX p, int kind, int color, int from)
{
    // A kind or colour outside the families would name some other sprite, or
    // none at all: such a bullet is dropped like one that finds no slot.
    if (kind < 0 || kind >= FamilyCount) return -1;
    const Family& family = families[kind];
    if (color < 0 || color >= family.colors) return -1;

    const int free = LowestFreeSlot(active + from, Count - from);
    if (free < 0) return -1;
    const int slot = from + free;

    position[slot] = p;
    texture[slot] = family.base;
    texture[slot] += color;
    centerX[slot] = family.centerX;
    centerY[slot] = family.centerY;
    radius[slot] = family.radius;
    return slot;
}

void TAMA::Set(PLANIX p, PLANIX v, int aim, int kind, int color)
{
    const int slot = Spawn(p, kind, color, 0);
    if (slot < 0) return;
    if (aim == 0) {
        velocity[slot] = v;
    } else {
        // Aimed once, now: the bullet does not follow the ship afterwards.
        PLANIX toward;
        jiki.GetDirectionalVector(position[slot], &toward);
        velocity[slot] = toward * v.Distance();
    }
    angle[slot] = velocity[slot].GetAngle();
    active[slot] = true;
}

int TAMA::SetHeaded(PLANIX p, PLANIX v, double heading, int kind, int color, int from)
{
    const int slot = Spawn(p, kind, color, from);
    if (slot < 0) return from;
    velocity[slot] = v;
    angle[slot] = heading;
    active[slot] = true;
    return slot + 1;
}

void TAMA::Initialize()
{
    for (bool& a : active) a = false;
}

void TAMA::Action()
{
    for (int i = 0; i < Count; i++) {
        // A hit empties the pool, so every later bullet is skipped this frame.
        if (!active[i]) continue;
        position[i] += velocity[i];
        // The member array hides the global sprite drawer of the same name.
        ::texture.Draw(tex::TamaFamily + texture[i], position[i].x - centerX[i], position[i].y - centerY[i],
                     centerX[i], centerY[i], angle[i]);
        // A bullet that has just left is still tested at its outside position.
        if (!position[i].InnerDecision()) active[i] = false;
        if (!jiki.invincible && jiki.position.HitDecision(position[i], radius[i])) jiki.Damaged();
        // The hit left the ship invincible: a hitting bullet does not also graze.
        if (!jiki.invincible && jiki.position.HitDecision(position[i], GrazeRadius)) Graze(GrazeScore);
    }
}

void AllTamaInitialize()
{
    missile.Initialize();
    laser.Initialize();
    guided.Initialize();
    blackHole.Initialize();
    tama.Initialize();
}
