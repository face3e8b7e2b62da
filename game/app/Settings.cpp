/*
 * Turns the options file's text into a PlayerSettings and back, and hands the platform its share.
 * Read lays down the defaults, then ParsePlayerSettings overlays them line by line: a section
 * header picks a reader from kSections, and that reader stores one name and value or puts its
 * refusal in why. Sections with no reader travel as text and are written back after the game's
 * own. A failed read leaves its error in unread, which Write passes on so that the file it could
 * not read is not replaced.
 */
#include "app/Settings.h"

#include "app/Files.h"
#include "platform/posix/SafeOpen.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// A larger file is refused whole rather than cut short, so the settings then stay at their
// defaults.
constexpr size_t MaxFileBytes = 64 * 1024;

// Dropping '\r' lets a file with CRLF line ends read the same as one with LF. An all-blank string
// brings a and b together and gives an empty result.
std::string Trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) a++;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) b--;
    return s.substr(a, b - a);
}

// ASCII letters only and independent of the locale; other bytes pass through unchanged.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string LineFileName(int line)
{
    for (const opt::LineName& l : opt::lines)
        if (l.key == line) return l.name;
    return "?";
}

int LineByName(const std::string& name)
{
    for (const opt::LineName& l : opt::lines)
        if (name == l.name) return l.key;
    return -1;
}

// What one section's lines may say. A reader holds the whole file's state:
// which lines the file itself bound, so a key a later line takes is taken
// only from a line that still has it by default.
struct Reading {
    PlayerSettings& out;
    bool keysFromFile[PK_Count] = {};
    bool buttonsFromFile[PK_Count] = {};
};

// One or two names, comma-separated. A name may itself be a comma (the
// comma key), so a split counts only where both sides are names.
bool SplitNames(const std::string& value, int (*code)(const char*), int out[2], std::string& why)
{
    // code gives a value of 0 or more for a name it knows and -2 for one the game reserves; other
    // negatives count as unknown. The whole value is tried first, which is how a lone "," can bind
    // the comma key.
    out[0] = out[1] = -1;
    const int whole = code(value.c_str());
    if (whole >= 0) {
        out[0] = whole;
        return true;
    }
    // Each comma is tried in turn as the separator. In ",,A" the first leaves nothing on its left,
    // while the second gives "," and "A".
    for (size_t i = 0; i < value.size(); i++) {
        if (value[i] != ',') continue;
        const std::string a = Trim(value.substr(0, i)), b = Trim(value.substr(i + 1));
        const int ca = code(a.c_str()), cb = code(b.c_str());
        if (ca >= 0 && cb >= 0) {
            out[0] = ca;
            // The same name given twice fills one slot, not both.
            out[1] = ca == cb ? -1 : cb;
            return true;
        }
        if (ca == -2 || cb == -2) {
            why = "'" + (ca == -2 ? a : b) + "' is kept for the game itself";
            return false;
        }
    }
    why = whole == -2 ? "'" + value + "' is kept for the game itself" : "no key or button is called '" + value + "'";
    return false;
}

// Works in two passes over the codes. The first only checks for conflicts, so a refused line
// changes no binding; the second takes the codes from their default holders before they are stored
// here. Passing line as the exception lets a line repeat its own keys, and a later entry for the
// same line replaces the earlier one.
bool ReadBinding(Reading& r, const std::string& key, const std::string& value, bool keyboard, std::string& why)
{
    const int line = LineByName(key);
    if (line < 0) {
        why = "no line is called '" + key + "' (up, down, left, right, fire, slow, bomb, pause, back)";
        return false;
    }
    int codes[2];
    if (!SplitNames(value, keyboard ? PlatKeyCode : PlatButtonCode, codes, why)) return false;
    PlatSettings& s = r.out.platform;
    bool* fromFile = keyboard ? r.keysFromFile : r.buttonsFromFile;
    for (int c : codes) {
        if (c < 0) continue;
        const int other = keyboard ? LineHoldingKey(s, c, line) : LineHoldingButton(s, c, line);
        // A default holder gives way, but a line the file has already bound keeps its key, so of
        // two entries claiming one key the earlier wins.
        if (other >= 0 && fromFile[other]) {
            why = "'" + Trim(value) + "' is already " + LineFileName(other) + "'s";
            return false;
        }
    }
    // Taken from a line that had it only by default.
    for (int c : codes) {
        if (c < 0) continue;
        const int other = keyboard ? LineHoldingKey(s, c, line) : LineHoldingButton(s, c, line);
        if (other < 0) continue;
        int* slots = keyboard ? s.keys[other] : s.buttons[other];
        for (int k = 0; k < 2; k++)
            if (slots[k] == c) slots[k] = -1;
        // Closes the gap so that a lone binding sits in slot 0: {5, 9} losing 5 becomes {9, -1}. A
        // line that loses its only code ends with both slots at -1.
        if (slots[0] < 0) slots[0] = slots[1], slots[1] = -1;
    }
    int* slots = keyboard ? s.keys[line] : s.buttons[line];
    slots[0] = codes[0];
    slots[1] = codes[1];
    // Set only on success, so a refused entry does not protect the line's defaults from later
    // entries.
    fromFile[line] = true;
    return true;
}

