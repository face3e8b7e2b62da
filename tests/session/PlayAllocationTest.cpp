// A whole game, a continue and the name board included, allocates nothing
// and writes nothing but its log lines, from the game's first frame on.
#include "Autopilot.h"
#include "TestWorld.h"
#include "projectiles/AllocationCount.h"

#include "app/Data.h"

#include <sstream>
#include <string>

namespace {

using WholeGame = TestWorld;

bool IsPlayLogLine(const std::string& line)
{
    const char* const prefixes[] = {"Stage ", "FPS = ", "Return To Title: [OK]"};
    for (const char* p : prefixes)
        if (line.rfind(p, 0) == 0) return true;
    return false;
}

TEST_F(WholeGame, PlaysWithoutAllocatingAndLogsOnlyItsLines)
{
    long long before = AllocationsSoFar();
    const std::string probe(100, 'x');
    ASSERT_GT(AllocationsSoFar(), before) << "the allocation counter is not in the program";

    Autopilot pilot(2, 2);  // takes the continue in stage 2
    size_t logAtStart = std::string::npos;
    bool boardSeen = false, backOnTitle = false;
    long allocatingFrames = 0, firstFrame = -1;
    for (long f = 0; f < 80000 && !backOnTitle; f++) {
        const PlatInput in = pilot.Next();
        const bool playing = data.scene == 2 || data.scene == 4;
        if (playing && logAtStart == std::string::npos) logAtStart = ReadFile("AppLog.log").size();
        before = AllocationsSoFar();
        Frame(in);
        if (playing && AllocationsSoFar() != before) {
            if (firstFrame < 0) firstFrame = f;
            allocatingFrames++;
        }
        boardSeen = boardSeen || data.scene == 4;
        backOnTitle = boardSeen && data.scene == 0;
    }
    ASSERT_TRUE(backOnTitle);
    ASSERT_TRUE(data.continued);
    EXPECT_EQ(allocatingFrames, 0) << "the first in frame " << firstFrame;

    std::istringstream played(ReadFile("AppLog.log").substr(logAtStart));
    int lines = 0;
    for (std::string line; std::getline(played, line); lines++) EXPECT_TRUE(IsPlayLogLine(line)) << line;
    EXPECT_GE(lines, 5);  // four stages and the way back
}

}  // namespace
