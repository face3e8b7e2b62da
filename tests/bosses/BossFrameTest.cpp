// What every boss shares: the descent and sway, the phases from hp, the gauge,
// the hit circles, items at each threshold, the death frame and a whole fight.
#include "BossWorld.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "bosses/Boss1.h"
#include "bosses/Boss4.h"
#include "player/Jiki.h"
#include "player/JikiTama.h"
#include "projectiles/Tama.h"
#include "session/Bonus.h"
#include "session/BossHp.h"
#include "session/Explosion.h"
#include "session/Item.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using Bosses = BossWorld;

// Offsets of each boss's hit circles from its centre, and their radius.
struct Circles {
    int boss;
    double radius;
    std::vector<BossPoint> offsets;
};
const Circles circles[4] = {
    {1, 60, {{-150, -30}, {-100, -60}, {-50, -60}, {0, -60}, {50, -60}, {100, -60}, {150, -30}}},
    {2, 60, {{-150, 0}, {-100, 0}, {-50, 0}, {0, 0}, {50, 0}, {100, 0}, {150, 0}}},
    {3, 60, {{-150, -40}, {-100, -40}, {-50, -40}, {0, -40}, {50, -40}, {100, -40}, {150, -40}}},
    {4, 50, {{-70, -40}, {-35, -40}, {0, -40}, {35, -40}, {70, -40}}},
};

TEST_F(Bosses, DescendThenSwayBetweenTheirBounds)
{
    struct Case {
        int boss;
        double startY, endY;
        double speed;
        int period;
        double left, right;
        double halfWidth;  // the sprite's top-left corner from the centre
    };
    const Case cases[] = {
        {1, -63, 116.4, 0.25, 400, 375, 425, 210},
        {2, -150, 149.4, 0.3, 400, 370, 430, 200},
        {3, -137, 162.4, 0.15, 800, 370, 430, 199},
        {4, -118, 121.4, 0.15, 800, 370, 430, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boss);
        const BossRef b = Boss(c.boss);
        b.set();
        EXPECT_TRUE(*b.active);
        EXPECT_EQ(*b.frame, 0);
        EXPECT_EQ(b.position->x, 400);
        EXPECT_EQ(b.position->y, c.startY);
        EXPECT_EQ(*b.hp, b.maxHp);
        for (int f = 1; f < b.entryFrames; f++) {
            PlatBeginFrame();
            b.action();
            ASSERT_EQ(b.velocity->x, 0);
            ASSERT_EQ(b.velocity->y, 0.6);
        }
        // Drawn unturned with its top-left corner placed from the centre;
        // the bottom edge started on the top of the screen.
        const HeadlessDraw* body = FindDraw(b.sprite);
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->x, static_cast<float>(b.position->x - c.halfWidth));
        EXPECT_FLOAT_EQ(body->y, static_cast<float>(b.position->y + c.startY));
        EXPECT_EQ(body->cx, 0);
        EXPECT_EQ(body->cy, 0);
        EXPECT_EQ(body->angle, 0);
        EXPECT_EQ(body->scale, 1);
        EXPECT_NEAR(b.position->y, c.endY, 1e-9);
        EXPECT_EQ(b.position->x, 400);
        double lo = 400, hi = 400;
        for (int f = 0; f < c.period; f++) {
            b.action();
            ASSERT_EQ(b.velocity->y, 0);
            ASSERT_EQ(std::fabs(b.velocity->x), c.speed);
            lo = std::min(lo, b.position->x);
            hi = std::max(hi, b.position->x);
            if (f == 0) {
                EXPECT_LT(b.velocity->x, 0) << "the sway starts to the left";
            }
        }
        EXPECT_NEAR(lo, c.left, 1e-9);
        EXPECT_NEAR(hi, c.right, 1e-9);
        EXPECT_NEAR(b.position->x, 400, 1e-9);
        EXPECT_NEAR(b.position->y, c.endY, 1e-9);
    }
}

