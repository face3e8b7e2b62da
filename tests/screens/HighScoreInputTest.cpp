// High-score entry: the board's moves, entry, deletion, and the save wait.
#include "TestWorld.h"

#include "app/Data.h"
#include "app/DirectMusic.h"
#include "screens/HighScoreInput.h"

#include <string>

namespace {

// Each test starts one frame into the entry screen. SetUp writes scene 4 and frame 0 straight into
// data instead of playing a game through, so the score being entered is simply the 1234567 set
// there.
class HighScoreEntry : public TestWorld {
protected:
    void SetUp() override
    {
        TestWorld::SetUp();
        data.seEnabled = true;
        data.bgmEnabled = true;
        data.highScore = 1234567;
        data.scene = 4;
        data.sceneFrame = 0;
        Frame();
    }
    // The records hold the last frame only, so after a Tap the sounds and draws of the press are
    // gone. Tests that check them call Frame with the key themselves and let it go afterwards.
    void Tap(PlatKey k)
    {
        Frame(Keys({k}));
        Frame();
    }
    bool PlayedLast(const char* effect) const
    {
        for (int i = 0; i < HeadlessSoundCount(); i++)
            if (std::string(HeadlessSoundName(HeadlessSounds()[i])) == std::string("Sound/") + effect + ".wav")
                return true;
        return false;
    }
};

TEST_F(HighScoreEntry, TheFirstFrameStartsItsOwnTrackOnA)
{
    EXPECT_EQ(highScoreInput.cursor, 0);
    EXPECT_EQ(highScoreInput.count, 0);
    EXPECT_STREQ(HeadlessMusicName(HeadlessMusicPlaying()), "Sound/Music5.mp3");
    ASSERT_NE(FindDraw("CursorSelect"), nullptr);
    EXPECT_EQ(FindDraw("CursorSelect")->x, 228);
    EXPECT_FLOAT_EQ(FindDraw("CursorSelect")->scale, 2.2f);
    ASSERT_NE(FindDraw("Cursor"), nullptr);
    EXPECT_EQ(FindDraw("Cursor")->x, 307);
    // 26 letters on the board, the blank cell empty.
    int letters = 0;
    for (char c = 'A'; c <= 'Z'; c++) letters += CountDraws((std::string("Letter_") + c).c_str());
    EXPECT_EQ(letters, 26);
    ASSERT_NE(FindDraw("Letter_Z"), nullptr);
    // Z is cell 25, which is row 2 and column 7 when counted from 0. With cells 40 apart both ways
    // that gives (513, 460).
    EXPECT_EQ(FindDraw("Letter_Z")->x, 233 + 40 * 7);
    EXPECT_EQ(FindDraw("Letter_Z")->y, 380 + 80);
    EXPECT_EQ(FindDraw("1")->x, 583 - 120);  // the high score's leading digit
}

// The board is three rows of nine, numbered row * 9 + column. Left from 9 stays in row 1 and lands
// on 17; Down from 26 stays in column 8 and lands on 8.
TEST_F(HighScoreEntry, MovesWrapWithinTheirRowOrColumn)
{
    const struct {
        int from;
        PlatKey key;
        int to;
    } cases[] = {
        {0, PK_Left, 8},   {0, PK_Up, 18},   {18, PK_Down, 0},  {26, PK_Right, 18},
        {8, PK_Right, 0},  {13, PK_Up, 4},   {4, PK_Down, 13},  {26, PK_Down, 8},
        {9, PK_Left, 17},  {12, PK_Right, 13},
    };
    for (const auto& c : cases) {
        highScoreInput.cursor = c.from;
        Frame(Keys({c.key}));
        EXPECT_EQ(highScoreInput.cursor, c.to) << c.from << " key " << c.key;
        EXPECT_TRUE(PlayedLast("Change"));
        // Lets the key go so that the next case is a fresh press; two cases in a row use Right.
        Frame();
    }
}

TEST_F(HighScoreEntry, ThreeConfirmationsSaveTheNameAfterTheWait)
{
    Tap(PK_Z);  // A
    Tap(PK_Right);
    Frame(Keys({PK_Z}));  // B
    EXPECT_TRUE(PlayedLast("Change"));
    Frame();
    // Jumps to the last cell, the one without a letter. It is stored as 0, not as its cell number
    // plus one.
    highScoreInput.cursor = 26;
    Frame(Keys({PK_Z}));  // the blank
    EXPECT_EQ(highScoreInput.count, 3);
    EXPECT_TRUE(PlayedLast("Select"));
    EXPECT_EQ(HeadlessMusicPlaying(), -1);
    EXPECT_NE(FindDraw("SaveLogLetters"), nullptr);
    EXPECT_EQ(FindDraw("Cursor"), nullptr);
    ASSERT_NE(FindDraw("Letter_B", 1), nullptr);  // the entered B, after the board's
    EXPECT_EQ(FindDraw("Letter_B", 1)->x, 307 + 70);
    EXPECT_EQ(FindDraw("Letter_B", 1)->scale, 5);
    // Still unsaved on the frame that shows the picture. The wait, the stored letters and the
    // change of scene all come with the next frame.
    EXPECT_EQ(data.highScoreLetters[0], 0);

    const int64_t waited = HeadlessWaitedMs();
    Frame();
    EXPECT_EQ(HeadlessWaitedMs() - waited, 3000);
    EXPECT_EQ(data.highScoreLetters[0], 1);
    EXPECT_EQ(data.highScoreLetters[1], 2);
    EXPECT_EQ(data.highScoreLetters[2], 0);
    EXPECT_EQ(data.scene, 0);
    EXPECT_EQ(data.sceneFrame, 0);
    // The meter samples on this frame; the wait must not count as one long frame.
    const std::string log = ReadFile("AppLog.log");
    EXPECT_EQ(log.find("FPS = 0 "), std::string::npos);
    EXPECT_NE(log.find("Return To Title: [OK]\r\n"), std::string::npos);
}

TEST_F(HighScoreEntry, XDeletesTheLastLetterAndEscapeDoesNothing)
{
    Frame(Keys({PK_X}));
    EXPECT_EQ(highScoreInput.count, 0);
    EXPECT_EQ(HeadlessSoundCount(), 0);
    Frame();
    // Down goes from cell 0 to cell 9, and a letter is stored as its cell plus one, so J is 10.
    Tap(PK_Down);
    Tap(PK_Z);  // J
    EXPECT_EQ(highScoreInput.letters[0], 10);
    Frame(Keys({PK_X}));
    EXPECT_EQ(highScoreInput.count, 0);
    EXPECT_EQ(highScoreInput.letters[0], 0);
    EXPECT_TRUE(PlayedLast("Change"));
    Frame();
    Tap(PK_Escape);
    EXPECT_EQ(data.scene, 4);
    // A move and a confirmation on one frame take the cell after the move.
    Frame(Keys({PK_Left, PK_Z}));
    // Deleting left the cursor on cell 9. Left wraps it to 17 before Z is handled, hence 18 and
    // not 10.
    EXPECT_EQ(highScoreInput.letters[0], 18);  // R: row 1, column 8
}

}  // namespace
