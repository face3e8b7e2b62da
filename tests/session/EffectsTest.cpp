// The scrolling field, explosions, items, the stage-clear bonus, the warning,
// the boss gauge and the stage banner.
#include "SessionWorld.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "app/Random.h"
#include "player/Jiki.h"
#include "session/Background.h"
#include "session/Bonus.h"
#include "session/BossHp.h"
#include "session/Explosion.h"
#include "session/GameOver.h"
#include "session/Item.h"
#include "session/MissionComplete.h"
#include "session/Stage.h"
#include "session/Warning.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Objects driven one call at a time; the draw list holds that call's draws.
class Effects : public SessionWorld {
protected:
    void SetUp() override
    {
        SessionWorld::SetUp();
        StartGame();
    }
    template <class F>
    void Step(F&& f)
    {
        // Clears the draws and the sound requests of the call before, so what a test reads after
        // Step comes from this one call.
        PlatBeginFrame();
        directMusic.Initialize();
        f();
    }
};

TEST_F(Effects, TheFieldScrollsTwoPixelsAFrameAndRepeatsEveryThreeHundred)
{
    // The offset is twice the frame number modulo 600: frame 1234 gives 2468, less 2400 is 68. At
    // frame 300 it is back at 0.
    const struct {
        int sceneFrame;
        float top;
    } cases[] = {{1, 2}, {299, 598}, {300, 0}, {301, 2}, {0, 0}, {1234, 68}};
    for (const auto& c : cases) {
        data.sceneFrame = c.sceneFrame;
        Step([] { background.Scroll(); });
        ASSERT_EQ(CountDraws("TileMiddle"), 2) << c.sceneFrame;
        for (int n = 0; n < 2; n++) {
            const HeadlessDraw* d = FindDraw("TileMiddle", n);
            EXPECT_EQ(d->x, 160) << c.sceneFrame;
            // The second tile lies 600 pixels above the first and fills the gap that the first
            // leaves as it moves down.
            EXPECT_EQ(d->y, c.top - 600 * n) << c.sceneFrame;
            EXPECT_EQ(d->scale, 1) << c.sceneFrame;
        }
    }
}

TEST_F(Effects, AnExplosionPlaysSixImagesCentredThenEnds)
{
    explosion.Initialize();
    explosion.Set(PLANIX(300, 200), 30);
    // Each image stays for six calls: calls 1 to 6 show Explosion1, call 7 gives 6 / 6 + 1 = 2,
    // and call 36 is the last of Explosion6. Call 37 draws nothing and frees the slot.
    for (int c = 1; c <= 37; c++) {
        Step([] { explosion.Action(); });
        if (c == 37) {
            EXPECT_EQ(HeadlessDrawCount(), 0);
            EXPECT_FALSE(explosion.active[0]);
            break;
        }
        ASSERT_EQ(HeadlessDrawCount(), 1) << c;
        const std::string want = "Explosion" + std::to_string((c - 1) / 6 + 1);
        EXPECT_EQ(DrawNames()[0], want) << c;
        // The draw position is the top left corner: the centre (300, 200) less the 30 given to
        // Set.
        EXPECT_EQ(HeadlessDraws()[0].x, 270);
        EXPECT_EQ(HeadlessDraws()[0].y, 170);
        EXPECT_EQ(HeadlessDraws()[0].scale, 1);
    }
}

TEST_F(Effects, ASixtyFifthExplosionIsDroppedAndTheOthersRunOn)
{
    explosion.Initialize();
    // Every slot gets its own x and a step of 2, 3 or 4 frames, so an explosion overwritten by the
    // extra one would show in the loop below.
    for (int i = 0; i < EXPLOSION::Slots; i++) explosion.Set(PLANIX(200 + i, 100), 30, 2 + i % 3);
    explosion.Set(PLANIX(600, 500), 60);
    for (int i = 0; i < EXPLOSION::Slots; i++) {
        EXPECT_EQ(explosion.position[i].x, 200 + i);
        EXPECT_EQ(explosion.stepFrames[i], 2 + i % 3);
    }
    Step([] { explosion.Action(); });
    EXPECT_EQ(HeadlessDrawCount(), EXPLOSION::Slots);
    // The first slot freed is the lowest again.
    explosion.active[7] = false;
    explosion.Set(PLANIX(600, 500), 60);
    EXPECT_EQ(explosion.position[7].x, 600);
    // A size of 60 is twice the 30 that is drawn at scale 1.
    EXPECT_EQ(explosion.scale[7], 2);
    // The slot held a step of 3 before (2 + 7 % 3), so a Set without a step has to write the
    // default and not leave the old value.
    EXPECT_EQ(explosion.stepFrames[7], EXPLOSION::DefaultStepFrames);
}

