// The rules every enemy type shares: entry, drawing, hit test and death,
// body contact, the bomb and leaving the playfield.
#include "TekiKinds.h"
#include "session/Explosion.h"
#include "session/Game.h"
#include "session/Item.h"

#include <cmath>
#include <limits>

namespace {
using TekiFrameTest = TekiWorld;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kSpd = 10;
// The kill score is no multiple of kSpd, so a kill stands out in a total: 300 damage plus a kill
// gives 300 * 10 + 1234 = 4234.
constexpr int kKill = 1234;

int ActiveExplosions()
{
    int n = 0;
    for (bool a : explosion.active) n += a;
    return n;
}

int ActiveItems()
{
    int n = 0;
    for (bool a : item.active) n += a;
    return n;
}

int ActiveShots()
{
    int n = 0;
    for (bool a : jikiTama.active) n += a;
    return n;
}

// The spawn, and the position the next update will move a fresh member to:
// every type moves the same step on its first two live frames.
struct Flight {
    PLANIX first;
    PLANIX next;
};

class TekiFrame : public TekiFrameTest {
protected:
    // Begin has to come before the action: it clears the draws and sound requests and notes the
    // bullet count, so whatever a test reads afterwards belongs to this one update.
    void StepKind(const Kind& k)
    {
        Begin();
        k.action();
    }

