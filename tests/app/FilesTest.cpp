// The persisted files: odd contents read back safely, saves never lose the old file.
#include "TestWorld.h"

#include "Main.h"
#include "app/Data.h"
#include "app/Files.h"

#include <climits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(HighScoreFile, ReadsLikeAtoiButSaturates)
{
    const struct {
        const char* text;
        int64_t value;
    } cases[] = {
        {"", 0},
        {"12345678", 12345678},
        {"00042\r\n", 42},
        {"abc", 0},
        {"  -7x", -7},
        {"+9", 9},
        {"3000000000", 3000000000LL},                // past 32 bits: kept whole
        {"9999999999", 9999999999LL},                // ten digits: the widest the panel shows
        {"10000000000", 9999999999LL},               // eleven: clamped to ten nines
        {"99999999999999999999999999999", 9999999999LL},  // too large: clamped, not wrapped
    };
    // Each text is streamed in quotes so that spaces and an empty string show in a failure
    // message.
    for (const auto& c : cases) EXPECT_EQ(DATA::ParseHighScore(c.text), c.value) << '"' << c.text << '"';
}

// Each letter takes two characters: "99 5x" splits into "99", " 5" and "x", giving 0, 5, 0. Text
// that ends early leaves 0 in the remaining places.
TEST(LetterFile, CodesOutsideTheAlphabetReadAsNoLetter)
{
    const struct {
        const char* bytes;
        int a, b, c;
    } cases[] = {
        {"010203", 1, 2, 3},
        {"2605", 26, 5, 0},
        {"", 0, 0, 0},
        {"27-1", 0, 0, 0},   // 27 and -1 would index past the letters
        {"99 5x", 0, 5, 0},
        {"1", 1, 0, 0},
    };
    for (const auto& c : cases) {
        // No case expects -9, so a place the parser leaves unwritten shows up as a failure.
        int out[3] = {-9, -9, -9};
        DATA::ParseHighScoreLetters(c.bytes, static_cast<int>(strlen(c.bytes)), out);
        EXPECT_EQ(out[0], c.a) << c.bytes;
        EXPECT_EQ(out[1], c.b) << c.bytes;
        EXPECT_EQ(out[2], c.c) << c.bytes;
    }
}

TEST(CompleteListFile, OneDigitPerEntryMissingOrLettersGiveZero)
{
    // Left uninitialised on purpose of the check: the parser itself has to fill all sixteen
    // entries, though it is given five characters.
    int out[16];
    DATA::ParseCompleteList("11a01", 5, out);
    // The initialiser names five values and the language sets the other eleven to 0. The 'a' at
    // index 2 counts as 0 without shifting the digits after it.
    const int expected[16] = {1, 1, 0, 0, 1};
    for (int i = 0; i < 16; i++) EXPECT_EQ(out[i], expected[i]) << i;
}

class PersistedFiles : public TestWorld {};

// SetUp has already built a world in an empty directory, so the files found here come from that
// construction.
TEST_F(PersistedFiles, NoFilesGiveDefaultsAndAreCreatedEmpty)
{
    EXPECT_EQ(data.highScore, 0);
    for (int m : data.completeList) EXPECT_EQ(m, 0);
    for (const char* f : {"HighScore.dat", "CompleteList.dat", "HighScoreLetters.dat", "Config.ini"}) {
        struct stat st {};
        ASSERT_EQ(stat((dir + "/" + f).c_str(), &st), 0) << f;
        EXPECT_EQ(st.st_size, 0) << f;
    }
}

// What stands at a data file's name is never replaced or gone through: it
// reads as absent and stays as it was. A missing file takes the umask.
TEST_F(PersistedFiles, OnlyAMissingFileIsCreatedAndOnlyAsARegularFile)
{
    const char* names[] = {"HighScore.dat", "CompleteList.dat", "HighScoreLetters.dat", "Config.ini"};
    const struct {
        const char* what;
        mode_t type;  // what stays at the name
        // The lambdas capture nothing, so they convert to plain function pointers. An ASSERT that
        // fails inside one leaves only the lambda, not the test.
        void (*make)(const std::string& path, const std::string& elsewhere);
    } cases[] = {
        {"a dangling link", S_IFLNK, [](const std::string& p, const std::string& e) { ASSERT_EQ(symlink(e.c_str(), p.c_str()), 0); }},
        {"a FIFO", S_IFIFO, [](const std::string& p, const std::string&) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"a folder", S_IFDIR, [](const std::string& p, const std::string&) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }},
        {"nothing, under umask 027", S_IFREG, [](const std::string&, const std::string&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* f : names) {
            // unlink does not remove a folder and rmdir removes nothing else, so the pair clears
            // whatever the previous case left. One of the two calls is expected to fail, hence the
            // unchecked results.
            unlink((dir + "/" + f).c_str());
            rmdir((dir + "/" + f).c_str());
            c.make(dir + "/" + f, dir + "/elsewhere-" + f);
        }
        // The umask belongs to the whole process, so it is put back as soon as the world is built.
        const mode_t old = umask(027);
        ResetWorld();
        umask(old);
        EXPECT_EQ(data.highScore, 0);
        EXPECT_EQ(data.difficulty, 1);
        for (const char* f : names) {
            struct stat st {};
            // lstat looks at the name itself; stat would follow the dangling link and fail.
            ASSERT_EQ(lstat((dir + "/" + f).c_str(), &st), 0) << f;
            EXPECT_EQ(st.st_mode & S_IFMT, c.type) << f;
            if (c.type == S_IFREG) {
                // A mode of 0666 with the bits of 027 taken away is 0640.
                EXPECT_EQ(st.st_mode & 0777, 0640u) << f;
            }
            EXPECT_NE(lstat((dir + "/elsewhere-" + f).c_str(), &st), 0) << f << ": made through the link";
        }
    }
}

