// The replay screen of our own, on the headless backend: what it lists and
// in which order, watching from it and coming back with the watcher's own
// session untouched, practice from its top row, and fast-forward's sounds.
#include "SimRun.h"
#include "TestWorld.h"

#include "app/Data.h"
#include "player/Jiki.h"
#include "replay/Replay.h"
#include "replay/ReplayFile.h"
#include "screens/OwnArt.h"
#include "screens/ReplayScreen.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One line of our lettering as drawn: its top, its text and its tone.
struct Drawn {
    // Whole pixels, cut from the float position of the draw.
    int y;
    int x;
    std::string text;
    // The tone of the first glyph only, as an index to compare with own::Gold or own::Red.
    int tone;
};

// Each test runs in its own scratch folder, puts replay files there, either built by Write or
// recorded by the simulator, then presses keys and reads the screen back through Lettering. Row 0
// of the screen is the practice row, so listed[i] stands on cursor row i + 1.
class ReplayScreenTest : public TestWorld {
protected:
    void SetUp() override
    {
        TestWorld::SetUp();
        // Our pictures, or nothing of ours is drawn.
        ASSERT_EQ(symlink(VEXO2_BINARY_DIR "/Bitmap", "Bitmap"), 0);
        // TestWorld::SetUp has already started a world without the pictures. Starting again after
        // the link is made lets them load.
        ResetWorld();
    }

    // The lines of our own lettering on the last frame, top to bottom.
    static std::vector<Drawn> Lettering()
    {
        // One draw recognised as a letter, held until all are sorted, since the draws need not
        // come in reading order.
        struct Glyph {
            float x, y;
            int w, tone;
            char c;
        };
        std::vector<Glyph> glyphs;
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            const HeadlessDraw& d = HeadlessDraws()[i];
            const std::string name = HeadlessTextureName(d.texture);
            // The glyph pictures run tone by tone, each tone holding GlyphCount characters in the
            // order of GlyphChars. So k = GlyphCount + 2 is tone 1 and the third character.
            for (int id = own::Glyphs; id < own::Count; id++)
                if (name == std::string("Bitmap/") + own::table[id].name + ".bmp") {
                    const int k = id - own::Glyphs;
                    glyphs.push_back({d.x, d.y, own::table[id].width, k / own::GlyphCount, own::GlyphChars[k % own::GlyphCount]});
                }
        }
        std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        std::vector<Drawn> lines;
        float end = 0;
        for (const Glyph& g : glyphs) {
            // A new height starts a new line, and so does a gap wider than four spaces. Texts far
            // apart at one height thus become separate entries, which lets a test compare "BEST"
            // or "DAMAGED" with a whole text.
            if (lines.empty() || lines.back().y != static_cast<int>(g.y) || g.x - end > 4 * own::SpaceWidth) {
                lines.push_back({static_cast<int>(g.y), static_cast<int>(g.x), "", g.tone});
            } else {
                // Spaces are not drawn, so they are counted back from the gap: one for each full
                // GlyphGap + SpaceWidth. Two such steps give the two spaces of "SHIP 1  NORMAL",
                // and any remainder is dropped.
                for (float gap = g.x - end; gap >= own::GlyphGap + own::SpaceWidth; gap -= own::GlyphGap + own::SpaceWidth)
                    lines.back().text += ' ';
            }
            lines.back().text += g.c;
            // The glyph gap is already included, so a letter placed right after this one has a gap
            // of 0 and gets no space.
            end = g.x + static_cast<float>(g.w) + own::GlyphGap;
        }
        return lines;
    }

    static std::string Text(const std::vector<Drawn>& lines)
    {
        std::string all;
        for (const Drawn& l : lines) all += l.text + "\n";
        return all;
    }

    // A replay file of this build that only its header matters for.
    void Write(const char* name, int ship, int difficulty, int64_t score, int64_t date, int practice = 0,
               const char* build = nullptr)
    {
        // The parts must agree with each other: one run of 3600 frames matches header.frames, and
        // there is one check for every CheckEvery frames. At 60 frames a second the length reads
        // 01:00. A null build stands for the running one, and practice 0 for a whole game. The
        // folder may already exist, so the result of mkdir is ignored.
        replayFile::Replay r;
        std::strcpy(r.header.version, "1.0");
        std::strcpy(r.header.build, build ? build : ReplayBuildId());
        r.header.date = date;
        r.header.ship = static_cast<uint8_t>(ship);
        r.header.difficulty = static_cast<uint8_t>(difficulty);
        r.header.practiceStage = static_cast<uint8_t>(practice);
        r.header.random.front = 3;
        r.header.random.rear = 0;
        r.header.frames = 3600;
        r.header.score = score;
        r.header.stage = 2;
        r.runs = {{3600, 0}};
        r.checks.resize(3600 / replayFile::CheckEvery);
        const std::vector<unsigned char> bytes = replayFile::Encode(r);
        mkdir("replays", 0755);
        WriteFile((std::string("replays/") + name).c_str(), std::string(bytes.begin(), bytes.end()));
    }

    // Works from the title only. The request is taken up by the next frame, so the screen is open
    // when this returns. It returns void because ASSERT_EQ needs that.
    void OpenScreen()
    {
        HeadlessRequestReplays();
        Frame();
        ASSERT_EQ(data.scene, REPLAYSCREEN::Scene);
    }

    // Counts the names in the replays folder that do not begin with a dot, which leaves out "."
    // and "..". A missing folder counts as 0.
    static int Files()
    {
        int n = 0;
        if (DIR* d = opendir("replays")) {
            while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
            closedir(d);
        }
        return n;
    }
};