    // Spawns into slot 0 at p and runs its first live frame.
    Flight Enter(const Kind& k, PLANIX p, int hp, int carrier = 0)
    {
        // Frame 0 is the last waiting value, so the very next update makes the member live with
        // frame 1.
        k.spawn(p, 0, hp, kSpd, kKill, carrier);
        StepKind(k);
        const PLANIX first = k.position(0);
        // If the first update takes (300, 200) to (302, 200), the step is (2, 0) and next becomes
        // (304, 200).
        return {first, first + (first - p)};
    }
};

TEST_F(TekiFrame, EachTypeIsDrawnCentredTurnedAboutItsCentreAndOfferedAsTarget)
{
    // Angles of the first live frame; NaN: facing the ship.
    const double angles[] = {kPi / 2, kNaN, kPi / 2, kPi / 2, kPi / 2, 0.025 * kPi, kNaN};
    // The angles above are matched to this list by index, so both must keep the same order.
    const std::vector<Kind> kinds = AllKinds();
    for (size_t n = 0; n < kinds.size(); n++) {
        const Kind& k = kinds[n];
        for (int carrier : {0, 1}) {
            SCOPED_TRACE(std::string(k.name) + (carrier ? " carrier" : " plain"));
            Fresh();
            // The ship stands 50 to the right of the spawn point, so facing it differs from
            // pointing straight down (pi / 2).
            jiki.position.Set(350, 500);
            k.spawn(PLANIX(300, 200), 0, 100, kSpd, kKill, carrier);
            StepKind(k);
            // Types without a carrier sprite ignore the carrier argument in their spawn adapter,
            // so they expect the plain sprite in both rounds.
            const char* sprite = carrier && k.carrierSprite ? k.carrierSprite : k.sprite;
            ASSERT_EQ(CountDraws(sprite), 1);
            const HeadlessDraw* d = FindDraw(sprite);
            const PLANIX p = k.position(0);
            // Draws are placed by the sprite's top left corner, and cx and cy are measured from
            // that corner: a Teki1 at x 400 is drawn at 375.
            EXPECT_FLOAT_EQ(d->x, p.x - k.halfWidth);
            EXPECT_FLOAT_EQ(d->y, p.y - k.halfHeight);
            EXPECT_FLOAT_EQ(d->cx, k.halfWidth);
            EXPECT_FLOAT_EQ(d->cy, k.halfHeight);
            const double angle = std::isnan(angles[n]) ? jiki.GetAngle(p) : angles[n];
            EXPECT_NEAR(d->angle, angle, 1e-6);
            EXPECT_EQ(d->scale, 1.0f);
            // The ship is handed the enemy and this frame's movement as its aim point.
            const PLANIX moved = p - PLANIX(300, 200);
            // The lead is one frame's movement times distance / 30: at distance 300, an enemy
            // moving (0, 2) is aimed at 20 below its position.
            const PLANIX lead = p + moved * ((p - jiki.position).Distance() / 30);
            EXPECT_NEAR(jiki.target.x, lead.x, 1e-9);
            EXPECT_NEAR(jiki.target.y, lead.y, 1e-9);
        }
    }
}

TEST_F(TekiFrame, AWaitingEnemyIsNotMovedDrawnHitTouchedOrBombed)
{
    for (const Kind& k : AllKinds()) {
        SCOPED_TRACE(k.name);
        Fresh();
        const PLANIX p(300, 200);
        k.spawn(p, -3, 100, kSpd, kKill, 0);
        // Ship and shot both sit right on the enemy, so only its waiting state can keep them from
        // touching it.
        jiki.position = p;
        jiki.invincible = false;
        ShotAt(p);
        jiki.bombs = 1;
        game.Bomb();  // leaves the ship invincible: make it touchable again
        jiki.invincible = false;
        EXPECT_EQ(k.hp(0), 100);
        EXPECT_EQ(data.score, 0);
        // Each update adds one to the frame: -3 becomes -2, -1 and 0 here, all still waiting, and
        // the fourth update reaches 1.
        for (int f = -2; f <= 0; f++) {
            StepKind(k);
            EXPECT_EQ(k.frame(0), f);
            EXPECT_EQ(k.position(0).x, p.x);
            EXPECT_EQ(k.position(0).y, p.y);
            EXPECT_EQ(HeadlessDrawCount(), 0);
            EXPECT_EQ(ActiveShots(), 1);
            EXPECT_EQ(jiki.lives, 2);
        }
        StepKind(k);  // enters: moves, is drawn, is hit and touches the ship
        EXPECT_EQ(k.frame(0), 1);
        EXPECT_EQ(HeadlessDrawCount(), 1);
        EXPECT_EQ(ActiveShots(), 0);
        // The shot's 300 damage exceeds the 100 hp, yet the life is lost in the same update: dying
        // does not spare the ship from contact.
        EXPECT_EQ(jiki.lives, 1);
    }
}

TEST_F(TekiFrame, HitTestScoresEveryPointOfDamageAndKillsBelowZero)
{
    struct Case {
        const char* name;
        int hp;
        double y;
        bool dies;
    };
    const Case cases[] = {
        {"exactly the hp left: alive at 0", 300, 200, false},
        {"one point more", 299, 200, true},
        {"far beyond the hp: full damage scores", 10, 200, true},
        {"killed near the top edge", 299, 10, true},
    };
    for (const Kind& k : AllKinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.name);
            Fresh();
            jiki.position.Set(300, 500);
            const Flight f = Enter(k, PLANIX(300, c.y), c.hp, 1);
            // Shots are placed around f.next because the enemy moves before its hit test; around
            // f.first, the half-pixel margin would mean nothing.
            ShotAt(f.next + PLANIX(0, k.hitRadius));        // on the edge: hits
            ShotAt(f.next + PLANIX(0, k.hitRadius + 0.5));  // just outside
            const int64_t before = data.score;
            StepKind(k);
            EXPECT_EQ(ActiveShots(), 1);
            EXPECT_EQ(k.hp(0), c.hp - 300);
            EXPECT_EQ(k.active(0), !c.dies);
            // Damage beyond the remaining hp still pays: hp 10 drops to -290 and scores 3000 for
            // the hit plus 1234 for the kill.
            EXPECT_EQ(data.score - before, 300 * kSpd + (c.dies ? kKill : 0));
            EXPECT_EQ(Requested(snd::SoundTekiBaku1), c.dies);
            ASSERT_EQ(ActiveExplosions(), c.dies ? 1 : 0);
            const bool drops = c.dies && k.carrierSprite != nullptr;
            ASSERT_EQ(ActiveItems(), drops ? 1 : 0);
            if (c.dies) {
                EXPECT_EQ(explosion.position[0].x, f.next.x);
                EXPECT_EQ(explosion.position[0].y, f.next.y);
                // An explosion size of 30 means scale 1, so Teki1's 40 gives about 1.33.
                EXPECT_DOUBLE_EQ(explosion.scale[0], k.explosionSize / 30);
                EXPECT_EQ(explosion.stepFrames[0], EXPLOSION::DefaultStepFrames);
            }
            if (drops) {
                EXPECT_EQ(item.position[0].x, f.next.x);
                // The item is kept at y 30 or lower on the screen while the explosion stays at the
                // true position: a type 3 killed at y 10 drops its item at 30.
                EXPECT_EQ(item.position[0].y, f.next.y < 30 ? 30 : f.next.y);
            }
        }
    }
}

TEST_F(TekiFrame, BodyContactHurtsTheShipUnlessInvincibleAndSparesTheEnemy)
{
    struct Case {
        const char* name;
        double offset;  // below the enemy, beyond the contact radius
        bool invincible;
        bool hurts;
    };
    const Case cases[] = {
        {"on the contact radius", 0, false, true},
        {"just outside it", 0.5, false, false},
        {"invincible ship", 0, true, false},
    };
    for (const Kind& k : AllKinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.name);
            Fresh();
            // Ninety below the spawn point is outside every contact radius, so the entry step
            // cannot cost a life before the case is set up.
            jiki.position.Set(300, 290);
            const Flight f = Enter(k, PLANIX(300, 200), 100);
            // Contact includes the radius itself, so offset 0 touches and 0.5 does not.
            jiki.position = f.next + PLANIX(0, k.contactRadius + c.offset);
            jiki.invincible = c.invincible;
            StepKind(k);
            EXPECT_EQ(jiki.lives, c.hurts ? 1 : 2);
            EXPECT_EQ(Requested(snd::SoundJikiBaku), c.hurts);
            EXPECT_TRUE(k.active(0));
            EXPECT_EQ(k.hp(0), 100);
        }
    }
}

