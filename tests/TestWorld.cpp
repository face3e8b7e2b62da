/*
 * Gives each test its own temporary directory and a newly built world inside it. SetUp changes
 * into that directory before ResetWorld constructs anything, and TearDown goes back before
 * deleting it. Tests then feed input through Frame and read the recorded draws.
 */
#include "TestWorld.h"

#include "Main.h"
#include "app/Data.h"
#include "app/Random.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

void TestWorld::SetUp()
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previousDir = cwd;
    char pattern[] = "/tmp/vexo2-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ResetWorld();
}

void TestWorld::TearDown()
{
    // Empty when SetUp failed before storing it.
    if (!previousDir.empty()) (void)chdir(previousDir.c_str());
    if (!dir.empty()) {
        const std::string cmd = "rm -rf '" + dir + "'";
        (void)system(cmd.c_str());
    }
}

void TestWorld::ResetWorld()
{
    HeadlessReset();
    HeadlessSkipLock();  // the simulators a test starts here are not second copies
    ConstructWorld();
    InitializeApplication();
    // A fixed seed makes the random draws the same in each run.
    SeedRand(1);
}

void TestWorld::Frame(const PlatInput& input)
{
    HeadlessSetInput(input);
    // Clearing before the frame leaves just this frame's records to query, so after Frames only
    // the last one's remain.
    HeadlessClearRecords();
    OnTimer();
}

void TestWorld::Frames(int n, const PlatInput& input)
{
    for (int i = 0; i < n; i++) Frame(input);
}

PlatInput TestWorld::Keys(std::initializer_list<PlatKey> keys)
{
    PlatInput in {};
    for (PlatKey k : keys) in.keys[k] = true;
    return in;
}

static bool NameIs(int texture, const char* name)
{
    // The whole path is compared, so "Jiki1" does not match "Bitmap/Jiki10.bmp".
    return std::string(HeadlessTextureName(texture)) == std::string("Bitmap/") + name + ".bmp";
}

int TestWorld::CountDraws(const char* name) const
{
    int n = 0;
    for (int i = 0; i < HeadlessDrawCount(); i++)
        if (NameIs(HeadlessDraws()[i].texture, name)) n++;
    return n;
}

const HeadlessDraw* TestWorld::FindDraw(const char* name, int nth) const
{
    // nth drops only on a name match, because && skips the decrement otherwise: nth = 1 passes
    // over the first match and returns the second.
    for (int i = 0; i < HeadlessDrawCount(); i++)
        if (NameIs(HeadlessDraws()[i].texture, name) && nth-- == 0) return &HeadlessDraws()[i];
    return nullptr;
}

void TestWorld::WriteFile(const char* name, const std::string& content) const
{
    std::ofstream(dir + "/" + name, std::ios::binary) << content;
}

std::string TestWorld::ReadFile(const char* name) const
{
    std::ifstream f(dir + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
