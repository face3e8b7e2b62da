#include "player/Jiki.h"

#include "app/Data.h"
#include "app/DirectInput.h"
#include "app/DirectMusic.h"
#include "app/Settings.h"
#include "app/Texture.h"
#include "player/JikiTama.h"
#include "projectiles/Tama.h"

#include <cstdint>

namespace {
constexpr double kPi = 3.141592653589793;

// The propeller makes a full turn every 10.8 frames, clockwise.
double PropellerAngle() { return data.sceneFrame * kPi / 5.4; }

bool Held(in::Line key, in::Line button) { return directInput.Held(key) || directInput.Held(button); }
bool SlowHeld() { return Held(in::X, in::Button1); }

struct Offset {
    double x;
    double y;
};

// Options that ride fixed beside the ship, from its hit point; ship type 3's orbit.
constexpr Offset kFixedOptions[3][4] = {
    {{-50, 0}, {-30, -20}, {30, -20}, {50, 0}},
    {{-45, 40}, {-45, -20}, {45, -20}, {45, 40}},
    {{-40, 0}, {40, 0}, {0, 0}, {0, 0}},
};
constexpr int kFixedOptionCount[3] = {4, 4, 2};
constexpr double kOrbitRadius = 50;
constexpr double kOrbitDrop = 6;  // the orbit circles a point just below the hit point

// Ship type 0's fan: straight up, spread 7.5 and 15 degrees to either side.
constexpr double kFanAngles[4] = {-1.832595714594046, -1.7016960206944713, -1.4398966328953218,
                                  -1.3089969389957472};

enum class Gun : uint8_t { Main, Fan, Aimed, Straight };

struct Shot {
    Gun gun;
    int8_t option;
    int8_t kind;
};

struct Volley {
    int count;
    Shot shots[5];
    int missileEvery;  // ship type 2: missiles from options 0 and 1 on these multiples of the frame
};

using G = Gun;
// Every volley by ship type and power level, in spawn order.
constexpr Volley kVolleys[JIKI::ShipCount][4] = {
    {
        {1, {{G::Main, 0, 0}}, 0},
        {5, {{G::Main, 0, 0}, {G::Fan, 0, 1}, {G::Fan, 1, 1}, {G::Fan, 2, 1}, {G::Fan, 3, 1}}, 0},
        {5, {{G::Main, 0, 2}, {G::Fan, 0, 3}, {G::Fan, 1, 3}, {G::Fan, 2, 3}, {G::Fan, 3, 3}}, 0},
        {5, {{G::Fan, 0, 5}, {G::Fan, 1, 5}, {G::Fan, 2, 5}, {G::Fan, 3, 5}, {G::Main, 0, 4}}, 0},
    },
    {
        {1, {{G::Main, 0, 6}}, 0},
        {5, {{G::Aimed, 0, 8}, {G::Aimed, 3, 8}, {G::Main, 0, 6}, {G::Straight, 1, 7}, {G::Straight, 2, 7}}, 0},
        {5, {{G::Aimed, 0, 11}, {G::Aimed, 3, 11}, {G::Main, 0, 9}, {G::Straight, 1, 10}, {G::Straight, 2, 10}}, 0},
        {5, {{G::Aimed, 0, 14}, {G::Aimed, 3, 14}, {G::Main, 0, 12}, {G::Straight, 1, 13}, {G::Straight, 2, 13}}, 0},
    },
    {
        {1, {{G::Main, 0, 15}}, 0},
        {1, {{G::Main, 0, 15}}, 60},
        {1, {{G::Main, 0, 16}}, 40},
        {1, {{G::Main, 0, 17}}, 20},
    },
    {
        {1, {{G::Main, 0, 18}}, 0},
        {2, {{G::Aimed, 0, 21}, {G::Main, 0, 18}}, 0},
        {3, {{G::Aimed, 0, 21}, {G::Aimed, 1, 21}, {G::Main, 0, 19}}, 0},
        {4, {{G::Aimed, 0, 21}, {G::Aimed, 1, 21}, {G::Aimed, 2, 21}, {G::Main, 0, 20}}, 0},
    },
};
constexpr double kMissileSpeed = 10;
constexpr double kMissileRise = 50;  // missiles start this far above their option
constexpr double kOptionRise = 10;   // option shots start this far above their option

// Body, body flash and invincible body, per ship type.
constexpr int kBody[JIKI::ShipCount] = {tex::Jiki1, tex::Jiki2, tex::Jiki3, tex::Jiki4};
constexpr int kBodyMuteki[JIKI::ShipCount] = {tex::Jiki1_Muteki, tex::Jiki2_Muteki, tex::Jiki3_Muteki,
                                              tex::Jiki4_Muteki};
}  // namespace

