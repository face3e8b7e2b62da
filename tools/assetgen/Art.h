// The painters: one entry point per group of pictures, each returning the
// registry picture `id` at its exact size.
#pragma once

#include "Canvas.h"
#include "Image.h"

namespace gen {

Image PaintBitmap(int id);
// Our own screens' pictures (own::table, beside the design's).
Image PaintOwnScreen(int id);

Image PaintTile(int id);        // side panels, field, black surface
Image PaintText(int id);        // words, digits, letters, marks
Image PaintMenu(int id);        // title picture and menu plates
Image PaintPlayer(int id);      // ships, options, hit markers, selection frame
Image PaintPlayerShot(int id);  // the 23 player shot pictures
Image PaintEnemyShot(int id);   // bullets, laser, missile, black hole
Image PaintEffect(int id);      // explosions, sparks, item, cursors
Image PaintEnemy(int id);       // Teki1 .. Teki7
Image PaintMidBoss(int id);     // ChuBoss1 .. ChuBoss5
Image PaintBoss(int id);        // Boss1 .. Boss4 and the option

// Light comes from the top left of the screen. Sprites drawn turned a
// quarter turn clockwise (nose along +x, shown facing down) take kLightSide.
inline const V2 kLightUp{0.6f, 0.8f};
inline const V2 kLightSide{0.8f, -0.6f};

// Shared look.
namespace pal {
inline const Col kEnemyGlow = Hex(0xff5a28);
inline const Col kEnemyEye = Hex(0xffd040);
inline const Col kGunMetal = Hex(0x5a6274);
inline const Col kDarkMetal = Hex(0x2c303c);
}  // namespace pal

// Parts the craft painters share (all in pixels of the picture).
// A gun barrel from `base` toward `muzzle`, `r` thick, with a lit muzzle ring.
void Barrel(Canvas& c, V2 base, V2 muzzle, float r, Col metal, Col glow);
// A round glowing light: core, ring, dark rim.
void Lamp(Canvas& c, V2 at, float r, Col glow);
// Engine exhaust pointing along dir from `at`.
void Exhaust(Canvas& c, V2 at, V2 dir, float len, float r, Col hot, Col cool);
// Seams: thin dark lines with a lit edge, only over painted hull.
void Seam(Canvas& c, V2 a, V2 b, float width = 0.6f, float alpha = 0.55f);
void Rivet(Canvas& c, V2 at, float r = 0.8f);
// Armour: a lit hull paint cut into plates of a grid, each plate its own
// shade, with dark seams and lit seam edges. Within a LitSpan the plates
// also darken across the craft away from the light.
Paint Plated(Col base, float gx, float gy, uint32_t seed, V2 light, float bevel = 2.5f);
struct LitSpan {
    explicit LitSpan(const Canvas& c);
    ~LitSpan();
};
// A sunken panel: darker, lit on its far edges.
void Inset(Canvas& c, ShapeP s, Col base, V2 light);
// A row of small lit ports from `a`, `n` of them `step` apart.
void Windows(Canvas& c, V2 a, V2 step, int n, Col glow, V2 size = {2.0f, 1.5f});
// Small raised boxes scattered over painted hull inside `area`.
void Greebles(Canvas& c, Box area, int count, uint32_t seed, Col base, V2 light);
// A grille of dark slits across the rectangle, slits along x when `alongX`.
void Vent(Canvas& c, Box area, bool alongX, float pitch = 2.5f);
// A round turret base with a barrel from its centre toward `aim`.
void Turret(Canvas& c, V2 at, float r, V2 aim, float barrelR, Col metal, Col glow, V2 light);
// A glowing energy line.
void Conduit(Canvas& c, V2 a, V2 b, float r, Col glow);

}  // namespace gen
