// The colour plan: who wears which hue. Enemy fire keeps four bullet
// families (and its violet beam); everything the player owns takes a hue
// none of them uses, so "mine" and "theirs" never look alike, even in a
// screen full of bullets. Hues in degrees, for reading the table.
#pragma once

#include <cstdint>

namespace gen::plan {

struct Tint {
    const char* who;
    float hue;
    uint32_t deep, body, light;  // rim, main colour, hot highlight
};

inline constexpr Tint kPlan[] = {
    // theirs
    {"enemy red", 352, 0x9a0a2a, 0xff2a4a, 0xffb0b8},
    {"enemy blue", 212, 0x0a2a9a, 0x2a8cff, 0xb0e0ff},
    {"enemy green", 138, 0x087a2a, 0x2aff6a, 0xc0ffd0},
    {"enemy amber", 40, 0x9a5200, 0xffb020, 0xffecb0},
    {"enemy beam", 290, 0x600a78, 0xec5aff, 0xffd2ff},
    // mine: shots take the gaps between the enemy hues
    {"ship 1 shots, aqua", 174, 0x0a8c84, 0x4cffe6, 0xeafffc},
    {"ship 2 shots, chartreuse", 84, 0x4e8c08, 0xb4ff3c, 0xf6ffdc},
    {"ship 2 seekers, pale lime", 75, 0x80a030, 0xe6ff9a, 0xfcffea},
    {"ship 3 shots, lemon", 62, 0xc4cc1a, 0xf4ff6a, 0xffffe6},
    {"ship 4 shots, periwinkle", 252, 0x4a32c8, 0x9a82ff, 0xf2eeff},
    {"options, aqua lamp", 174, 0x0a6e68, 0x40ffe4, 0xe0fffa},
    // the hit point: white core, dark ring, an outer ring in no one's hue
    {"hit marker, magenta", 318, 0x50083c, 0xff3cc8, 0xffffff},
    {"hit marker invincible, cyan", 186, 0x06404c, 0x30eaff, 0xffffff},
};

enum Role : int {
    EnemyRed, EnemyBlue, EnemyGreen, EnemyAmber, EnemyBeam,
    Ship1Shot, Ship2Shot, Ship2Seeker, Ship3Shot, Ship4Shot, OptionLamp, Marker, MarkerInvincible,
};

}  // namespace gen::plan
