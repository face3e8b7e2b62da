// The game's icon for the desktop: the first ship, as the game draws it,
// over a dark rounded badge, in each size a desktop menu asks for.
#include "../../game/app/TextureTable.h"
#include "Art.h"
#include "Icons.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace gen {

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied, 0..1
};

void Put32Be(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 3; i >= 0; i--) v.push_back(uint8_t(x >> (8 * i)));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    Put32Be(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32Be(out, uint32_t(crc32(0L, out.data() + start, uInt(out.size() - start))));
}

// An 8-bit RGBA PNG: the desktop needs the corners see-through.
std::vector<uint8_t> EncodeRgbaPng(const std::vector<Rgba>& px, int size)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < size; y++) {
        raw.push_back(0);
        for (int x = 0; x < size; x++) {
            const Rgba& p = px[size_t(y) * size + x];
            const float a = std::clamp(p.a, 0.0f, 1.0f);
            auto ch = [&](float v) { return uint8_t(std::lround(a > 0 ? std::clamp(v / a, 0.0f, 1.0f) * 255 : 0)); };
            raw.insert(raw.end(), {ch(p.r), ch(p.g), ch(p.b), uint8_t(std::lround(a * 255))});
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
    packed.resize(packedSize);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    Put32Be(ihdr, uint32_t(size));
    Put32Be(ihdr, uint32_t(size));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

// The badge: a rounded square of deep blue, lit from the top, with a thin
// bright rim, sampled 4x4 per pixel for smooth corners.
Rgba Badge(int size, int x, int y)
{
    const float s = float(size), r = s * 0.18f, inset = s * 0.03f;
    Rgba out;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++) {
            const float px = float(x) + (float(i) + 0.5f) / 4, py = float(y) + (float(j) + 0.5f) / 4;
            // Distance outside the rounded square (negative inside).
            const float qx = std::fabs(px - s / 2) - (s / 2 - inset - r), qy = std::fabs(py - s / 2) - (s / 2 - inset - r);
            const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
            if (d > 0) continue;
            const float t = py / s;
            float cr = 0.05f + 0.08f * (1 - t), cg = 0.08f + 0.12f * (1 - t), cb = 0.20f + 0.22f * (1 - t);
            if (d > -std::max(1.0f, s / 48)) cr = 0.35f, cg = 0.60f, cb = 0.95f;  // the rim
            out.r += cr / 16, out.g += cg / 16, out.b += cb / 16, out.a += 1.0f / 16;
        }
    return out;
}

}  // namespace

std::vector<uint8_t> PaintIcon(int size)
{
    const Image ship = PaintBitmap(tex::Jiki1);
    std::vector<Rgba> px(size_t(size) * size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) px[size_t(y) * size + x] = Badge(size, x, y);
    // The ship across 80% of the badge: each icon pixel averages the ship's
    // pixels it covers (sharp where the ship is enlarged, smooth where shrunk).
    const float scale = float(size) * 0.8f / float(ship.w);
    const float w = float(ship.w) * scale, h = float(ship.h) * scale;
    const float x0 = (float(size) - w) / 2, y0 = (float(size) - h) / 2;
    const int n = 8;  // samples per axis
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            Rgba sum;
            for (int j = 0; j < n; j++)
                for (int i = 0; i < n; i++) {
                    const float u = (float(x) + (float(i) + 0.5f) / n - x0) / scale;
                    const float v = (float(y) + (float(j) + 0.5f) / n - y0) / scale;
                    const int iu = int(std::floor(u)), iv = int(std::floor(v));
                    if (!ship.on(iu, iv)) continue;
                    const Rgb& c = ship.at(iu, iv);
                    sum.r += float(c.r) / 255, sum.g += float(c.g) / 255, sum.b += float(c.b) / 255, sum.a += 1;
                }
            if (sum.a == 0) continue;
            const float cover = sum.a / float(n * n);
            Rgba& p = px[size_t(y) * size + x];
            // The ship over the badge, both premultiplied.
            p.r = sum.r / float(n * n) + p.r * (1 - cover);
            p.g = sum.g / float(n * n) + p.g * (1 - cover);
            p.b = sum.b / float(n * n) + p.b * (1 - cover);
            p.a = cover + p.a * (1 - cover);
        }
    return EncodeRgbaPng(px, size);
}

bool WriteIcons(const std::string& dir, std::string& error)
{
    namespace fs = std::filesystem;
    for (int size : kIconSizes) {
        const std::string s = std::to_string(size);
        const fs::path folder = fs::path(dir) / "hicolor" / (s + "x" + s) / "apps";
        std::error_code ec;
        fs::create_directories(folder, ec);
        const fs::path file = folder / "vexo2.png";
        if (ec || !WriteFile(file.string(), PaintIcon(size))) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}

}  // namespace gen
