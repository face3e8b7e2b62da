/*
 * Turns player shots touching a target's circle into damage and sparks. HitDecision scans the
 * jikiTama pool, frees the shots that hit and passes their tips to Set, which fills the lowest
 * free spark slot; Action then moves, draws and ages the sparks.
 */
#include "player/JikiTamaHit.h"

#include "app/DirectMusic.h"
#include "app/Random.h"
#include "app/Texture.h"
#include "player/JikiTama.h"

#include "PlanixMath.h"

#include <cstdlib>

namespace {
constexpr double kPi = 3.141592653589793;
}

JIKITAMAHIT::JIKITAMAHIT() : angle(0)
{
    for (bool& a : active) a = false;
}

int32_t JIKITAMAHIT::HitDecision(PLANIX p, double radius)
{
    int32_t damage = 0;
    for (int i = 0; i < JIKITAMA::Count; i++) {
        if (!jikiTama.active[i]) continue;
        if (!p.HitDecision(jikiTama.position[i], radius)) continue;
        // Consumed here, so no later target in the frame can count it again.
        jikiTama.active[i] = false;
        // Freeing a shot clears only its flag, so its position and power can still be read here.
        Set(jikiTama.position[i]);
        damage += jikiTama.power[i];
    }
    return damage;
}

void JIKITAMAHIT::Set(PLANIX p)
{
    int slot = 0;
    while (slot < Count && active[slot]) slot++;
    if (slot == Count) {
        // The hit still sounds; only the spark is missing.
        directMusic.Request(snd::SoundJikiTamaHit);
        return;
    }
    const int r = Rand();
    // One of 500 directions: r = 125 gives a quarter turn, so the spark starts at p.y + 30 and
    // moves down 2 a frame.
    angle = (r % 500) * 2 * kPi / 500;
    const double c = planix::Cos(angle);
    const double s = planix::Sin(angle);
    position[slot].Set(p.x + 20 * c, p.y + 10 + 20 * s);
    velocity[slot].Set(2 * c, 2 * s);
    age[slot] = 0;
    active[slot] = true;
    directMusic.Request(snd::SoundJikiTamaHit);
}

void JIKITAMAHIT::Initialize()
{
    for (bool& a : active) a = false;
}

void JIKITAMAHIT::Action()
{
    for (int i = 0; i < Count; i++) {
        if (!active[i]) continue;
        age[i]++;
        // Moved before drawing, so a spark first shows 22 out from its centre and last shows 42
        // out.
        position[i] += velocity[i];
        texture.Draw(tex::JikiTamaHit, position[i].x - 5, position[i].y - 5, 0, 0, 0);
        if (age[i] > Lifetime) active[i] = false;
    }
}