TEST_F(Effects, AnItemLeavesDownwardOnOneRandomDrawAndAFullPoolDrawsNone)
{
    item.Initialize();
    SeedRand(42);
    // The numbers the seed will give, noted beforehand. Seeding again replays them, so each item's
    // velocity can be worked out from its own draw.
    int draws[6];
    for (int& d : draws) d = Rand();
    SeedRand(42);
    for (int i = 0; i < ITEM::Slots; i++) item.Set(PLANIX(300, 300));
    item.Set(PLANIX(500, 500));  // lost
    // The four items took draws 0 to 3. If the lost fifth had drawn as well, this would be
    // draws[5], and a replay with the same seed would drift from there on.
    EXPECT_EQ(Rand(), draws[4]);
    for (int i = 0; i < ITEM::Slots; i++) {
        // The angle runs from -45 degrees to just under +45 degrees around straight down. A draw
        // of 250 modulo 500 gives 0, so the velocity is (0, 4.5).
        const double a = (draws[i] % 500) * std::numbers::pi / 1000 - std::numbers::pi / 4;
        EXPECT_DOUBLE_EQ(item.velocity[i].x, sin(a) * 4.5);
        EXPECT_DOUBLE_EQ(item.velocity[i].y, cos(a) * 4.5);
        // At the widest angle the downward speed is about 3.18; the small allowance is for
        // rounding when the draw is exactly 0 modulo 500.
        EXPECT_GT(item.velocity[i].y, 4.5 * cos(std::numbers::pi / 4) - 1e-9);
        EXPECT_EQ(item.position[i].x, 300);
    }
}

TEST_F(Effects, ItemsBounceOffEveryWall)
{
    // Start, velocity, then both after one frame. The turned velocity already moves the item in
    // the same frame: 165 with -3 goes to 168, not to 162.
    const struct {
        double x, y, vx, vy;
        double ex, ey, evx, evy;
    } cases[] = {
        {165, 300, -3, 1, 168, 301, 3, 1},     // left wall on the first frame
        {630, 300, 3, 1, 627, 301, -3, 1},     // right wall
        {300, 15, 1, -3, 301, 18, 1, 3},       // top
        {300, 590, 1, 3, 301, 587, 1, -3},     // bottom
        {163, 13, -2, -2, 165, 15, 2, 2},      // a corner turns both
        {300, 300, 2, 2, 302, 302, 2, 2},      // open field
        {177, 17, -3, -3, 174, 14, -3, -3},    // touching the walls is not a bounce
    };
    jiki.position.Set(700, 700);  // out of reach
    for (const auto& c : cases) {
        item.Initialize();
        item.Set(PLANIX(c.x, c.y));
        item.velocity[0].Set(c.vx, c.vy);
        Step([] { item.Action(); });
        EXPECT_DOUBLE_EQ(item.position[0].x, c.ex) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(item.position[0].y, c.ey) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(item.velocity[0].x, c.evx) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(item.velocity[0].y, c.evy) << c.x << "," << c.y;
        ASSERT_NE(FindDraw("Item"), nullptr);
        // Items are drawn from their top left corner, 14 pixels left of the centre.
        EXPECT_DOUBLE_EQ(FindDraw("Item")->x, c.ex - 14);
    }
}

TEST_F(Effects, TouchingAnItemPowersUpThenScoresButNotInTheOfferOrTheEnding)
{
    // Below power 3 an item adds one; at 3 it pays 1,000,000 instead. While data.gameOver or
    // data.missionComplete is set it stays in its slot and gives nothing.
    const struct {
        int power;
        bool gameOver, ending;
        int powerAfter;
        int64_t score;
        bool taken;
    } cases[] = {
        {2, false, false, 3, 0, true},
        {3, false, false, 3, 1000000, true},
        {0, true, false, 0, 0, false},
        {0, false, true, 0, 0, false},
    };
    for (const auto& c : cases) {
        item.Initialize();
        data.score = 0;
        jiki.power = c.power;
        jiki.invincible = true;  // ignored by the pick-up
        data.gameOver = c.gameOver;
        data.missionComplete = c.ending;
        // The ship stands 40 pixels below the item, the farthest distance that still counts as a
        // touch.
        jiki.position.Set(400, 340);
        item.Set(PLANIX(400, 300));
        item.velocity[0].Set(0, 0);
        Step([] { item.Action(); });
        EXPECT_EQ(jiki.power, c.powerAfter) << c.power;
        EXPECT_EQ(data.score, c.score) << c.power;
        EXPECT_EQ(item.active[0], !c.taken) << c.power;
        EXPECT_EQ(directMusic.requests[snd::SoundItemGet], c.taken) << c.power;
    }
    // 40 pixels is still a touch; a hair more is not.
    data.gameOver = data.missionComplete = false;
    for (double y : {340.0, 340.001}) {
        item.Initialize();
        item.Set(PLANIX(400, 300));
        item.velocity[0].Set(0, 0);
        jiki.position.Set(400, y);
        Step([] { item.Action(); });
        EXPECT_EQ(item.active[0], y > 340) << y;
    }
}