TEST_F(PersistedFiles, ConstructionReadsTheFilesInItsDirectory)
{
    // SetUp's world has already read its files, so these take effect only through the ResetWorld
    // below.
    WriteFile("HighScore.dat", "00042\r\n");
    WriteFile("CompleteList.dat", "0100000000000001");
    ResetWorld();
    EXPECT_EQ(data.highScore, 42);
    EXPECT_EQ(data.completeList[1], 1);
    EXPECT_EQ(data.completeList[15], 1);
    EXPECT_EQ(data.completeList[0], 0);
}

TEST_F(PersistedFiles, SavingWritesExactDigitsWithoutLineBreaks)
{
    data.highScore = 9876543210LL;  // past 32 bits
    // Letters are saved as two digits each, so 1, 26, 0 becomes "012600".
    data.highScoreLetters[0] = 1;
    data.highScoreLetters[1] = 26;
    data.highScoreLetters[2] = 0;
    data.completeList[0] = data.completeList[1] = 1;
    SaveAndEnd();
    EXPECT_EQ(ReadFile("HighScore.dat"), "9876543210");
    EXPECT_EQ(ReadFile("HighScoreLetters.dat"), "012600");
    EXPECT_EQ(ReadFile("CompleteList.dat"), "1100000000000000");
    // Rebuilding the world reads the score back from disk, which checks that the 64-bit value
    // survives the round trip.
    ResetWorld();
    EXPECT_EQ(data.highScore, 9876543210LL);
}

TEST_F(PersistedFiles, AFailedSaveKeepsTheOldFile)
{
    WriteFile("HighScore.dat", "777");
    // Something in the way of the temporary file makes the save fail.
    ASSERT_EQ(mkdir((dir + "/HighScore.dat.tmp").c_str(), 0755), 0);
    // The inner folder makes the outer one non-empty, so a plain rmdir cannot clear it out of the
    // way.
    ASSERT_EQ(mkdir((dir + "/HighScore.dat.tmp/x").c_str(), 0755), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteFileAtomically("HighScore.dat", "1", 1));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile("HighScore.dat"), "777");
    EXPECT_NE(err.find("HighScore.dat"), std::string::npos) << err;
}

TEST_F(PersistedFiles, AFileWeMayNotWriteIsNotReplaced)
{
    WriteFile("HighScore.dat", "987654321");
    ASSERT_EQ(chmod((dir + "/HighScore.dat").c_str(), 0444), 0);
    // mkdtemp makes the folder with mode 0700, which the other user could not enter. Opening it
    // leaves the file's own mode as the reason for a refusal.
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);  // the folder itself stays writable
    // Root may write anything: ask as an ordinary user, in a child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit so that it never runs the test framework's or the
        // fixture's clean-up, which would delete the parent's directory. Code 3 means the user
        // could not be changed, 1 that the save went through, 0 that it was refused.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
        _exit(WriteFileAtomically("HighScore.dat", "0", 1) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save went through";
    EXPECT_EQ(ReadFile("HighScore.dat"), "987654321");
}

TEST_F(PersistedFiles, SavingReplacesALinkInsteadOfWritingThroughIt)
{
    WriteFile("target", "keep");
    // The world created a file at this name, and symlink fails when the name is taken.
    ASSERT_EQ(unlink((dir + "/HighScore.dat").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/target").c_str(), (dir + "/HighScore.dat").c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically("HighScore.dat", "5", 1));
    // Had the save followed the link, target would now hold "5".
    EXPECT_EQ(ReadFile("target"), "keep");
    EXPECT_EQ(ReadFile("HighScore.dat"), "5");
}

}  // namespace
