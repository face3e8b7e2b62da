// Options.ini: what each line makes of the settings, which lines are left
// out and how they are named, and a file written then read again.
#include "app/Settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Key and button codes as both backends number them.
constexpr int kJ = 13, kS = 22, kW = 26, kX = 27, kZ = 29, kComma = 54, kLeftShift = 225;
constexpr int kPadA = 0, kPadL3 = 7, kPadLB = 9, kPadRB = 10;

// The settings after a parse together with the complaints made on the way, in the order they came.
struct Read {
    PlayerSettings s;
    std::vector<std::string> reports;
};

// Starts from the defaults, so a setting that no line changes can be compared with its usual
// value. The text goes in with its length, which lets a NUL byte through, and the name given here
// is the prefix the expected reports carry.
Read Parse(const std::string& text)
{
    Read r;
    DefaultPlayerSettings(r.s);
    ParsePlayerSettings(text.data(), text.size(), "Options.ini", r.s,
                        [&](const std::string& line) { r.reports.push_back(line); });
    return r;
}

// Compares both key slots of a line; -1 stands for an empty slot, so a key left over in the second
// one fails too.
bool Keys(const PlayerSettings& s, PlatKey line, int a, int b)
{
    return s.platform.keys[line][0] == a && s.platform.keys[line][1] == b;
}