TEST_F(TekiFrame, ABombHitsEnteredEnemiesWhichDieAtTheirNextHitTest)
{
    for (const Kind& k : AllKinds()) {
        SCOPED_TRACE(k.name);
        Fresh();
        k.spawn(PLANIX(300, 200), 0, 4000, kSpd, kKill, 0);
        k.spawn(PLANIX(250, 200), -10, 4000, kSpd, kKill, 0);  // still waiting
        StepKind(k);
        jiki.bombs = 1;
        game.Bomb();
        EXPECT_EQ(k.hp(0), 4000 - 5000);
        EXPECT_EQ(k.hp(1), 4000);
        // 5000 damage at 10 points each would be 50000, so a bomb does not score by the hit test's
        // rule.
        EXPECT_EQ(data.score, 25000);
        StepKind(k);
        // The bomb only lowers hp; the slot is freed and the kill score paid by this later update,
        // without further damage points.
        EXPECT_FALSE(k.active(0));
        EXPECT_TRUE(k.active(1));
        EXPECT_EQ(data.score, 25000 + kKill);
        EXPECT_TRUE(Requested(snd::SoundTekiBaku1));
    }
}

TEST_F(TekiFrame, LeavingThePlayfieldFreesTheSlotAfterOneLastFullFrame)
{
    // A spawn point one move from the edge, and a ship beside where it goes.
    struct Case {
        PLANIX from;
        PLANIX ship;
    };
    // One row per type, in AllKinds order. The third leaves by the right edge because type 3 is
    // spawned with velocity (2, 0); the others leave at the bottom.
    const Case cases[] = {
        {{300, 599}, {300, 610}},  {{300, 598}, {300, 610}}, {{639.5, 300}, {650, 300}},
        {{300, 598}, {300, 610}},  {{300, 598}, {300, 610}}, {{300, 599}, {300, 610}},
        {{300, 598}, {300, 610}},
    };
    const std::vector<Kind> kinds = AllKinds();
    for (size_t n = 0; n < kinds.size(); n++) {
        const Kind& k = kinds[n];
        const Case& c = cases[n];
        SCOPED_TRACE(k.name);
        Fresh();

        // It is drawn and still touches the ship.
        jiki.position = c.ship;
        jiki.invincible = false;
        k.spawn(c.from, 0, 100, kSpd, kKill, 0);
        StepKind(k);
        EXPECT_FALSE(k.position(0).InnerDecision());
        EXPECT_FALSE(k.active(0));
        EXPECT_EQ(HeadlessDrawCount(), 1);
        EXPECT_EQ(jiki.lives, 1);
        StepKind(k);
        EXPECT_EQ(HeadlessDrawCount(), 0);

        // It can still be killed, with its score and its death burst.
        Fresh();
        jiki.position.Set(c.ship.x, 300);
        // With hp already at -1 the enemy dies at its first hit test without a shot, so the score
        // is the kill score alone.
        k.spawn(c.from, 0, -1, kSpd, kKill, 0);
        StepKind(k);
        EXPECT_FALSE(k.active(0));
        EXPECT_EQ(data.score, kKill);
        EXPECT_EQ(ActiveExplosions(), 1);
        EXPECT_EQ(static_cast<int>(NewBullets().size()), k.burst);
    }
}

TEST_F(TekiFrame, SpawnsTakeTheLowestFreeSlotAndAFullPoolDropsThem)
{
    for (const Kind& k : AllKinds()) {
        SCOPED_TRACE(k.name);
        Fresh();
        // The hp doubles as a slot label: slot i must hold 100 + i, and 999 appearing anywhere
        // would mean the extra spawn replaced a member.
        for (int n = 0; n < 64; n++) k.spawn(PLANIX(200 + n, 100), -5, 100 + n, kSpd, kKill, 0);
        k.spawn(PLANIX(500, 100), -5, 999, kSpd, kKill, 0);  // no room
        for (int i = 0; i < 64; i++) EXPECT_EQ(k.hp(i), 100 + i);
        k.hp(7) = -1;
        // Five updates bring frame -5 to 0 and the sixth to 1, where the negative hp is first
        // noticed.
        for (int s = 0; s < 6; s++) StepKind(k);  // slot 7 dies on entry
        EXPECT_FALSE(k.active(7));
        k.spawn(PLANIX(500, 100), -5, 999, kSpd, kKill, 0);
        EXPECT_TRUE(k.active(7));
        EXPECT_EQ(k.hp(7), 999);
    }
}
}  // namespace
