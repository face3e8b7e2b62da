// The four stage timelines. Each is driven the same way: nothing once the
// final game-over display or the ending is on; otherwise keep the stage's
// track running, then run the entry whose frame this is.
#include "session/Game.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "bosses/Boss1.h"
#include "bosses/Boss2.h"
#include "bosses/Boss3.h"
#include "bosses/Boss4.h"
#include "enemies/ChuBoss1.h"
#include "enemies/ChuBoss2.h"
#include "enemies/ChuBoss3.h"
#include "enemies/ChuBoss4.h"
#include "enemies/ChuBoss5.h"
#include "enemies/Teki1.h"
#include "enemies/Teki2.h"
#include "enemies/Teki3.h"
#include "enemies/Teki4.h"
#include "enemies/Teki5.h"
#include "enemies/Teki6.h"
#include "enemies/Teki7.h"
#include "session/GameOver.h"
#include "session/Stage.h"
#include "session/Warning.h"

#include <algorithm>
#include <span>

namespace {
// What a timeline entry starts: the stage's opening (banner and log line),
// a formation of enemy type `which` or mid-boss `which`, the warning, or boss `which`.
enum Action { Opening, Enemy, MidBoss, Warn, Boss };

// One line of a timeline. Opening and Warn use neither which nor wave, and Boss ignores wave.
struct Entry {
    // Compared with data.sceneFrame, the scene's frame clock; the entry runs only when the two are
    // equal.
    int frame;
    Action action;
    // Counted from 1, unlike the banner index in StageInfo.
    int which;
    // Passed unchanged to the Sequence of the chosen type, so the same number can mean different
    // formations for different types.
    int wave;
};

// Each timeline in frame order; no two entries share a frame.
constexpr Entry stage1Timeline[] = {
    {1, Opening, 0, 0},
    {200, Enemy, 1, 0},
    {400, Enemy, 2, 0},
    {600, Enemy, 2, 1},
    {800, Enemy, 2, 0},
    {900, Enemy, 2, 1},
    {1100, MidBoss, 1, 1},
    {1200, Enemy, 2, 0},
    {1400, Enemy, 2, 1},
    {1600, MidBoss, 1, 2},
    {2100, Enemy, 2, 2},
    {2300, Enemy, 2, 3},
    {2500, Enemy, 3, 0},
    {2600, Enemy, 3, 1},
    {2700, Enemy, 3, 0},
    {2800, Enemy, 3, 1},
    {2900, Enemy, 3, 4},
    {3000, Enemy, 3, 5},
    {3200, MidBoss, 1, 0},
    {3400, Enemy, 3, 4},
    {3600, Enemy, 2, 0},
    {3700, Enemy, 2, 1},
    {3800, Enemy, 1, 1},
    {3900, Enemy, 2, 2},
    {4000, Enemy, 2, 3},
    {4300, MidBoss, 2, 0},
    {4600, Enemy, 2, 0},
    {4700, Enemy, 2, 1},
    {4800, Enemy, 3, 5},
    {5000, MidBoss, 2, 1},
    {5300, MidBoss, 2, 2},
    {5700, Enemy, 2, 0},
    {5800, Enemy, 2, 1},
    {5900, Enemy, 2, 2},
    {6000, Enemy, 2, 3},
    {6200, Enemy, 3, 4},
    {6300, Enemy, 3, 4},
    {6400, Enemy, 1, 0},
    {6500, Enemy, 2, 0},
    {6600, Enemy, 2, 1},
    {6700, Enemy, 2, 2},
    {6800, Enemy, 2, 3},
    {7000, Enemy, 3, 4},
    {7100, Enemy, 3, 5},
    {7300, MidBoss, 1, 3},
    {8200, Warn, 0, 0},
    {8500, Boss, 1, 0},
};

// Only one entry can run on a frame, so a pair that should arrive together is set one frame apart,
// as with mid-boss 1 at 3799 and enemy 1 at 3800.
constexpr Entry stage2Timeline[] = {
    {1, Opening, 0, 0},
    {200, Enemy, 1, 2},
    {250, Enemy, 1, 2},
    {300, Enemy, 1, 2},
    {350, Enemy, 1, 2},
    {400, Enemy, 1, 2},
    {450, Enemy, 1, 2},
    {500, Enemy, 1, 0},
    {600, Enemy, 4, 0},
    {800, Enemy, 4, 1},
    {1000, Enemy, 4, 0},
    {1200, Enemy, 4, 1},
    {1400, MidBoss, 2, 1},
    {1600, Enemy, 2, 1},
    {1900, MidBoss, 2, 2},
    {2100, Enemy, 2, 0},
    {2400, Enemy, 3, 4},
    {2500, Enemy, 3, 5},
    {2800, MidBoss, 3, 0},
    {3000, Enemy, 4, 0},
    {3200, Enemy, 4, 1},
    {3400, Enemy, 2, 2},
    {3500, Enemy, 2, 3},
    {3600, Enemy, 1, 2},
    {3650, Enemy, 1, 2},
    {3700, Enemy, 1, 2},
    {3750, Enemy, 1, 2},
    {3799, MidBoss, 1, 2},
    {3800, Enemy, 1, 2},
    {3900, Enemy, 1, 2},
    {4000, Enemy, 1, 2},
    {4100, Enemy, 1, 2},
    {4200, Enemy, 1, 2},
    {4400, MidBoss, 3, 2},
    {4600, MidBoss, 3, 5},
    {4800, Enemy, 2, 0},
    {4900, Enemy, 2, 0},
    {5000, Enemy, 2, 2},
    {5200, Enemy, 5, 0},
    {5350, Enemy, 5, 1},
    {5500, Enemy, 5, 0},
    {5650, Enemy, 5, 1},
    {5800, MidBoss, 1, 1},
    {5900, Enemy, 5, 0},
    {6050, Enemy, 5, 1},
    {6300, MidBoss, 3, 1},
    {6500, Enemy, 1, 2},
    {6550, Enemy, 1, 2},
    {6599, Enemy, 3, 0},
    {6600, Enemy, 1, 2},
    {6650, Enemy, 1, 2},
    {6700, Enemy, 1, 2},
    {6749, Enemy, 3, 1},
    {6750, Enemy, 1, 2},
    {6800, Enemy, 1, 2},
    {6850, Enemy, 1, 2},
    {6899, Enemy, 3, 0},
    {6900, Enemy, 1, 2},
    {6950, Enemy, 1, 2},
    {7000, Enemy, 1, 2},
    {7049, Enemy, 3, 3},
    {7050, Enemy, 1, 2},
    {7100, Enemy, 1, 2},
    {7150, Enemy, 1, 0},
    {7250, Enemy, 4, 0},
    {7400, Enemy, 4, 1},
    {7550, Enemy, 4, 0},
    {7700, Enemy, 4, 1},
    {7900, Enemy, 4, 2},
    {8250, MidBoss, 3, 6},
    {8900, Warn, 0, 0},
    {9200, Boss, 2, 0},
};

// The boss follows the warning by 300 frames, here 8650 and 8950, and the other three stages keep
// the same gap. Move both entries together when changing the length of a stage.
constexpr Entry stage3Timeline[] = {
    {1, Opening, 0, 0},
    {200, Enemy, 6, 0},
    {300, Enemy, 6, 1},
    {400, Enemy, 6, 0},
    {500, Enemy, 6, 1},
    {600, Enemy, 6, 0},
    {700, Enemy, 6, 1},
    {800, Enemy, 6, 0},
    {900, Enemy, 6, 3},
    {1100, Enemy, 5, 0},
    {1250, Enemy, 5, 1},
    {1400, Enemy, 5, 0},
    {1550, Enemy, 5, 1},
    {1700, MidBoss, 4, 1},
    {2050, Enemy, 2, 2},
    {2150, Enemy, 2, 3},
    {2250, Enemy, 2, 2},
    {2350, Enemy, 2, 3},
    {2450, Enemy, 2, 4},
    {2550, Enemy, 2, 5},
    {2750, MidBoss, 4, 2},
    {2900, MidBoss, 4, 5},
    {3250, Enemy, 3, 4},
    {3350, Enemy, 3, 4},
    {3500, Enemy, 2, 4},
    {3600, Enemy, 2, 5},
    {3700, Enemy, 4, 0},
    {3850, Enemy, 4, 1},
    {4000, MidBoss, 1, 1},
    {4200, MidBoss, 4, 2},
    {4350, MidBoss, 4, 3},
    {4650, Enemy, 6, 0},
    {4750, Enemy, 6, 1},
    {4850, Enemy, 6, 0},
    {4950, Enemy, 6, 1},
    {5050, Enemy, 6, 0},
    {5150, Enemy, 6, 1},
    {5350, MidBoss, 3, 1},
    {5600, Enemy, 2, 4},
    {5700, Enemy, 2, 5},
    {5900, MidBoss, 2, 0},
    {6200, MidBoss, 4, 2},
    {6350, MidBoss, 4, 5},
    {6600, Enemy, 1, 2},
    {6699, Enemy, 6, 0},
    {6700, Enemy, 1, 2},
    {6800, Enemy, 1, 2},
    {6899, Enemy, 6, 1},
    {6900, Enemy, 1, 2},
    {7000, Enemy, 1, 2},
    {7099, Enemy, 6, 0},
    {7100, Enemy, 1, 2},
    {7200, Enemy, 1, 2},
    {7299, Enemy, 6, 1},
    {7300, Enemy, 1, 2},
    {7400, Enemy, 1, 2},
    {7500, Enemy, 6, 5},
    {7650, Enemy, 6, 6},
    {7900, MidBoss, 4, 4},
    {8000, MidBoss, 4, 5},
    {8650, Warn, 0, 0},
    {8950, Boss, 3, 0},
};

// Enemy type 7 and mid-boss 5 are started only by this timeline. As in the other stages, the boss
// is the last entry, so after its frame the script only keeps the music running.
constexpr Entry stage4Timeline[] = {
    {1, Opening, 0, 0},
    {200, Enemy, 7, 0},
    {400, Enemy, 7, 3},
    {700, Enemy, 2, 2},
    {800, Enemy, 2, 3},
    {900, Enemy, 2, 4},
    {1000, Enemy, 2, 5},
    {1200, MidBoss, 4, 2},
    {1350, MidBoss, 4, 3},
    {1700, MidBoss, 5, 0},
    {2000, Enemy, 6, 0},
    {2100, Enemy, 6, 1},
    {2200, Enemy, 6, 0},
    {2300, Enemy, 6, 3},
    {2450, Enemy, 3, 4},
    {2550, Enemy, 3, 4},
    {2650, Enemy, 3, 4},
    {2800, MidBoss, 5, 2},
    {3500, Enemy, 7, 0},
    {3700, Enemy, 7, 1},
    {3900, Enemy, 4, 0},
    {4000, Enemy, 4, 1},
    {4100, Enemy, 4, 0},
    {4200, Enemy, 4, 1},
    {4400, MidBoss, 3, 1},
    {4600, Enemy, 1, 2},
    {4700, Enemy, 1, 2},
    {4800, Enemy, 1, 2},
    {4850, MidBoss, 5, 1},
    {4900, Enemy, 1, 2},
    {5000, Enemy, 1, 2},
    {5100, Enemy, 1, 2},
    {5200, Enemy, 2, 2},
    {5300, Enemy, 2, 3},
    {5400, Enemy, 2, 4},
    {5500, Enemy, 2, 5},
    {5700, Enemy, 7, 0},
    {5900, Enemy, 7, 3},
    {6200, Enemy, 1, 2},
    {6300, Enemy, 1, 2},
    {6350, MidBoss, 5, 1},
    {6400, Enemy, 1, 2},
    {6500, Enemy, 1, 2},
    {6600, Enemy, 1, 2},
    {6800, Enemy, 5, 0},
    {6900, Enemy, 5, 1},
    {7100, MidBoss, 4, 1},
    {7500, Enemy, 7, 5},
    {8100, MidBoss, 5, 4},
    {8950, Warn, 0, 0},
    {9250, Boss, 4, 0},
};

// The lookup below relies on strictly rising frames.
constexpr bool InFrameOrder(std::span<const Entry> t)
{
    // Starts at 1 because each entry is compared with the one before it; a timeline of one entry
    // passes. Equal frames are refused too, since the lookup would find the first of them and the
    // second would never run.
    for (size_t i = 1; i < t.size(); i++)
        if (t[i - 1].frame >= t[i].frame) return false;
    return true;
}
// Checked while compiling, so an entry put in the wrong place stops the build instead of being
// missed during play. A new timeline has to be added here as well.
static_assert(InFrameOrder(stage1Timeline) && InFrameOrder(stage2Timeline) && InFrameOrder(stage3Timeline) &&
              InFrameOrder(stage4Timeline));

// Ties together what differs between stages, so that Drive and Run can serve all four.
struct StageInfo {
    // The number given to directShow. It does not follow the stage order: stages 1 to 4 use 5, 1,
    // 3 and 2.
    int track;
    // Index into the banner table of STAGE, counted from 0.
    int banner;
    const char* logLine;
    // A view of one of the arrays above, not a copy; those arrays last as long as the program, so
    // it stays valid.
    std::span<const Entry> timeline;
};
// Indexed by stage number minus 1.
constexpr StageInfo stages[4] = {
    {5, 0, "Stage 1: [Start]\r\n", stage1Timeline},
    {1, 1, "Stage 2: [Start]\r\n", stage2Timeline},
    {3, 2, "Stage 3: [Start]\r\n", stage3Timeline},
    {2, 3, "Stage 4: [Start]\r\n", stage4Timeline},
};

// Called once per entry, on its frame. From then on the formation is carried by the type's own
// Action, which GAME runs later in the same frame. A number outside 1 to 7 starts nothing.
void StartEnemies(int which, int wave)
{
    switch (which) {
    case 1: teki1.Sequence(wave); break;
    case 2: teki2.Sequence(wave); break;
    case 3: teki3.Sequence(wave); break;
    case 4: teki4.Sequence(wave); break;
    case 5: teki5.Sequence(wave); break;
    case 6: teki6.Sequence(wave); break;
    case 7: teki7.Sequence(wave); break;
    default: break;
    }
}

// Works as StartEnemies does, for mid-bosses 1 to 5.
void StartMidBoss(int which, int wave)
{
    switch (which) {
    case 1: chuBoss1.Sequence(wave); break;
    case 2: chuBoss2.Sequence(wave); break;
    case 3: chuBoss3.Sequence(wave); break;
    case 4: chuBoss4.Sequence(wave); break;
    case 5: chuBoss5.Sequence(wave); break;
    default: break;
    }
}

// Bosses have no waves, so Set takes no argument.
void StartBoss(int which)
{
    switch (which) {
    case 1: boss1.Set(); break;
    case 2: boss2.Set(); break;
    case 3: boss3.Set(); break;
    case 4: boss4.Set(); break;
    default: break;
    }
}

// False when the script must not run this frame.
bool Drive(const StageInfo& s)
{
    // Both end displays stop the music themselves while GAME keeps calling the script. Without
    // this test the stage's track could be started again under them. The continue offer does not
    // count as an end: finalShown is still false, so spawning and music go on behind it.
    if (gameOver.finalShown || data.missionComplete) return false;
    // A track that played to its end still counts as running: not repeated.
    if (!directShow.PlayOrNot(s.track)) {
        // Silences whatever else is playing, such as the previous stage's track, before this one
        // starts. No separate music change is needed when data.stage moves on, since the new
        // stage's first driven frame does it here.
        directShow.StopAll();
        directShow.Play(s.track);
    }
    return true;
}

void ShowOpening(const StageInfo& s)
{
    // Only marks the banner active; stage.Action draws it later in the same frame.
    stage.Set(s.banner);
    data.WriteAppLog(s.logLine);
}

// Keeps no position in the timeline: the entry is looked up afresh from data.sceneFrame each time.
// Setting that clock back is therefore enough to replay a stage, and there is no script state to
// reset.
void Run(const StageInfo& s)
{
    if (!Drive(s)) return;
    // Finds the first entry at or after the current frame. In stage 1, frame 600 finds the entry
    // for 600, while 601 finds the one for 800.
    const auto e = std::lower_bound(s.timeline.begin(), s.timeline.end(), data.sceneFrame,
                                    [](const Entry& entry, int frame) { return entry.frame < frame; });
    // The end test must come first, because past the last entry there is nothing to read. Frames
    // between entries stop at the second test. A frame number the clock skips loses its entry, and
    // one it repeats runs it twice.
    if (e == s.timeline.end() || e->frame != data.sceneFrame) return;
    switch (e->action) {
    case Opening: ShowOpening(s); break;
    case Enemy: StartEnemies(e->which, e->wave); break;
    case MidBoss: StartMidBoss(e->which, e->wave); break;
    // Takes nothing from the entry, which is why its which and wave are 0.
    case Warn: warning.Set(); break;
    case Boss: StartBoss(e->which); break;
    }
}
}  // namespace

// GAME::Action picks one of these four by data.stage and calls it before any object acts, so what
// is spawned here already acts in this frame.
void GAME::Stage1() { Run(stages[0]); }
void GAME::Stage2() { Run(stages[1]); }
void GAME::Stage3() { Run(stages[2]); }
void GAME::Stage4() { Run(stages[3]); }
