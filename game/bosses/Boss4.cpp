/*
 * Runs a boss fight: a swaying body and four options that share its velocity but keep their own
 * hp, facing and muzzle. Set must come before Action, which does nothing while active is false.
 * Action takes the phase from the hp the last frame left, moves everything, turns the options,
 * draws, places the mounts and fires, and only then tests hits and drops items. That order
 * matters, because drawing and muzzles read the new angles and Attack reads the new mounts. The
 * phase falls from 3 to 0 with the body's hp, and the body's death clears the bullets before the
 * last burst.
 */
#include "bosses/Boss4.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "app/Random.h"
#include "app/Texture.h"
#include "bosses/BossFrame.h"
#include "bosses/Burst.h"
#include "player/Jiki.h"
#include "player/JikiTamaHit.h"
#include "projectiles/BlackHole.h"
#include "projectiles/Guided.h"
#include "projectiles/Laser.h"
#include "projectiles/Tama.h"
#include "session/Bonus.h"
#include "session/Explosion.h"
#include "session/Item.h"

#include "PlanixMath.h"

#include <cmath>
#include <cstdlib>

BOSS4::BOSS4()
{
    active = false;
    // Set does not restore the sizes, yet it reads halfHeight to place the body, so they must be
    // in place before a fight starts.
    halfWidth = HalfWidth;
    halfHeight = HalfHeight;
    optionHalfWidth = OptionHalfWidth;
    optionHalfHeight = OptionHalfHeight;
    entryFrames = EntryFrames;
}

void BOSS4::Initialize()
{
    active = false;
}

namespace {
constexpr double Pi = 3.141592653589793;
// Screen positions at the start, when the body's centre is at (400, -118). The shared velocity
// keeps the offsets fixed: the inner pair 80 to each side and 118 below the centre, the outer pair
// 160 to each side and 78 below.
constexpr double optionStarts[BOSS4::Options][2] = {{480, 0}, {320, 0}, {560, -40}, {240, -40}};

constexpr BossPoint bodyMounts[5] = {
    {200, 224},  // bottom centre
    {293, 110},  // right, inner
    {107, 110},  // left, inner
    {385, 130},  // right edge
    {15, 130},   // left edge
};
constexpr int FirstMuzzle = 5;
constexpr BossPoint muzzle = {23, 1};  // from an option's rotation centre, at angle 0

// Only the frame values the shared pieces read.
constexpr BossParameters parameters = {
    tex::Boss4,
    BOSS4::MaxHp,
    {79999, 149999, 219999},
    20,
    10000000,
    800, 200, 0.15,
    true,
    5, 50, {-70, -40}, nullptr,
    false,
    1024, 512,
    5, bodyMounts,
};
// The body's circles are evenly spaced, at x offsets -70, -35, 0, 35 and 70, so Action walks them
// with this step. circleSteps is null above, which rules out HitCircles for this boss, since it
// reads that table.
constexpr double BodyCircleStep = 35;
constexpr double OptionRadius = 35;
constexpr double OptionExplosionSize = 45;
constexpr double Band = 35;        // the ship's x within this of an option, or of mount 0
constexpr double NormalLaserBand = 25;

// Compares x only, so height plays no part, and a distance equal to the band counts as inside.
bool ShipWithin(double x, double band) { return std::fabs(jiki.position.x - x) <= band; }
int RandomColor() { return Rand() % 4; }
double RandomDirection() { return 2 * Pi * bossframe::RandomFraction(); }
}  // namespace

// The options' facings and firing flags are set by the first frames.
void BOSS4::Set()
{
    active = true;
    frame = 0;
    position.Set(400, -halfHeight);
    hp = MaxHp;
    scorePerDamage = 20;
    killScore = 10000000;
    // Flag 0 is left out because ItemDue rewrites it on each call; the other three must be cleared
    // or a new fight would drop no items.
    for (int k = 1; k < 4; k++) itemFlags[k] = false;
    optionScorePerDamage = 15;
    optionKillScore = 2500000;
    for (int k = 0; k < Options; k++) {
        optionActive[k] = true;
        optionHp[k] = OptionMaxHp[k];
        optionPositions[k].Set(optionStarts[k][0], optionStarts[k][1]);
    }
}

