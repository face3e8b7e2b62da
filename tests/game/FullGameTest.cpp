// The whole game, title to ending, on both difficulties: every stage starts,
// every boss dies and pays its bonus, the ending records its mark, and a new
// record leads through the name board back to the title.
#include "Autopilot.h"
#include "TestWorld.h"

#include "app/Data.h"
#include "bosses/Boss1.h"
#include "bosses/Boss2.h"
#include "bosses/Boss3.h"
#include "bosses/Boss4.h"
#include "player/Jiki.h"
#include "session/Bonus.h"

#include <ostream>
#include <string>

namespace {

struct Case {
    int ship;
    int difficulty;
    int continueInStage;  // 0: never
    int mark;             // the entry of the completion list this ending earns
};

// Keeps the test names free of raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << "ship " << c.ship << ", difficulty " << c.difficulty << ", continue in stage " << c.continueInStage;
}

class FullGame : public TestWorld, public ::testing::WithParamInterface<Case> {};

TEST_P(FullGame, PlaysFromTheTitleThroughFourStagesToTheEnding)
{
    const Case c = GetParam();
    WriteFile("Config.ini", c.difficulty ? "1111" : "1110");
    ResetWorld();
    ASSERT_EQ(data.difficulty, c.difficulty);

    Autopilot pilot(c.ship, c.continueInStage);
    bool bossSeen[4] = {}, bossDied[4] = {};
    int bonuses = 0;
    bool wasBonus = false, endingSeen = false, boardSeen = false, backOnTitle = false;
    int stageAtBossDeath[4] = {};
    for (long f = 0; f < 80000 && !backOnTitle; f++) {
        Frame(pilot.Next());
        const bool active[4] = {boss1.active, boss2.active, boss3.active, boss4.active};
        for (int b = 0; b < 4; b++) {
            if (active[b]) bossSeen[b] = true;
            if (bossSeen[b] && !active[b] && !bossDied[b]) {
                bossDied[b] = true;
                stageAtBossDeath[b] = data.stage;
            }
        }
        if (bonus.active && !wasBonus) bonuses++;
        wasBonus = bonus.active;
        endingSeen = endingSeen || data.missionComplete;
        boardSeen = boardSeen || data.scene == 4;
        backOnTitle = boardSeen && data.scene == 0;
    }

    const std::string log = ReadFile("AppLog.log");
    size_t at = 0;
    for (int s = 1; s <= 4; s++) {
        const std::string line = "Stage " + std::to_string(s) + ": [Start]\r\n";
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line;
    }
    for (int b = 0; b < 4; b++) {
        EXPECT_TRUE(bossDied[b]) << "boss " << b + 1;
        EXPECT_EQ(stageAtBossDeath[b], b + 1) << "boss " << b + 1;
    }
    EXPECT_EQ(bonuses, 4);
    EXPECT_TRUE(endingSeen);
    EXPECT_EQ(jiki.shipType, c.ship);
    EXPECT_EQ(data.continued, c.continueInStage != 0);
    for (int i = 0; i < 16; i++) EXPECT_EQ(data.completeList[i], i == c.mark ? 1 : 0) << i;
    EXPECT_TRUE(boardSeen);
    EXPECT_TRUE(backOnTitle);
    EXPECT_EQ(data.highScoreLetters[0], 1);  // the pilot types A A A
    EXPECT_GT(data.highScore, 0);
    EXPECT_NE(log.find("Return To Title: [OK]\r\n", at), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BothDifficulties, FullGame,
                         ::testing::Values(Case {0, 1, 0, 0}, Case {2, 0, 0, 10}, Case {3, 1, 3, 13}, Case {1, 0, 2, 7}),
                         [](const auto& param) {
                             return "Ship" + std::to_string(param.param.ship) +
                                    (param.param.difficulty ? "Vexo" : "Normal") +
                                    (param.param.continueInStage ? "Continued" : "");
                         });

}  // namespace
