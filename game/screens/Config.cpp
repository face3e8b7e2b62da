#include "screens/Config.h"

#include "app/Data.h"
#include "app/DirectInput.h"
#include "app/DirectMusic.h"
#include "app/Files.h"
#include "app/Texture.h"

namespace {

struct Item {
    int image;
    int selectedImage;
    double x, y;
};
constexpr Item kItems[6] = {
    {tex::SoundEffect, tex::SoundEffectSelected, 180, 150},
    {tex::BGM, tex::BGMSelected, 180, 250},
    {tex::Continue, tex::ContinueSelected, 180, 350},
    {tex::Difficulty, tex::DifficultySelected, 180, 450},
    {tex::Return, tex::ReturnSelected, 180, 550},
    {tex::Default, tex::DefaultSelected, 450, 550},
};
constexpr int kReturn = 4, kDefault = 5;
constexpr double kValueX = 550;
constexpr int kTitleTrack = 0;

void DrawItem(int image, double x, double y) { texture.DrawScaling(image, x, y, 0, 0, 0, 2); }

void DrawOnOff(bool on, double y) { DrawItem(on ? tex::On : tex::Off, kValueX, y); }

bool FreshPress(in::Line a, in::Line b) { return directInput.Pressed(a) || directInput.Pressed(b); }

}  // namespace

CONFIG::CONFIG()
{
    cursor = 0;
    Read();
}

void CONFIG::ParseConfig(const char* bytes, int size, bool& se, bool& bgm, bool& cont, unsigned char& difficulty)
{
    auto on = [&](int i) { return !(i < size && bytes[i] == '0'); };
    se = on(0);
    bgm = on(1);
    cont = on(2);
    difficulty = on(3) ? 1 : 0;
}

void CONFIG::Read()
{
    char bytes[4];
    const size_t n = ReadSmallFile("Config.ini", bytes, sizeof bytes, &data.configUnread);
    ParseConfig(bytes, static_cast<int>(n), data.seEnabled, data.bgmEnabled, data.continueEnabled, data.difficulty);
}

void CONFIG::Write()
{
    const char text[4] = {
        data.seEnabled ? '1' : '0',
        data.bgmEnabled ? '1' : '0',
        data.continueEnabled ? '1' : '0',
        data.difficulty != 0 ? '1' : '0',
    };
    WriteFileAtomically("Config.ini", text, sizeof text, data.configUnread);
}

void CONFIG::Initialize()
{
    cursor = 0;
    // Every visit starts from what was last saved.
    Read();
}

void CONFIG::Leave()
{
    Write();
    directMusic.Request(snd::SoundChange);
    data.scene = 0;
    data.sceneFrame = 0;
}

void CONFIG::Toggle()
{
    switch (cursor) {
    case 0:
        data.seEnabled = !data.seEnabled;
        break;
    case 1:
        data.bgmEnabled = !data.bgmEnabled;
        // Music changes are heard at once.
        if (data.bgmEnabled)
            directShow.Play(kTitleTrack);
        else
            directShow.StopAll();
        break;
    case 2:
        data.continueEnabled = !data.continueEnabled;
        break;
    case 3:
        data.difficulty = data.difficulty != 0 ? 0 : 1;
        break;
    case kReturn:
        cursor = kDefault;
        break;
    case kDefault:
        cursor = kReturn;
        break;
    }
}

void CONFIG::Action()
{
    texture.DrawScaling(tex::ConfigTitle, 180, 40, 0, 0, 0, 2.8);
    for (int i = 0; i < 6; i++) {
        const Item& item = kItems[i];
        DrawItem(i == cursor ? item.selectedImage : item.image, item.x, item.y);
    }
    DrawOnOff(data.seEnabled, 150);
    DrawOnOff(data.bgmEnabled, 250);
    DrawOnOff(data.continueEnabled, 350);
    if (data.difficulty != 0)
        DrawItem(tex::VEXO, 505, 450);
    else
        DrawItem(tex::Normal, 455, 450);

    // Leaving by Escape lets the rest of the frame run, as Return does.
    if (FreshPress(in::Escape, in::Button3)) Leave();

    // Up and Down walk the column; Default, beside Return, is reached sideways.
    if (FreshPress(in::Down, in::StickDown) && cursor != kDefault) {
        directMusic.Request(snd::SoundChange);
        cursor = cursor == kReturn ? 0 : cursor + 1;
    }
    if (FreshPress(in::Up, in::StickUp) && cursor != kDefault) {
        directMusic.Request(snd::SoundChange);
        cursor = cursor == 0 ? kReturn : cursor - 1;
    }

    if (FreshPress(in::Left, in::StickLeft) || FreshPress(in::Right, in::StickRight)) {
        directMusic.Request(snd::SoundChange);
        Toggle();
    }

    if (FreshPress(in::Z, in::Button0)) {
        directMusic.Request(snd::SoundChange);
        if (cursor <= 3) {
            Toggle();
        } else if (cursor == kReturn) {
            Leave();
        } else {
            data.seEnabled = true;
            data.bgmEnabled = true;
            if (!directShow.PlayOrNot(kTitleTrack)) directShow.Play(kTitleTrack);
            data.continueEnabled = true;
            data.difficulty = 1;
        }
    }
}