bool ReadKeyboard(Reading& r, const std::string& key, const std::string& value, std::string& why)
{
    return ReadBinding(r, key, value, true, why);
}

bool ReadController(Reading& r, const std::string& key, const std::string& value, std::string& why)
{
    return ReadBinding(r, key, value, false, why);
}

bool ReadSound(Reading& r, const std::string& key, const std::string& value, std::string& why)
{
    int* level = key == "music" ? &r.out.platform.musicVolume : key == "effects" ? &r.out.platform.effectsVolume : nullptr;
    if (!level) {
        why = "no sound setting is called '" + key + "' (music, effects)";
        return false;
    }
    // The digit and length tests come before std::stoi, which would throw on text or on a number
    // too large for int. "07" reads as 7; "-1", "+5" and "007" are refused.
    const bool digits = !value.empty() && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
    const int v = digits ? std::stoi(value) : -1;
    // Two digits can still reach 99, so the upper limit needs its own test.
    if (v < 0 || v > opt::MaxVolume) {
        why = key + " takes a level from 0 to 10, not '" + value + "'";
        return false;
    }
    *level = v;
    return true;
}

// A setting of two values: the first is the default.
bool Choose(const std::string& value, const char* usual, const char* other, bool& isOther, const std::string& key,
            std::string& why)
{
    // Only the comparison ignores case; the message quotes the value as the player typed it.
    const std::string v = Lower(value);
    if (v != usual && v != other) {
        why = key + " is " + usual + " or " + other + ", not '" + value + "'";
        return false;
    }
    // Reached only for a known word, so a bad value leaves the flag as it was.
    isOther = v == other;
    return true;
}

bool ReadDisplay(Reading& r, const std::string& key, const std::string& value, std::string& why)
{
    if (key == "start") {
        bool window = false;
        if (!Choose(value, "fullscreen", "window", window, key, why)) return false;
        r.out.startWindowed = window;
        return true;
    }
    // The flag is true for the second word: "sharp" sets sharpScaling and "smooth" clears it.
    if (key == "scaling") return Choose(value, "smooth", "sharp", r.out.platform.sharpScaling, key, why);
    if (key == "meter") return Choose(value, "shown", "hidden", r.out.meterHidden, key, why);
    why = "no display setting is called '" + key + "' (start, scaling, meter)";
    return false;
}

bool ReadComfort(Reading& r, const std::string& key, const std::string& value, std::string& why)
{
    if (key == "flashes") return Choose(value, "full", "reduced", r.out.reducedFlashes, key, why);
    if (key == "focus") return Choose(value, "end", "pause", r.out.platform.focusPauses, key, why);
    why = "no comfort setting is called '" + key + "' (flashes, focus)";
    return false;
}

// One row per section the game reads; any other section is kept whole
// for whoever reads it.
struct Section {
    const char* name;
    bool (*read)(Reading& r, const std::string& key, const std::string& value, std::string& why);
};
// Names must be lower case here, because the parser lowers a header before looking it up.
constexpr Section kSections[] = {
    {"keyboard", ReadKeyboard}, {"controller", ReadController}, {"sound", ReadSound},
    {"display", ReadDisplay},   {"comfort", ReadComfort},
};

const Section* FindSection(const std::string& name)
{
    for (const Section& s : kSections)
        if (name == s.name) return &s;
    return nullptr;
}

}  // namespace

// Returns the lowest-numbered line that matches. The code >= 0 test matters because empty slots
// hold -1, and a search for -1 would otherwise find the first line with a free slot.
int LineHoldingKey(const PlatSettings& s, int code, int exceptLine)
{
    for (int l = 0; l < PK_Count; l++)
        if (l != exceptLine && code >= 0 && (s.keys[l][0] == code || s.keys[l][1] == code)) return l;
    return -1;
}

int LineHoldingButton(const PlatSettings& s, int code, int exceptLine)
{
    for (int l = 0; l < PK_Count; l++)
        if (l != exceptLine && code >= 0 && (s.buttons[l][0] == code || s.buttons[l][1] == code)) return l;
    return -1;
}

// Clearing otherSections keeps a second Read from appending the same foreign sections again.
void DefaultPlayerSettings(PlayerSettings& out)
{
    PlatDefaultSettings(&out.platform);
    out.startWindowed = false;
    out.meterHidden = false;
    out.reducedFlashes = false;
    out.otherSections.clear();
}

