// vexo2-sim: its input scripts, its command line, and repeatable runs.
#include "InputScript.h"
#include "Sim.h"
#include "SimRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// InputAt answers from the latest line at or before the frame asked for, so frame 9 still reads
// the line for 3 and frame 15 the one for 12. The script also carries a comment, a blank line and
// a CR LF ending, none of which may disturb the frames around them.
TEST(InputScriptParse, HeldSetsLastUntilTheNextLine)
{
    InputScript s;
    std::string error;
    ASSERT_TRUE(s.Parse("# comment\n\n3 Z,Left\r\n10 -\n12 StickUp,Button5\n20 close\n", error)) << error;
    EXPECT_FALSE(s.InputAt(2).keys[PK_Z]);
    EXPECT_TRUE(s.InputAt(3).keys[PK_Z]);
    EXPECT_TRUE(s.InputAt(9).keys[PK_Left]);
    EXPECT_FALSE(s.InputAt(10).keys[PK_Z]);
    // Up is the negative direction of the stick's Y axis.
    EXPECT_EQ(s.InputAt(15).axisY, -1000);
    EXPECT_TRUE(s.InputAt(15).buttons[5]);
    EXPECT_TRUE(s.InputAt(25).buttons[5]);  // a close changes nothing held
    EXPECT_FALSE(s.CloseAt(19));
    EXPECT_TRUE(s.CloseAt(20));
}

TEST(InputScriptParse, MalformedLinesNameTheirLineNumber)
{
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"1 Z\nx Z\n", "line 2"},
        {"1 Jump\n", "line 1"},
        {"0 Z\n", "line 1"},
        {"5 Z\n5 X\n", "line 2"},
        {"1\n", "line 1"},
        {"1 Z X\n", "line 1"},
        {"# ok\n2 Button6\n", "line 2"},
        {"3 Z,\n", "line 1"},
    };
    for (const auto& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(s.Parse(c.text, error)) << c.text;
        // rfind with position 0 can match only at the very start, so the message has to open with
        // the line number and not merely contain it.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " -> " << error;
    }
}

TEST(SimCommandLine, RejectsBadOptions)
{
    // In order: a value left out, a negative count, a seed that is no number, a shot without a
    // file name, a shot at frame 0 and an unknown option.
    const std::vector<std::vector<const char*>> bad = {
        {"sim", "--frames"}, {"sim", "--frames", "-1"}, {"sim", "--seed", "x"}, {"sim", "--shot", "5"},
        {"sim", "--shot", "0:a.png"}, {"sim", "--bogus"},
    };
    for (auto args : bad) {
        SimOptions o;
        std::string error;
        EXPECT_FALSE(ParseSimOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), o, error))
            << args.back();
        EXPECT_FALSE(error.empty());
    }
    std::vector<const char*> good = {"sim", "--seed", "7", "--frames", "9", "--shot", "3:x.png", "--draws"};
    SimOptions o;
    std::string error;
    ASSERT_TRUE(ParseSimOptions(static_cast<int>(good.size()), const_cast<char**>(good.data()), o, error));
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.frames, 9);
    ASSERT_EQ(o.shots.size(), 1u);
    EXPECT_EQ(o.shots[0].frame, 3);
}

// Input that could hang the simulator or fill the machine: each refused at
// once with its reason and status 2, before the game starts.
TEST(SimRun, InputThatCouldHangOrFloodIsRefusedBeforeTheGameStarts)
{
    TempDir d;
    // Nothing ever writes to this FIFO, and a plain open for reading would wait for a writer, so
    // the file's kind has to be checked first.
    ASSERT_EQ(mkfifo((d.path + "/fifo").c_str(), 0644), 0);
    WriteWholeFile(d.path + "/huge", "");
    ASSERT_EQ(truncate((d.path + "/huge").c_str(), 1LL << 30), 0);  // a gigabyte that takes no room
    const struct {
        const char* args;
        const char* said;
    } cases[] = {
        {"--input /dev/zero --frames 5", "cannot read input /dev/zero: not a regular file"},
        {"--input fifo --frames 5", "cannot read input fifo: not a regular file"},
        {"--input huge --frames 5", "cannot read input huge: file too large (an input script is at most 16 MiB)"},
        {"--input '' --frames 5", "--input needs an input script"},
        {"--replay ''", "--replay needs a replay file"},
        {"--replay fifo", "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const SimResult r = RunSimProcess(d.path, c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(ReadWholeFile(d.path + "/AppLog.log"), "") << "the game never started";
    }
}

TEST(SimRun, AMalformedScriptStopsTheRunBeforeItStarts)
{
    TempDir d;
    // The first line is valid, so only a reader that goes through the whole script before the
    // first frame stops here with nothing run.
    WriteWholeFile(d.path + "/in.txt", "1 Z\n2 Fire\n");
    const SimResult r = RunSimProcess(d.path, "--input in.txt --frames 5");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    EXPECT_EQ(ReadWholeFile(d.path + "/AppLog.log"), "");  // the game never started
}

TEST(SimRun, SameSeedAndInputGiveTheSameTrace)
{
    // Each run gets a folder of its own, so nothing the first leaves behind can reach the second.
    TempDir a, b;
    const std::string script = "2 Down\n3 -\n4 Up\n5 -\n30 Down\n31 -\n";
    for (const TempDir* d : {&a, &b}) WriteWholeFile(d->path + "/in.txt", script);
    for (const TempDir* d : {&a, &b})
        ASSERT_EQ(RunSimProcess(d->path, "--seed 99 --frames 700 --input in.txt --draws --trace t.jsonl").exitCode, 0);
    const std::string ta = ReadWholeFile(a.path + "/t.jsonl");
    // Two empty traces would also compare equal, so the trace has to hold something first.
    EXPECT_GT(ta.size(), 1000u);
    EXPECT_EQ(ta, ReadWholeFile(b.path + "/t.jsonl"));
    // 700 frames, one line each.
    EXPECT_EQ(std::count(ta.begin(), ta.end(), '\n'), 700);
}

TEST(SimRun, ShotWritesAPng)
{
    TempDir d;
    ASSERT_EQ(RunSimProcess(d.path, "--frames 3 --shot 2:s.png").exitCode, 0);
    const std::string png = ReadWholeFile(d.path + "/s.png");
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width and height at 4 each.
    ASSERT_GT(png.size(), 24u);
    // The signature's first byte is not a letter, so the name starts at byte 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG stores numbers high byte first: 0x0320 is 800 and 0x0258 is 600. The length 8 is given
    // because the string would otherwise end at its first zero byte.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x20\0\0\x02\x58", 8));  // 800 x 600
}

}  // namespace
