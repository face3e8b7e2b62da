/*
 * Turns the game's global state into the keys to hold for one frame. The scene number picks a
 * branch, and during play the ship is steered under a target chosen afresh on each call. Unless
 * the pilot is fair, Next also writes to the ship, so it has to run once before each frame.
 * Between calls it remembers the frame count, the continues left and whether the present offer has
 * been counted.
 */
#include "Autopilot.h"

#include "app/Data.h"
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
#include "screens/JikiSelect.h"
#include "session/GameOver.h"

namespace {

// With nothing found, x = 400 draws the ship back to the middle of the 170 to 630 range. The very
// low y lets the first enemy seen win.
struct Target {
    bool found = false;
    double x = 400;
    double y = -1e9;
};

// The lowest entered member of a pool on the playfield.
template <class Pool>
void Lowest(const Pool& pool, Target& t)
{
    // This needs active to be a real array; a pointer would give a wrong count.
    constexpr int n = sizeof pool.active / sizeof pool.active[0];
    for (int i = 0; i < n; i++) {
        if (!pool.active[i] || pool.frame[i] <= 0) continue;
        const PLANIX p = pool.position[i];
        if (p.x < 170 || p.x > 630 || p.y < 0 || p.y > 460 || p.y <= t.y) continue;
        t = {true, p.x, p.y};
    }
}

// The first active boss wins, with no check of its position.
template <class Boss>
void BossTarget(const Boss& b, Target& t)
{
    if (!t.found && b.active) t = {true, b.position.x, b.position.y};
}

// Bosses come before the chuBoss pools, and those before the teki pools, however low the others
// are. Within a tier t carries over, so the lowest of all its pools wins.
Target Choose()
{
    Target t;
    BossTarget(boss1, t);
    BossTarget(boss2, t);
    BossTarget(boss3, t);
    BossTarget(boss4, t);
    if (t.found) return t;
    Lowest(chuBoss1, t);
    Lowest(chuBoss2, t);
    Lowest(chuBoss3, t);
    Lowest(chuBoss4, t);
    Lowest(chuBoss5, t);
    if (t.found) return t;
    Lowest(teki1, t);
    Lowest(teki2, t);
    Lowest(teki3, t);
    Lowest(teki4, t);
    Lowest(teki5, t);
    Lowest(teki6, t);
    Lowest(teki7, t);
    return t;
}

}  // namespace

PlatInput Autopilot::Next()
{
    frame_++;
    PlatInput in {};
    const bool tap = frame_ % 2 == 0;  // a fresh press every other frame
    switch (data.scene) {
    case 0:  // title: the cursor starts on Launch
        in.keys[PK_Z] = tap;
        break;
    case 1:  // ship selection
        // The cursor is only ever stepped right, one press every two frames, until it matches.
        if (jikiSelect.cursor != ship_)
            in.keys[PK_Right] = tap;
        else
            in.keys[PK_Z] = tap;
        break;
    case 2: {
        if (data.gameOver) {  // the continue offer: Yes is highlighted
            // An offer lasts many frames, so offered_ makes it count once. With one continue, the
            // first offer leaves 0 and is taken; the second leaves -1, and no key is pressed.
            if (fair_ && !offered_) continuesLeft_--;
            offered_ = true;
            const bool take = !fair_ || continuesLeft_ >= 0;
            // A turn pressed as the last life went may have moved the
            // highlight to No: bring it back before answering.
            if (take && !gameOver.yesSelected)
                in.keys[PK_Right] = tap;
            else
                in.keys[PK_Z] = tap && take;
            break;
        }
        offered_ = false;
        // Breaking off here skips the refill of lives below, which would undo the forced loss.
        if (!fair_ && data.stage == continueStage_ && !data.continued) {
            if (!jiki.invincible) {
                jiki.lives = 0;
                jiki.Damaged();
            }
            break;
        }
        if (!fair_) {
            if (jiki.lives < 2) jiki.lives = 2;
            jiki.power = 3;
        }
        in.keys[PK_Z] = true;
        const Target t = Choose();
        // Between 6 left and 6 right of the target no key is held, which stops the ship from
        // jittering.
        if (jiki.position.x < t.x - 6) in.keys[PK_Right] = true;
        if (jiki.position.x > t.x + 6) in.keys[PK_Left] = true;
        const double wantY = 470;
        if (jiki.position.y < wantY - 6) in.keys[PK_Down] = true;
        if (jiki.position.y > wantY + 6) in.keys[PK_Up] = true;
        break;
    }
    case 4:  // high-score board: three A's
        in.keys[PK_Z] = tap;
        break;
    default:
        break;
    }
    return in;
}