// The PLANIX fields construct to (0, 0); the rest of the storage is zero-filled.
JIKI::JIKI() {}

void JIKI::Initialize()
{
    position.Set(StartX, StartY);
    velocity.Set(0, 0);
    invincible = true;
    invincibleFrames = 0;
    grazing = false;
    lives = StartLives;
    power = 0;
    bombs = StartBombs;
    target.Set(0, 0);
    if (shipType < 0 || shipType >= ShipCount) return;
    speed = ships[shipType].speed;
    width = ships[shipType].width;
    top = ships[shipType].top;
    bottom = ships[shipType].bottom;
}

void JIKI::Move()
{
    velocity.Set(0, 0);
    if (Held(in::Left, in::StickLeft)) velocity.x = -speed;
    if (Held(in::Right, in::StickRight)) velocity.x = speed;
    if (Held(in::Up, in::StickUp)) velocity.y = -speed;
    if (Held(in::Down, in::StickDown)) velocity.y = speed;
    // A diagonal is as fast as a straight move.
    if (velocity.x != 0 && velocity.y != 0) velocity /= Sqrt2;
    if (SlowHeld()) velocity /= 2;
    position += velocity;
    // The whole body stays on the playfield.
    if (position.x - width / 2 < 160) position.x = 160 + width / 2;
    if (position.x + width / 2 > 640) position.x = 640 - width / 2;
    if (position.y - top < 0) position.y = top;
    if (position.y + bottom > 600) position.y = 600 - bottom;
}

int JIKI::OptionCount() const
{
    if (shipType == 3) return power < 0 ? 0 : (power > 3 ? 3 : power);
    if (shipType >= 0 && shipType < 3) return kFixedOptionCount[shipType];
    return 0;
}

void JIKI::PlaceOptions()
{
    const double x = position.x;
    const double y = position.y;
    if (shipType >= 0 && shipType < 3) {
        for (int k = 0; k < kFixedOptionCount[shipType]; k++)
            options[k].Set(x + kFixedOptions[shipType][k].x, y + kFixedOptions[shipType][k].y);
        return;
    }
    if (shipType != 3 || power < 1) return;
    // One turn every 64 frames, the options evenly spaced around it.
    orbit.Set(kOrbitRadius, 0);
    orbit.Rotate(data.sceneFrame * kPi / 32);
    options[0].Set(x + orbit.x, y + kOrbitDrop + orbit.y);
    if (power == 2) {
        orbit.Rotate(kPi);
        options[1].Set(x + orbit.x, y + kOrbitDrop + orbit.y);
    } else if (power >= 3) {
        orbit.Rotate(2.0943951023931953);
        options[1].Set(x + orbit.x, y + kOrbitDrop + orbit.y);
        orbit.Rotate(2.0943951023931953);
        options[2].Set(x + orbit.x, y + kOrbitDrop + orbit.y);
    }
}

