/*
 * Runs the title menu. Initialize puts the cursor on the first item and sees that the title track
 * plays; OnTitle draws the picture, moves the cursor, draws the items and then acts on the keys.
 * Launch and Config only switch data.scene, while both ways out wait for their sound and then call
 * SendCloseMessage.
 */
#include "screens/Title.h"

#include "Main.h"
#include "app/Data.h"
#include "app/DirectInput.h"
#include "app/DirectMusic.h"
#include "app/Texture.h"
#include "platform/Platform.h"

namespace {
struct MenuItem {
    int image;
    int selectedImage;
    double x, y;
};
// The cursor is the index here, and the switch in OnTitle counts on the same order.
constexpr MenuItem kItems[3] = {
    {tex::Launch, tex::LaunchSelected, 280, 300},
    {tex::Config, tex::ConfigSelected, 280, 400},
    {tex::Exit, tex::ExitSelected, 320, 500},
};
constexpr int kTitleTrack = 0;
}  // namespace

void TITLE::Initialize()
{
    cursor = 0;
    // Coming back from ship selection or configuration keeps the music going.
    if (!directShow.PlayOrNot(kTitleTrack)) {
        directShow.StopAll();
        directShow.Play(kTitleTrack);
    }
}

void TITLE::OnTitle()
{
    texture.Draw(tex::Title, 180, 40, 0, 0, 0);

    if (directInput.Pressed(in::Down) || directInput.Pressed(in::StickDown)) {
        cursor = (cursor + 1) % 3;
        directMusic.Request(snd::SoundChange);
    }
    if (directInput.Pressed(in::Up) || directInput.Pressed(in::StickUp)) {
        // Up wraps by a test because (0 - 1) % 3 is -1 in C++, which would index before kItems.
        cursor = cursor == 0 ? 2 : cursor - 1;
        directMusic.Request(snd::SoundChange);
    }

    for (int i = 0; i < 3; i++) {
        const MenuItem& item = kItems[i];
        texture.Draw(i == cursor ? item.selectedImage : item.image, item.x, item.y, 0, 0, 0);
    }

    if (directInput.Pressed(in::Z) || directInput.Pressed(in::Button0)) {
        switch (cursor) {
        case 0:
            directMusic.Request(snd::SoundChange);
            // The count restarts with the scene, so the next one doesn't begin at the title's
            // frame number.
            data.sceneFrame = 0;
            data.scene = 1;
            break;
        case 1:
            directMusic.Request(snd::SoundChange);
            data.sceneFrame = 0;
            data.scene = 3;
            break;
        case 2:
            directShow.StopAll();
            // No frame ends normally before the wait, so play it now.
            directMusic.Play(snd::SoundSelect);
            PlatWait(1000);
            SendCloseMessage();
            break;
        }
    }

    if (directInput.Pressed(in::Escape) || directInput.Pressed(in::Button3)) {
        // Played at once and not requested, as with Exit above, since the wait comes before the
        // frame ends.
        directMusic.Play(snd::SoundChange);
        PlatWait(300);
        SendCloseMessage();
    }
}
