// The generator program: the same run writes the same bytes, a single file
// can be remade, and bad requests fail with a message.
#include "app/SoundTable.h"
#include "app/TextureTable.h"
#include "assets/AssetRead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Generator() { return assets::BinaryDir() + "/vexo2-assetgen"; }

struct AssetGenerator : ::testing::Test {
    fs::path root;
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart. A folder left by an
        // earlier process with the same id is cleared first, since stale files would upset the
        // file counts below.
        root = fs::temp_directory_path() / ("vexo2-assetgen-test-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // Yields what assets::Run reports for the command, compared below with exit statuses. The log
    // lies beside the output folder, not in it: for "a" the files go to root/a and the text to
    // root/a.log, so walking root/a never counts the log. Each call with the same dir overwrites
    // the log, so Log shows the latest run only.
    int Gen(const std::string& args, const std::string& dir)
    {
        return assets::Run(Generator() + " --jobs 4 --out " + (root / dir).string() + " " + args + " > " +
                           (root / (dir + ".log")).string() + " 2>&1");
    }
    std::string Log(const std::string& dir) const
    {
        std::vector<uint8_t> b = assets::Slurp((root / (dir + ".log")).string());
        return std::string(b.begin(), b.end());
    }
};

// Every picture and effect, and one track: two runs agree byte for byte.
TEST_F(AssetGenerator, TwoRunsWriteIdenticalFiles)
{
    for (const char* dir : {"a", "b"}) {
        ASSERT_EQ(Gen("--bitmaps --effects", dir), 0) << Log(dir);
        // Writes into the same folder as the run before, adding the one track to the pictures and
        // effects; the total checked at the end relies on both.
        ASSERT_EQ(Gen("--only Music5", dir), 0) << Log(dir);
    }
    int files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / "a")) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), root / "a");
        SCOPED_TRACE(rel.string());
        std::vector<uint8_t> one = assets::Slurp(e.path().string());
        std::vector<uint8_t> two = assets::Slurp((root / "b" / rel).string());
        // Two empty reads would compare equal, so equality alone proves nothing.
        EXPECT_FALSE(one.empty());
        EXPECT_EQ(one, two);
        files++;
    }
    EXPECT_EQ(files, int(tex::Count) + int(snd::EffectCount) + 1);
}

TEST_F(AssetGenerator, RunsOfManyThreadsAndOneThreadAgree)
{
    ASSERT_EQ(Gen("--effects --only Warning --only Select", "many"), 0) << Log("many");
    // Spelled out because Gen always passes --jobs 4.
    ASSERT_EQ(assets::Run(Generator() + " --jobs 1 --effects --only Warning --only Select --out " +
                          (root / "one").string() + " > /dev/null 2>&1"),
              0);
    for (const char* f : {"Sound/Warning.wav", "Sound/Select.wav"}) {
        SCOPED_TRACE(f);
        std::vector<uint8_t> a = assets::Slurp((root / "many" / f).string());
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, assets::Slurp((root / "one" / f).string()));
    }
}

TEST_F(AssetGenerator, ContactSheetIsAPngOfEveryPicture)
{
    ASSERT_EQ(Gen("--bitmaps --sheet " + (root / "sheet.png").string(), "s"), 0) << Log("s");
    std::vector<uint8_t> png = assets::Slurp((root / "sheet.png").string());
    // A PNG opens with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes in all, so the reads
    // up to byte 23 below stay in range.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // PNG numbers are big-endian: bytes 0, 0, 4, 0 give 4 << 8 = 1024. Width starts at byte 16,
    // height at 20.
    auto be32 = [&](size_t at) { return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3]; };
    uint32_t w = be32(16), h = be32(20);
    // every picture lies on the sheet, so it covers at least their total area
    uint64_t area = 0;
    // Widened before multiplying, so the product is formed in 64 bits.
    for (const tex::Entry& e : tex::table) area += uint64_t(e.width) * e.height;
    EXPECT_GE(uint64_t(w) * h, area);
    int bitmaps = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(root / "s" / "Bitmap")) bitmaps += e.is_regular_file();
    EXPECT_EQ(bitmaps, tex::Count);
}

TEST_F(AssetGenerator, BadRequestsFailWithAMessage)
{
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"--frobnicate", 2, "unknown argument"},
        {"--only NoSuchThing", 2, "no asset is called"},
        {"--only Jiki1 --sheet x.png", 2, "--sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // All cases share one log, overwritten by each run, so a message from an earlier case
        // cannot satisfy a later one.
        EXPECT_EQ(Gen(c.args, "bad"), c.status);
        EXPECT_NE(Log("bad").find(c.says), std::string::npos) << Log("bad");
    }
    // an output folder that cannot be made
    ASSERT_TRUE(assets::Run("touch " + (root / "file").string()) == 0);
    // A regular file cannot have children, so this fails whatever the user's permissions. Gen
    // would not do here: its log, root/file/under.log, could not be opened either. The status is
    // 1, where the refused arguments above give 2.
    EXPECT_EQ(assets::Run(Generator() + " --out " + (root / "file" / "under").string() + " --only Jiki1 > " +
                          (root / "nodir.log").string() + " 2>&1"),
              1);
    std::vector<uint8_t> log = assets::Slurp((root / "nodir.log").string());
    EXPECT_NE(std::string(log.begin(), log.end()).find("cannot create"), std::string::npos);
}

}  // namespace
