// The program's command line, and the choice of where the files live.
#include "Options.h"
#include "posix/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Parses a fresh command line for each row and compares either the resulting fields or the
// message. A fault anywhere refuses the whole line, even after an option that would have been
// fine: --help followed by --bogus is an error, not a request for help.
TEST(CommandLine, EachOptionSetsItsFieldAndFaultsAreNamed)
{
    const struct {
        std::vector<const char*> args;
        // What ParseOptions must return. When it is false, the action, windowed and dataDir
        // columns are only fillers, because the loop moves on before comparing them.
        bool ok;
        Options::Action action;
        bool windowed;
        const char* dataDir;
        const char* error;  // part of the message when !ok
    } cases[] = {
        {{}, true, Options::Play, false, "", ""},
        {{"--help"}, true, Options::Help, false, "", ""},
        {{"--version"}, true, Options::Version, false, "", ""},
        {{"--windowed"}, true, Options::Play, true, "", ""},
        {{"--windowed", "--fullscreen"}, true, Options::Play, false, "", ""},  // the last one counts
        {{"--fullscreen", "--windowed"}, true, Options::Play, true, "", ""},
        {{"--data-dir", "saves"}, true, Options::Play, false, "saves", ""},
        {{"--data-dir=/tmp/x y", "--windowed"}, true, Options::Play, true, "/tmp/x y", ""},
        {{"--data-dir", "--windowed"}, true, Options::Play, false, "--windowed", ""},  // a value is a value
        {{"--data-dir"}, false, Options::Play, false, "", "--data-dir needs DIR"},
        {{"--data-dir="}, false, Options::Play, false, "", "--data-dir needs a folder"},
        {{"--windowed=yes"}, false, Options::Play, false, "", "--windowed takes no value"},
        {{"--bogus"}, false, Options::Play, false, "", "unknown option '--bogus'"},
        {{"-h"}, false, Options::Play, false, "", "unknown option '-h'"},
        {{"saves"}, false, Options::Play, false, "", "unknown option 'saves'"},
        {{"--help", "--bogus"}, false, Options::Play, false, "", "unknown option '--bogus'"},
        {{"--submit", "a.vexo2replay", "--server", "http://h:1", "--name", "ABC"}, true, Options::Play, false, "", ""},
        {{"--submit", "a.vexo2replay"}, false, Options::Play, false, "", "--submit needs --server URL"},
        {{"--server", "http://h:1"}, false, Options::Play, false, "", "--server and --name go with --submit"},
        {{"--name", "ABC"}, false, Options::Play, false, "", "--server and --name go with --submit"},
        {{"--submit", "a", "--server", "http://h:1", "--replay", "b"}, false, Options::Play, false, "",
         "--submit sends a replay on its own"},
        {{"--submit="}, false, Options::Play, false, "", "--submit needs a replay file"},
    };
    for (const auto& c : cases) {
        // Slot 0 holds the program name, as in main, so the row's own arguments start at index 1
        // and an empty row still passes one argument.
        std::vector<const char*> argv{"vexo2"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string trace;
        for (const char* a : c.args) trace += std::string(a) + " ";
        SCOPED_TRACE(trace);
        Options o;
        o.dataDir = "stale";  // what a previous parse left must not survive
        std::string error;
        // A wrong verdict ends the whole test here, since comparing fields after it would mean
        // nothing; the trace built above names the row at fault.
        ASSERT_EQ(ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        // The accepted --submit row is checked by these three fields alone: sending a replay
        // leaves the action at Play, the window setting off and the data folder empty.
        EXPECT_EQ(o.action, c.action);
        EXPECT_EQ(o.windowed, c.windowed);
        EXPECT_EQ(o.dataDir, c.dataDir);
    }
}

// Holds the usage line and the help text to the table of options, so a row added to optionRows
// must show up in both.
TEST(CommandLine, UsageAndHelpShowEveryOption)
{
    const std::string usage = OptionsUsage(), help = OptionsHelp();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test; the same holds for the help below.
    EXPECT_EQ(usage.rfind("usage: vexo2 ", 0), 0u) << usage;
    EXPECT_EQ(help.rfind(usage, 0), 0u) << "help starts with the usage line";
    // Without a lower bound, an empty table would let the loop below pass without checking a
    // thing.
    ASSERT_GE(optionRowCount, 5);
    for (int i = 0; i < optionRowCount; i++) {
        std::string shown = optionRows[i].name;
        // A row without a value shows its bare name. With one, a name --x and a value V become
        // "--x V", looked for as "[--x V]" in the usage and, indented by two spaces and followed
        // by one, in the help.
        if (optionRows[i].value) shown += std::string(" ") + optionRows[i].value;
        EXPECT_NE(usage.find("[" + shown + "]"), std::string::npos) << shown;
        EXPECT_NE(help.find("  " + shown + " "), std::string::npos) << shown;
    }
    for (const char* part : {"Controls", "Alt+Enter", "Files", "~/.local/share/vexo2", "Bitmap/", "Sound/"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    EXPECT_EQ(OptionsVersion(), "vexo2 1.0\n");
}

// A little file tree: the current folder, a build tree and an install.
class FilePlaces : public ::testing::Test {
protected:
    // Builds the tree so that the folders differ in where Bitmap/ can be found: in /played itself,
    // beside the program in /checkout/build, or under share/ next to bin/ in /prefix. From /here
    // with /empty/bin as the program's folder there is none to find.
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/vexo2-paths-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        for (const char* d : {"/here", "/checkout/build/Bitmap", "/prefix/bin", "/prefix/share/vexo2/Bitmap",
                              "/played/Bitmap", "/empty/bin"})
            ASSERT_EQ(system(("mkdir -p '" + root + d + "'").c_str()), 0);
    }
    // Runs even when SetUp failed part way, so it must cope with a half-built tree or none at all.
    void TearDown() override
    {
        // root stays empty when mkdtemp failed, and then there is nothing to remove.
        if (!root.empty()) {
            EXPECT_EQ(system(("rm -rf '" + root + "'").c_str()), 0);
        }
    }
    // Absolute path of this test's own tree, without a trailing slash, so places in it are written
    // as root + "/here".
    std::string root;
};

// Checks both answers of PathsDecide: where the assets are read and where the player's files go. A
// Bitmap/ in the current folder wins over an installed one and keeps the files there too, even
// with XDG_DATA_HOME set; --data-dir moves the files but leaves the assets in place.
TEST_F(FilePlaces, InPlaceBuildTreeOrInstallAndThePlayersFolder)
{
    const struct {
        const char* what;
        const char* cwd;
        const char* programDir;
        const char* xdg;   // nullptr: unset
        const char* home;  // nullptr: unset
        const char* dataDir;
        bool inPlace;
        const char* assetRoot;  // relative to the tree
        const char* data;       // absolute, or "@..." within the tree
    } cases[] = {
        {"a folder with Bitmap/ plays in place", "/played", "/prefix/bin", "/x", "/h", "", true, "/played", "@/played"},
        {"a build tree from elsewhere", "/here", "/checkout/build", "/x", "/h", "", false, "/checkout/build", "/x/vexo2"},
        {"an install", "/here", "/prefix/bin", "/x", "/h", "", false, "/prefix/share/vexo2", "/x/vexo2"},
        {"XDG_DATA_HOME unset", "/here", "/prefix/bin", nullptr, "/h", "", false, "/prefix/share/vexo2",
         "/h/.local/share/vexo2"},
        {"a relative XDG_DATA_HOME is ignored", "/here", "/prefix/bin", "rel", "/h", "", false, "/prefix/share/vexo2",
         "/h/.local/share/vexo2"},
        {"--data-dir relative to the current folder", "/here", "/prefix/bin", "/x", "/h", "saves", false,
         "/prefix/share/vexo2", "@/here/saves"},
        {"--data-dir in place", "/played", "/prefix/bin", "/x", "/h", "/elsewhere", true, "/played", "/elsewhere"},
        {"--data-dir without HOME", "/here", "/prefix/bin", nullptr, nullptr, "/d/", false, "/prefix/share/vexo2", "/d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PathsInput in;
        in.cwd = root + c.cwd;
        in.programDir = root + c.programDir;
        // Taken from the program's folder: /prefix/bin with ../share/vexo2 must come out as
        // /prefix/share/vexo2, with the dots resolved, since the comparison below is on the exact
        // text.
        in.shareFromBin = "../share/vexo2";
        // A null pointer goes through as it is, which is how a row says the variable is unset.
        in.xdgDataHome = c.xdg;
        in.home = c.home;
        in.dataDir = c.dataDir;
        PathsLayout out;
        std::string error;
        ASSERT_TRUE(PathsDecide(in, out, error)) << error;
        EXPECT_EQ(out.inPlace, c.inPlace);
        EXPECT_EQ(out.assetRoot, root + c.assetRoot);
        // "@/here/saves" stands for root + "/here/saves", with the marker skipped; "/x/vexo2" is
        // compared as written. The row giving "/d/" expects "/d", so a trailing slash is dropped.
        EXPECT_EQ(out.dataDir, c.data[0] == '@' ? root + (c.data + 1) : std::string(c.data));
    }
    struct stat st {};
    EXPECT_NE(stat((root + "/x").c_str(), &st), 0) << "deciding makes nothing";
}

// Covers the two refusals: no assets to be found, then assets found but no folder to save in.
TEST_F(FilePlaces, NoAssetsAnywhereNamesEveryFolderLookedIn)
{
    PathsInput in;
    in.cwd = root + "/here";
    in.programDir = root + "/empty/bin";
    in.shareFromBin = "../share/vexo2";
    in.xdgDataHome = "/x";
    in.home = "/h";
    PathsLayout out;
    std::string error;
    ASSERT_FALSE(PathsDecide(in, out, error));
    // The whole message is compared, so the folders must appear in this order: current folder,
    // program's folder, then the share folder with its dots resolved.
    EXPECT_EQ(error, "vexo2: no asset folder Bitmap/ found in " + root + "/here, " + root + "/empty/bin, " + root +
                         "/empty/share/vexo2");

    // This program folder does have assets within reach, so the refusal that follows can come only
    // from the missing save folder.
    in.programDir = root + "/prefix/bin";
    in.xdgDataHome = nullptr;
    in.home = nullptr;
    ASSERT_FALSE(PathsDecide(in, out, error)) << "an install with nowhere to save";
    // error still held the first message, which has no "--data-dir" in it, so finding it shows
    // that the second call wrote its own.
    EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;
}

}  // namespace