void ParsePlayerSettings(const char* text, size_t size, const char* fileName, PlayerSettings& out,
                         const SettingsReport& report)
{
    Reading r{out};
    const Section* section = nullptr;
    bool keeping = false;  // inside a section of someone else's
    size_t at = 0;
    for (int number = 1; at < size; number++) {
        const char* nl = static_cast<const char*>(memchr(text + at, '\n', size - at));
        const size_t end = nl ? static_cast<size_t>(nl - text) : size;
        const std::string raw(text + at, end - at);
        // Moved on before any continue below, so each path advances. A last line without a newline
        // ends at size, which puts at past the end and stops the loop.
        at = end + 1;
        const std::string line = Trim(raw);
        auto bad = [&](const std::string& why) {
            report(std::string(fileName) + ":" + std::to_string(number) + ": " + why + "; ignored");
        };
        // Key and button names are looked up as C strings, which end at the first NUL, so "Z"
        // followed by a NUL and more text would otherwise be looked up as "Z".
        if (line.find('\0') != std::string::npos) {
            bad("a NUL byte in the line");
            continue;
        }
        if (!line.empty() && line.front() == '[') {
            if (line.back() != ']' || line.size() < 3) {
                bad("a section name is written [name]");
                // Without this reset, the lines under a broken header would be applied to the
                // section before it.
                section = nullptr, keeping = false;
                continue;
            }
            const std::string name = Lower(Trim(line.substr(1, line.size() - 2)));
            section = FindSection(name);
            keeping = !section;
            if (keeping) out.otherSections += "[" + name + "]\n";
            continue;
        }
        // Comes before the comment test, so comment lines in a foreign section are carried along.
        // Blank lines are dropped and outer spaces trimmed.
        if (keeping) {
            if (!line.empty()) out.otherSections += line + "\n";
            continue;
        }
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            bad("not a 'name = value' line");
            continue;
        }
        // Splits at the first '=', so a value may contain one: "fire = =" gives the key "fire" and
        // the value "=".
        const std::string key = Lower(Trim(line.substr(0, eq))), value = Trim(line.substr(eq + 1));
        if (!section) {
            bad("a setting before any [section]");
            continue;
        }
        if (value.empty()) {
            bad(key + " has no value");
            continue;
        }
        std::string why;
        if (!section->read(r, key, value, why)) bad(why);
    }
}

std::string FormatPlayerSettings(const PlayerSettings& s)
{
    std::string t = "# VEXO2's own options; the options screen (F1 on the title) writes this file.\n";
    t += "# Keys are SDL scancode names, buttons SDL game-controller names.\n";
    auto bindings = [&](const char* title, const int (*slots)[2], const char* (*name)(int)) {
        t += std::string("[") + title + "]\n";
        for (const opt::LineName& l : opt::lines) {
            std::string names;
            for (int k = 0; k < 2; k++) {
                const int c = slots[l.key][k];
                // Skips empty slots and codes that have no name to write, so the separator appears
                // only between two written names.
                if (c < 0 || !*name(c)) continue;
                if (!names.empty()) names += ", ";
                names += name(c);
            }
            t += std::string(l.name) + " = " + names + "\n";
        }
    };
    bindings("keyboard", s.platform.keys, PlatKeyFileName);
    bindings("controller", s.platform.buttons, PlatButtonFileName);
    t += "[sound]\nmusic = " + std::to_string(s.platform.musicVolume) +
         "\neffects = " + std::to_string(s.platform.effectsVolume) + "\n";
    t += std::string("[display]\nstart = ") + (s.startWindowed ? "window" : "fullscreen") +
         "\nscaling = " + (s.platform.sharpScaling ? "sharp" : "smooth") +
         "\nmeter = " + (s.meterHidden ? "hidden" : "shown") + "\n";
    t += std::string("[comfort]\nflashes = ") + (s.reducedFlashes ? "reduced" : "full") +
         "\nfocus = " + (s.platform.focusPauses ? "pause" : "end") + "\n";
    return t + s.otherSections;
}

SETTINGS::SETTINGS()
{
    // Read must come before Apply, since current.platform has no values until Read fills in the
    // defaults.
    unread = 0;
    Read();
    Apply();
}

void SETTINGS::Read()
{
    DefaultPlayerSettings(current);
    std::vector<unsigned char> text;
    int error = 0;
    unread = 0;
    if (!SafeReadFile(opt::FileName, MaxFileBytes, text, &error)) {
        // A missing file is the normal first start: the defaults stand, and unread stays 0 so that
        // Write may create it.
        if (error == ENOENT || error == ENOTDIR) return;
        // Kept as it is at the next save: we never saw what it says.
        unread = error;
        PlatReportError((std::string("vexo2: ") + opt::FileName + ": " +
                         (error == SafeTooLarge ? "larger than 64 KiB" : SafeErrorText(error)) +
                         "; the options stay as the game has them")
                            .c_str());
        return;
    }
    ParsePlayerSettings(reinterpret_cast<const char*>(text.data()), text.size(), opt::FileName, current,
                        [](const std::string& line) { PlatReportError(("vexo2: " + line).c_str()); });
}

bool SETTINGS::Write()
{
    const std::string t = FormatPlayerSettings(current);
    return WriteFileAtomically(opt::FileName, t.data(), t.size(), unread);
}

void SETTINGS::Apply() const { PlatApplySettings(current.platform); }
