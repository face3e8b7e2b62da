#include "SdlAtlas.h"

#include <algorithm>
#include <numeric>

namespace sdl {

AtlasLayout PackAtlas(const std::vector<int>& widths, const std::vector<int>& heights, int maxWidth,
                      int maxHeight, int pad)
{
    AtlasLayout layout;
    const size_t n = widths.size();
    layout.places.assign(n, AtlasPlace{-1, 0, 0});

    // Narrow pages when everything is small: the page is as wide as the
    // widest image or a quarter of the total area's square root, whichever
    // is more, so the result stays roughly square.
    long long area = 0;
    int widest = 0;
    for (size_t i = 0; i < n; i++) {
        area += static_cast<long long>(widths[i] + 2 * pad) * (heights[i] + 2 * pad);
        widest = std::max(widest, widths[i] + 2 * pad);
    }
    int width = 256;
    while (width < maxWidth && (static_cast<long long>(width) * width < area || width < widest)) width *= 2;
    width = std::min(width, maxWidth);
    layout.pageWidth = width;

    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (heights[a] != heights[b]) return heights[a] > heights[b];
        return widths[a] > widths[b];
    });

    int page = -1, shelfY = 0, shelfH = 0, cursorX = 0;
    for (size_t i : order) {
        const int w = widths[i] + 2 * pad, h = heights[i] + 2 * pad;
        if (widths[i] <= 0 || heights[i] <= 0 || w > width || h > maxHeight) continue;
        if (page < 0) {
            page = 0;
            layout.pageHeights.push_back(0);
        }
        if (cursorX + w > width) {  // next shelf
            shelfY += shelfH;
            shelfH = 0;
            cursorX = 0;
        }
        if (shelfY + h > maxHeight) {  // next page
            page++;
            layout.pageHeights.push_back(0);
            shelfY = shelfH = cursorX = 0;
        }
        layout.places[i] = AtlasPlace{page, cursorX + pad, shelfY + pad};
        cursorX += w;
        shelfH = std::max(shelfH, h);
        layout.pageHeights[page] = std::max(layout.pageHeights[page], shelfY + shelfH);
    }
    return layout;
}

}  // namespace sdl
