// The player's own options beside the configuration screen's four: controls, volume
// levels, display and comfort, kept in Options.ini in the data folder. Read
// once when the world is built, changed on the options screen, written when
// that screen is left. The platform applies the controls, volumes and
// display; drawing reads the meter and flashes; the game's rules never look.
#pragma once

#include "platform/Platform.h"

#include <functional>
#include <string>

namespace opt {

// The nine lines as the file and the screen name and list them.
struct LineName {
    const char* name;   // "fire"
    const char* label;  // "FIRE"
    PlatKey key;
};
inline constexpr LineName lines[PK_Count] = {
    {"up", "UP", PK_Up},         {"down", "DOWN", PK_Down},       {"left", "LEFT", PK_Left},
    {"right", "RIGHT", PK_Right}, {"fire", "FIRE", PK_Z},          {"slow", "SLOW", PK_X},
    {"bomb", "BOMB", PK_C},      {"pause", "PAUSE", PK_Space},    {"back", "BACK", PK_Escape},
};
inline constexpr int MaxVolume = 10;
inline constexpr const char* FileName = "Options.ini";

}  // namespace opt

struct PlayerSettings {
    PlatSettings platform;
    bool startWindowed;   // when the command line does not say
    bool meterHidden;
    bool reducedFlashes;
    // Sections the game does not read itself, kept as they were written.
    std::string otherSections;
};

// Everything as the game has it without the file.
void DefaultPlayerSettings(PlayerSettings& out);

// Reads an options file's text over out (which holds the defaults). Each
// line it cannot use is left out and named once through report as
// "FILE:LINE: reason"; the rest still counts.
using SettingsReport = std::function<void(const std::string& line)>;
void ParsePlayerSettings(const char* text, size_t size, const char* fileName, PlayerSettings& out,
                         const SettingsReport& report);
// The file a player can read and edit, every setting in it.
std::string FormatPlayerSettings(const PlayerSettings& s);

// The line (a PlatKey) other than exceptLine that already holds this key
// or button, or -1.
int LineHoldingKey(const PlatSettings& s, int code, int exceptLine);
int LineHoldingButton(const PlatSettings& s, int code, int exceptLine);

// The game's one set of them.
class SETTINGS {
public:
    PlayerSettings current;
    int unread;  // errno of an Options.ini that exists but could not be read

    SETTINGS();
    void Read();
    // False (and the reason on standard error) when the old file was kept.
    bool Write();
    // Hands the controls, volumes and display to the platform.
    void Apply() const;
};

extern SETTINGS& settings;
