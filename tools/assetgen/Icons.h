// The desktop icon, painted from the game's own ship.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

inline constexpr int kIconSizes[] = {32, 48, 64, 128, 256};

// The icon at size x size pixels, as the bytes of an RGBA PNG.
std::vector<uint8_t> PaintIcon(int size);
// DIR/hicolor/NxN/apps/vexo2.png for every size; false with error set.
bool WriteIcons(const std::string& dir, std::string& error);

}  // namespace gen