// Every mount sits on its point of the sprite, from the sprite's top-left
// corner; boss 4's from its first attack frame.
TEST_F(Bosses, MountsSitOnTheirSpritePoints)
{
    struct Case {
        int boss;
        double halfWidth, halfHeight;
        std::vector<BossPoint> points;
    };
    const Case cases[] = {
        {1, 210, 63, {{210, 116}, {14, 97}, {404, 97}, {102, 48}, {158, 48}, {260, 48}, {317, 48}}},
        {2, 200, 150, {{155, 248}, {245, 248}, {155, 144}, {245, 144}, {43, 300}, {357, 300}, {43, 132}, {357, 132}}},
        {3, 199, 137, {{199, 135}, {199, 259}, {62, 9}, {336, 9}, {2, 136}, {396, 136}, {59, 264}, {339, 264}}},
        {4, 200, 118, {{200, 224}, {293, 110}, {107, 110}, {385, 130}, {15, 130}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boss);
        const BossRef b = Boss(c.boss);
        Descend(b);
        b.action();
        for (size_t k = 0; k < c.points.size(); k++) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(b.mounts[k].x, b.position->x + c.points[k].x - c.halfWidth, 1e-9);
            EXPECT_NEAR(b.mounts[k].y, b.position->y + c.points[k].y - c.halfHeight, 1e-9);
        }
    }
}

TEST_F(Bosses, NothingIsFiredBeforeTheFirstAttackFrame)
{
    // Boss 1 first attacks on the frame after its descent, the others on its
    // last frame; boss 1's first event comes at C = 4.
    struct Case {
        int boss;
        int difficulty;
        int firstFire;
        int tama;
        int guided;
    };
    const Case cases[] = {
        {1, 1, 304, 1, 0}, {1, 0, 304, 1, 0},
        {2, 1, 500, 18, 0}, {2, 0, 500, 18, 0},
        {3, 1, 500, 32, 1}, {3, 0, 500, 32, 1},
        {4, 1, 400, 54, 0}, {4, 0, 400, 34, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "boss " << c.boss << " difficulty " << c.difficulty);
        ResetWorld();
        data.difficulty = c.difficulty;
        jiki.position.Set(400, 500);
        const BossRef b = Boss(c.boss);
        b.set();
        ClearPools();
        while (*b.frame < c.firstFire - 1) b.action();
        const Spawns before = CountPools();
        EXPECT_EQ(before.tama + before.guided + before.laser, 0);
        const Spawns s = Step(b);
        EXPECT_EQ(*b.frame, c.firstFire);
        EXPECT_EQ(s.tama, c.tama);
        EXPECT_EQ(s.guided, c.guided);
    }
}

TEST_F(Bosses, PhaseFollowsHpAcrossEachThreshold)
{
    for (int n = 1; n <= 4; n++) {
        SCOPED_TRACE(n);
        const BossRef b = Boss(n);
        b.set();
        b.action();
        EXPECT_EQ(*b.phase, 3);
        for (int k = 0; k < 3; k++) {
            *b.hp = b.thresholds[k] + 1;
            b.action();
            EXPECT_EQ(*b.phase, k + 1);
            *b.hp = b.thresholds[k];
            b.action();
            EXPECT_EQ(*b.phase, k);
        }
        // Zero is alive, in phase 0.
        *b.hp = 0;
        b.action();
        EXPECT_TRUE(*b.active);
        EXPECT_EQ(*b.phase, 0);
    }
}

TEST_F(Bosses, GaugeShowsHpFromTheStartOfTheFrame)
{
    for (int n = 1; n <= 4; n++) {
        SCOPED_TRACE(n);
        const BossRef b = Boss(n);
        b.set();
        b.action();
        *b.hp = b.maxHp / 2;
        Shot(*b.position + PLANIX(circles[n - 1].offsets[0].x, circles[n - 1].offsets[0].y), 500);
        b.action();
        EXPECT_TRUE(bossHp.active);
        EXPECT_EQ(bossHp.hp, b.maxHp / 2);
        EXPECT_EQ(bossHp.maxHp, b.maxHp);
        EXPECT_EQ(*b.hp, b.maxHp / 2 - 500);
    }
}

