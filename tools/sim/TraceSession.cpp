// The session's state: pool counts, the stage-clear bonus, the warning, the
// game-over and mission-complete phases, the boss gauge and the extends.
#include "Trace.h"
#include "app/Data.h"
#include "session/Bonus.h"
#include "session/BossHp.h"
#include "session/Explosion.h"
#include "session/Game.h"
#include "session/GameOver.h"
#include "session/Item.h"
#include "session/MissionComplete.h"
#include "session/Stage.h"
#include "session/Warning.h"

template <class POOL>
static int Active(const POOL& pool)
{
    int n = 0;
    for (bool a : pool.active) n += a;
    return n;
}

static void TraceSession(TraceOut& t)
{
    t.Bool("started", game.sessionStarted);
    t.Int("explosions", Active(explosion));
    t.Int("items", Active(item));
    t.Int("lifeExtends", data.lifeExtends);
    t.Int("bombExtends", data.bombExtends);
    t.Bool("newRecord", data.newRecord);
    t.Bool("continued", data.continued);

    t.BeginObject("banner");
    t.Bool("active", stage.active);
    t.Int("count", stage.count);
    t.Int("banner", stage.banner);
    t.EndObject();

    t.BeginObject("bonus");
    t.Bool("active", bonus.active);
    t.Int("count", bonus.count);
    t.Int("lives", bonus.bonusLives);
    t.EndObject();

    t.BeginObject("warning");
    t.Bool("active", warning.active);
    t.Int("count", warning.count);
    t.EndObject();

    // The gauge consumes its hp as it draws: the trace sees 0 after a gauge frame.
    t.BeginObject("bossHp");
    t.Bool("active", bossHp.active);
    t.Int("hp", bossHp.hp);
    t.Int("maxHp", bossHp.maxHp);
    t.EndObject();

    const char* phase = !data.gameOver ? "none" : gameOver.finalShown ? "final" : "offer";
    t.BeginObject("gameOver");
    t.String("phase", phase);
    t.Int("count", gameOver.count);
    t.Bool("yes", gameOver.yesSelected);
    t.EndObject();

    t.BeginObject("missionComplete");
    t.Bool("running", data.missionComplete);
    t.Int("count", missionComplete.count);
    t.EndObject();
}

VEXO2_TRACE_SECTION("session", TraceSession)