TEST_F(ReplayScreenTest, ListsTheBestOfEachShipAndDifficultyFirstThenTheNewestAndSaysWhatCannotBeWatched)
{
    const int64_t day = 1766000000;  // December 2025
    Write("a.vexo2replay", 0, 0, 300, day);           // best of ship 1, Normal
    Write("b.vexo2replay", 0, 0, 200, day + 300);     // newest of all
    Write("c.vexo2replay", 0, 0, 100, day + 100);
    Write("d.vexo2replay", 1, 1, 50, day + 50);       // best of ship 2, VEXO
    Write("e.vexo2replay", 0, 0, 999, day + 200, 3);  // a practice is never the best
    Write("f.vexo2replay", 2, 0, 70, day + 150, 0, "feedfacefeedfacefeedface");
    WriteFile("replays/20240101-000000-ship4-vexo-5.vexo2replay", "not a replay at all");
    WriteFile("replays/notes.txt", "not listed");

    // Only from the title: the configuration screen keeps the key to itself.
    Frame(Keys({PK_Down}));
    Frame(Keys({}));
    Frame(Keys({PK_Z}));
    ASSERT_EQ(data.scene, 3);
    HeadlessRequestReplays();
    Frame(Keys({}));
    EXPECT_EQ(data.scene, 3);
    Frame(Keys({PK_Escape}));  // back to the title (the screen saves the settings)
    Frames(2, Keys({}));
    // Still the title two frames later, so the request made in the configuration was dropped and
    // not kept for now.
    ASSERT_EQ(data.scene, 0);
    OpenScreen();
    ASSERT_EQ(replayScreen.count, 7);

    // The two best come first, a with 300 and d with 50. The rest go by date: b at +300, e at
    // +200, f at +150 and c at +100. The unreadable file comes last, with the 2024 date in its
    // name. File f is the only one of its ship, yet being of another build it is not put among the
    // best.
    const char* order[] = {"a.vexo2replay", "d.vexo2replay", "b.vexo2replay", "e.vexo2replay",
                           "f.vexo2replay", "c.vexo2replay", "20240101-000000-ship4-vexo-5.vexo2replay"};
    for (int i = 0; i < 7; i++) EXPECT_STREQ(replayScreen.listed[i].file, order[i]) << i;
    const std::vector<Drawn> lines = Lettering();
    const std::string all = Text(lines);
    EXPECT_NE(all.find("PRACTICE  < STAGE 1 >"), std::string::npos) << all;
    // A row: the date, ship and difficulty, then the score, stage and length.
    EXPECT_NE(all.find("SHIP 1  NORMAL"), std::string::npos) << all;
    EXPECT_NE(all.find("SCORE 300  STAGE 2  01:00"), std::string::npos) << all;
    EXPECT_NE(all.find("PRACTICE 3  01:00"), std::string::npos) << all;
    int best = 0, red = 0;
    for (const Drawn& l : lines) {
        if (l.text == "BEST") best += l.tone == own::Gold;
        // "OTHER BUILD" is matched as a beginning, since more text may follow it. Only lines in
        // red count, so a right word in a wrong tone fails the check below.
        if (l.text == "DAMAGED" || l.text.rfind("OTHER BUILD", 0) == 0) red += l.tone == own::Red;
    }
    EXPECT_EQ(best, 2) << all;
    EXPECT_EQ(red, 2) << all;
    EXPECT_NE(all.find("SHIP 4  VEXO\nDAMAGED"), std::string::npos) << "the damaged file still says what its name says\n" << all;

    // Neither of them can be watched from here.
    for (int row : {5, 7}) {
        while (replayScreen.cursor < row) Frame(Keys({PK_Down})), Frame(Keys({}));
        // Row 5 is listed[4], the file of another build, and row 7 is listed[6], the damaged one.
        // The status checked after the loop belongs to row 7, the last one tried.
        Frame(Keys({PK_Z}));
        Frame(Keys({}));
        EXPECT_EQ(data.scene, REPLAYSCREEN::Scene) << row;
        EXPECT_FALSE(ReplayWatching());
    }
    EXPECT_STREQ(replayScreen.status, "THIS FILE IS DAMAGED");

    // A page at a time through a longer list: fifty more, the twelve shown follow the cursor.
    for (int i = 0; i < 50; i++) Write(("g" + std::to_string(i) + ".vexo2replay").c_str(), 3, 0, i, day - 1000 - i);
    Frame(Keys({PK_Escape}));
    Frame(Keys({}));
    OpenScreen();
    ASSERT_EQ(replayScreen.count, 57);
    EXPECT_EQ(replayScreen.cursor, 7) << "the cursor keeps its row";
    Frame(Keys({PK_Right}));
    Frame(Keys({}));
    // One page down from row 7 is row 19, and the list scrolls only as far as keeps that row in
    // view.
    EXPECT_EQ(replayScreen.cursor, 7 + REPLAYSCREEN::RowsShown);
    EXPECT_EQ(replayScreen.top, 7);
    // The presses go 19, 31, 43, 55 and then stop at 57, the last file. The remaining ones must
    // change nothing.
    for (int i = 0; i < 8; i++) Frame(Keys({PK_Right})), Frame(Keys({}));
    EXPECT_EQ(replayScreen.cursor, 57);
    EXPECT_EQ(replayScreen.top, 57 - REPLAYSCREEN::RowsShown);
    // Score 49 is the best of its ship and stands near the top, so 48 is the oldest of the others.
    // It is on row 56, just above the damaged file.
    EXPECT_NE(Text(Lettering()).find("SCORE 48  STAGE 2"), std::string::npos) << "the oldest game shown, on the last page";
    Frame(Keys({PK_Left}));
    Frame(Keys({}));
    EXPECT_EQ(replayScreen.cursor, 57 - REPLAYSCREEN::RowsShown);
    Frame(Keys({PK_Escape}));
    Frame(Keys({}));
    EXPECT_EQ(data.scene, 0);
}