void BOSS4::Action()
{
    if (!active) return;
    frame = frame + 1;
    phase = bossframe::PhaseFromHp(hp, parameters.thresholds);
    bossframe::Gauge(hp, MaxHp);  // the body only
    // Frames 1 to 399 descend at 0.6, which takes the centre from y -118 to 121.4; the sway begins
    // on frame 400, together with the first attack.
    velocity = bossframe::EntryAndSway(frame, entryFrames, parameters);
    position = position + velocity;
    // Dead options still ride along.
    for (PLANIX& at : optionPositions) at = at + velocity;
    // The last living option is the point the ship's seeking options see.
    jiki.SetTarget(position, velocity);
    for (int k = 0; k < Options; k++) {
        if (optionActive[k]) jiki.SetTarget(optionPositions[k], velocity);
    }
    FaceOptions(frame - entryFrames);
    Draw();
    if (frame >= entryFrames) {
        PlaceMounts();
        Attack(frame - entryFrames);
    }
    // Body, then options: the options are tested even on the body's fatal frame.
    hitPoint = position + PLANIX(parameters.circleStart.x, parameters.circleStart.y);
    for (int k = 0; k < parameters.circleCount; k++) {
        if (k > 0) hitPoint += PLANIX(BodyCircleStep, 0);
        bossframe::HitCircle(hitPoint, parameters.circleRadius, active, hp, damage, scorePerDamage,
                             killScore, position);
    }
    // Runs before Items so that an option shot down on the frame the body passes its lowest
    // threshold still pays its score and item. After Items it would already be inactive.
    OptionHitTests();
    Items();
    // Reached once per fight, since the next Action returns at the top. No option is alive by now:
    // hp below 0 is also below the lowest threshold, so Items has removed them.
    if (!active) {
        AllTamaInitialize();
        DeathBurst();
        bonus.Set();
    }
}

// Facings are kept for dead options too; only living ones draw and fire.
void BOSS4::FaceOptions(int32_t c)
{
    if (frame < entryFrames) {
        for (double& angle : optionAngles) angle = Pi / 2;
        return;
    }
    const bool vexo = bossframe::Vexo();
    switch (phase) {
    case 3: {
        // A sweep integrated over the phase: 0 and 1 together, 2 and 3 in mirror.
        const double a = vexo ? Pi / 600 : Pi / 800;
        const double b = vexo ? Pi / 1500 : Pi / 1850;
        const int32_t t = c % 400;
        // Each 400-frame cycle adds up to zero: 100 steps back, 200 forward, 100 back. On VEXO
        // that swings 30 degrees to either side of straight down, on Normal 22.5. The angles are
        // sums, so a skipped frame would leave a lasting offset.
        const double pair = (t <= 99 || t >= 300) ? -a : a;
        optionAngles[0] += pair;
        optionAngles[1] += pair;
        // Out for 250 frames and back for 250, so this pair swings to one side only and returns:
        // 30 degrees on VEXO, about 24 on Normal.
        const double mirror = c % 500 <= 249 ? b : -b;
        optionAngles[2] += mirror;
        optionAngles[3] -= mirror;
        break;
    }
    case 2:
        for (int k = 0; k < Options; k++) {
            optionFiring[k] = ShipWithin(optionPositions[k].x, Band);
            optionAngles[k] = optionFiring[k] ? jiki.GetAngle(optionPositions[k]) : -Pi / 2;
        }
        break;
    case 1:
        for (int k = 0; k < Options; k++) {
            optionFiring[k] = ShipWithin(optionPositions[k].x, vexo ? Band : NormalLaserBand);
            optionAngles[k] = optionFiring[k] ? Pi / 2 : -Pi / 2;
        }
        break;
    default:
        break;
    }
}

void BOSS4::Draw()
{
    texture.Draw(tex::Boss4, position.x - halfWidth, position.y - halfHeight, 0, 0, 0);
    for (int k = 0; k < Options; k++) {
        if (!optionActive[k]) continue;
        texture.Draw(tex::Boss4Option, optionPositions[k].x - optionHalfWidth,
                     optionPositions[k].y - optionHalfHeight, optionHalfWidth, optionHalfHeight,
                     optionAngles[k]);
    }
}

void BOSS4::PlaceMounts()
{
    // Fills mounts 0 to 4 only, as mountCount is 5; the loop below adds the muzzles. With an
    // option facing down, its muzzle lies about 23 below its centre.
    bossframe::PlaceMounts(parameters, position, halfWidth, halfHeight, mounts);
    for (int k = 0; k < Options; k++) {
        PLANIX m(muzzle.x, muzzle.y);
        m.Rotate(optionAngles[k]);
        mounts[FirstMuzzle + k] = optionPositions[k] + m;
    }
}

