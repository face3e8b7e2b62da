// Packing the game's images into as few big textures as the renderer takes.
// One texture per image costs a batch break per draw; from one atlas a
// frame of 1,500 sprites goes out in a handful of draw calls.
#pragma once

#include <vector>

namespace sdl {

struct AtlasPlace {
    int page;  // which atlas texture
    int x, y;  // top-left corner of the image itself inside that page
};

struct AtlasLayout {
    int pageWidth = 0;
    std::vector<int> pageHeights;      // one per page
    std::vector<AtlasPlace> places;    // one per image, in input order; page -1 when it can't fit
};

// Every image gets a border of `pad` pixels (filled later with copies of its
// edge) so that sampling at its very edge never reads a neighbour. Shelves of
// images sorted by height, pages no larger than maxWidth x maxHeight.
AtlasLayout PackAtlas(const std::vector<int>& widths, const std::vector<int>& heights, int maxWidth,
                      int maxHeight, int pad);

}  // namespace sdl