// In the game the body and propeller flash while grazing; the preview draws
// the plain ship, with ship type 2's propeller over its options.
void JIKI::DrawShip(bool inGame)
{
    if (shipType < 0 || shipType >= ShipCount) return;
    const double bx = position.x - width / 2;
    const double by = position.y - top;
    // Reduced flashes: the grazing flash at most three times a second.
    const bool flash = inGame && grazing &&
                       (settings.current.reducedFlashes ? data.sceneFrame % 20 < 3 : data.sceneFrame % 3 == 0);
    const int count = OptionCount();
    if (shipType == 2) {
        texture.Draw(tex::Jiki3, bx, by, 0, 0, 0);
        const int propeller = inGame && grazing ? tex::Jiki3_Propeller_Muteki : tex::Jiki3_Propeller;
        if (inGame) texture.Draw(propeller, position.x - 35, position.y - 6.5, 35, 6.5, PropellerAngle());
        for (int k = 0; k < count; k++) texture.Draw(tex::Option, options[k].x - 8, options[k].y - 8, 0, 0, 0);
        if (!inGame) texture.Draw(propeller, position.x - 35, position.y - 6.5, 35, 6.5, PropellerAngle());
        return;
    }
    texture.Draw(flash ? kBodyMuteki[shipType] : kBody[shipType], bx, by, 0, 0, 0);
    for (int k = 0; k < count; k++) texture.Draw(tex::Option, options[k].x - 8, options[k].y - 8, 0, 0, 0);
}

void JIKI::DrawOverlay(bool slow)
{
    if (shipType < 0 || shipType >= ShipCount) return;
    texture.Draw(kBodyMuteki[shipType], position.x - width / 2, position.y - top, 0, 0, 0);
    const int count = OptionCount();
    for (int k = 0; k < count; k++)
        texture.Draw(tex::Option_Muteki, options[k].x - 8, options[k].y - 8, 0, 0, 0);
    if (shipType == 2)
        texture.Draw(tex::Jiki3_Propeller_Muteki, position.x - 35, position.y - 6.5, 35, 6.5, PropellerAngle());
    if (slow) texture.Draw(tex::HitField_Muteki, position.x - 5, position.y - 5, 0, 0, 0);
}

void JIKI::Fire(bool withSound)
{
    const int f = data.sceneFrame;
    const bool even = f % 2 == 0;
    if (withSound && even) directMusic.Request(snd::SoundJikiTama);
    if (!even) return;
    if (shipType < 0 || shipType >= ShipCount || power < 0 || power > 3) return;
    const Volley& volley = kVolleys[shipType][power];
    const bool hasTarget = target.x != 0 || target.y != 0;
    for (int i = 0; i < volley.count; i++) {
        const Shot& shot = volley.shots[i];
        const PLANIX option = options[shot.option];
        switch (shot.gun) {
        case Gun::Main:
            shotPosition.Set(position.x, position.y - top);
            shotVelocity.Set(0, -ShotSpeed);
            break;
        case Gun::Fan:
            shotPosition.Set(option.x, option.y - kOptionRise);
            shotVelocity.Set(ShotSpeed, 0);
            shotVelocity.Rotate(kFanAngles[shot.option]);
            break;
        case Gun::Aimed: {
            // Aimed from the option itself; without an aim point the gun is silent.
            if (!hasTarget) continue;
            PLANIX toward = target - option;
            const double length = toward.Distance();
            if (length == 0) continue;  // the aim point sits on the option: no direction to fire in
            shotPosition.Set(option.x, option.y - kOptionRise);
            toward /= length;
            toward *= ShotSpeed;
            shotVelocity = toward;
            break;
        }
        case Gun::Straight:
            shotPosition.Set(option.x, option.y - kOptionRise);
            shotVelocity.Set(0, -ShotSpeed);
            break;
        }
        jikiTama.Set(shotPosition, shotVelocity, shot.kind);
    }
    if (volley.missileEvery == 0 || f % volley.missileEvery != 0) return;
    for (int k = 0; k < 2; k++) {
        shotPosition.Set(options[k].x, options[k].y - kMissileRise);
        shotVelocity.Set(0, -kMissileSpeed);
        jikiTama.Set(shotPosition, shotVelocity, JIKITAMA::MissileKind);
    }
    if (withSound) directMusic.Request(snd::SoundJikiTamaMissile);
}

