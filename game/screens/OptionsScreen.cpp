#include "screens/OptionsScreen.h"

#include "app/Data.h"
#include "app/DirectInput.h"
#include "app/DirectMusic.h"
#include "app/Settings.h"
#include "app/Texture.h"
#include "platform/Platform.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr double kTop = 96, kRowStep = 24;
constexpr double kLabelX = 176, kBarX = 160;
constexpr double kCellX[OPTIONSSCREEN::Columns] = {262, 388, 514};
constexpr double kCellWidth = 126;
constexpr double kMessageY = 542, kHelpY = 566;
constexpr double kSpace = 6;
constexpr int kMessageFrames = 240;

static_assert(OPTIONSSCREEN::Music == static_cast<int>(PK_Count), "the nine lines' rows come first");
const char* const kRowLabels[OPTIONSSCREEN::RowCount - OPTIONSSCREEN::Music] = {
    "MUSIC", "EFFECTS", "START", "SCALING", "METER", "FLASHES", "FOCUS", "DEFAULT KEYS", "RETURN",
};

// The pad's buttons as players call them.
const char* ButtonLabel(int code)
{
    const char* name = PlatButtonFileName(code);
    struct Pair {
        const char* file;
        const char* label;
    };
    static constexpr Pair kLabels[] = {
        {"a", "A"},           {"b", "B"},         {"x", "X"},           {"y", "Y"},
        {"back", "BACK"},     {"guide", "GUIDE"}, {"start", "START"},   {"leftstick", "L3"},
        {"rightstick", "R3"}, {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"dpup", "D-UP"},
        {"dpdown", "D-DOWN"}, {"dpleft", "D-LEFT"},   {"dpright", "D-RIGHT"},  {"misc1", "MISC"},
        {"paddle1", "P1"},    {"paddle2", "P2"},      {"paddle3", "P3"},       {"paddle4", "P4"},
        {"touchpad", "PAD"},
    };
    for (const Pair& p : kLabels)
        if (std::strcmp(name, p.file) == 0) return p.label;
    return "?";
}

PlatSettings& Platform() { return settings.current.platform; }

const char* LineLabel(int line)
{
    for (const opt::LineName& l : opt::lines)
        if (l.key == line) return l.label;
    return "?";
}

// What the keyboard's layout calls a line's first key, for the help lines.
void FirstKeyLabel(int line, char* out, size_t size)
{
    const int* keys = settings.current.platform.keys[line];
    PlatKeyLabel(keys[0] >= 0 ? keys[0] : keys[1], out, size);
}

bool Fresh(in::Line a, in::Line b) { return directInput.Pressed(a) || directInput.Pressed(b); }

bool AnyHeld()
{
    for (bool h : directInput.held)
        if (h) return true;
    return false;
}

int RowTop(int row) { return static_cast<int>(kTop + kRowStep * row); }

}  // namespace

OPTIONSSCREEN::OPTIONSSCREEN()
{
    returnScene = 0;
    row = column = 0;
    capturing = waitRelease = false;
    message[0] = '\0';
    messageFrames = 0;
}

void OPTIONSSCREEN::Open()
{
    returnScene = data.scene;
    data.scene = Scene;
    data.sceneFrame = 0;
    directMusic.Request(snd::SoundChange);
}

void OPTIONSSCREEN::Initialize()
{
    row = column = 0;
    capturing = false;
    // The key that opened the screen may still be down.
    waitRelease = true;
    message[0] = '\0';
    messageFrames = 0;
}

void OPTIONSSCREEN::Say(const char* text)
{
    snprintf(message, sizeof message, "%s", text);
    messageFrames = kMessageFrames;
}

void OPTIONSSCREEN::Leave()
{
    settings.Write();
    directMusic.Request(snd::SoundChange);
    // Back where it was, as it was: the screen it came from is not begun
    // again, so a configuration not yet saved stays as it stood.
    data.scene = returnScene;
    data.sceneFrame = 1;
}

void OPTIONSSCREEN::Change(int step)
{
    PlayerSettings& s = settings.current;
    switch (row) {
    case Music:
    case Effects: {
        int& level = row == Music ? s.platform.musicVolume : s.platform.effectsVolume;
        const int next = level + step;
        if (next < 0 || next > opt::MaxVolume) return;
        level = next;
        settings.Apply();
        break;
    }
    case Start:
        s.startWindowed = !s.startWindowed;
        Say("FROM THE NEXT START (THE COMMAND LINE WINS)");
        break;
    case Scaling:
        s.platform.sharpScaling = !s.platform.sharpScaling;
        settings.Apply();
        break;
    case Meter: s.meterHidden = !s.meterHidden; break;
    case Flashes: s.reducedFlashes = !s.reducedFlashes; break;
    case Focus:
        s.platform.focusPauses = !s.platform.focusPauses;
        settings.Apply();
        break;
    default:
        if (row < PK_Count) column = (column + step + Columns) % Columns;
        break;
    }
    // The change sound plays after the new level took effect: heard at it.
    directMusic.Request(snd::SoundChange);
}

