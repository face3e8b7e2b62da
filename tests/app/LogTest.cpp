// The start-up log of a whole run, and the single-instance rule.
#include "Main.h"
#include "SimRun.h"
#include "World.h"
#include "app/Data.h"
#include "headless/Headless.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Compared verbatim, so order and line ends count. The last line has no line break, and anything
// logged after it fails the test.
const char* const kAfterSystemLines =
    "Run VEXO2: [OK]\r\n"
    "Checking Multi-Starting: [OK]\r\n"
    "Window Class Registered: [OK]\r\n"
    "Start DirectX9 Initializing: [OK]\r\n"
    "Initialize COM-Library: [OK]\r\n"
    "Initialize Direct3D9: [OK]\r\n"
    "Initialize DirectInput8: [OK]\r\n"
    "Initialize DirectMusic8: [OK]\r\n"
    "Initialize DirectShow: [OK]\r\n"
    "Complete DirectX9 Initializing: [OK]\r\n"
    "Hide Cursor: [OK]\r\n"
    "Randomization: [OK]\r\n"
    "Complete All Initializing: [OK]\r\n"
    "Window Creation: [OK]\r\n"
    "Window Shown: [OK]\r\n"
    "Start Game-Loop: [OK]\r\n"
    "FPS Checker: [OK]\r\n"
    "Save HighScore: [OK]\r\n"
    "Save HighScoreLetters: [OK]\r\n"
    "Save CompleteList: [OK]\r\n"
    "End VEXO2: [OK]";

// The system lines at the top differ between machines, so they are only located; the text after
// the media line has to match exactly.
TEST(Log, ExitFromTheTitleWritesTheWholeLogAndTheSaves)
{
    TempDir d;
    WriteWholeFile(d.path + "/HighScore.dat", "4321");
    // Each line gives a frame number and the keys held from then on, with "-" for none. The
    // releases at 3 and 5 make the second Down and the Z new presses: two steps down the title
    // menu reach Exit, and Z at frame 6 chooses it.
    WriteWholeFile(d.path + "/in.txt", "2 Down\n3 -\n4 Down\n5 -\n6 Z\n");
    WriteWholeFile(d.path + "/trace", "");
    ASSERT_EQ(RunSimProcess(d.path, "--input in.txt --trace trace").exitCode, 0);

    const std::string log = ReadWholeFile(d.path + "/AppLog.log");
    // rfind with position 0 can match only at the very start.
    ASSERT_EQ(log.rfind("OS: Linux ", 0), 0u) << log;
    const size_t cpu = log.find("\r\nCPU: ");
    const size_t media = log.find("\r\nDirectX Version: headless\r\n");
    ASSERT_NE(cpu, std::string::npos);
    ASSERT_NE(media, std::string::npos);
    EXPECT_EQ(log.substr(media + strlen("\r\nDirectX Version: headless\r\n")), kAfterSystemLines);

    // Six frames: the sixth chose Exit and the program ended after its wait.
    const std::string trace = ReadWholeFile(d.path + "/trace");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 6);
    // No game was played, so the score is written back as it was read.
    EXPECT_EQ(ReadWholeFile(d.path + "/HighScore.dat"), "4321");
    EXPECT_EQ(ReadWholeFile(d.path + "/HighScoreLetters.dat"), "000000");
    EXPECT_EQ(ReadWholeFile(d.path + "/CompleteList.dat"), "0000000000000000");
}

// The first copy is started inside this process without HeadlessSkipLock, which the TestWorld
// fixture calls, so the lock counts here.
TEST(Log, ASecondCopyStopsAfterRunAndTouchesNothing)
{
    TempDir d;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // StartUp works in the current directory, so this process has to move there; RunSimProcess
    // changes directory only in its own shell.
    ASSERT_EQ(chdir(d.path.c_str()), 0);
    // This process is the first copy: it holds the lock and the log.
    HeadlessReset();
    ConstructWorld();
    ASSERT_TRUE(StartUp());
    const std::string firstLog = ReadWholeFile(d.path + "/AppLog.log");
    ASSERT_NE(firstLog.find("FPS Checker: [OK]\r\n"), std::string::npos);

    const SimResult second = RunSimProcess(d.path, "--frames 10");
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(ReadWholeFile(d.path + "/AppLog.log"), firstLog);
    // A completed save would have left "000000" here, as in the test above.
    EXPECT_EQ(ReadWholeFile(d.path + "/HighScoreLetters.dat"), "");  // nothing saved by the second copy
    // Go back before d is destroyed, since its destructor deletes the directory.
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
