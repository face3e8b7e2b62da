/*
 * Reads a text of frame numbers and key names into lines, then answers what is held, or whether to
 * close, at a given frame. A line's input stays in force until a later line replaces it. Parse
 * insists on rising frame numbers, and both lookups depend on that order for their binary search.
 */
#include "InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Sets the named line in input; false for an unknown name.
bool SetLine(const std::string& name, PlatInput& input)
{
    // The names stand in the order of the PK_ indices, since the position found is used directly
    // as the key index.
    static const char* const keys[PK_Count] = {"Up", "Down", "Left", "Right", "Z", "X", "Space", "Escape", "C"};
    for (int i = 0; i < PK_Count; i++)
        if (name == keys[i]) {
            input.keys[i] = true;
            return true;
        }
    struct Axis {
        const char* name;
        int* axis;
        int value;
    };
    // Rebuilt on each call because the entries point into the caller's input.
    const Axis axes[4] = {{"StickUp", &input.axisY, -1000}, {"StickDown", &input.axisY, 1000},
                          {"StickLeft", &input.axisX, -1000}, {"StickRight", &input.axisX, 1000}};
    for (const Axis& a : axes)
        if (name == a.name) {
            // Up and down together cancel, as they would on one stick.
            *a.axis = (*a.axis != 0 && *a.axis != a.value) ? 0 : a.value;
            input.joystickPresent = true;
            return true;
        }
    // The length test comes first, so name[6] exists when it is read.
    if (name.size() == 7 && name.compare(0, 6, "Button") == 0 && name[6] >= '0' && name[6] <= '5') {
        input.buttons[name[6] - '0'] = true;
        input.joystickPresent = true;
        return true;
    }
    return false;
}

}  // namespace

// On failure, error is set and lines keeps what was read before the bad line. On success error is
// left untouched.
bool InputScript::Parse(const std::string& text, std::string& error)
{
    lines.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    int lastFrame = 0;
    while (std::getline(in, raw)) {
        number++;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const size_t start = raw.find_first_not_of(" \t");
        // Skipped lines still count in number, so messages match the text. A # after the keys is
        // not a comment and fails as extra text.
        if (start == std::string::npos || raw[start] == '#') continue;
        std::istringstream fields(raw);
        std::string frameText, keys, extra;
        fields >> frameText >> keys;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (keys.empty()) return fail("expected FRAME KEYS");
        if (fields >> extra) return fail("unexpected text after the keys: " + extra);
        char* end = nullptr;
        // strtol reports overflow only through errno and never clears it. The end test rejects
        // input such as 12a, and the upper limit keeps the value within int.
        errno = 0;
        const long frame = strtol(frameText.c_str(), &end, 10);
        if (end == frameText.c_str() || *end != '\0' || errno != 0 || frame < 1 || frame > 100000000)
            return fail("frame must be a number from 1: " + frameText);
        if (frame <= lastFrame) return fail("frames must increase");
        lastFrame = static_cast<int>(frame);
        ScriptLine line {};
        line.frame = static_cast<int>(frame);
        // The word close must stand alone; inside a list such as Z,close it is an unknown name. A
        // single - releases everything.
        if (keys == "close") {
            line.close = true;
        } else if (keys != "-") {
            // Checked beforehand because getline yields no empty piece after a final comma, so
            // "Z," would pass as Z.
            if (keys.front() == ',' || keys.back() == ',' || keys.find(",,") != std::string::npos)
                return fail("empty name in the key list: " + keys);
            std::istringstream names(keys);
            std::string name;
            while (std::getline(names, name, ','))
                if (!SetLine(name, line.input)) return fail("unknown input line: " + name);
        }
        lines.push_back(line);
    }
    return true;
}

// Long replays ask for every frame: look lines up by frame, not by walking.
static std::vector<ScriptLine>::const_iterator After(const std::vector<ScriptLine>& lines, int frame)
{
    // Finds the first line later than frame, so the one before it is in force. With lines at 1, 10
    // and 20, frame 10 lands on 20.
    return std::upper_bound(lines.begin(), lines.end(), frame,
                            [](int f, const ScriptLine& l) { return f < l.frame; });
}

PlatInput InputScript::InputAt(int frame) const
{
    // Steps back over close lines, which carry no input: after Z at 1 and close at 50, frame 60
    // still holds Z.
    for (auto it = After(lines, frame); it != lines.begin();) {
        --it;
        if (!it->close) return it->input;
    }
    return PlatInput {};
}

bool InputScript::CloseAt(int frame) const
{
    auto it = After(lines, frame);
    // Only the exact frame counts, and frames are unique, so one line is enough to check. The
    // begin test must come first, or it - 1 would step before the start.
    return it != lines.begin() && (it - 1)->frame == frame && (it - 1)->close;
}
