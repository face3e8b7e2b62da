// Every global instance of the game, in construction order. Storage is
// zero-filled and constructed explicitly by ConstructWorld(), so the program
// decides when the persisted files are read (after vexo2-sim has moved to
// its --dir) and tests can start again from a fresh world.
//
// A subsystem joins the world as soon as its header exists.
#include "World.h"

#include <cstring>
#include <new>
#include <unistd.h>

namespace {
template <class T>
union Storage {
    constexpr Storage() : raw{} {}
    ~Storage() {}
    unsigned char raw[sizeof(T)];
    T object;
};

template <class T>
void Construct(Storage<T>& s)
{
    std::memset(s.raw, 0, sizeof s.raw);
    new (&s.object) T();
}
}  // namespace

#define VEXO2_INSTANCE(CLASS, name) \
    static Storage<CLASS> name##Storage; \
    CLASS& name = name##Storage.object;

#if __has_include("app/DirectInput.h")
#include "app/DirectInput.h"
VEXO2_INSTANCE(DIRECTINPUT, directInput)
#endif
#if __has_include("app/DirectMusic.h")
#include "app/DirectMusic.h"
VEXO2_INSTANCE(DIRECTSHOW, directShow)
#endif
#if __has_include("app/Data.h")
#include "app/Data.h"
VEXO2_INSTANCE(DATA, data)
#endif
#if __has_include("app/Texture.h")
#include "app/Texture.h"
VEXO2_INSTANCE(TEXTURE, texture)
#endif
#if __has_include("app/DirectMusic.h")
VEXO2_INSTANCE(DIRECTMUSIC, directMusic)
#endif
#if __has_include("session/Background.h")
#include "session/Background.h"
VEXO2_INSTANCE(BACKGROUND, background)
#endif
#if __has_include("session/Stage.h")
#include "session/Stage.h"
VEXO2_INSTANCE(STAGE, stage)
#endif
#if __has_include("player/JikiTama.h")
#include "player/JikiTama.h"
VEXO2_INSTANCE(JIKITAMA, jikiTama)
#endif
#if __has_include("player/JikiTamaHit.h")
#include "player/JikiTamaHit.h"
VEXO2_INSTANCE(JIKITAMAHIT, jikiTamaHit)
#endif
#if __has_include("player/Jiki.h")
#include "player/Jiki.h"
VEXO2_INSTANCE(JIKI, jiki)
#endif
#if __has_include("session/Explosion.h")
#include "session/Explosion.h"
VEXO2_INSTANCE(EXPLOSION, explosion)
#endif
#if __has_include("projectiles/Tama.h")
#include "projectiles/Tama.h"
VEXO2_INSTANCE(TAMA, tama)
#endif
#if __has_include("projectiles/Missile.h")
#include "projectiles/Missile.h"
VEXO2_INSTANCE(MISSILE, missile)
#endif
#if __has_include("projectiles/Laser.h")
#include "projectiles/Laser.h"
VEXO2_INSTANCE(LASER, laser)
#endif
#if __has_include("projectiles/Guided.h")
#include "projectiles/Guided.h"
VEXO2_INSTANCE(GUIDED, guided)
#endif
#if __has_include("projectiles/BlackHole.h")
#include "projectiles/BlackHole.h"
VEXO2_INSTANCE(BLACKHOLE, blackHole)
#endif
#if __has_include("session/Item.h")
#include "session/Item.h"
VEXO2_INSTANCE(ITEM, item)
#endif
#if __has_include("session/GameOver.h")
#include "session/GameOver.h"
VEXO2_INSTANCE(GAMEOVER, gameOver)
#endif
#if __has_include("enemies/Teki1.h")
#include "enemies/Teki1.h"
VEXO2_INSTANCE(TEKI1, teki1)
#endif
#if __has_include("enemies/Teki2.h")
#include "enemies/Teki2.h"
VEXO2_INSTANCE(TEKI2, teki2)
#endif
#if __has_include("enemies/Teki3.h")
#include "enemies/Teki3.h"
VEXO2_INSTANCE(TEKI3, teki3)
#endif
#if __has_include("enemies/Teki4.h")
#include "enemies/Teki4.h"
VEXO2_INSTANCE(TEKI4, teki4)
#endif
#if __has_include("enemies/Teki5.h")
#include "enemies/Teki5.h"
VEXO2_INSTANCE(TEKI5, teki5)
#endif
#if __has_include("enemies/Teki6.h")
#include "enemies/Teki6.h"
VEXO2_INSTANCE(TEKI6, teki6)
#endif
#if __has_include("enemies/Teki7.h")
#include "enemies/Teki7.h"
VEXO2_INSTANCE(TEKI7, teki7)
#endif
#if __has_include("enemies/ChuBoss1.h")
#include "enemies/ChuBoss1.h"
VEXO2_INSTANCE(CHUBOSS1, chuBoss1)
#endif
#if __has_include("enemies/ChuBoss2.h")
#include "enemies/ChuBoss2.h"
VEXO2_INSTANCE(CHUBOSS2, chuBoss2)
#endif
#if __has_include("enemies/ChuBoss3.h")
#include "enemies/ChuBoss3.h"
VEXO2_INSTANCE(CHUBOSS3, chuBoss3)
#endif
#if __has_include("enemies/ChuBoss4.h")
#include "enemies/ChuBoss4.h"
VEXO2_INSTANCE(CHUBOSS4, chuBoss4)
#endif
#if __has_include("enemies/ChuBoss5.h")
#include "enemies/ChuBoss5.h"
VEXO2_INSTANCE(CHUBOSS5, chuBoss5)
#endif
#if __has_include("session/MissionComplete.h")
#include "session/MissionComplete.h"
VEXO2_INSTANCE(MISSIONCOMPLETE, missionComplete)
#endif
#if __has_include("session/BossHp.h")
#include "session/BossHp.h"
VEXO2_INSTANCE(BOSSHP, bossHp)
#endif
#if __has_include("session/Bonus.h")
#include "session/Bonus.h"
VEXO2_INSTANCE(BONUS, bonus)
#endif
#if __has_include("bosses/Boss1.h")
#include "bosses/Boss1.h"
VEXO2_INSTANCE(BOSS1, boss1)
#endif
#if __has_include("bosses/Boss2.h")
#include "bosses/Boss2.h"
VEXO2_INSTANCE(BOSS2, boss2)
#endif
#if __has_include("bosses/Boss3.h")
#include "bosses/Boss3.h"
VEXO2_INSTANCE(BOSS3, boss3)
#endif
#if __has_include("bosses/Boss4.h")
#include "bosses/Boss4.h"
VEXO2_INSTANCE(BOSS4, boss4)
#endif
#if __has_include("session/Warning.h")
#include "session/Warning.h"
VEXO2_INSTANCE(WARNING, warning)
#endif
#if __has_include("screens/Title.h")
#include "screens/Title.h"
VEXO2_INSTANCE(TITLE, title)
#endif
#if __has_include("screens/JikiSelect.h")
#include "screens/JikiSelect.h"
VEXO2_INSTANCE(JIKISELECT, jikiSelect)
#endif
#if __has_include("screens/Config.h")
#include "screens/Config.h"
VEXO2_INSTANCE(CONFIG, config)
#endif
#if __has_include("screens/HighScoreInput.h")
#include "screens/HighScoreInput.h"
VEXO2_INSTANCE(HIGHSCOREINPUT, highScoreInput)
#endif
#if __has_include("session/Game.h")
#include "session/Game.h"
VEXO2_INSTANCE(GAME, game)
#endif