TEST_F(Bosses, EachHitCircleTakesShotsAndScores)
{
    for (const Circles& c : circles) {
        SCOPED_TRACE(c.boss);
        const BossRef b = Boss(c.boss);
        b.set();
        b.action();
        // Boss 4's options hang below the body, away from the circle tests.
        if (c.boss == 4) for (bool& alive : boss4.optionActive) alive = false;
        for (size_t k = 0; k < c.offsets.size(); k++) {
            SCOPED_TRACE(k);
            data.score = 0;
            const int32_t hpBefore = *b.hp;
            // Just inside the bottom of the circle where it will be after the
            // next move; no other circle reaches that point.
            const PLANIX centre = *b.position + *b.velocity + PLANIX(c.offsets[k].x, c.offsets[k].y);
            Shot(centre + PLANIX(0, c.radius - 0.5), 7);
            b.action();
            EXPECT_EQ(hpBefore - *b.hp, 7);
            EXPECT_EQ(data.score, 7 * b.scorePerDamage);
        }
        // Just beyond the first circle's outer edge, clear of the row.
        const PLANIX first = *b.position + *b.velocity + PLANIX(c.offsets[0].x, c.offsets[0].y);
        Shot(first - PLANIX(c.radius + 0.5, 0), 7);
        const int32_t hpBefore = *b.hp;
        b.action();
        EXPECT_EQ(*b.hp, hpBefore);
        jikiTama.Initialize();
    }
}

TEST_F(Bosses, OneItemDropsPerFrameAtEachThreshold)
{
    for (int n = 1; n <= 4; n++) {
        SCOPED_TRACE(n);
        ResetWorld();
        jiki.position.Set(400, 500);
        const BossRef b = Boss(n);
        Descend(b);
        if (n == 4) for (bool& alive : boss4.optionActive) alive = false;
        auto items = [] { return static_cast<int>(std::count(std::begin(item.active), std::end(item.active), true)); };
        // Two thresholds at once: one item, both marked.
        *b.hp = b.thresholds[1];
        b.action();
        EXPECT_EQ(items(), 1);
        EXPECT_TRUE(b.itemFlags[2] && b.itemFlags[3]);
        EXPECT_FALSE(b.itemFlags[1]);
        // It dropped at mount 0 for boss 1, at the centre for the others.
        const PLANIX drop = n == 1 ? b.mounts[0] : *b.position;
        EXPECT_EQ(item.position[0].x, drop.x);
        EXPECT_EQ(item.position[0].y, drop.y);
        b.action();
        EXPECT_EQ(items(), 1);
        EXPECT_FALSE(b.itemFlags[0]);
        *b.hp = b.thresholds[0];
        b.action();
        EXPECT_EQ(items(), 2);
        b.action();
        EXPECT_EQ(items(), 2);
    }
}

