// Every global instance of the game, in construction order. Storage is
// zero-filled and constructed explicitly by ConstructWorld(), so the program
// decides when the persisted files are read (after vexo2-sim has moved to
// its --dir) and tests can start again from a fresh world.
#include "World.h"

#include "replay/Replay.h"

#include <cstring>
#include <new>
#include <unistd.h>

namespace {
// Holds room for one T without building it. The object member gives the union its size and
// alignment, while the raw bytes are what is set up at load, so no constructor of T runs before
// ConstructWorld asks for it.
template <class T>
union Storage {
    constexpr Storage() : raw{} {}
    // Empty, since a union cannot know whether object was built; no T is destroyed through it at
    // program exit.
    ~Storage() {}
    unsigned char raw[sizeof(T)];
    T object;
};

// The zero fill comes first because a constructor may leave members unset: DATA's, for one, does
// not touch difficulty. The old object's destructor is not run, so anything it owns has to be
// released before this call.
template <class T>
void Construct(Storage<T>& s)
{
    std::memset(s.raw, 0, sizeof s.raw);
    new (&s.object) T();
}
}  // namespace

// Defines the storage and the reference that other code uses: DATA, data gives dataStorage and
// data. The reference names a valid address from the start, but the object is built only by
// ConstructWorld.
#define VEXO2_INSTANCE(CLASS, name) \
    static Storage<CLASS> name##Storage; \
    CLASS& name = name##Storage.object;

#include "app/DirectInput.h"
// These lines only set storage aside. The Construct calls in ConstructWorld do the building, so a
// new instance needs a line in both lists; without the second its constructor never runs.
VEXO2_INSTANCE(DIRECTINPUT, directInput)
#include "app/DirectMusic.h"
VEXO2_INSTANCE(DIRECTSHOW, directShow)
#include "app/Data.h"
VEXO2_INSTANCE(DATA, data)
#include "app/Texture.h"
VEXO2_INSTANCE(TEXTURE, texture)
VEXO2_INSTANCE(DIRECTMUSIC, directMusic)
#include "session/Background.h"
VEXO2_INSTANCE(BACKGROUND, background)
#include "session/Stage.h"
VEXO2_INSTANCE(STAGE, stage)
#include "player/JikiTama.h"
VEXO2_INSTANCE(JIKITAMA, jikiTama)
#include "player/JikiTamaHit.h"
VEXO2_INSTANCE(JIKITAMAHIT, jikiTamaHit)
#include "player/Jiki.h"
VEXO2_INSTANCE(JIKI, jiki)
#include "session/Explosion.h"
VEXO2_INSTANCE(EXPLOSION, explosion)
#include "projectiles/Tama.h"
VEXO2_INSTANCE(TAMA, tama)
#include "projectiles/Missile.h"
VEXO2_INSTANCE(MISSILE, missile)
#include "projectiles/Laser.h"
VEXO2_INSTANCE(LASER, laser)
#include "projectiles/Guided.h"
VEXO2_INSTANCE(GUIDED, guided)
#include "projectiles/BlackHole.h"
VEXO2_INSTANCE(BLACKHOLE, blackHole)
#include "session/Item.h"
VEXO2_INSTANCE(ITEM, item)
#include "session/GameOver.h"
VEXO2_INSTANCE(GAMEOVER, gameOver)
#include "enemies/Teki1.h"
VEXO2_INSTANCE(TEKI1, teki1)
#include "enemies/Teki2.h"
VEXO2_INSTANCE(TEKI2, teki2)
#include "enemies/Teki3.h"
VEXO2_INSTANCE(TEKI3, teki3)
#include "enemies/Teki4.h"
VEXO2_INSTANCE(TEKI4, teki4)
#include "enemies/Teki5.h"
VEXO2_INSTANCE(TEKI5, teki5)
#include "enemies/Teki6.h"
VEXO2_INSTANCE(TEKI6, teki6)
#include "enemies/Teki7.h"
VEXO2_INSTANCE(TEKI7, teki7)
#include "enemies/ChuBoss1.h"
VEXO2_INSTANCE(CHUBOSS1, chuBoss1)
#include "enemies/ChuBoss2.h"
VEXO2_INSTANCE(CHUBOSS2, chuBoss2)
#include "enemies/ChuBoss3.h"
VEXO2_INSTANCE(CHUBOSS3, chuBoss3)
#include "enemies/ChuBoss4.h"
VEXO2_INSTANCE(CHUBOSS4, chuBoss4)
#include "enemies/ChuBoss5.h"
VEXO2_INSTANCE(CHUBOSS5, chuBoss5)
#include "session/MissionComplete.h"
VEXO2_INSTANCE(MISSIONCOMPLETE, missionComplete)
#include "session/BossHp.h"
VEXO2_INSTANCE(BOSSHP, bossHp)
#include "session/Bonus.h"
VEXO2_INSTANCE(BONUS, bonus)
#include "bosses/Boss1.h"
VEXO2_INSTANCE(BOSS1, boss1)
#include "bosses/Boss2.h"
VEXO2_INSTANCE(BOSS2, boss2)
#include "bosses/Boss3.h"
VEXO2_INSTANCE(BOSS3, boss3)
#include "bosses/Boss4.h"
VEXO2_INSTANCE(BOSS4, boss4)
#include "session/Warning.h"
VEXO2_INSTANCE(WARNING, warning)
#include "screens/Title.h"
VEXO2_INSTANCE(TITLE, title)
#include "screens/JikiSelect.h"
VEXO2_INSTANCE(JIKISELECT, jikiSelect)
#include "screens/Config.h"
VEXO2_INSTANCE(CONFIG, config)
#include "screens/HighScoreInput.h"
VEXO2_INSTANCE(HIGHSCOREINPUT, highScoreInput)
#include "session/Game.h"
VEXO2_INSTANCE(GAME, game)
// The player's own options come after everything else.
#include "app/Settings.h"
VEXO2_INSTANCE(SETTINGS, settings)
#include "screens/OptionsScreen.h"
VEXO2_INSTANCE(OPTIONSSCREEN, optionsScreen)

