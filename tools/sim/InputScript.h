// vexo2-sim's input scripts: "FRAME KEYS" lines, the key set held from that
// frame until the next line; "FRAME close" closes the game before that frame.
#pragma once

#include "platform/Platform.h"

#include <string>
#include <vector>

struct ScriptLine {
    int frame;        // from 1
    bool close;
    PlatInput input;  // the lines held
};

struct InputScript {
    std::vector<ScriptLine> lines;  // in frame order

    // Parses a whole script; on a malformed line returns false with a message
    // naming the line number.
    bool Parse(const std::string& text, std::string& error);

    // The input held on a frame, and whether the close comes before it.
    PlatInput InputAt(int frame) const;
    bool CloseAt(int frame) const;
};