void ConstructWorld()
{
    // A previous world's log is closed, releasing its lock for the new one.
    static bool built = false;
    if (built && data.logFile >= 0) close(data.logFile);
    built = true;
#if __has_include("app/DirectInput.h")
    Construct(directInputStorage);
#endif
#if __has_include("app/DirectMusic.h")
    Construct(directShowStorage);
#endif
#if __has_include("app/Data.h")
    Construct(dataStorage);
#endif
#if __has_include("app/Texture.h")
    Construct(textureStorage);
#endif
#if __has_include("app/DirectMusic.h")
    Construct(directMusicStorage);
#endif
#if __has_include("session/Background.h")
    Construct(backgroundStorage);
#endif
#if __has_include("session/Stage.h")
    Construct(stageStorage);
#endif
#if __has_include("player/JikiTama.h")
    Construct(jikiTamaStorage);
#endif
#if __has_include("player/JikiTamaHit.h")
    Construct(jikiTamaHitStorage);
#endif
#if __has_include("player/Jiki.h")
    Construct(jikiStorage);
#endif
#if __has_include("session/Explosion.h")
    Construct(explosionStorage);
#endif
#if __has_include("projectiles/Tama.h")
    Construct(tamaStorage);
#endif
#if __has_include("projectiles/Missile.h")
    Construct(missileStorage);
#endif
#if __has_include("projectiles/Laser.h")
    Construct(laserStorage);
#endif
#if __has_include("projectiles/Guided.h")
    Construct(guidedStorage);
#endif
#if __has_include("projectiles/BlackHole.h")
    Construct(blackHoleStorage);
#endif
#if __has_include("session/Item.h")
    Construct(itemStorage);
#endif
#if __has_include("session/GameOver.h")
    Construct(gameOverStorage);
#endif
#if __has_include("enemies/Teki1.h")
    Construct(teki1Storage);
#endif
#if __has_include("enemies/Teki2.h")
    Construct(teki2Storage);
#endif
#if __has_include("enemies/Teki3.h")
    Construct(teki3Storage);
#endif
#if __has_include("enemies/Teki4.h")
    Construct(teki4Storage);
#endif
#if __has_include("enemies/Teki5.h")
    Construct(teki5Storage);
#endif
#if __has_include("enemies/Teki6.h")
    Construct(teki6Storage);
#endif
#if __has_include("enemies/Teki7.h")
    Construct(teki7Storage);
#endif
#if __has_include("enemies/ChuBoss1.h")
    Construct(chuBoss1Storage);
#endif
#if __has_include("enemies/ChuBoss2.h")
    Construct(chuBoss2Storage);
#endif
#if __has_include("enemies/ChuBoss3.h")
    Construct(chuBoss3Storage);
#endif
#if __has_include("enemies/ChuBoss4.h")
    Construct(chuBoss4Storage);
#endif
#if __has_include("enemies/ChuBoss5.h")
    Construct(chuBoss5Storage);
#endif
#if __has_include("session/MissionComplete.h")
    Construct(missionCompleteStorage);
#endif
#if __has_include("session/BossHp.h")
    Construct(bossHpStorage);
#endif
#if __has_include("session/Bonus.h")
    Construct(bonusStorage);
#endif
#if __has_include("bosses/Boss1.h")
    Construct(boss1Storage);
#endif
#if __has_include("bosses/Boss2.h")
    Construct(boss2Storage);
#endif
#if __has_include("bosses/Boss3.h")
    Construct(boss3Storage);
#endif
#if __has_include("bosses/Boss4.h")
    Construct(boss4Storage);
#endif
#if __has_include("session/Warning.h")
    Construct(warningStorage);
#endif
#if __has_include("screens/Title.h")
    Construct(titleStorage);
#endif
#if __has_include("screens/JikiSelect.h")
    Construct(jikiSelectStorage);
#endif
#if __has_include("screens/Config.h")
    Construct(configStorage);
#endif
#if __has_include("screens/HighScoreInput.h")
    Construct(highScoreInputStorage);
#endif
#if __has_include("session/Game.h")
    Construct(gameStorage);
#endif
}
