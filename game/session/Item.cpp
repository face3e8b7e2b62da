/*
 * Keeps a small pool of items. Set fills the first free slot and drops the item silently when none
 * is free; Action moves, bounces and draws each active one, then tests it against the ship.
 */
#include "session/Item.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "app/Random.h"
#include "app/Texture.h"
#include "player/Jiki.h"

#include "PlanixMath.h"

#include <numbers>
#include <cstdlib>

ITEM::ITEM()
{
    Initialize();
    halfSize = 14;
}

void ITEM::Initialize()
{
    for (bool& a : active) a = false;
}

void ITEM::Set(PLANIX at)
{
    for (int i = 0; i < Slots; i++) {
        if (active[i]) continue;
        active[i] = true;
        position[i] = at;
        // Downward, up to 45 degrees to either side.
        const int r = Rand();
        // r % 500 runs from 0 to 499: 0 gives -45 degrees, 250 gives 0, straight down at 4.5
        // pixels a frame.
        const double a = (r % 500) * std::numbers::pi / 1000 - std::numbers::pi / 4;
        velocity[i].Set(planix::Sin(a) * Speed, planix::Cos(a) * Speed);
        return;
    }
}

void ITEM::Action()
{
    for (int i = 0; i < Slots; i++) {
        if (!active[i]) continue;
        PLANIX& p = position[i];
        PLANIX& v = velocity[i];
        p += v;
        if (p.x - halfSize < 160 || p.x + halfSize > 640) {
            // The step is undone before turning, so the item cannot stick in the wall: at x 625
            // moving 3, 628 is too far, so it goes back and on to 622.
            p -= v;
            v.x = -v.x;
            p += v;
        }
        if (p.y - halfSize < 0 || p.y + halfSize > 600) {
            p -= v;
            v.y = -v.y;
            p += v;
        }
        texture.Draw(tex::Item, p.x - halfSize, p.y - halfSize, 0, 0, 0);

        // Neither the continue offer nor the ending hands out power.
        if (p.HitDecision(jiki.position, PickUpRadius) && !data.gameOver && !data.missionComplete) {
            if (jiki.power == 3) {
                data.score += FullPowerScore;
            } else {
                jiki.power++;
            }
            directMusic.Request(snd::SoundItemGet);
            active[i] = false;
        }
    }
}
