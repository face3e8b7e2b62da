/*
 * Starts a game scene for the session tests and turns the headless record of the last frame into
 * names, positions and digits they can compare. StartGame writes the settings and runs one frame;
 * the queries then read that frame's draws and sounds, so they must be called before the next one.
 * The draw and sound lists are rebuilt on each query, and the name lookups work on these shortened
 * names.
 */
#include "SessionWorld.h"

#include "app/Data.h"
#include "player/Jiki.h"

#include <algorithm>

// The path must be at least prefix + suffix characters long. A prefix of 6 and a suffix of 4 turn
// "Sound/Music1.mp3" into "Music1".
static std::string Strip(const std::string& path, size_t prefix, size_t suffix)
{
    return path.substr(prefix, path.size() - prefix - suffix);
}

void SessionWorld::StartGame(int shipType, bool continues)
{
    data.seEnabled = true;
    data.bgmEnabled = true;
    data.continueEnabled = continues;
    data.difficulty = 0;
    jiki.shipType = shipType;
    data.scene = 2;
    // Scene frame 0 makes the next frame the opening one.
    data.sceneFrame = 0;
    Frame();
}

std::vector<std::string> SessionWorld::DrawNames() const
{
    std::vector<std::string> names;
    for (int i = 0; i < HeadlessDrawCount(); i++)
        names.push_back(Strip(HeadlessTextureName(HeadlessDraws()[i].texture), 7, 4));
    return names;
}

std::vector<std::string> SessionWorld::Sounds() const
{
    std::vector<std::string> names;
    for (int i = 0; i < HeadlessSoundCount(); i++) names.push_back(Strip(HeadlessSoundName(HeadlessSounds()[i]), 6, 4));
    return names;
}

bool SessionWorld::Played(const char* effect) const { return PlayCount(effect) > 0; }

int SessionWorld::PlayCount(const char* effect) const
{
    const std::vector<std::string> s = Sounds();
    return static_cast<int>(std::count(s.begin(), s.end(), std::string(effect)));
}

int SessionWorld::FirstDraw(const char* textureName) const
{
    const std::vector<std::string> names = DrawNames();
    const auto it = std::find(names.begin(), names.end(), std::string(textureName));
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::vector<std::pair<float, int>> SessionWorld::DigitsAt(float y) const
{
    std::vector<std::pair<float, int>> digits;
    const std::vector<std::string> names = DrawNames();
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        const std::string& n = names[static_cast<size_t>(i)];
        if (n.size() == 1 && n[0] >= '0' && n[0] <= '9' && HeadlessDraws()[i].y == y)
            digits.emplace_back(HeadlessDraws()[i].x, n[0] - '0');
    }
    // Pairs sort by x first, so the digits read left to right whatever order they were drawn in.
    std::sort(digits.begin(), digits.end());
    return digits;
}

const HeadlessDraw* SessionWorld::LastDraw(const char* textureName) const
{
    const HeadlessDraw* last = nullptr;
    // Asks for draw 0, 1, 2 and so on until none is found; a texture that was not drawn gives
    // null.
    for (int n = 0; FindDraw(textureName, n); n++) last = FindDraw(textureName, n);
    return last;
}
