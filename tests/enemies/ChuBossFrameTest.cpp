// What all five mid-bosses share: formations and entry, the flight through
// entry, attack and exit, the two hit circles and death, body contact, the
// bomb and leaving the playfield.
#include "ChuBossWorld.h"

#include "session/Game.h"

#include <cmath>
#include <set>
#include <vector>

namespace {

using ChuBossFrameTest = ChuBossWorld;

// What one slot must hold right after the spawn. A negative frame is a delay: -300 waits 300
// frames before entering. The height is left out because members start on y 0, even the waiting
// ones.
struct Member {
    double x;
    int frame;
    int hp;
    int scorePerDamage;
    int killScore;
    int variant;
};

struct FormationCase {
    int boss;
    int wave;
    std::vector<Member> members;  // in slot order
};

TEST_F(ChuBossFrameTest, EveryWaveSpawnsItsFormationAtTheTopEdgeAndOthersNothing)
{
    // In the formations with a delayed member, that member comes first and takes slot 0, so the
    // one that enters at once sits in slot 1. The rows must keep this order because the comparison
    // goes by slot.
    const FormationCase cases[] = {
        {1, 0, {{400, 0, 5000, 20, 100000, 0}}},
        {1, 1, {{400, 0, 5000, 20, 100000, 1}}},
        {1, 2, {{500, -300, 5000, 20, 100000, 1}, {300, 0, 5000, 20, 100000, 0}}},
        {1, 3, {{500, -300, 6000, 20, 100000, 3}, {300, 0, 6000, 20, 100000, 2}}},
        {2, 0, {{400, 0, 10000, 30, 150000, 0}}},
        {2, 1, {{300, 0, 8500, 30, 150000, 0}}},
        {2, 2, {{500, 0, 8500, 30, 150000, 0}}},
        {3, 0, {{400, 0, 8500, 30, 200000, 0}}},
        {3, 1, {{400, 0, 8500, 30, 200000, 1}}},
        {3, 2, {{260, 0, 6000, 30, 200000, 0}}},
        {3, 3, {{540, 0, 6000, 30, 200000, 0}}},
        {3, 4, {{260, 0, 6000, 30, 200000, 1}}},
        {3, 5, {{540, 0, 6000, 30, 200000, 1}}},
        {3, 6, {{260, 0, 6000, 30, 200000, 1}, {540, 0, 6000, 30, 200000, 1}}},
        {4, 0, {{400, 0, 8500, 40, 250000, 0}}},
        {4, 1, {{400, 0, 8500, 40, 250000, 1}}},
        {4, 2, {{300, 0, 6000, 40, 250000, 0}}},
        {4, 3, {{500, 0, 6000, 40, 250000, 0}}},
        {4, 4, {{300, 0, 6000, 40, 250000, 1}}},
        {4, 5, {{500, 0, 6000, 40, 250000, 1}}},
        {5, 0, {{400, 0, 9000, 45, 300000, 0}}},
        {5, 1, {{400, 0, 9000, 45, 300000, 2}}},
        {5, 2, {{500, -300, 6000, 45, 250000, 3}, {300, 0, 6000, 45, 250000, 0}}},
        {5, 3, {{300, -300, 6000, 45, 250000, 2}, {500, 0, 6000, 45, 250000, 1}}},
        {5, 4, {{500, -150, 7500, 45, 300000, 3}, {300, 0, 7500, 45, 300000, 2}}},
        // Outside each class's range.
        {1, -1, {}}, {1, 4, {}}, {2, 3, {}}, {3, 7, {}}, {4, 6, {}}, {5, 5, {}},
    };
    for (const FormationCase& c : cases) {
        const MidBoss b = Boss(c.boss);
        SCOPED_TRACE(std::string(b.name) + " wave " + std::to_string(c.wave));
        // Frees whatever an earlier row of the same class left behind. Otherwise the new formation
        // would land in later slots and the comparison by index would read old members.
        for (int i = 0; i < 4; i++) b.active[i] = false;
        b.sequence(c.wave);
        // Checked as a hard stop, so that the loop below does not compare slots the wave failed to
        // fill.
        ASSERT_EQ(b.Active(), static_cast<int>(c.members.size()));
        for (size_t i = 0; i < c.members.size(); i++) {
            const Member& m = c.members[i];
            EXPECT_EQ(b.position[i].x, m.x);
            EXPECT_EQ(b.position[i].y, 0);
            EXPECT_EQ(b.frame[i], m.frame);
            EXPECT_EQ(b.hp[i], m.hp);
            EXPECT_EQ(b.scorePerDamage[i], m.scorePerDamage);
            EXPECT_EQ(b.killScore[i], m.killScore);
            // The pointer is null for a class that keeps no variant, and then the table's value is
            // not compared.
            if (b.variant) {
                EXPECT_EQ(b.variant[i], m.variant);
            }
        }
    }
}

TEST_F(ChuBossFrameTest, AFifthMidBossOfAClassIsDropped)
{
    for (int n = 1; n <= 5; n++) {
        const MidBoss b = Boss(n);
        SCOPED_TRACE(b.name);
        // The hit points 1000 to 1004 mark the calls. With four slots, the last call must be
        // ignored, so slot 3 still holds 1003 rather than 1004.
        for (int k = 0; k < 5; k++) b.set(PLANIX(200 + 50 * k, 0), -k, 1000 + k, 1, 1, 0);
        EXPECT_EQ(b.Active(), 4);
        EXPECT_EQ(b.hp[3], 1003);
        // A freed slot is the first one taken again.
        b.active[1] = false;
        // The marker 7777 must appear in slot 1, the gap just opened, with the other three slots
        // still taken.
        b.set(PLANIX(400, 0), 0, 7777, 1, 1, 0);
        EXPECT_EQ(b.hp[1], 7777);
    }
}

// The classes split their variants differently: CHUBOSS1 by parity, CHUBOSS3 and CHUBOSS4 by zero
// or not, and CHUBOSS5 into 0 and 1 against 2 and 3. CHUBOSS2 has a single sprite.
std::string SpriteOf(int boss, int variant)
{
    switch (boss) {
    case 1: return variant % 2 == 0 ? "ChuBoss1_1" : "ChuBoss1_2";
    case 2: return "ChuBoss2";
    case 3: return variant == 0 ? "ChuBoss3_1" : "ChuBoss3_2";
    case 4: return variant == 0 ? "ChuBoss4_1" : "ChuBoss4_2";
    default: return variant <= 1 ? "ChuBoss5_1" : "ChuBoss5_2";
    }
}

struct EntryCase {
    int boss;
    int wave;
    double entrySpeed;
};

// The member called with delay N waits N frames, then moves and is drawn.
TEST_F(ChuBossFrameTest, MembersEnterAfterTheirDelayMovingAndDrawnFromTheirFirstFrame)
{
    // Where a class has a wave with two members, that wave is used, so staggered entries (300
    // frames for CHUBOSS1, 150 for CHUBOSS5) and a simultaneous one (CHUBOSS3) are covered.
    const EntryCase cases[] = {{1, 3, 3}, {2, 1, 4}, {3, 6, 5}, {4, 4, 3}, {5, 4, 3}};
    for (const EntryCase& c : cases) {
        const MidBoss b = Boss(c.boss);
        SCOPED_TRACE(b.name);
        b.sequence(c.wave);
        std::vector<int> delays;
        // Must be read before the first step, because stepping counts the negative frames up
        // toward zero.
        for (int i = 0; i < b.Active(); i++) delays.push_back(-b.frame[i]);
        // The longest delay is 300, so 302 steps carry even that member two frames into its
        // flight.
        for (int step = 1; step <= 302; step++) {
            Step(b);
            int entered = 0;
            for (size_t i = 0; i < delays.size(); i++) {
                // Zero marks the last waiting frame, when the member is on frame 0 and still at
                // the top edge; one marks its first move. With a delay of 300 these are steps 300
                // and 301. A member without delay starts at one.
                const int lived = step - delays[i];
                entered += lived >= 1;
                if (lived == 0 || lived == 1) {
                    EXPECT_EQ(b.frame[i], lived) << "step " << step;
                    EXPECT_EQ(b.position[i].y, lived == 1 ? c.entrySpeed : 0) << "step " << step;
                }
            }
            int drawn = 0;
            // The set removes repeated names. CHUBOSS2 gives the same sprite for all four
            // variants, and a plain list would count its draws four times.
            for (const std::string& sprite : std::set<std::string>{SpriteOf(c.boss, 0), SpriteOf(c.boss, 1),
                                                                    SpriteOf(c.boss, 2), SpriteOf(c.boss, 3)})
                drawn += Drawn(sprite);
            EXPECT_EQ(drawn, entered) << "step " << step;
        }
    }
}

// Each flying slot hands the ship its place and this frame's movement, the
// last one in slot order winning; a slot still waiting offers nothing.
TEST_F(ChuBossFrameTest, FlyingSlotsOfferThemselvesAsTheShipsAimPoint)
{
    for (int n = 1; n <= 5; n++) {
        const MidBoss b = Boss(n);
        SCOPED_TRACE(b.name);
        Fresh();
        b.set(PLANIX(400, 0), 0, 1000, 1, 1, 0);
        b.set(PLANIX(300, 0), 0, 1000, 1, 1, 0);
        // Placed in the last slot on purpose: if waiting slots offered themselves too, this one
        // would win over slot 1.
        b.set(PLANIX(500, 0), -50, 1000, 1, 1, 0);
        StepTo(b, 10);
        // Cleared so that the value checked below has to come from this one step.
        jiki.target.Set(0, 0);
        Step(b);
        const PLANIX p = b.position[1];
        const PLANIX v = b.velocity[1];
        // With no movement the lead point would equal the position, and the test could not tell
        // whether the lead was applied.
        ASSERT_GT(v.Distance(), 0);
        // The lead is one frame of movement for every 30 units of distance, so a mid-boss 300 away
        // is aimed at ten frames ahead.
        const PLANIX lead = p + v * ((p - jiki.position).Distance() / 30);
        EXPECT_NEAR(jiki.target.x, lead.x, 1e-9);
        EXPECT_NEAR(jiki.target.y, lead.y, 1e-9);
    }
}

struct DrawCase {
    int boss;
    int variant;
    const char* sprite;
    double halfWidth, halfHeight;
    double angle;  // NaN: faces the ship
};

TEST_F(ChuBossFrameTest, SpriteIsCentredOnThePositionAtTheClassAngle)
{
    // NaN serves as the marker for a turning sprite. It does not compare equal even to itself, so
    // it has to be recognised with isnan.
    const double facing = std::nan("");
    const DrawCase cases[] = {
        {1, 0, "ChuBoss1_1", 53, 75, kPi / 2}, {1, 2, "ChuBoss1_1", 53, 75, kPi / 2},
        {1, 3, "ChuBoss1_2", 53, 75, kPi / 2}, {2, 0, "ChuBoss2", 59, 63, kPi / 2},
        {3, 0, "ChuBoss3_1", 67, 74, facing},  {3, 1, "ChuBoss3_2", 67, 74, facing},
        {4, 0, "ChuBoss4_1", 85, 55, 0},       {4, 1, "ChuBoss4_2", 85, 55, 0},
        {5, 1, "ChuBoss5_1", 61, 62, 0},       {5, 2, "ChuBoss5_2", 61, 62, 0},
    };
    for (const DrawCase& c : cases) {
        const MidBoss b = Boss(c.boss);
        SCOPED_TRACE(std::string(b.name) + " variant " + std::to_string(c.variant));
        Fresh();
        jiki.position.Set(250, 500);
        b.set(PLANIX(400, 0), 0, 1000, 1, 1, c.variant);
        Step(b);
        // A hard stop, because the pointer fetched next is used without a check.
        ASSERT_EQ(CountDraws(c.sprite), 1);
        const HeadlessDraw* d = FindDraw(c.sprite);
        const PLANIX p = b.position[0];
        // The draw is recorded by its top left corner, and the turning point is relative to that
        // corner. Half the size taken off the position and the same half given as turning point
        // keep the sprite centred while it turns.
        EXPECT_FLOAT_EQ(d->x, p.x - c.halfWidth);
        EXPECT_FLOAT_EQ(d->y, p.y - c.halfHeight);
        EXPECT_FLOAT_EQ(d->cx, c.halfWidth);
        EXPECT_FLOAT_EQ(d->cy, c.halfHeight);
        // A turning sprite aims from where it stood before this frame's move.
        EXPECT_FLOAT_EQ(d->angle, std::isnan(c.angle) ? (jiki.position - PLANIX(400, 0)).GetAngle() : c.angle);
    }
}

struct FlightCase {
    int boss;
    int variant;
    double stopDepth;  // y on station
    int sway;          // 1 left first, -1 right first, 0 hovers
    int goneFrame;     // the frame in which it leaves the playfield
};

TEST_F(ChuBossFrameTest, EntersStopsHoversOrSwaysThenLeavesWithoutScore)
{
    // The depth is the entry speed times the frames before the stop. CHUBOSS1 moves 29 times by 3
    // to reach 87, CHUBOSS4 49 times by 3 to reach 147, and CHUBOSS5 69 times by 3 to reach 207.
    const FlightCase cases[] = {
        {1, 0, 87, 1, 801}, {1, 1, 87, -1, 801}, {2, 0, 116, 1, 668}, {3, 0, 145, 0, 781},
        {4, 0, 147, 0, 801}, {5, 0, 207, 1, 877}, {5, 1, 207, -1, 877}, {5, 2, 207, 1, 877},
    };
    for (const FlightCase& c : cases) {
        const MidBoss b = Boss(c.boss);
        SCOPED_TRACE(std::string(b.name) + " variant " + std::to_string(c.variant));
        Fresh();
        b.set(PLANIX(400, 0), 0, 100000, 10, 100000, c.variant);
        const int s = b.stopFrame;
        // One sway takes 200 frames: 25 to one side after 50, 25 to the other after 150, and back
        // in the middle after 200. The signs are for a boss that goes left first; multiplying by
        // sway mirrors them, and zero turns them into a check that the boss hovers.
        const std::vector<std::pair<int, double>> swayChecks = {
            {s + 49, -25}, {s + 149, 25}, {s + 199, 0}, {s + 249, -25}, {b.leaveFrame - 1, 0}};
        int lastFrame = 0;
        bool left = false;
        while (b.active[0]) {
            Step(b);
            lastFrame = b.frame[0];
            const int f = b.frame[0];
            // The depth is already reached on the frame before the stop frame and must hold
            // exactly until the boss starts to leave.
            if (f >= s - 1 && f < b.leaveFrame) {
                EXPECT_EQ(b.position[0].y, c.stopDepth) << f;
            }
            for (auto [at, dx] : swayChecks) {
                if (f == at) {
                    EXPECT_DOUBLE_EQ(b.position[0].x, 400 + c.sway * dx) << f;
                }
            }
            if (!b.active[0]) left = true;
            // Ends the test if the boss fails to leave, instead of looping for ever.
            ASSERT_LT(f, 2000);
        }
        EXPECT_TRUE(left);
        EXPECT_EQ(lastFrame, c.goneFrame);
        // The freed slot keeps its last position, which shows that the boss went because it was
        // outside the playfield.
        EXPECT_FALSE(b.position[0].InnerDecision());
        EXPECT_EQ(data.score, 0);
        EXPECT_EQ(Count(explosion.active), 0);
        EXPECT_FALSE(Requested(snd::SoundTekiBaku2));
    }
}

// What a death must leave behind for one class and variant. The burst sizes are bullet counts per
// difficulty, with zero for no burst.
struct DeathCase {
    int boss;
    int variant;
    double entrySpeed;
    double explosionSize;
    bool item;
    int burstNormal;
    int burstVexo;
};

// The variants that carry an item are the odd ones of CHUBOSS1, variant 1 of CHUBOSS3 and
// CHUBOSS4, and 2 and 3 of CHUBOSS5. The burst does not depend on the variant.
const DeathCase deathCases[] = {
    {1, 0, 3, 80, false, 0, 0},   {1, 1, 3, 80, true, 0, 0},    {1, 3, 3, 80, true, 0, 0},
    {2, 0, 4, 80, false, 0, 64},  {3, 0, 5, 85, false, 32, 96}, {3, 1, 5, 85, true, 32, 96},
    {4, 0, 3, 100, false, 0, 0},  {4, 1, 3, 100, true, 0, 0},   {5, 0, 3, 100, false, 100, 180},
    {5, 1, 3, 100, false, 100, 180}, {5, 2, 3, 100, true, 100, 180}, {5, 3, 3, 100, true, 100, 180},
};

// Killed on frame 5 of its entry (no weapons yet, centre above y 30) by a
// shot in the first circle beyond its hp, and hit again in the second.
TEST_F(ChuBossFrameTest, DiesOnceWithExplosionSoundScoreItemAndBurst)
{
    for (const DeathCase& c : deathCases) {
        for (int difficulty : {0, 1}) {
            const MidBoss b = Boss(c.boss);
            SCOPED_TRACE(std::string(b.name) + " variant " + std::to_string(c.variant) + " difficulty " +
                         std::to_string(difficulty));
            Fresh();
            data.difficulty = difficulty;
            b.set(PLANIX(400, 0), 0, 100, 7, 123456, c.variant);
            StepTo(b, 4);
            // The boss moves before its hit test, so the shots are placed around where it will be,
            // not where it is.
            const PLANIX next = b.position[0] + PLANIX(0, c.entrySpeed);
            // The circles are centred 25 to either side and 15 above the position. This shot is 40
            // from the first centre and 90 from the second, while the largest radius in use is 60.
            Shot(next + PLANIX(-65, -15), 150);  // only in the first circle
            Shot(next + PLANIX(65, -15), 40);    // only in the second
            const Spawned s = Step(b);
            EXPECT_FALSE(b.active[0]);
            // The second circle still takes its shot after the first has brought the hit points
            // down to -50, so they end at -90.
            EXPECT_EQ(b.hp[0], 100 - 150 - 40);
            // Damage beyond the remaining hit points is paid as well: 190 x 7 = 1330, plus the
            // kill score once, makes 124786. A death counted per circle would add the kill score
            // twice.
            EXPECT_EQ(data.score, (150 + 40) * 7 + 123456);
            EXPECT_TRUE(Requested(snd::SoundTekiBaku2));
            ASSERT_EQ(Count(explosion.active), 1);
            EXPECT_EQ(explosion.position[0].x, 400);
            EXPECT_EQ(explosion.position[0].y, 5 * c.entrySpeed);
            // The scale is the explosion's size divided by 30, so a size of 80 gives about 2.67.
            EXPECT_DOUBLE_EQ(explosion.scale[0], c.explosionSize / 30);
            EXPECT_EQ(explosion.stepFrames[0], 8);
            EXPECT_EQ(Count(item.active), c.item ? 1 : 0);
            if (c.item) {
                EXPECT_EQ(item.position[0].x, 400);
                EXPECT_EQ(item.position[0].y, 30);  // raised out of the top band
            }
            EXPECT_EQ(s.bullets, difficulty == 0 ? c.burstNormal : c.burstVexo);
            // Dead is dead: nothing more happens in that slot.
            Shot(next, 1000);
            Step(b);
            EXPECT_EQ(data.score, (150 + 40) * 7 + 123456);
        }
    }
}

TEST_F(ChuBossFrameTest, AnItemFallsWhereACarrierDiesBelowTheTopBand)
{
    const MidBoss b = Boss(4);
    b.set(PLANIX(300, 0), 0, 100, 1, 1, 1);
    // This class hovers on station, so the shot below can be placed from the current position
    // without allowing for movement.
    StepTo(b, b.stopFrame + 10);
    Shot(b.position[0] + PLANIX(-25, -15), 500);
    Step(b);
    ASSERT_EQ(Count(item.active), 1);
    EXPECT_EQ(item.position[0].x, 300);
    // The station depth is below the band's limit of 30, so the item keeps the height of the
    // death.
    EXPECT_EQ(item.position[0].y, 147);
}

struct RadiusCase {
    int boss;
    int variant;
    double hitRadius;
};

TEST_F(ChuBossFrameTest, HitCirclesTakeShotsUpToTheirRadius)
{
    // CHUBOSS5 is listed for all four variants because its radius follows the sprite: 50 for
    // variants 0 and 1, 60 for 2 and 3.
    const RadiusCase cases[] = {{1, 0, 50}, {2, 0, 50}, {3, 0, 55}, {4, 0, 60},
                                {5, 0, 50}, {5, 1, 50}, {5, 2, 60}, {5, 3, 60}};
    for (const RadiusCase& c : cases) {
        for (int side : {-1, 1}) {
            const MidBoss b = Boss(c.boss);
            SCOPED_TRACE(std::string(b.name) + " variant " + std::to_string(c.variant) + " side " +
                         std::to_string(side));
            Fresh();
            b.set(PLANIX(400, 0), 0, 10000, 1, 1, c.variant);
            StepTo(b, b.stopFrame + 1);
            // On station the velocity holds from one frame to the next.
            const PLANIX next = b.position[0] + b.velocity[0];
            const PLANIX centre = next + PLANIX(side * 25, -15);
            // Distinct damages show which shot landed: 9989 hit points left means the edge counted
            // and the outer shot missed. The other circle cannot interfere, since its centre is 50
            // further sideways and at least 50 away vertically, about 70 in all for a radius of
            // 50.
            Shot(centre + PLANIX(0, -c.hitRadius), 11);         // on the edge
            Shot(centre + PLANIX(0, c.hitRadius + 0.5), 1000);  // just outside
            Step(b);
            EXPECT_EQ(b.hp[0], 10000 - 11);
            // The shot that hit is used up, while the one that missed flies on.
            EXPECT_EQ(Count(jikiTama.active), 1);
        }
    }
}

struct ContactCase {
    int boss;
    double contactRadius;
};

const ContactCase contactCases[] = {{1, 50}, {2, 50}, {3, 60}, {4, 55}, {5, 45}};

TEST_F(ChuBossFrameTest, TouchingTheShipHurtsItButNotTheMidBoss)
{
    for (const ContactCase& c : contactCases) {
        const MidBoss b = Boss(c.boss);
        SCOPED_TRACE(b.name);
        // The ship's distance below the mid-boss's centre, with the expected result: exactly on
        // the contact circle hurts, half a unit outside does not, and an invincible ship is spared
        // even at the centre.
        struct {
            double dy;
            bool invincible;
            bool hurt;
        } rows[] = {{c.contactRadius, false, true}, {c.contactRadius + 0.5, false, false}, {0, true, false}};
        for (auto r : rows) {
            // Needed for every row, as a hit costs a life and changes the ship's state for the
            // next one.
            Fresh();
            b.set(PLANIX(400, 0), 0, 10000, 1, 1, 0);
            StepTo(b, b.stopFrame + 100);  // on station: the velocity holds
            // Puts the ship relative to where the boss will be after this step's move, because
            // contact is tested after moving.
            jiki.position = b.position[0] + b.velocity[0] + PLANIX(0, r.dy);
            jiki.invincible = r.invincible;
            const int lives = jiki.lives;
            Step(b);
            EXPECT_EQ(jiki.lives, r.hurt ? lives - 1 : lives) << r.dy;
            EXPECT_TRUE(b.active[0]);
            EXPECT_EQ(b.hp[0], 10000);
        }
    }
}

// The step is the boss's movement in its last frame, needed to place the ship where the boss ends
// up. A positive y leaves by the bottom edge, a negative one by the top.
struct LastFrameCase {
    int boss;
    int goneFrame;
    PLANIX exitStep;
};

// In the frame it leaves, a mid-boss still touches the ship: early (CHUBOSS1)
// or late, the slot is freed but the contact test runs.
TEST_F(ChuBossFrameTest, TheLastFrameOnScreenStillTouchesTheShip)
{
    // CHUBOSS2 shows how the frames fit: from its station at y 116, 39 moves of -3 after frame 629
    // bring it to -1 in frame 668.
    const LastFrameCase cases[] = {{1, 801, PLANIX(0, 3)}, {2, 668, PLANIX(0, -3)}, {5, 877, PLANIX(0, -1)}};
    for (const LastFrameCase& c : cases) {
        const MidBoss b = Boss(c.boss);
        SCOPED_TRACE(b.name);
        Fresh();
        b.set(PLANIX(400, 0), 0, 10000, 1, 1, 0);
        StepTo(b, c.goneFrame - 1);
        // Confirms that the boss is still in play, so that the step below really is its last frame
        // and not a later one.
        ASSERT_TRUE(b.active[0]);
        jiki.position = b.position[0] + c.exitStep;
        // Set explicitly, since an invincible ship would lose no life and hide the contact.
        jiki.invincible = false;
        const int lives = jiki.lives;
        Step(b);
        EXPECT_FALSE(b.active[0]);
        EXPECT_EQ(jiki.lives, lives - 1);
    }
}

struct LeavingHitCase {
    int boss;
    int goneFrame;
    PLANIX exitStep;
    bool dies;
};

// A CHUBOSS1 that has just left is freed before its hit test: the shots
// still score but it cannot die. The others are freed after it.
TEST_F(ChuBossFrameTest, ShotsInTheLeavingFrameScoreButOnlyLateLeaversCanDie)
{
    // Damage of 20 against 10 hit points leaves -10 in every row. The score tells the orders
    // apart: 60 when the boss was already gone, 1060 when the kill also counted.
    const LeavingHitCase cases[] = {{1, 801, PLANIX(0, 3), false}, {2, 668, PLANIX(0, -3), true},
                                    {4, 801, PLANIX(0, 3), true}, {5, 877, PLANIX(0, -1), true}};
    for (const LeavingHitCase& c : cases) {
        const MidBoss b = Boss(c.boss);
        SCOPED_TRACE(b.name);
        Fresh();
        b.set(PLANIX(400, 0), 0, 10, 3, 1000, 0);
        StepTo(b, c.goneFrame - 1);
        // Aimed at the centre of the first circle after the last move, so a small error in the
        // exit step alone could not turn the hit into a miss.
        Shot(b.position[0] + c.exitStep + PLANIX(-25, -15), 20);
        Step(b);
        EXPECT_FALSE(b.active[0]);
        EXPECT_EQ(b.hp[0], -10);
        EXPECT_EQ(data.score, 20 * 3 + (c.dies ? 1000 : 0));
        EXPECT_EQ(Count(explosion.active), c.dies ? 1 : 0);
    }
}

struct BurstContactCase {
    int boss;
    int difficulty;
    int bulletsLeft;
};

// A contact hit clears every enemy bullet; only CHUBOSS5 spawns its dying
// rings after its contact test, so only its rings survive it.
TEST_F(ChuBossFrameTest, AContactHitInTheFrameOfDeathClearsTheBurstUnlessItComesFirst)
{
    // CHUBOSS2 is missing on difficulty 0 because it has no burst there to clear. The 100 and 180
    // are the full ring totals of CHUBOSS5, so not one of its bullets may be lost.
    const BurstContactCase cases[] = {{2, 1, 0}, {3, 0, 0}, {3, 1, 0}, {5, 0, 100}, {5, 1, 180}};
    for (const BurstContactCase& c : cases) {
        const MidBoss b = Boss(c.boss);
        SCOPED_TRACE(std::string(b.name) + " difficulty " + std::to_string(c.difficulty));
        Fresh();
        data.difficulty = c.difficulty;
        // Zero hit points do not kill by themselves; the boss flies on until a shot takes it below
        // zero. One point of damage is then enough to cause the death in the chosen frame.
        b.set(PLANIX(400, 0), 0, 0, 1, 1, 0);
        StepTo(b, 4);
        // The entry speeds of the three classes used here, needed to place ship and shot where the
        // boss moves next.
        const double speed = c.boss == 2 ? 4 : c.boss == 3 ? 5 : 3;
        const PLANIX next = b.position[0] + PLANIX(0, speed);
        jiki.position = next;
        jiki.invincible = false;
        const int lives = jiki.lives;
        Shot(next + PLANIX(-25, -15), 1);
        const Spawned s = Step(b);
        EXPECT_FALSE(b.active[0]);
        EXPECT_EQ(jiki.lives, lives - 1);
        EXPECT_EQ(s.bullets, c.bulletsLeft);
    }
}

// The bomb spares mid-bosses still waiting to enter; one left at exactly 0
// lives on until the next point of damage.
TEST_F(ChuBossFrameTest, BombHitsEnteredMidBossesOnlyAndKillsAtTheNextHitTest)
{
    for (int n = 1; n <= 5; n++) {
        const MidBoss b = Boss(n);
        SCOPED_TRACE(b.name);
        Fresh();
        b.set(PLANIX(400, 0), 0, 5000, 20, 100000, 0);
        // Still waiting when the bomb goes off: after the single step below it is on frame -9,
        // while the first one has entered.
        b.set(PLANIX(300, 0), -10, 5000, 20, 100000, 0);
        Step(b);
        jiki.bombs = 1;
        game.Bomb();
        EXPECT_EQ(b.hp[0], 0);
        EXPECT_EQ(b.hp[1], 5000);
        // This amount does not follow the rate given to the boss, which would pay 5000 x 20 =
        // 100000 for the same loss.
        EXPECT_EQ(data.score, 25000);
        // A step without a shot, to show that exactly zero is survived.
        Step(b);
        EXPECT_TRUE(b.active[0]);
        // Placed from the current position without allowing for the next move. The entry step is
        // at most 5, far less than the smallest hit radius of 50.
        Shot(b.position[0] + PLANIX(-25, -15), 1);
        Step(b);
        EXPECT_FALSE(b.active[0]);
        // The last point of damage pays 20 and the kill its 100000, on top of the bomb's score:
        // 125020.
        EXPECT_EQ(data.score, 25000 + 20 + 100000);
        EXPECT_TRUE(b.active[1]);
    }
}

// Driven by the game frame: Initialize clears the pools and Action runs
// every class.
TEST_F(ChuBossFrameTest, TheGameFrameRunsAndResetsEveryClass)
{
    // The references are fetched anew for each use but lead to the same pools, so what is set here
    // can be read back after the game frame.
    for (int n = 1; n <= 5; n++) Boss(n).set(PLANIX(400, 0), 0, 100, 1, 1, 0);
    game.Action();
    // A frame counter of exactly 1 shows that the class ran, and that it ran once rather than
    // twice.
    for (int n = 1; n <= 5; n++) EXPECT_EQ(Boss(n).frame[0], 1) << n;
    game.Initialize();
    for (int n = 1; n <= 5; n++) EXPECT_EQ(Boss(n).Active(), 0) << n;
}

}  // namespace
