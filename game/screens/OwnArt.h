// The pictures of our own screens (the replay list, the watching panel, the
// hints), in load order after the design's: file name under Bitmap/, size at
// scale 1, all keyed on opaque black. The game and the asset generator both
// read this table; the design's own table is untouched by it.
#pragma once

namespace own {

// The lettering of our screens: the generator's face, one picture per
// character in each of three tones. '*' is the times sign.
inline constexpr char GlyphChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:.-/<>*";
inline constexpr int GlyphCount = sizeof GlyphChars - 1;
enum Tone : int { Blue, Gold, Red, ToneCount };
inline constexpr int SpaceWidth = 6;  // the face's own space
inline constexpr int GlyphGap = 1;    // between two characters

enum Id : int {
    ReplaysTitle,  // "REPLAYS", shown twice its size
    HintReplays,   // "F2 REPLAYS" on the title
    HintErase,     // "Z CHOOSE  X ERASE" on the name entry
    RowFrame,      // around the chosen row of the replay list
    WatchPanel,    // the plate under REPLAY and the time while watching
    Glyphs,        // + tone * GlyphCount + index in GlyphChars
    Count = Glyphs + ToneCount * GlyphCount
};

struct Entry {
    const char* name;
    int width;
    int height;
};

inline constexpr Entry table[Count] = {
    {"OwnReplays", 84, 12},
    {"OwnHintReplays", 112, 12},
    {"OwnHintErase", 182, 12},
    {"OwnRowFrame", 470, 34},
    {"OwnWatchPanel", 144, 40},
    {"OwnFontBlue_A", 11, 12},
    {"OwnFontBlue_B", 11, 12},
    {"OwnFontBlue_C", 10, 12},
    {"OwnFontBlue_D", 11, 12},
    {"OwnFontBlue_E", 11, 12},
    {"OwnFontBlue_F", 10, 12},
    {"OwnFontBlue_G", 11, 12},
    {"OwnFontBlue_H", 11, 12},
    {"OwnFontBlue_I", 10, 12},
    {"OwnFontBlue_J", 9, 12},
    {"OwnFontBlue_K", 12, 12},
    {"OwnFontBlue_L", 11, 12},
    {"OwnFontBlue_M", 11, 12},
    {"OwnFontBlue_N", 11, 12},
    {"OwnFontBlue_O", 11, 12},
    {"OwnFontBlue_P", 11, 12},
    {"OwnFontBlue_Q", 12, 12},
    {"OwnFontBlue_R", 11, 12},
    {"OwnFontBlue_S", 10, 12},
    {"OwnFontBlue_T", 11, 12},
    {"OwnFontBlue_U", 11, 12},
    {"OwnFontBlue_V", 12, 12},
    {"OwnFontBlue_W", 11, 12},
    {"OwnFontBlue_X", 12, 12},
    {"OwnFontBlue_Y", 11, 12},
    {"OwnFontBlue_Z", 10, 12},
    {"OwnFontBlue_0", 10, 12},
    {"OwnFontBlue_1", 10, 12},
    {"OwnFontBlue_2", 10, 12},
    {"OwnFontBlue_3", 10, 12},
    {"OwnFontBlue_4", 10, 12},
    {"OwnFontBlue_5", 10, 12},
    {"OwnFontBlue_6", 10, 12},
    {"OwnFontBlue_7", 10, 12},
    {"OwnFontBlue_8", 10, 12},
    {"OwnFontBlue_9", 10, 12},
    {"OwnFontBlue_Colon", 2, 12},
    {"OwnFontBlue_Dot", 2, 12},
    {"OwnFontBlue_Dash", 6, 12},
    {"OwnFontBlue_Slash", 8, 12},
    {"OwnFontBlue_Less", 7, 12},
    {"OwnFontBlue_Greater", 7, 12},
    {"OwnFontBlue_Times", 10, 12},
    {"OwnFontGold_A", 11, 12},
    {"OwnFontGold_B", 11, 12},
    {"OwnFontGold_C", 10, 12},
    {"OwnFontGold_D", 11, 12},
    {"OwnFontGold_E", 11, 12},
    {"OwnFontGold_F", 10, 12},
    {"OwnFontGold_G", 11, 12},
    {"OwnFontGold_H", 11, 12},
    {"OwnFontGold_I", 10, 12},
    {"OwnFontGold_J", 9, 12},
    {"OwnFontGold_K", 12, 12},
    {"OwnFontGold_L", 11, 12},
    {"OwnFontGold_M", 11, 12},
    {"OwnFontGold_N", 11, 12},
    {"OwnFontGold_O", 11, 12},
    {"OwnFontGold_P", 11, 12},
    {"OwnFontGold_Q", 12, 12},
    {"OwnFontGold_R", 11, 12},
    {"OwnFontGold_S", 10, 12},
    {"OwnFontGold_T", 11, 12},
    {"OwnFontGold_U", 11, 12},
    {"OwnFontGold_V", 12, 12},
    {"OwnFontGold_W", 11, 12},
    {"OwnFontGold_X", 12, 12},
    {"OwnFontGold_Y", 11, 12},
    {"OwnFontGold_Z", 10, 12},
    {"OwnFontGold_0", 10, 12},
    {"OwnFontGold_1", 10, 12},
    {"OwnFontGold_2", 10, 12},
    {"OwnFontGold_3", 10, 12},
    {"OwnFontGold_4", 10, 12},
    {"OwnFontGold_5", 10, 12},
    {"OwnFontGold_6", 10, 12},
    {"OwnFontGold_7", 10, 12},
    {"OwnFontGold_8", 10, 12},
    {"OwnFontGold_9", 10, 12},
    {"OwnFontGold_Colon", 2, 12},
    {"OwnFontGold_Dot", 2, 12},
    {"OwnFontGold_Dash", 6, 12},
    {"OwnFontGold_Slash", 8, 12},
    {"OwnFontGold_Less", 7, 12},
    {"OwnFontGold_Greater", 7, 12},
    {"OwnFontGold_Times", 10, 12},
    {"OwnFontRed_A", 11, 12},
    {"OwnFontRed_B", 11, 12},
    {"OwnFontRed_C", 10, 12},
    {"OwnFontRed_D", 11, 12},
    {"OwnFontRed_E", 11, 12},
    {"OwnFontRed_F", 10, 12},
    {"OwnFontRed_G", 11, 12},
    {"OwnFontRed_H", 11, 12},
    {"OwnFontRed_I", 10, 12},
    {"OwnFontRed_J", 9, 12},
    {"OwnFontRed_K", 12, 12},
    {"OwnFontRed_L", 11, 12},
    {"OwnFontRed_M", 11, 12},
    {"OwnFontRed_N", 11, 12},
    {"OwnFontRed_O", 11, 12},
    {"OwnFontRed_P", 11, 12},
    {"OwnFontRed_Q", 12, 12},
    {"OwnFontRed_R", 11, 12},
    {"OwnFontRed_S", 10, 12},
    {"OwnFontRed_T", 11, 12},
    {"OwnFontRed_U", 11, 12},
    {"OwnFontRed_V", 12, 12},
    {"OwnFontRed_W", 11, 12},
    {"OwnFontRed_X", 12, 12},
    {"OwnFontRed_Y", 11, 12},
    {"OwnFontRed_Z", 10, 12},
    {"OwnFontRed_0", 10, 12},
    {"OwnFontRed_1", 10, 12},
    {"OwnFontRed_2", 10, 12},
    {"OwnFontRed_3", 10, 12},
    {"OwnFontRed_4", 10, 12},
    {"OwnFontRed_5", 10, 12},
    {"OwnFontRed_6", 10, 12},
    {"OwnFontRed_7", 10, 12},
    {"OwnFontRed_8", 10, 12},
    {"OwnFontRed_9", 10, 12},
    {"OwnFontRed_Colon", 2, 12},
    {"OwnFontRed_Dot", 2, 12},
    {"OwnFontRed_Dash", 6, 12},
    {"OwnFontRed_Slash", 8, 12},
    {"OwnFontRed_Less", 7, 12},
    {"OwnFontRed_Greater", 7, 12},
    {"OwnFontRed_Times", 10, 12},
};

// The picture of character c in tone t; -1 for one the face lacks (a space).
constexpr int GlyphId(char c, int tone)
{
    for (int i = 0; i < GlyphCount; i++)
        if (GlyphChars[i] == c) return Glyphs + tone * GlyphCount + i;
    return -1;
}

static_assert(GlyphId('*', Red) == Count - 1);

}  // namespace own