TEST_F(Bosses, TheDeathFrame)
{
    struct Case {
        int boss;
        int difficulty;
        int burst;
    };
    const Case cases[] = {
        {1, 1, 256}, {1, 0, 128}, {2, 1, 256}, {2, 0, 128},
        {3, 1, 300}, {3, 0, 150}, {4, 1, 1024}, {4, 0, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "boss " << c.boss << " difficulty " << c.difficulty);
        ResetWorld();
        data.difficulty = c.difficulty;
        jiki.position.Set(400, 500);
        const BossRef b = Boss(c.boss);
        Descend(b);
        *b.hp = 10;
        b.action();  // the items of every threshold drop now, not on the death frame
        for (bool& alive : item.active) alive = false;
        // A full bullet pool: boss 4 clears it before its burst, the others
        // burst into whatever room there is.
        ClearPools();
        if (c.boss == 4) {
            for (int i = 0; i < TAMA::Count; i++) tama.Set(PLANIX(300, 300), PLANIX(0, 1), 0, 0, 0);
        }
        const std::vector<BossPoint>& offsets = circles[c.boss - 1].offsets;
        const PLANIX next = *b.position + *b.velocity;
        Shot(next + PLANIX(offsets.front().x, offsets.front().y), 11);  // the fatal one
        Shot(next + PLANIX(offsets.back().x, offsets.back().y), 3);     // still scores
        data.score = 0;
        std::fill(std::begin(directMusic.requests), std::end(directMusic.requests), false);
        explosion.Initialize();
        PlatBeginFrame();
        b.action();
        EXPECT_FALSE(*b.active);
        EXPECT_EQ(*b.hp, -4);
        EXPECT_EQ(data.score, 14 * b.scorePerDamage + b.killScore);
        EXPECT_TRUE(directMusic.requests[snd::SoundBossBaku]);
        ASSERT_TRUE(explosion.active[0]);
        EXPECT_EQ(explosion.position[0].x, b.position->x);
        EXPECT_EQ(explosion.position[0].y, b.position->y);
        EXPECT_DOUBLE_EQ(explosion.scale[0], 500.0 / 30);
        EXPECT_EQ(explosion.stepFrames[0], 20);
        EXPECT_EQ(bossHp.hp, 10) << "the gauge holds the hp from before the hits";
        EXPECT_EQ(CountDraws(b.sprite), 1) << "drawn one last time";
        EXPECT_TRUE(bonus.active);
        EXPECT_EQ(bonus.count, 0);
        EXPECT_EQ(static_cast<int>(std::count(std::begin(item.active), std::end(item.active), true)), 0);
        // The burst leaves the centre; this frame's attack leaves the mounts.
        std::vector<int> bullets;
        for (int i : ActiveBullets())
            if (tama.position[i].x == b.position->x && tama.position[i].y == b.position->y) bullets.push_back(i);
        if (c.boss == 4) {
            EXPECT_EQ(static_cast<int>(ActiveBullets().size()), c.burst);
        }
        ASSERT_EQ(static_cast<int>(bullets.size()), c.burst);
        std::set<int> colors;
        for (int i : bullets) {
            const double speed = tama.velocity[i].Distance();
            if (c.boss == 4) {
                EXPECT_GE(speed, 1 - 1e-9);
                EXPECT_LE(speed, 3.994 + 1e-9);
                colors.insert(tama.texture[i] - 4);
            } else {
                EXPECT_GE(speed, 1.5 - 1e-9);
                EXPECT_LE(speed, 4.494 + 1e-9);
                EXPECT_EQ(tama.texture[i], 4 + 3);  // kind 1, colour 3
            }
        }
        if (c.boss == 4) {
            EXPECT_EQ(colors, (std::set<int> {0, 1, 2, 3}));
        }
        // Afterwards the boss is gone: not drawn, not refreshing the gauge.
        bossHp.hp = 0;
        Step(b);
        EXPECT_EQ(CountDraws(b.sprite), 0);
        EXPECT_EQ(bossHp.hp, 0);
    }
}

TEST_F(Bosses, SetRestartsAFightFromTheTop)
{
    for (int n = 1; n <= 4; n++) {
        SCOPED_TRACE(n);
        const BossRef b = Boss(n);
        Descend(b);
        *b.hp = 1000;
        b.action();
        ASSERT_TRUE(b.itemFlags[1]);
        b.set();
        EXPECT_EQ(*b.frame, 0);
        EXPECT_EQ(*b.hp, b.maxHp);
        EXPECT_EQ(b.position->x, 400);
        EXPECT_LT(b.position->y, 0);
        EXPECT_FALSE(b.itemFlags[1] || b.itemFlags[2] || b.itemFlags[3]);
        b.action();
        EXPECT_EQ(*b.phase, 3);
    }
}

