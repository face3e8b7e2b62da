// Numbers drawn in digit images, right-aligned on the ones digit.
#pragma once

#include <cstdint>

// The ones digit's top-left corner goes to (onesX, y), each further digit
// step pixels to the left; 0 (and anything below) shows a single 0.
void DrawNumber(int64_t value, double onesX, double y, double step, double scale);