TEST_F(ReplayScreenTest, WatchesAReplayToItsEndAndComesBackWithTheWatchersSessionAsItWas)
{
    // A short game recorded by the simulator in this folder.
    WriteFile("play.input", "1 -\n2 Z\n3 -\n4 Z\n5 -\n40 Left,Z\n200 Right,Z\n700 close\n");
    ASSERT_EQ(RunSimProcess(dir, "--input play.input >/dev/null").exitCode, 0);
    ASSERT_EQ(Files(), 1);
    WriteFile("HighScore.dat", "7");
    // A fresh start reads the stored score of 7, low enough for the watched game to beat. The log
    // is copied after it, so that lines written at the start do not count as a change.
    ResetWorld();
    const std::string log = ReadFile("AppLog.log");
    const int64_t high = data.highScore;
    ASSERT_EQ(high, 7);
    data.difficulty = 0;
    OpenScreen();
    Frame(Keys({PK_Down}));
    Frame(Keys({PK_Z}));
    Frame(Keys({}));
    ASSERT_TRUE(ReplayWatching());
    ASSERT_EQ(data.scene, 2);

    // Watching: the panel says so, with the time played and the whole length.
    Frames(120, Keys({}));
    std::string all = Text(Lettering());
    EXPECT_NE(all.find("REPLAY\n"), std::string::npos) << all;
    // 120 frames are two seconds. The script closes at frame 700, a little under twelve seconds,
    // which shows as 00:11.
    EXPECT_NE(all.find("00:02 / 00:11"), std::string::npos) << all;
    bool raised = false;
    // The limit makes a replay that never ends fail the test instead of hanging it. The high score
    // must be looked at during the watching, because it is put back afterwards.
    for (int i = 0; i < 2000 && data.scene == 2; i++) {
        Frame(Keys({}));
        raised = raised || data.highScore > high;
    }
    EXPECT_TRUE(raised) << "the watched game beat the stored high score";
    ASSERT_EQ(data.scene, REPLAYSCREEN::Scene);
    EXPECT_FALSE(ReplayWatching());
    EXPECT_TRUE(ReplayResult().finished);
    EXPECT_FALSE(ReplayResult().departed);
    EXPECT_EQ(data.highScore, high);
    EXPECT_EQ(data.difficulty, 0);
    EXPECT_EQ(replayScreen.cursor, 1) << "back on the row it was watched from";
    EXPECT_EQ(ReadFile("AppLog.log"), log) << "watching writes no log line";
    Frames(3, Keys({}));
    EXPECT_EQ(data.scene, REPLAYSCREEN::Scene);
    EXPECT_EQ(Files(), 1) << "watching records nothing";
}

