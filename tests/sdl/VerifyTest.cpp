// vexo2 --verify: the installed game checks a replay headless, with no
// display, and says what vexo2-sim --replay says, with the same status.
#include "SdlSupport.h"
#include "replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

std::string Sim() { return std::string(VEXO2_BINARY_DIR) + "/vexo2-sim"; }

// A file's whole text, or "" when it is missing.
std::string Slurp(const ScratchDir& dir, const std::string& name) { return dir.Read(name); }

int Entries(const std::string& folder)
{
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

TEST(Verify, TheGameChecksReplaysHeadlessAsTheSimulatorDoes)
{
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    // A short game recorded headless: launch, first ship, play until closed.
    ASSERT_EQ(Shell("mkdir rec && printf '1 -\\n2 Z\\n3 -\\n4 Z\\n5 -\\n40 Left,Z\\n200 Right,Z\\n700 close\\n' "
                    ">rec/play.input && '" + Sim() + "' --dir rec --input rec/play.input >/dev/null"),
              0);
    ASSERT_EQ(Shell("mv rec/replays/*.vexo2replay good.vexo2replay"), 0);
    const std::string bytes = Slurp(dir, "good.vexo2replay");
    replayFile::Replay replay;
    std::string error;
    ASSERT_TRUE(replayFile::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), replay, error))
        << error;
    ASSERT_GE(replay.header.frames, 600u);

    auto write = [&](const char* name, const replayFile::Replay& r) {
        const std::vector<unsigned char> out = replayFile::Encode(r);
        dir.Write(name, std::string(out.begin(), out.end()));
    };
    // A bomb the recorded game never had, on the first frame of the game.
    replayFile::Replay departs = replay;
    departs.runs.front().frames -= 1;
    departs.runs.insert(departs.runs.begin(), {1, departs.runs.front().held | 1u << 8});
    if (departs.runs[1].frames == 0) departs.runs.erase(departs.runs.begin() + 1);
    write("departs.vexo2replay", departs);
    replayFile::Replay other = replay;
    std::strcpy(other.header.build, "feedfacefeedfacefeedface");
    write("other.vexo2replay", other);
    dir.Write("cut.vexo2replay", bytes.substr(0, bytes.size() / 2));

    ASSERT_EQ(Shell("mkdir scratch simdir"), 0);
    const struct {
        const char* args;
        int status;
        const char* says;  // the start of standard output, or of standard error
    } cases[] = {
        {"good.vexo2replay", 0, "replay agrees: "},
        {"departs.vexo2replay", 1, "replay departs at frame 300: "},
        {"cut.vexo2replay", 2, ": cut.vexo2replay: truncated"},
        {"missing.vexo2replay", 2, ": cannot read replay missing.vexo2replay"},
        {"other.vexo2replay", 3, ": other.vexo2replay was recorded by another build"},
        {"other.vexo2replay --force", 0, "replay agrees: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // No display at all, and a scratch folder of its own to leave empty.
        const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR='" + dir.path() + "/scratch' ";
        const int game = Shell(env + "'" + VEXO2_GAME + "' --verify " + c.args + " >game.out 2>game.err");
        const int sim = Shell("'" + Sim() + "' --dir simdir --replay " + c.args + " >sim.out 2>sim.err");
        EXPECT_EQ(game, c.status);
        EXPECT_EQ(sim, c.status);
        const std::string out = Slurp(dir, "game.out"), err = Slurp(dir, "game.err");
        EXPECT_EQ(out, Slurp(dir, "sim.out"));
        // The same reason, each program naming itself.
        const std::string simErr = Slurp(dir, "sim.err");
        if (err.empty()) {
            EXPECT_EQ(simErr, "");
            EXPECT_EQ(out.rfind(c.says, 0), 0u) << out;
        } else {
            EXPECT_EQ("vexo2-sim" + err.substr(5), simErr);
            EXPECT_EQ(err.find(c.says), 5u) << err;
        }
        EXPECT_EQ(Entries(dir.path() + "/scratch"), 0) << "the check leaves nothing behind";
        EXPECT_NE(access("AppLog.log", F_OK), 0) << "and writes no log where it runs";
    }
}

}  // namespace
