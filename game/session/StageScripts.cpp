// The four stage timelines. Each is driven the same way: nothing once the
// final game-over display or the ending is on; otherwise keep the stage's
// track running, then run the entry whose frame this is.
#include "session/Game.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "session/GameOver.h"
#include "session/Stage.h"

namespace {
struct StageInfo {
    int track;
    int banner;
    const char* logLine;
};
constexpr StageInfo stages[4] = {
    {5, 0, "Stage 1: [Start]\r\n"},
    {1, 1, "Stage 2: [Start]\r\n"},
    {3, 2, "Stage 3: [Start]\r\n"},
    {2, 3, "Stage 4: [Start]\r\n"},
};

// False when the script must not run this frame.
bool Drive(const StageInfo& s)
{
    if (gameOver.finalShown || data.missionComplete) return false;
    // A track that played to its end still counts as running: not repeated.
    if (!directShow.PlayOrNot(s.track)) {
        directShow.StopAll();
        directShow.Play(s.track);
    }
    return true;
}

void Opening(const StageInfo& s)
{
    stage.Set(s.banner);
    data.WriteAppLog(s.logLine);
}

void Run(const StageInfo& s)
{
    if (!Drive(s)) return;
    switch (data.sceneFrame) {
    case 1: Opening(s); break;
    default: break;
    }
}
}  // namespace

void GAME::Stage1() { Run(stages[0]); }
void GAME::Stage2() { Run(stages[1]); }
void GAME::Stage3() { Run(stages[2]); }
void GAME::Stage4() { Run(stages[3]); }