void OPTIONSSCREEN::Confirm()
{
    directMusic.Request(snd::SoundChange);
    if (row < PK_Count) {
        capturing = true;
        PlatStartCapture();
        char text[96];
        snprintf(text, sizeof text, column == 2 ? "PRESS A BUTTON FOR %s (ESCAPE: KEEP)" : "PRESS A KEY FOR %s (ESCAPE: KEEP)",
                 opt::lines[row].label);
        Say(text);
        messageFrames = 1 << 30;
        return;
    }
    switch (row) {
    case Defaults: {
        PlatSettings first;
        PlatDefaultSettings(&first);
        std::memcpy(Platform().keys, first.keys, sizeof first.keys);
        std::memcpy(Platform().buttons, first.buttons, sizeof first.buttons);
        settings.Apply();
        Say("THE GAME'S OWN KEYS AND BUTTONS ARE BACK");
        break;
    }
    case Return: Leave(); break;
    default: Change(1); break;
    }
}

// What the press a rebinding waited for makes of its row.
void OPTIONSSCREEN::Captured()
{
    PlatCapture c{};
    if (!PlatTakeCapture(&c)) return;
    capturing = false;
    waitRelease = true;
    message[0] = '\0';
    messageFrames = 0;
    const int line = opt::lines[row].key;
    const bool button = column == 2;
    PlatSettings& s = Platform();
    char text[96];
    // A key when a button is asked for, or a button for a key: as Escape.
    if (c.kind == PC_Cancel || (button && c.kind == PC_Key) || (!button && c.kind == PC_Button)) return;
    if (c.kind == PC_Reserved) {
        Say("F1 F2 F11 TAB, PAD X Y: THE GAME'S OWN");
        return;
    }
    if (c.kind == PC_Clear) {
        if (button) {
            s.buttons[line][0] = s.buttons[line][1] = -1;
        } else if (column == 1 || s.keys[line][1] >= 0) {
            // The row keeps one key whichever is cleared.
            if (column == 0) s.keys[line][0] = s.keys[line][1];
            s.keys[line][1] = -1;
        } else {
            Say("EVERY LINE KEEPS ONE KEY");
            return;
        }
        settings.Apply();
        return;
    }
    if (button) {
        const int other = LineHoldingButton(s, c.code, line);
        if (other >= 0) {
            snprintf(text, sizeof text, "%s IS ALREADY %s'S", ButtonLabel(c.code), LineLabel(other));
            Say(text);
            return;
        }
        s.buttons[line][0] = c.code;
        s.buttons[line][1] = -1;
    } else {
        const int other = LineHoldingKey(s, c.code, line);
        if (other >= 0) {
            char name[64];
            PlatKeyLabel(c.code, name, sizeof name);
            snprintf(text, sizeof text, "%s IS ALREADY %s'S", name, LineLabel(other));
            Say(text);
            return;
        }
        // The same key in both places of a row is one key.
        if (s.keys[line][1 - column] == c.code) return;
        if (column == 1 && s.keys[line][0] < 0) {
            s.keys[line][0] = c.code;
        } else {
            s.keys[line][column] = c.code;
        }
    }
    settings.Apply();
}

void OPTIONSSCREEN::Action()
{
    if (messageFrames > 0 && --messageFrames == 0) message[0] = '\0';
    if (capturing) {
        Captured();
        Draw();
        return;
    }
    // Nothing counts while the key of a rebinding (now perhaps fire's) is still down.
    if (waitRelease) {
        waitRelease = AnyHeld();
        Draw();
        return;
    }
    if (Fresh(in::Escape, in::Button3)) {
        Draw();
        Leave();
        return;
    }
    if (Fresh(in::Down, in::StickDown)) {
        row = (row + 1) % RowCount;
        directMusic.Request(snd::SoundChange);
    }
    if (Fresh(in::Up, in::StickUp)) {
        row = (row + RowCount - 1) % RowCount;
        directMusic.Request(snd::SoundChange);
    }
    if (Fresh(in::Left, in::StickLeft)) Change(-1);
    if (Fresh(in::Right, in::StickRight)) Change(1);
    if (Fresh(in::Z, in::Button0)) Confirm();
    Draw();
}

