#include "replay/Checksum.h"

#include "app/Data.h"
#include "app/Random.h"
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
#include "player/Jiki.h"
#include "player/JikiTama.h"
#include "player/JikiTamaHit.h"
#include "projectiles/BlackHole.h"
#include "projectiles/Guided.h"
#include "projectiles/Laser.h"
#include "projectiles/Missile.h"
#include "projectiles/Tama.h"
#include "session/Explosion.h"
#include "session/Item.h"

#include <cstring>

namespace {

// FNV-1a, 64 bits, a byte at a time; or, for the replays' checkpoints, a
// 64-bit word at a time with a shift to carry high bits down: the same
// state read an eighth as often, so a checkpoint on a busy frame stays cheap.
struct Hash {
    bool wide = false;
    uint64_t h = 1469598103934665603ULL;
    void Bytes(const void* p, size_t n)
    {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 1099511628211ULL;
    }
    void Word(uint64_t v)
    {
        if (!wide) return Bytes(&v, sizeof v);
        h = (h ^ v) * 1099511628211ULL;
        h ^= h >> 29;
    }
    void Int(int64_t v) { Word(static_cast<uint64_t>(v)); }
    void Point(PLANIX p)
    {
        uint64_t x, y;
        static_assert(sizeof p.x == sizeof x && sizeof p.y == sizeof y);
        std::memcpy(&x, &p.x, sizeof x);
        std::memcpy(&y, &p.y, sizeof y);
        Word(x);
        Word(y);
    }
    template <class Pool>
    void Slots(const Pool& pool)
    {
        constexpr int n = sizeof pool.active / sizeof pool.active[0];
        int64_t count = 0;
        for (int i = 0; i < n; i++) {
            if (!pool.active[i]) continue;
            count++;
            Int(i);
            if constexpr (requires { pool.position[i].x; })
                Point(pool.position[i]);
            else
                Point(pool.position[i][0]);  // a chain: its head
        }
        Int(count);
    }
    template <class Boss>
    void Body(const Boss& b)
    {
        Int(b.active);
        if (!b.active) return;
        Int(b.hp);
        Point(b.position);
    }
};

// The pools of each part, in one order for both checksums.
void ShipPart(Hash& h)
{
    h.Slots(jikiTama);
}

void ItemPart(Hash& h)
{
    h.Slots(jikiTamaHit);
    h.Slots(explosion);
    h.Slots(item);
}

void FirePart(Hash& h)
{
    h.Slots(tama);
    h.Slots(missile);
    h.Slots(laser);
    h.Slots(guided);
    h.Slots(blackHole);
}

void EnemyPart(Hash& h)
{
    h.Slots(teki1);
    h.Slots(teki2);
    h.Slots(teki3);
    h.Slots(teki4);
    h.Slots(teki5);
    h.Slots(teki6);
    h.Slots(teki7);
    h.Slots(chuBoss1);
    h.Slots(chuBoss2);
    h.Slots(chuBoss3);
    h.Slots(chuBoss4);
    h.Slots(chuBoss5);
    h.Body(boss1);
    h.Body(boss2);
    h.Body(boss3);
    h.Body(boss4);
    for (int k = 0; k < 4; k++) {
        h.Int(boss4.optionActive[k]);
        h.Int(boss4.optionHp[k]);
    }
}

}  // namespace

uint64_t WorldChecksum()
{
    Hash h;
    h.Int(data.scene);
    h.Int(data.sceneFrame);
    h.Int(data.stage);
    h.Int(data.score);
    h.Int(data.highScore);
    h.Int(data.gameOver);
    h.Int(data.missionComplete);
    h.Point(jiki.position);
    h.Int(jiki.lives);
    h.Int(jiki.bombs);
    h.Int(jiki.power);
    h.Int(jiki.invincible);
    ShipPart(h);
    ItemPart(h);
    FirePart(h);
    EnemyPart(h);
    return h.h;
}

replayFile::Check ReplayCheckpoint()
{
    Hash part[replayFile::PartCount];
    for (Hash& h : part) h.wide = true;
    // ship and its shots
    part[0].Point(jiki.position);
    part[0].Int(jiki.power);
    part[0].Int(jiki.invincible);
    part[0].Slots(jikiTama);
    EnemyPart(part[1]);
    FirePart(part[2]);
    ItemPart(part[3]);
    // the session's counts: only whether the game still runs, since the
    // scene after it is the watcher's record's business
    Hash& score = part[4];
    score.Int(data.scene == 2);
    score.Int(data.sceneFrame);
    score.Int(data.stage);
    score.Int(data.score);
    score.Int(data.gameOver);
    score.Int(data.missionComplete);
    score.Int(jiki.lives);
    score.Int(jiki.bombs);
    for (int32_t word : randomState.table) score.Word(static_cast<uint32_t>(word));
    score.Word(static_cast<uint64_t>(randomState.front));  // rear is three behind it

    replayFile::Check c {};
    Hash whole;
    whole.wide = true;
    for (int i = 0; i < replayFile::PartCount; i++) {
        whole.Word(part[i].h);
        c.parts[i] = static_cast<uint32_t>(part[i].h ^ part[i].h >> 32);
    }
    c.sum = whole.h;
    return c;
}
