#include "screens/HighScoreInput.h"

#include "app/Data.h"
#include "app/DirectInput.h"
#include "app/DirectMusic.h"
#include "app/Files.h"
#include "app/Texture.h"
#include "platform/Platform.h"
#include "session/Digits.h"

HIGHSCOREINPUT::HIGHSCOREINPUT()
{
    char bytes[6];
    const size_t n = ReadSmallFile("HighScoreLetters.dat", bytes, sizeof bytes, &data.lettersUnread);
    DATA::ParseHighScoreLetters(bytes, static_cast<int>(n), data.highScoreLetters);
}

void HIGHSCOREINPUT::Initialize()
{
    cursor = 0;
    count = 0;
    for (int& l : letters) l = 0;
    directShow.StopAll();
    directShow.Play(4);
}

static bool Fresh(in::Line key, in::Line stick)
{
    return directInput.Pressed(key) || directInput.Pressed(stick);
}

// The letter of board cell k (code k + 1); the blank cell draws nothing.
static void DrawLetterCode(int code, double x, double y, double scale)
{
    if (code >= 1 && code <= 26) texture.DrawScaling(tex::Letter + code - 1, x, y, 0, 0, 0, scale);
}

void HIGHSCOREINPUT::Action()
{
    // The third letter was confirmed last frame: that picture, with the
    // finished name and the save notice, stays while the program waits.
    if (count == 3) {
        for (int i = 0; i < 3; i++) data.highScoreLetters[i] = letters[i];
        // On disk before the notice's wait: a crash now loses nothing.
        data.SaveRecords();
        PlatWait(SaveWaitMs);
        data.scene = 0;
        data.sceneFrame = 0;
        data.lastTick = PlatTicks();
        data.WriteAppLog("Return To Title: [OK]\r\n");
        return;
    }

    // Every move wraps within its row or column.
    if (Fresh(in::Left, in::StickLeft)) {
        cursor += cursor % Columns == 0 ? Columns - 1 : -1;
        directMusic.Request(snd::SoundChange);
    }
    if (Fresh(in::Right, in::StickRight)) {
        cursor += cursor % Columns == Columns - 1 ? -(Columns - 1) : 1;
        directMusic.Request(snd::SoundChange);
    }
    if (Fresh(in::Up, in::StickUp)) {
        cursor += cursor / Columns == 0 ? Columns * (Rows - 1) : -Columns;
        directMusic.Request(snd::SoundChange);
    }
    if (Fresh(in::Down, in::StickDown)) {
        cursor += cursor / Columns == Rows - 1 ? -Columns * (Rows - 1) : Columns;
        directMusic.Request(snd::SoundChange);
    }
    if (Fresh(in::Z, in::Button0)) {
        letters[count] = (cursor + 1) % Cells;  // the blank cell gives code 0
        count++;
        if (count < 3) {
            directMusic.Request(snd::SoundChange);
        } else {
            directMusic.Request(snd::SoundSelect);
            directShow.StopAll();
        }
    }
    // Deleting is the only way back; Escape does nothing here.
    if (Fresh(in::X, in::Button1) && count > 0) {
        count--;
        letters[count] = 0;
        directMusic.Request(snd::SoundChange);
    }

    texture.DrawScaling(tex::YouGetHighScore, 197, 50, 0, 0, 0, 2);
    DrawNumber(data.highScore, 583, 90, 20, 1);
    for (int r = 0; r < Rows; r++)
        for (int c = 0; c < Columns; c++)
            DrawLetterCode(Columns * r + c + 1, 233 + 40 * c, 380 + 40 * r, 2);
    texture.DrawScaling(tex::CursorSelect, 228 + 40 * (cursor % Columns), 375 + 40 * (cursor / Columns), 0, 0,
                        0, 2.2);
    if (count <= 2) texture.DrawScaling(tex::Cursor, 307 + 70 * count, 290, 0, 0, 0, 5);
    for (int i = 0; i < 3; i++) DrawLetterCode(letters[i], 307 + 70 * i, 240, 5);
    if (count == 3) texture.DrawScaling(tex::SaveLogLetters, 400, 530, 0, 0, 0, 1);
}
