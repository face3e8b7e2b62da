#include "session/Background.h"

#include "app/Data.h"
#include "app/Settings.h"
#include "app/Texture.h"
#include "platform/Platform.h"

#include <cstdio>

void BACKGROUND::DrawTile()
{
    texture.Draw(tex::TileLeft, 0, 0, 0, 0, 0);
    texture.Draw(tex::TileRight, 800 - tileWidth, 0, 0, 0, 0);
}

void BACKGROUND::Scroll()
{
    const int period = 600 / scrollSpeed;
    const int offset = (data.sceneFrame % period) * scrollSpeed;
    texture.Draw(tex::TileMiddle, 160, offset, 0, 0, 0);
    texture.Draw(tex::TileMiddle, 160, offset - 600, 0, 0, 0);
}

void BACKGROUND::ShowFPS()
{
    data.nowTick = PlatTicks();
    // Under 5 ms is no frame at all but the meter re-stamped after a wait
    // in this same frame: such a sample would read as 1000 per second.
    if (data.nowTick - data.lastTick >= 5 && data.sceneFrame % 600 == 0) {
        data.fps = static_cast<int>(1000u / (data.nowTick - data.lastTick));
        snprintf(data.fpsText, sizeof data.fpsText,
                 data.fps >= 60 ? "FPS = %d [Enough]\r\n" : "FPS = %d [Lack]\r\n", data.fps);
        data.WriteAppLog(data.fpsText);
    }
    // The player may hide the meter; it still measures and logs.
    if (settings.current.meterHidden) {
        data.lastTick = data.nowTick;
        return;
    }
    // Two digit places: a faster frame than 10 ms shows the most they hold.
    const int shown = data.fps > 99 ? 99 : data.fps;
    const int ones = shown % 10;
    texture.Draw(tex::Digit + ones, 765, 560, 0, 0, 0);
    texture.Draw(tex::Digit + (shown - ones) / 10, 745, 560, 0, 0, 0);
    texture.Draw(tex::FPS, 660, 560, 0, 0, 0);
    data.lastTick = data.nowTick;
}