TEST_F(Effects, TheBonusShowsItsLinesOnTheirFramesPaysAndMovesOn)
{
    jiki.lives = 3;
    data.sceneFrame = 9000;  // past the timeline's last wave: nothing else scores
    bonus.Set();
    // The lines come in on frames 150, 250, 270 and 290, each with the Change sound, and stay once
    // they are shown. Frame 390 brings the amount.
    for (int c = 1; c <= 390; c++) {
        Frame();
        const bool change = c == 150 || c == 250 || c == 270 || c == 290;
        EXPECT_EQ(Played("Change"), change) << c;
        EXPECT_EQ(FindDraw("Bonus") != nullptr, c >= 150) << c;
        EXPECT_EQ(FindDraw("Asterisk") != nullptr, c >= 270) << c;
        EXPECT_EQ(DigitsAt(225).size(), c >= 290 ? 1u : 0u) << c;
        if (c == 300) jiki.lives = 7;  // taken once, at 290
    }
    // Three lives at 2,500,000 each. Had the 7 set after frame 300 been read, it would be
    // 17,500,000.
    EXPECT_EQ(data.score, 7500000);
    EXPECT_TRUE(Played("Select"));
    EXPECT_EQ(DigitsAt(225), (std::vector<std::pair<float, int>>{{500, 3}}));
    const auto amount = DigitsAt(420);
    // Seven digits, 50 pixels apart: the first at 230, the last at 230 + 6 * 50 = 530.
    ASSERT_EQ(amount.size(), 7u);
    EXPECT_EQ(amount.front(), std::make_pair(230.0f, 7));
    EXPECT_EQ(amount[1], std::make_pair(280.0f, 5));
    EXPECT_EQ(amount.back(), std::make_pair(530.0f, 0));
    EXPECT_FLOAT_EQ(FindDraw("Bonus")->scale, 7);

    // Puts the gauge up again so that its removal along with the bonus can be seen.
    bossHp.Set(10, 100);
    // Frames 391 to 690. The bonus is still up on the last of them and goes on the next, which
    // also starts stage 2 at frame 0.
    Frames(300);
    EXPECT_TRUE(bonus.active);
    EXPECT_EQ(data.stage, 1);
    Frame();  // 691
    EXPECT_FALSE(bonus.active);
    EXPECT_FALSE(bossHp.active);
    EXPECT_EQ(data.stage, 2);
    EXPECT_EQ(data.sceneFrame, 0);
    // The amount was paid once, on frame 390, and moving on adds nothing.
    EXPECT_EQ(data.score, 7500000);
}

TEST_F(Effects, TheLastBonusStartsTheEndingAndAnOfferHoldsTheBonusStill)
{
    data.stage = 4;
    bonus.Set();
    // Skips ahead past the payment. From 500 it takes 191 frames to reach 691, the frame on which
    // a bonus ends.
    bonus.count = 500;
    data.gameOver = true;
    // The count must not move while the offer is open, or the 191 frames below would no longer
    // come out.
    Frames(10);
    EXPECT_EQ(bonus.count, 500);
    EXPECT_EQ(FindDraw("Bonus"), nullptr);
    data.gameOver = false;
    Frames(191);
    EXPECT_FALSE(bonus.active);
    EXPECT_TRUE(data.missionComplete);
    // After stage 4 the stage number stays as it is, and the ending flag is set instead.
    EXPECT_EQ(data.stage, 4);
}

