// The page's keys and buttons carry the Linux game's numbers and names, so
// one Options.ini binds the same places in both: every entry against SDL's
// own tables, and the standard gamepad layout against SDL's buttons.
#include "web/WebKeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(WebKeys, EveryKeyHasSdlsScancodeAndName)
{
    std::set<int> codes;
    std::set<std::string> places;
    for (int i = 0; i < webKeyCount; i++) {
        const WebKey& k = webKeys[i];
        SCOPED_TRACE(k.code);
        EXPECT_STREQ(SDL_GetScancodeName(static_cast<SDL_Scancode>(k.scancode)), k.name);
        EXPECT_EQ(SDL_GetScancodeFromName(k.name), k.scancode);
        EXPECT_TRUE(codes.insert(k.scancode).second) << "scancode twice";
        EXPECT_TRUE(places.insert(k.code).second) << "place twice";
        EXPECT_EQ(WebKeyByCode(k.code), &k);
        EXPECT_EQ(WebKeyByScancode(k.scancode), &k);
    }
    // The nine default keys and the ones the game keeps are all there.
    for (SDL_Scancode s : {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_Z,
                           SDL_SCANCODE_X, SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_C, SDL_SCANCODE_F1,
                           SDL_SCANCODE_TAB, SDL_SCANCODE_BACKSPACE})
        EXPECT_NE(WebKeyByScancode(s), nullptr) << SDL_GetScancodeName(s);
    EXPECT_EQ(WebKeyByName("left shift"), WebKeyByScancode(SDL_SCANCODE_LSHIFT)) << "names read in any case";
    EXPECT_EQ(WebKeyByCode("NoSuchKey"), nullptr);
}

TEST(WebKeys, ButtonsHaveSdlsNamesAndTheStandardLayoutsPlaces)
{
    ASSERT_EQ(WebButtonCount, SDL_CONTROLLER_BUTTON_MAX);
    for (int b = 0; b < WebButtonCount; b++)
        EXPECT_STREQ(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)), webButtonNames[b]);
    const struct {
        int index;
        int button;
    } standard[] = {
        {0, SDL_CONTROLLER_BUTTON_A},          {1, SDL_CONTROLLER_BUTTON_B},
        {2, SDL_CONTROLLER_BUTTON_X},          {3, SDL_CONTROLLER_BUTTON_Y},
        {4, SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, {5, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {6, -1},                               {7, -1},
        {8, SDL_CONTROLLER_BUTTON_BACK},       {9, SDL_CONTROLLER_BUTTON_START},
        {10, SDL_CONTROLLER_BUTTON_LEFTSTICK}, {11, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
        {12, SDL_CONTROLLER_BUTTON_DPAD_UP},   {13, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {14, SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {15, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {16, SDL_CONTROLLER_BUTTON_GUIDE},     {17, -1},
    };
    for (const auto& s : standard) EXPECT_EQ(WebButtonOfStandard(s.index), s.button) << s.index;
}