TEST(OptionsFile, GoodLinesSetTheirSettingsAndNothingElse)
{
    // An untouched set of defaults, used after each case to see that the Escape line kept its own.
    PlayerSettings usual;
    DefaultPlayerSettings(usual);
    // Each case pairs a text with a test of the settings it must produce. Several also check the
    // line that loses a key or button, since one key serves one line only.
    const struct {
        const char* text;
        std::function<bool(const PlayerSettings&)> holds;
    } cases[] = {
        {"[keyboard]\nup = W\n", [](const PlayerSettings& s) { return Keys(s, PK_Up, kW, -1) && Keys(s, PK_Z, kZ, -1); }},
        {"[keyboard]\nfire = Z, J\n", [](const PlayerSettings& s) { return Keys(s, PK_Z, kZ, kJ); }},
        {"[Keyboard]\n  FIRE=j  \n", [](const PlayerSettings& s) { return Keys(s, PK_Z, kJ, -1); }},
        {"[keyboard]\nslow = Left Shift\n", [](const PlayerSettings& s) { return Keys(s, PK_X, kLeftShift, -1); }},
        // The comma key is a name of its own, also beside another.
        {"[keyboard]\nfire = ,, J\n", [](const PlayerSettings& s) { return Keys(s, PK_Z, kComma, kJ); }},
        // A key the file gives one line leaves the line that had it by default.
        {"[keyboard]\nfire = X\n", [](const PlayerSettings& s) { return Keys(s, PK_Z, kX, -1) && Keys(s, PK_X, -1, -1); }},
        {"[keyboard]\ndown = S\nfire = Z, Z\n",
         [](const PlayerSettings& s) { return Keys(s, PK_Down, kS, -1) && Keys(s, PK_Z, kZ, -1); }},
        {"[controller]\nfire = leftstick\n",
         [](const PlayerSettings& s) { return s.platform.buttons[PK_Z][0] == kPadL3 && s.platform.buttons[PK_Z][1] == -1; }},
        {"[controller]\nfire = leftshoulder\n",
         [](const PlayerSettings& s) {
             // Fire takes the left shoulder from the line that had it, and that line's remaining
             // button moves up: the right shoulder ends in slot 0 and slot 1 is empty.
             return s.platform.buttons[PK_Z][0] == kPadLB && s.platform.buttons[PK_C][0] == kPadRB &&
                    s.platform.buttons[PK_C][1] == -1;
         }},
        {"[sound]\nmusic = 7\neffects = 0\n",
         [](const PlayerSettings& s) { return s.platform.musicVolume == 7 && s.platform.effectsVolume == 0; }},
        {"[display]\nstart = window\nscaling = sharp\nmeter = hidden\n",
         [](const PlayerSettings& s) { return s.startWindowed && s.platform.sharpScaling && s.meterHidden; }},
        {"[display]\nstart = FullScreen\nscaling = smooth\nmeter = shown\n",
         [](const PlayerSettings& s) { return !s.startWindowed && !s.platform.sharpScaling && !s.meterHidden; }},
        {"[comfort]\nflashes = reduced\nfocus = pause\n",
         [](const PlayerSettings& s) { return s.reducedFlashes && s.platform.focusPauses; }},
        {"# mine\n; also mine\n\n[sound]\r\nmusic=3\r\n", [](const PlayerSettings& s) { return s.platform.musicVolume == 3; }},
        // Someone else's section is kept for them, word for word.
        {"[scores]\nserver = https://example.org\n[sound]\neffects = 4",
         [](const PlayerSettings& s) {
             // The foreign section ends where [sound] begins and keeps its header and line break.
             // The effects line has no line break after it and must count all the same.
             return s.otherSections == "[scores]\nserver = https://example.org\n" && s.platform.effectsVolume == 4;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Read r = Parse(c.text);
        // gtest evaluates the streamed part only when the check fails, so reports[0] is not
        // touched while the list is empty.
        EXPECT_TRUE(r.reports.empty()) << r.reports[0];
        EXPECT_TRUE(c.holds(r.s));
        // What no line named stays as it was.
        EXPECT_EQ(r.s.platform.buttons[PK_Escape][0], usual.platform.buttons[PK_Escape][0]);
        EXPECT_TRUE(Keys(r.s, PK_Escape, usual.platform.keys[PK_Escape][0], -1));
    }
    // Ties the constant to the defaults: the usual first fire button must be number 0.
    EXPECT_EQ(usual.platform.buttons[PK_Z][0], kPadA);
}

TEST(OptionsFile, EachBadLineIsNamedOnceAndTheRestStillCounts)
{
    const struct {
        const char* text;
        // Compared as a prefix, so a case may stop before the end of the message, as "music takes
        // a level" does.
        const char* report;  // the one line expected
    } cases[] = {
        {"[keyboard]\njump = Z\nup = W\n", "Options.ini:2: no line is called 'jump'"},
        {"[keyboard]\nfire = Nope\nup = W\n", "Options.ini:2: no key or button is called 'Nope'"},
        {"[keyboard]\nfire = F1\nup = W\n", "Options.ini:2: 'F1' is kept for the game itself"},
        {"[keyboard]\nfire = J, Tab\nup = W\n", "Options.ini:2: 'Tab' is kept for the game itself"},
        {"[controller]\nfire = y\n[keyboard]\nup = W\n", "Options.ini:2: 'y' is kept for the game itself"},
        {"[controller]\nfire = x\n[keyboard]\nup = W\n", "Options.ini:2: 'x' is kept for the game itself"},
        {"[keyboard]\nfire = F2\nup = W\n", "Options.ini:2: 'F2' is kept for the game itself"},
        {"[keyboard]\nup = W\nfire = W\n", "Options.ini:3: 'W' is already up's"},
        {"[sound]\nmusic = 11\n[keyboard]\nup = W\n", "Options.ini:2: music takes a level from 0 to 10, not '11'"},
        {"[sound]\neffects = -1\n[keyboard]\nup = W\n", "Options.ini:2: effects takes a level from 0 to 10"},
        {"[sound]\nmusic = loud\n[keyboard]\nup = W\n", "Options.ini:2: music takes a level"},
        {"[sound]\nvolume = 3\n[keyboard]\nup = W\n", "Options.ini:2: no sound setting is called 'volume'"},
        {"[sound]\nmusic\n[keyboard]\nup = W\n", "Options.ini:2: not a 'name = value' line"},
        {"[sound]\nmusic =\n[keyboard]\nup = W\n", "Options.ini:2: music has no value"},
        {"[display]\nstart = maybe\n[keyboard]\nup = W\n", "Options.ini:2: start is fullscreen or window, not 'maybe'"},
        {"[comfort]\nflashes = some\n[keyboard]\nup = W\n", "Options.ini:2: flashes is full or reduced"},
        {"music = 3\n[keyboard]\nup = W\n", "Options.ini:1: a setting before any [section]"},
        {"[keyboard\n[keyboard]\nup = W\n", "Options.ini:1: a section name is written [name]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Read r = Parse(c.text);
        // Fatal, because the checks below read reports[0]. A count of exactly one also catches a
        // line that is reported twice.
        ASSERT_EQ(r.reports.size(), 1u);
        EXPECT_EQ(r.reports[0].rfind(c.report, 0), 0u) << r.reports[0];
        EXPECT_NE(r.reports[0].find("; ignored"), std::string::npos);
        // Each text holds a good "up = W" besides its bad line, mostly after it, so W on this line
        // shows that the parser carried on.
        EXPECT_TRUE(Keys(r.s, PK_Up, kW, -1));
        // A bad line is dropped whole: in "fire = J, Tab" the J alone would be fine, yet fire
        // keeps Z.
        EXPECT_TRUE(Keys(r.s, PK_Z, kZ, -1));  // the line left out changed nothing
        // 10 is the default level, which "loud" or an empty value must leave alone.
        EXPECT_EQ(r.s.platform.musicVolume, 10);
    }
    // A NUL byte inside a line spoils that line alone.
    const std::string nul("[keyboard]\nup = W\n[sound]\nmusic = 1\0 2\neffects = 3\n", 50);
    // The string is built with an explicit length because a plain literal would stop at the NUL.
    // The 50 bytes are 11 + 7 + 8 for the first three lines, 13 for the music line with its NUL,
    // and 11 for "effects = 3" without its line break.
    const Read r = Parse(nul);
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_EQ(r.reports[0], "Options.ini:4: a NUL byte in the line; ignored");
    EXPECT_EQ(r.s.platform.effectsVolume, 3);
    // Still the default and not 1, so the part before the NUL was not used either.
    EXPECT_EQ(r.s.platform.musicVolume, 10);
}

TEST(OptionsFile, WhatIsWrittenReadsBackTheSame)
{
    PlayerSettings s;
    DefaultPlayerSettings(s);
    // First the plain defaults: text to settings and back to text must give the same text, with no
    // complaint about a line the formatter wrote itself.
    const Read plain = Parse(FormatPlayerSettings(s));
    EXPECT_TRUE(plain.reports.empty());
    EXPECT_EQ(FormatPlayerSettings(plain.s), FormatPlayerSettings(s));

    // The comma is both the separator and the name of a key, so this is the hardest value to
    // write: Z, the separator, then the comma key itself, giving "fire = Z, ,".
    s.platform.keys[PK_Z][1] = kComma;
    s.platform.keys[PK_X][0] = kLeftShift;
    // Only the first button is left, so the line must be written with a single name and no
    // separator, as the bomb check below expects.
    s.platform.buttons[PK_C][1] = -1;
    s.platform.buttons[PK_X][0] = kPadL3;
    // Zero is a real level and must be written out; dropped as if unset, it would read back as the
    // default 10.
    s.platform.musicVolume = 0;
    s.platform.effectsVolume = 5;
    s.startWindowed = s.meterHidden = s.reducedFlashes = true;
    s.platform.sharpScaling = s.platform.focusPauses = true;
    s.otherSections = "[scores]\nserver = x\n";
    const std::string text = FormatPlayerSettings(s);
    EXPECT_NE(text.find("fire = Z, ,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("bomb = leftshoulder\n"), std::string::npos) << text;
    const Read back = Parse(text);
    EXPECT_TRUE(back.reports.empty()) << back.reports[0];
    // Equal texts show that nothing written was lost or altered in reading.
    EXPECT_EQ(FormatPlayerSettings(back.s), text);
    // A setting the formatter left out would be missing from both texts and they would still
    // match, so some values are also checked directly.
    EXPECT_TRUE(Keys(back.s, PK_Z, kZ, kComma));
    EXPECT_TRUE(back.s.platform.focusPauses && back.s.reducedFlashes && back.s.platform.sharpScaling);
}

}  // namespace