// Aimed from `from`: five ways 22.5 degrees apart on VEXO, three 18 apart on Normal.
void BOSS4::Fan(PLANIX from, int color)
{
    const bool vexo = bossframe::Vexo();
    shotVelocity = bossframe::TowardShip(from, 2.5);
    // Starts at the outer edge and steps across, with the middle bullet on the ship: -22.5,
    // -11.25, 0, 11.25 and 22.5 degrees on VEXO, -18, 0 and 18 on Normal.
    shotVelocity.Rotate(vexo ? -Pi / 8 : -Pi / 10);
    const int count = vexo ? 5 : 3;
    for (int n = 0; n < count; n++) {
        tama.Set(from, shotVelocity, 0, 0, color);
        shotVelocity.Rotate(vexo ? Pi / 16 : Pi / 10);
    }
}

// A ring of large-step bullets from the body mount that follows c div 50.
void BOSS4::Ring(int32_t c, int count, double step)
{
    shotColor = RandomColor();
    // Calls 50 frames apart visit mounts 0 to 4 in order. Calls 70 apart skip some: c = 0, 70,
    // 140, 210, 280 gives mounts 0, 1, 2, 4, 0.
    const PLANIX from = mounts[(c / 50) % 5];
    shotVelocity.Set(1, 0);
    for (int n = 0; n < count; n++) {
        tama.Set(from, shotVelocity, 0, 0, shotColor);
        shotVelocity.Rotate(step);
    }
}

// Direction first, then colour.
void BOSS4::RandomBullet(int mount, double speed, int kind)
{
    // Named locals fix the order of the two draws; inside the argument list the compiler could
    // evaluate them in either order.
    const double direction = RandomDirection();
    const int color = RandomColor();
    tama.Set(mounts[mount], PLANIX(planix::Cos(direction), planix::Sin(direction)) * speed, 0, kind, color);
}

// c counts from the end of the descent and does not restart with a phase, so a new phase can begin
// in the middle of its cycles.
void BOSS4::Attack(int32_t c)
{
    const bool vexo = bossframe::Vexo();
    switch (phase) {
    case 3:
        if (c % 5 == 0) {
            for (int k = 0; k < Options; k++) {
                if (!optionActive[k]) continue;
                PLANIX v(3, 0);
                v.Rotate(optionAngles[k]);
                tama.Set(mounts[FirstMuzzle + k], v, 0, 0, 3);
            }
        }
        if (vexo && c % 50 == 0) Ring(c, 50, 2 * Pi / 50);
        if (!vexo && c % 70 == 0) Ring(c, 30, 2 * Pi / 30);
        break;
    case 2: {
        // Five beats fire and the sixth is silent: on VEXO c = 11, 22, 33, 44 and 55 fire, 66 does
        // not.
        const bool volley = vexo ? (c % 11 == 0 && c % 66 != 0) : (c % 15 == 0 && c % 90 != 0);
        if (volley && ShipWithin(mounts[0].x, Band)) Fan(mounts[0], 3);
        if (volley) {
            for (int k = 0; k < Options; k++) {
                if (optionActive[k] && optionFiring[k]) Fan(mounts[FirstMuzzle + k], 2);
            }
        }
        if (c % (vexo ? 50 : 75) == 0) {
            shotColor = RandomColor();
            guided.Set(mounts[1 + (c / 50) % 4], 2, 200, shotColor);
        }
        break;
    }
    case 1:
        if (c % (vexo ? 300 : 400) == 0) blackHole.Set(mounts[0], PLANIX(0, 1));
        if (c % (vexo ? 10 : 15) == 0) {
            // Two four-way crosses, each turning its own way from volley to volley.
            shotVelocity.Set(6.5, 0);
            // At c = 10 the first cross stands at 36 degrees. Its four quarter turns bring the
            // vector back there, so the second cross adds its own 72 and stands at 108.
            shotVelocity.Rotate(2 * Pi * (c % 100) / 100);
            for (int n = 0; n < 4; n++) {
                tama.Set(mounts[1], shotVelocity, 0, 2, 1);
                tama.Set(mounts[3], shotVelocity, 0, 2, 1);
                shotVelocity.Rotate(Pi / 2);
            }
            shotVelocity.Rotate(2 * Pi * (c % 50) / 50);
            for (int n = 0; n < 4; n++) {
                tama.Set(mounts[2], shotVelocity, 0, 2, 1);
                tama.Set(mounts[4], shotVelocity, 0, 2, 1);
                shotVelocity.Rotate(-Pi / 2);
            }
        }
        for (int k = 0; k < Options; k++) {
            if (optionActive[k] && optionFiring[k]) laser.Set(mounts[FirstMuzzle + k], PLANIX(0, 15));
        }
        break;
    default:
        // Over six frames this makes 28 bullets on VEXO and 13 on Normal. Each call takes two
        // random draws, so reordering the calls changes the pattern.
        if (vexo) {
            RandomBullet(0, 1, 0);
            RandomBullet(3, 1, 0);
            RandomBullet(4, 1, 0);
            if (c % 3 == 0) {
                RandomBullet(1, 1.5, 1);
                RandomBullet(1, 1.5, 1);
                RandomBullet(2, 1.5, 1);
                RandomBullet(2, 1.5, 1);
                RandomBullet(2, 1.5, 1);
            }
        } else {
            if (c % 2 == 0) RandomBullet(0, 1, 0);
            if (c % 3 == 0) RandomBullet(1, 1.5, 1);
            if (c % 3 == 0) RandomBullet(2, 1.5, 1);
            if (c % 2 == 0) RandomBullet(3, 1, 0);
            if (c % 2 == 0) RandomBullet(4, 1, 0);
        }
        break;
    }
}

