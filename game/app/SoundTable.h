// The fourteen effects (in request-flag order) and the six music tracks, by
// file under Sound/. Shared by the game and the asset generator.
#pragma once

namespace snd {

enum Effect : int {
    SoundChange,
    SoundSelect,
    SoundJikiTama,
    SoundJikiTamaMissile,
    SoundJikiBaku,
    SoundTekiBaku1,
    SoundTekiBaku2,
    SoundJikiTamaHit,
    SoundExtension,
    SoundItemGet,
    SoundKasuri,
    SoundBossBaku,
    SoundWarning,
    SoundExtensionBomb,
    EffectCount
};

inline constexpr const char* effectFiles[EffectCount] = {
    "Change", "Select", "JikiTama", "JikiTamaMissile", "JikiBaku", "TekiBaku1", "TekiBaku2",
    "JikiTamaHit", "Extension", "ItemGet", "Kasuri", "BossBaku", "Warning", "ExtensionBomb",
};

// Track index -> file. Index 0 title, 1 stage 2, 2 stage 4, 3 stage 3,
// 4 high-score entry, 5 stage 1.
inline constexpr int TrackCount = 6;
inline constexpr const char* trackFiles[TrackCount] = {
    "Music1", "Music2", "Music3", "Music4", "Music5", "Music6",
};

}  // namespace snd