void ConstructWorld()
{
    // A previous world's log is closed, releasing its lock for the new one.
    static bool built = false;
    // On the first call the storage is still zero and logFile would read 0, which is standard
    // input; built keeps that from being closed. The close must come before dataStorage is wiped,
    // or the descriptor would be lost and its lock would make the new OpenLog fail.
    if (built && data.logFile >= 0) close(data.logFile);
    // The only instance that owns memory: let it go before building again.
    if (built) settings.~SETTINGS();
    built = true;
    Construct(directInputStorage);
    Construct(directShowStorage);
    // DATA's constructor takes the instance lock, opens the log and reads HighScore.dat and
    // CompleteList.dat, so the working directory must be set by now. A constructor that writes to
    // data belongs after this line, which clears it.
    Construct(dataStorage);
    Construct(textureStorage);
    Construct(directMusicStorage);
    Construct(backgroundStorage);
    Construct(stageStorage);
    Construct(jikiTamaStorage);
    Construct(jikiTamaHitStorage);
    Construct(jikiStorage);
    Construct(explosionStorage);
    Construct(tamaStorage);
    Construct(missileStorage);
    Construct(laserStorage);
    Construct(guidedStorage);
    Construct(blackHoleStorage);
    Construct(itemStorage);
    Construct(gameOverStorage);
    Construct(teki1Storage);
    Construct(teki2Storage);
    Construct(teki3Storage);
    Construct(teki4Storage);
    Construct(teki5Storage);
    Construct(teki6Storage);
    Construct(teki7Storage);
    Construct(chuBoss1Storage);
    Construct(chuBoss2Storage);
    Construct(chuBoss3Storage);
    Construct(chuBoss4Storage);
    Construct(chuBoss5Storage);
    Construct(missionCompleteStorage);
    Construct(bossHpStorage);
    Construct(bonusStorage);
    Construct(boss1Storage);
    Construct(boss2Storage);
    Construct(boss3Storage);
    Construct(boss4Storage);
    Construct(warningStorage);
    Construct(titleStorage);
    Construct(jikiSelectStorage);
    Construct(configStorage);
    Construct(highScoreInputStorage);
    Construct(gameStorage);
    // The old object was destroyed above; wiping it undestroyed would lose the memory it owned.
    Construct(settingsStorage);
    Construct(optionsScreenStorage);
    ReplayReset();
}
