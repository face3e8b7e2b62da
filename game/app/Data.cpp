#include "app/Data.h"

#include "app/Files.h"
#include "platform/Platform.h"
#include "platform/posix/SafeOpen.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Only the copy holding the single-instance lock comes here. The log's own
// lock is a second guard; without it our lines go nowhere. A link at the
// log's name is replaced by a file of our own, never written through.
static bool keepNoLog = false;

void DataKeepNoLog(bool none) { keepNoLog = none; }

static int OpenLog()
{
    if (keepNoLog) return -1;
    int error = 0;
    int fd = SafeOpenWrite("AppLog.log", O_CREAT, &error);
    if (fd < 0 && error == ELOOP && unlink("AppLog.log") == 0) fd = SafeOpenWrite("AppLog.log", O_CREAT | O_EXCL, &error);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

DATA::DATA()
{
    fps = 60;
    fpsText[0] = '\0';
    initialized = false;
    sceneFrame = 0;
    stage = 1;
    score = 0;
    scene = 0;
    nowTick = 0;
    lastTick = 0;
    paused = false;
    gameOver = false;
    newRecord = false;
    lifeExtends = 0;

    // A copy refused here must not touch the running copy's log.
    instanceLocked = PlatTakeInstanceLock();
    logFile = instanceLocked ? OpenLog() : -1;

    char buf[32];
    const size_t n = ReadSmallFile("HighScore.dat", buf, 31, &highScoreUnread);
    buf[n] = '\0';
    highScore = ParseHighScore(buf);

    char marks[16];
    const size_t m = ReadSmallFile("CompleteList.dat", marks, 16, &marksUnread);
    ParseCompleteList(marks, static_cast<int>(m), completeList);
}

void DATA::WriteAppLog(const char* text)
{
    if (logFile < 0) return;
    size_t left = strlen(text);
    while (left > 0) {
        const ssize_t n = write(logFile, text, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// atoi's rules (blanks, a sign, digits up to the first non-digit) but a
// number too large saturates instead of wrapping, at the widest the panel
// can show.
int64_t DATA::ParseHighScore(const char* text)
{
    const long long v = strtoll(text, nullptr, 10);
    return v > MaxHighScore ? MaxHighScore : static_cast<int64_t>(v);
}

static int ParseField(const char* bytes, int size)
{
    char text[3];
    memcpy(text, bytes, static_cast<size_t>(size));
    text[size] = '\0';
    return atoi(text);
}

// A letter code outside 0..26 would index past the letter images: read it as none.
void DATA::ParseHighScoreLetters(const char* bytes, int size, int out[3])
{
    for (int i = 0; i < 3; i++) {
        int avail = size - 2 * i;
        if (avail < 0) avail = 0;
        if (avail > 2) avail = 2;
        const int code = ParseField(bytes + 2 * i, avail);
        out[i] = (code >= 0 && code <= 26) ? code : 0;
    }
}

void DATA::ParseCompleteList(const char* bytes, int size, int out[16])
{
    for (int i = 0; i < 16; i++) out[i] = ParseField(bytes + i, i < size ? 1 : 0);
}

bool DATA::SaveHighScore()
{
    char text[32];
    const int n = snprintf(text, sizeof text, "%lld", static_cast<long long>(highScore));
    return WriteFileAtomically("HighScore.dat", text, static_cast<size_t>(n), highScoreUnread);
}

bool DATA::SaveHighScoreLetters()
{
    char text[32];
    const int n = snprintf(text, sizeof text, "%02d%02d%02d", highScoreLetters[0], highScoreLetters[1],
                           highScoreLetters[2]);
    return WriteFileAtomically("HighScoreLetters.dat", text, static_cast<size_t>(n), lettersUnread);
}

bool DATA::SaveCompleteList()
{
    char text[16 * 12];
    int n = 0;
    for (int i = 0; i < 16; i++) n += snprintf(text + n, sizeof text - static_cast<size_t>(n), "%d", completeList[i]);
    return WriteFileAtomically("CompleteList.dat", text, static_cast<size_t>(n), marksUnread);
}

void DATA::SaveRecords()
{
    SaveHighScore();
    SaveHighScoreLetters();
    SaveCompleteList();
}