void JIKI::Action()
{
    const bool playing = !data.gameOver && !data.missionComplete;
    const bool slow = SlowHeld();
    if (playing) Move();
    PlaceOptions();
    DrawShip(true);
    if (slow) texture.Draw(tex::HitField, position.x - 5, position.y - 5, 0, 0, 0);
    if (invincible) {
        invincibleFrames++;
        // Five frames on, five off; with reduced flashes ten and ten, three
        // times a second.
        const bool on = settings.current.reducedFlashes ? invincibleFrames % 20 <= 9 : invincibleFrames % 10 <= 4;
        if (on) DrawOverlay(slow);
        if (invincibleFrames > InvincibleLimit) {
            invincibleFrames = 0;
            invincible = false;
        }
    }
    // During game over the ship keeps blinking and cannot be hit.
    if (data.gameOver) invincible = true;
    if (playing && Held(in::Z, in::Button0)) Fire(true);
    target.Set(0, 0);
    grazing = false;
}

void JIKI::Damaged()
{
    invincible = true;
    lives--;
    if (lives < 0) {
        bombs = 0;
        data.gameOver = true;
    } else {
        bombs = StartBombs;
    }
    if (power > 0) power--;
    // The last ship lost with continues off goes without a sound.
    if (lives >= 0 || data.continueEnabled) directMusic.Request(snd::SoundJikiBaku);
    // Every enemy projectile vanishes with the hit.
    AllTamaInitialize();
}

void JIKI::SetTarget(PLANIX p, PLANIX v)
{
    // Lead the enemy by the time an aimed shot takes to reach it.
    const double d = (p - position).Distance();
    target = p + v * d / ShotSpeed;
}

void JIKI::GetDirectionalVector(PLANIX from, PLANIX* out)
{
    PLANIX toward = position - from;
    const double length = toward.Distance();
    // From the ship's own point there is no direction: straight down the
    // screen, so an enemy stopped there still rams and a bullet still falls.
    if (length == 0) {
        out->Set(0, 1);
        return;
    }
    toward /= length;
    *out = toward;
}

double JIKI::GetAngle(PLANIX from) { return (position - from).GetAngle(); }

void JIKI::Indicate()
{
    PlaceOptions();
    DrawShip(false);
    Fire(false);
    target.Set(0, 0);
}

void JIKI::ShowHp()
{
    if (shipType < 0 || shipType >= ShipCount) return;
    for (int i = 0; i < lives; i++) {
        switch (shipType) {
        case 2:
            texture.DrawScaling(tex::Jiki3, 169 + 30 * i, 7, 0, 0, 0, 0.4);
            // The centre is the middle of the scaled propeller, so it spins in place.
            texture.DrawScaling(tex::Jiki3_Propeller, 160 + 30 * i, 12, 14, 2.6, PropellerAngle(), 0.4);
            break;
        case 3:
            texture.DrawScaling(tex::Jiki4, 160 + 26 * i, 0, 0, 0, 0, 0.4);
            break;
        default:
            texture.DrawScaling(kBody[shipType], 160 + 30 * i, 0, 0, 0, 0, 0.4);
            break;
        }
    }
}

void JIKI::ShowScore()
{
    int64_t v = data.score < 0 ? 0 : data.score;
    int k = 0;
    do {
        const int64_t d = v % 10;
        v = (v - d) / 10;
        texture.DrawScaling(tex::Digit + static_cast<int>(d), 620 - 10 * k, 4, 0, 0, 0, 0.5);
        k++;
    } while (v != 0);
}

void JIKI::ShowBomb()
{
    texture.Draw(tex::Bomb, 165, 580, 0, 0, 0);
    const int b = bombs < 0 ? 0 : (bombs > 9 ? 9 : bombs);
    texture.DrawScaling(tex::Digit + b, 225, 581, 0, 0, 0, 0.5);
}