// Worn down by a steady stream of shots from the top of the screen to its
// death, each boss passes through every phase in turn and fires in each.
TEST_F(Bosses, FoughtToDeathThroughEveryPhase)
{
    for (int difficulty : {1, 0}) {
        for (int n = 1; n <= 4; n++) {
            SCOPED_TRACE(testing::Message() << "boss " << n << " difficulty " << difficulty);
            ResetWorld();
            data.difficulty = difficulty;
            const BossRef b = Boss(n);
            b.set();
            std::vector<int> phases;
            Spawns perPhase[4];
            int items = 0;
            int frames = 0;
            while (*b.active && frames < 20000) {
                jiki.position.Set(b.position->x, 500);
                const BossPoint first = circles[n - 1].offsets[0];
                if (*b.frame >= b.entryFrames) Shot(*b.position + *b.velocity + PLANIX(first.x, first.y), 90);
                const Spawns s = Step(b);
                frames++;
                if (!*b.active) break;
                if (phases.empty() || phases.back() != *b.phase) phases.push_back(*b.phase);
                perPhase[*b.phase] += s;
                items += b.itemFlags[0] ? 1 : 0;
                jikiTama.Initialize();
            }
            EXPECT_FALSE(*b.active);
            EXPECT_TRUE(bonus.active);
            EXPECT_EQ(phases, (std::vector<int> {3, 2, 1, 0}));
            EXPECT_EQ(items, 3);
            for (int p = 0; p < 4; p++) EXPECT_GT(perPhase[p].tama, 0) << "phase " << p;
            // The special weapons of each boss, in the phases that use them.
            switch (n) {
            case 1:
                EXPECT_GT(perPhase[0].laser, 0);
                break;
            case 2:
                EXPECT_GT(perPhase[1].missile, 0);
                EXPECT_GT(perPhase[0].guided, 0);
                break;
            case 3:
                EXPECT_GT(perPhase[3].guided, 0);
                EXPECT_GT(perPhase[2].blackHole, 0);
                EXPECT_GT(perPhase[1].blackHole + perPhase[1].guided, 1);
                break;
            default:
                EXPECT_GT(perPhase[2].guided, 0);
                EXPECT_GT(perPhase[1].blackHole, 0);
                break;
            }
        }
    }
}

// In the game frame the bomb comes before the bosses: a boss it drives
// below 0 dies at its own hit test in that same frame.
TEST_F(Bosses, ABombInTheGameFrameKillsABossAtItsNextHitTest)
{
    for (int n = 1; n <= 4; n++) {
        SCOPED_TRACE(n);
        ResetWorld();
        data.scene = 2;
        data.sceneFrame = 0;
        Frame();
        data.stage = 0;  // no stage script: only this boss
        const BossRef b = Boss(n);
        b.set();
        Frames(10);
        EXPECT_EQ(*b.frame, 10);
        EXPECT_EQ(CountDraws(b.sprite), 1);
        ASSERT_NE(FindDraw("BossEnergy"), nullptr);
        *b.hp = 9999;
        if (n == 4) for (bool& alive : boss4.optionActive) alive = false;
        jiki.bombs = 1;
        const int64_t before = data.score;
        Frame(Keys({PK_C}));
        EXPECT_FALSE(*b.active);
        EXPECT_EQ(*b.hp, -1);
        EXPECT_EQ(data.score - before, 50000 + b.killScore);
        EXPECT_TRUE(bonus.active);
    }
}

TEST_F(Bosses, AnInactiveBossDoesNothing)
{
    for (int n = 1; n <= 4; n++) {
        const BossRef b = Boss(n);
        const Spawns s = Step(b);
        EXPECT_EQ(*b.frame, 0);
        EXPECT_EQ(CountDraws(b.sprite), 0);
        EXPECT_EQ(s.tama, 0);
        EXPECT_FALSE(bossHp.active);
    }
}

}  // namespace