TEST_F(ReplayScreenTest, ThePracticeRowStartsTheChosenStageFromTheShipSelection)
{
    OpenScreen();
    Frame(Keys({PK_Right}));
    Frame(Keys({}));
    Frame(Keys({PK_Right}));
    Frame(Keys({}));
    Frame(Keys({PK_Left}));
    Frame(Keys({}));
    Frame(Keys({PK_Left}));
    Frame(Keys({}));
    Frame(Keys({PK_Left}));  // from 1 round to 4
    Frame(Keys({}));
    EXPECT_EQ(replayScreen.practiceStage, 4);
    // From 4 down to 3, the stage expected once the game starts.
    Frame(Keys({PK_Left}));
    Frame(Keys({}));
    Frame(Keys({PK_Z}));
    Frame(Keys({}));
    ASSERT_EQ(data.scene, 1);
    // Z is pressed on every other frame, so that each press is a new one, until the ship selection
    // gives way to the game.
    for (int i = 0; i < 600 && data.scene != 2; i++) Frame(i % 2 ? Keys({}) : Keys({PK_Z}));
    ASSERT_EQ(data.scene, 2);
    Frames(2, Keys({}));
    EXPECT_EQ(data.stage, 3);
    EXPECT_EQ(jiki.power, 3);

    // A game paused says so in the window's title.
    EXPECT_FALSE(HeadlessShownPaused());
    Frame(Keys({PK_Space}));
    EXPECT_TRUE(HeadlessShownPaused());
    Frame(Keys({}));
    Frame(Keys({PK_Space}));
    EXPECT_FALSE(HeadlessShownPaused());
}

TEST_F(ReplayScreenTest, FastForwardStartsEachEffectAtMostOncePerPaintedFrame)
{
    WriteFile("play.input", "1 -\n2 Z\n3 -\n4 Z\n5 -\n40 Left,Z\n200 Right,Z\n700 close\n");
    ASSERT_EQ(RunSimProcess(dir, "--input play.input >/dev/null").exitCode, 0);
    ResetWorld();
    OpenScreen();
    Frame(Keys({PK_Down}));
    Frame(Keys({PK_Z}));
    Frame(Keys({}));
    ASSERT_TRUE(ReplayWatching());
    HeadlessHoldFastForward(true);
    std::map<int, int> sinceLastPicture;
    // Several game frames may pass between two pictures. The map counts the starts of each effect
    // since the last picture and is emptied when a new one appears.
    int64_t pictures = HeadlessFramesPresented();
    int started = 0, fourTimes = 0;
    bool said = false;  // the panel shows the speed
    for (int i = 0; i < 2000 && ReplayWatching(); i++) {
        Frame(Keys({}));
        if (HeadlessFramesPresented() != pictures) {
            pictures = HeadlessFramesPresented();
            sinceLastPicture.clear();
            for (const Drawn& l : Lettering()) said = said || (l.text == "4*" && l.tone == own::Gold);
        }
        for (int k = 0; k < HeadlessSoundCount(); k++) {
            started++;
            // Adds one for each start after the first of the same effect within one picture, so
            // the total must stay 0.
            fourTimes += ++sinceLastPicture[HeadlessSounds()[k]] > 1;
        }
        // The step that ends the replay may already have dropped the speed, hence the second
        // condition.
        EXPECT_TRUE(HeadlessFastForward() || !ReplayWatching());
    }
    HeadlessHoldFastForward(false);
    EXPECT_FALSE(ReplayWatching());
    EXPECT_FALSE(HeadlessFastForward()) << "the mix is back to its own level after the watching";
    // Without enough sounds the check for repeats would pass on silence.
    EXPECT_GT(started, 20) << "the game sounded meanwhile";
    EXPECT_EQ(fourTimes, 0);
    EXPECT_TRUE(said);
}

TEST_F(ReplayScreenTest, TheTitleSaysWhereTheReplaysAreAndTheNameEntryWhichKeyErases)
{
    Frame();
    const HeadlessDraw* hint = FindDraw("OwnHintReplays");
    ASSERT_NE(hint, nullptr);
    // The lowest menu entry is drawn at 500.
    EXPECT_GT(hint->y, 550) << "under the menu";
    EXPECT_EQ(CountDraws("OwnHintErase"), 0);
    // The name entry is entered directly, with its frame count at 0 as for a scene just begun.
    data.scene = 4;
    data.sceneFrame = 0;
    Frame();
    EXPECT_EQ(CountDraws("OwnHintErase"), 1);
    EXPECT_EQ(CountDraws("OwnHintReplays"), 0);
}

}  // namespace
