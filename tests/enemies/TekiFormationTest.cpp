// Every wave is a fixed list of spawns: checked here on the first and last
// member of a wave per type (and the special member where there is one).
#include "TekiKinds.h"

#include <utility>

namespace {
using TekiFormationTest = TekiWorld;

struct Slot {
    int slot;
    Member m;  // x, y, frame, hp, scorePerDamage, killScore, carrier/pattern/turn, stopFrame
};

struct WaveCase {
    int kind;  // 0 for TEKI1 ... 6 for TEKI7
    int wave;
    int members;
    std::vector<Slot> slots;
};

TEST_F(TekiFormationTest, WavesSpawnTheirMembersInCallOrder)
{
    const WaveCase cases[] = {
        {0, 1, 10, {{0, {200, 0, -180, 100, 25, 3000, 0, -1}},
                    {4, {400, 0, -100, 100, 500, 50000, 1, -1}},
                    {9, {400, 0, 0, 100, 25, 3000, 0, -1}}}},
        {0, 2, 10, {{0, {600, 0, -180, 100, 25, 6000, 0, -1}},
                    {4, {400, 0, -100, 100, 500, 60000, 0, -1}},
                    {9, {400, 0, 0, 100, 25, 6000, 0, -1}}}},
        {1, 0, 11, {{0, {260, 0, -100, 100, 30, 4000, 0, 30}}, {10, {340, 0, 0, 100, 30, 4000, 0, 30}}}},
        {1, 3, 11, {{0, {540, 0, -100, 200, 50, 6000, 1, 30}}, {10, {460, 0, 0, 200, 50, 6000, 1, 30}}}},
        {1, 4, 11, {{0, {260, 0, -100, 200, 60, 7000, 2, 30}}, {4, {250, 0, -60, 200, 60, 7000, 2, 35}}}},
        {2, 2, 10, {{0, {160, 100, -90, 300, 60, 10000, 1, -1}}, {9, {160, 100, 0, 120, 60, 8000, 0, -1}}}},
        {2, 5, 20, {{0, {640, 100, -90, 300, 60, 10000, 1, -1}},
                    {10, {160, 100, -90, 120, 60, 8000, 0, -1}},
                    {19, {160, 100, 0, 120, 60, 8000, 0, -1}}}},
        {3, 2, 20, {{0, {290, 0, -90, 250, 70, 7000, 0, 50}},
                    {10, {510, 0, -90, 250, 70, 7000, 1, 50}},
                    {19, {500, 0, 0, 250, 70, 7000, 1, 60}}}},
        {4, 1, 10, {{0, {550, 0, -135, 200, 80, 8000, -1, 30}}, {9, {500, 0, 0, 200, 80, 8000, -1, 30}}}},
        {4, 2, 20, {{0, {250, 0, -135, 200, 80, 8000, -1, 30}}, {19, {500, 0, 0, 200, 80, 8000, -1, 30}}}},
        {5, 2, 10, {{0, {270, 0, -90, 600, 70, 9000, 1, -1}}, {9, {300, 0, 0, 300, 70, 9000, 0, -1}}}},
        {5, 6, 20, {{0, {530, 0, -90, 300, 70, 9000, 0, -1}},
                    {10, {270, 0, -90, 600, 70, 9000, 1, -1}},
                    {19, {300, 0, 0, 300, 70, 9000, 0, -1}}}},
        {6, 3, 10, {{0, {490, 0, -180, 600, 100, 20000, 1, 50}}, {9, {460, 0, 0, 400, 100, 10000, 0, 50}}}},
        {6, 4, 20, {{0, {310, 0, -180, 400, 100, 10000, 0, 50}},
                    {10, {490, 0, -180, 400, 100, 10000, 0, 50}},
                    {19, {460, 0, 0, 400, 100, 10000, 0, 50}}}},
    };
    const std::vector<Kind> kinds = AllKinds();
    for (const WaveCase& c : cases) {
        const Kind& k = kinds[c.kind];
        SCOPED_TRACE(std::string(k.name) + " wave " + std::to_string(c.wave));
        Fresh();
        k.sequence(c.wave);
        int members = 0;
        for (int i = 0; i < 64; i++) members += k.active(i);
        EXPECT_EQ(members, c.members);
        for (const Slot& s : c.slots) {
            SCOPED_TRACE(s.slot);
            EXPECT_EQ(k.member(s.slot), s.m);
        }
    }
}

TEST_F(TekiFormationTest, TypeThreeCrossesFromTheEdgeItStartsAt)
{
    teki3.Sequence(4);  // wave 1 from the right, then wave 0 from the left
    EXPECT_EQ(teki3.velocity[0].x, -2);
    EXPECT_EQ(teki3.velocity[0].y, 0);
    EXPECT_EQ(teki3.velocity[10].x, 2);
    EXPECT_EQ(teki3.velocity[10].y, 0);
}

TEST_F(TekiFormationTest, WaveNumbersOutsideTheRangeSpawnNothing)
{
    for (const Kind& k : AllKinds()) {
        SCOPED_TRACE(k.name);
        k.sequence(-1);
        k.sequence(k.waveCount);
        for (int i = 0; i < 64; i++) EXPECT_FALSE(k.active(i));
        k.sequence(k.waveCount - 1);
        EXPECT_TRUE(k.active(0));
    }
}

TEST_F(TekiFormationTest, WavesThatDoNotFitLoseTheirLastMembers)
{
    for (int n = 0; n < 4; n++) teki3.Sequence(4);  // 80 calls for 64 slots
    EXPECT_EQ(ActiveCount(teki3), 64);
    // Slots 60 to 63 hold the first four of the fourth wave's right-hand half.
    const double ys[] = {100, 200, 150, 70};
    for (int i = 60; i < 64; i++) {
        EXPECT_EQ(teki3.position[i].x, 640);
        EXPECT_EQ(teki3.position[i].y, ys[i - 60]);
    }
}

TEST_F(TekiFormationTest, AFormationsMembersEnterOnTheirDelays)
{
    // Wave 0 of type 1: the first member (no delay) shows in the frame of
    // the call, the special one 100 frames later, the last 180 frames later.
    teki1.Sequence(0);
    std::vector<std::pair<int, double>> entries;  // step, x
    for (int step = 1; step <= 181; step++) {
        Step(teki1);
        for (int i = 0; i < 10; i++)
            if (teki1.frame[i] == 1) entries.push_back({step, teki1.position[i].x});
        if (step == 101) {
            ASSERT_EQ(CountDraws("Teki1_2"), 1);
            EXPECT_FLOAT_EQ(FindDraw("Teki1_2")->x, 400 - 25);
        }
        if (step == 100) {
            EXPECT_EQ(CountDraws("Teki1_2"), 0);
        }
    }
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries.front(), std::make_pair(1, 400.0));
    EXPECT_EQ(entries.back(), std::make_pair(181, 600.0));
    EXPECT_EQ(CountDraws("Teki1_1"), 9);
}
}  // namespace