double OPTIONSSCREEN::DrawText(double x, double y, const char* text, double maxWidth)
{
    double at = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        if (*p >= 0x80 && *p < 0xC0) continue;  // the rest of a letter beyond ASCII: one sign for it
        if (*p == ' ') {
            at += kSpace;
            continue;
        }
        char c = static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
        const char* found = c ? std::strchr(tex::glyphChars, c) : nullptr;
        if (!found) found = std::strchr(tex::glyphChars, '?');
        const int id = tex::GlyphFamily + static_cast<int>(found - tex::glyphChars);
        const double w = tex::table[id].width;
        if (at + w > maxWidth) break;
        texture.Draw(id, x + at, y, 0, 0, 0);
        at += w + 1;
    }
    return at;
}

void OPTIONSSCREEN::DrawTitleHint() { texture.Draw(tex::HintOptions, hint::OptionsX, hint::Y, 0, 0, 0); }

void OPTIONSSCREEN::Draw() const
{
    const PlayerSettings& s = settings.current;
    texture.DrawScaling(tex::OptionsTitle, 180, 40, 0, 0, 0, 2.8);
    DrawText(kCellX[0], 77, "KEYS", kCellWidth);
    DrawText(kCellX[2], 77, "CONTROLLER", kCellWidth);
    texture.Draw(tex::OptionsRowBar, kBarX, RowTop(row) - 3, 0, 0, 0);
    if (row < PK_Count) texture.Draw(tex::OptionsCellBar, kCellX[column] - 4, RowTop(row) - 3, 0, 0, 0);

    char text[64];
    for (int r = 0; r < RowCount; r++) {
        const double y = RowTop(r);
        if (r < PK_Count) {
            const int line = opt::lines[r].key;
            DrawText(kLabelX, y, opt::lines[r].label, kCellX[0] - kLabelX);
            for (int k = 0; k < 2; k++) {
                const int code = s.platform.keys[line][k];
                if (code < 0) continue;
                PlatKeyLabel(code, text, sizeof text);
                DrawText(kCellX[k], y, text, kCellWidth - 8);
            }
            const int* b = s.platform.buttons[line];
            if (b[0] >= 0 && b[1] >= 0)
                snprintf(text, sizeof text, "%s/%s", ButtonLabel(b[0]), ButtonLabel(b[1]));
            else
                snprintf(text, sizeof text, "%s", b[0] >= 0 ? ButtonLabel(b[0]) : b[1] >= 0 ? ButtonLabel(b[1]) : "-");
            DrawText(kCellX[2], y, text, kCellWidth - 8);
            continue;
        }
        DrawText(kLabelX, y, kRowLabels[r - Music], 300);
        const char* value = nullptr;
        switch (r) {
        case Music:
        case Effects: {
            const int level = r == Music ? s.platform.musicVolume : s.platform.effectsVolume;
            // A gauge of ten steps and the number.
            int n = snprintf(text, sizeof text, "< %d >  ", level);
            for (int i = 0; i < level && n < static_cast<int>(sizeof text) - 1; i++) text[n++] = '#';
            text[n] = '\0';
            value = text;
            break;
        }
        case Start: value = s.startWindowed ? "< WINDOW >" : "< FULL SCREEN >"; break;
        case Scaling: value = s.platform.sharpScaling ? "< SHARP >" : "< SMOOTH >"; break;
        case Meter: value = s.meterHidden ? "< HIDDEN >" : "< SHOWN >"; break;
        case Flashes: value = s.reducedFlashes ? "< REDUCED >" : "< FULL >"; break;
        case Focus: value = s.platform.focusPauses ? "< PAUSES THE GAME >" : "< ENDS THE GAME >"; break;
        default: break;
        }
        if (value) DrawText(kCellX[1] - 40, y, value, 640 - (kCellX[1] - 40));
    }
    char key[48], help[96];
    if (message[0]) {
        DrawText(kLabelX, kMessageY, message, 640 - kLabelX);
    } else if (row < PK_Count) {
        FirstKeyLabel(PK_Z, key, sizeof key);
        snprintf(help, sizeof help, "%s: REBIND, THEN BACKSPACE: CLEAR", key);
        DrawText(kLabelX, kMessageY, help, 640 - kLabelX);
    } else {
        DrawText(kLabelX, kMessageY, "LEFT, RIGHT: CHANGE", 640 - kLabelX);
    }
    FirstKeyLabel(PK_Escape, key, sizeof key);
    snprintf(help, sizeof help, "%s: SAVE AND RETURN", key);
    DrawText(kLabelX, kHelpY, help, 640 - kLabelX);
}