void BOSS4::OptionHitTests()
{
    for (int k = 0; k < Options; k++) {
        if (!optionActive[k]) continue;
        damage = jikiTamaHit.HitDecision(optionPositions[k], OptionRadius);
        optionHp[k] = optionHp[k] - damage;
        data.score += static_cast<int64_t>(damage) * optionScorePerDamage;
        // Exactly 0 hp still lives. Damage to an option never lowers the body's hp.
        if (optionHp[k] < 0) {
            explosion.Set(optionPositions[k], OptionExplosionSize);
            directMusic.Request(snd::SoundTekiBaku1);
            data.score += optionKillScore;
            optionActive[k] = false;
            itemPoint = optionPositions[k];
            item.Set(itemPoint);
        }
    }
}

// Passing the lowest threshold blows up every option still alive, for nothing.
void BOSS4::Items()
{
    // Must be read before ItemDue, which sets itemFlags[1]; afterwards this would always be false
    // and the options would survive.
    const bool lastPhase = hp <= parameters.thresholds[0] && !itemFlags[1];
    if (bossframe::ItemDue(hp, parameters.thresholds, itemFlags) && lastPhase) {
        for (int k = 0; k < Options; k++) {
            if (!optionActive[k]) continue;
            explosion.Set(optionPositions[k], OptionExplosionSize);
            optionActive[k] = false;
        }
    }
    if (itemFlags[0]) item.Set(position);
}

// Three draws per bullet: speed, angle, colour. On VEXO it fills the whole
// bullet pool, which the clear has just emptied.
void BOSS4::DeathBurst()
{
    const int count = bossframe::Vexo() ? parameters.burstVexo : parameters.burstNormal;
    // Every draw first, in their order, so each bullet's table row can be
    // fetched a few bullets ahead of its use.
    constexpr int Most = parameters.burstVexo > parameters.burstNormal ? parameters.burstVexo : parameters.burstNormal;
    // Sized for the larger of the two counts, so one set of arrays serves both difficulties.
    int speeds[Most], directions[Most], colors[Most];
    for (int n = 0; n < count; n++) {
        speeds[n] = Rand() % burst::Speeds;
        directions[n] = Rand() % burst::Directions;
        colors[n] = Rand() % 4;
    }
    constexpr int Ahead = 8;
    for (int n = 0; n < count && n < Ahead; n++) burst::Prefetch(directions[n]);
    int from = 0;
    for (int n = 0; n < count; n++) {
        // The bound keeps the look-ahead within the entries filled above.
        if (n + Ahead < count) burst::Prefetch(directions[n + Ahead]);
        const burst::Heading h = burst::At(directions[n], speeds[n]);
        from = tama.SetHeaded(position, h.velocity, h.angle, 1, colors[n], from);
    }
}