TEST_F(Effects, TheShipsOfTheBonus)
{
    const struct {
        int ship;
        const char* body;
        float x;
    } cases[] = {{0, "Jiki1", 200}, {1, "Jiki2", 200}, {2, "Jiki3", 256}, {3, "Jiki4", 210}};
    for (const auto& c : cases) {
        jiki.shipType = c.ship;
        bonus.Set();
        // Action counts up first, so this draws frame 300, by which the ship is on screen.
        bonus.count = 299;
        Step([] { bonus.Action(); });
        const HeadlessDraw* d = FindDraw(c.body);
        ASSERT_NE(d, nullptr) << c.ship;
        EXPECT_EQ(d->x, c.x);
        EXPECT_EQ(d->y, 220);
        EXPECT_FLOAT_EQ(d->scale, 2.5);
        const HeadlessDraw* p = FindDraw("Jiki3_Propeller");
        EXPECT_EQ(p != nullptr, c.ship == 2);
        // Only ship 2 has the separate propeller, so the other ships skip these checks.
        if (p) {
            EXPECT_EQ(p->x, 200);
            EXPECT_EQ(p->y, 250);
            EXPECT_FLOAT_EQ(p->cx, 87.5);
            EXPECT_FLOAT_EQ(p->cy, 16.25);
            // The angle follows the scene's frame number, which Step doesn't advance: 10.8 frames
            // make a full turn.
            EXPECT_FLOAT_EQ(p->angle, static_cast<float>(data.sceneFrame * std::numbers::pi / 5.4));
        }
    }
}

TEST_F(Effects, TheWarningBlinksFiveTimesWithItsSound)
{
    warning.Set();
    int sounds = 0;
    for (int c = 1; c <= 300; c++) {
        Step([] { warning.Action(); });
        const bool sound = directMusic.requests[snd::SoundWarning];
        sounds += sound;
        // The sound comes on calls 1, 61, 121, 181 and 241, the first of each block of 60.
        EXPECT_EQ(sound, c % 60 == 1 && c < 300) << c;
        // Shown on calls 1 to 29, then 60 to 89 and so on to 240 to 269. Call 300 would fall in a
        // shown half, but the warning ends there and draws nothing.
        EXPECT_EQ(FindDraw("Warning") != nullptr, c < 300 && c % 60 < 30) << c;
    }
    EXPECT_EQ(sounds, 5);
    EXPECT_FALSE(warning.active);
    const HeadlessDraw* d = nullptr;
    // The first run has ended, so the position and scale are read from a fresh one.
    warning.Set();
    Step([] { warning.Action(); });
    d = FindDraw("Warning");
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->x, 192.5);
    EXPECT_EQ(d->scale, 5);
}

TEST_F(Effects, TheGaugeShowsThePercentageOnceAndThenZero)
{
    // Digits are 10 pixels apart with the units at 125. The percentage is cut to a whole number,
    // so 1000 of 250000, or 0.4, shows 0, and hit points below zero show 0 too.
    const struct {
        int hp, maxHp;
        std::vector<std::pair<float, int>> digits;
    } cases[] = {
        {125000, 250000, {{115, 5}, {125, 0}}},
        {1000, 250000, {{125, 0}}},
        {250000, 250000, {{105, 1}, {115, 0}, {125, 0}}},
        {-20, 250000, {{125, 0}}},
        {5, 0, {{125, 0}}},  // no maximum: shown as 0, not a crash
    };
    for (const auto& c : cases) {
        bossHp.Set(c.hp, c.maxHp);
        Step([] { bossHp.Action(); });
        EXPECT_EQ(DigitsAt(25), c.digits) << c.hp;
        ASSERT_NE(FindDraw("BossEnergy"), nullptr);
        EXPECT_EQ(FindDraw("BossEnergy")->x, 16);
        ASSERT_NE(FindDraw("Percent"), nullptr);
        EXPECT_EQ(FindDraw("Percent")->x, 135);
        // The second Action comes without a Set. The gauge stays on screen but reads 0, so its
        // owner has to call Set before each Action to keep the number up.
        Step([] { bossHp.Action(); });
        EXPECT_EQ(DigitsAt(25), (std::vector<std::pair<float, int>>{{125, 0}})) << c.hp;
    }
    bossHp.Initialize();
    Step([] { bossHp.Action(); });
    EXPECT_EQ(HeadlessDrawCount(), 0);
}

TEST_F(Effects, TheBannerShowsTwoHundredAndOneFrames)
{
    const struct {
        const char* image;
        float x, scale;
    } banners[] = {{"Stage1", 192, 4}, {"Stage2", 192, 4}, {"Stage3", 192, 4}, {"Stage4", 205, 3}};
    for (int b = 0; b < 4; b++) {
        stage.Set(b);
        // One draw on each of calls 1 to 201 and none on 202, which leaves the banner gone.
        for (int f = 1; f <= 202; f++) {
            Step([] { stage.Action(); });
            EXPECT_EQ(HeadlessDrawCount(), f <= 201 ? 1 : 0) << b << " " << f;
        }
        // Set again, because the loop has run this banner out and there would be nothing to find.
        stage.Set(b);
        Step([] { stage.Action(); });
        const HeadlessDraw* d = FindDraw(banners[b].image);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->x, banners[b].x);
        EXPECT_EQ(d->y, 200);
        EXPECT_EQ(d->scale, banners[b].scale);
    }
}

}  // namespace
