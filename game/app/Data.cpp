#include "app/Data.h"

#include "app/Files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// A second copy of the game must leave the running copy's log alone, so the
// log is truncated only once we hold its lock; without the lock our lines go
// nowhere.
static int OpenLog()
{
    const int fd = open("AppLog.log", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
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

    logFile = OpenLog();

    char buf[32];
    const size_t n = ReadSmallFile("HighScore.dat", buf, 31);
    buf[n] = '\0';
    highScore = ParseHighScore(buf);

    char marks[16];
    const size_t m = ReadSmallFile("CompleteList.dat", marks, 16);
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
// number too large for the score saturates instead of wrapping.
int64_t DATA::ParseHighScore(const char* text)
{
    const long long v = strtoll(text, nullptr, 10);
    return static_cast<int64_t>(v);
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

void DATA::SaveHighScore()
{
    char text[32];
    const int n = snprintf(text, sizeof text, "%lld", static_cast<long long>(highScore));
    WriteFileAtomically("HighScore.dat", text, static_cast<size_t>(n));
}

void DATA::SaveHighScoreLetters()
{
    char text[32];
    const int n = snprintf(text, sizeof text, "%02d%02d%02d", highScoreLetters[0], highScoreLetters[1],
                           highScoreLetters[2]);
    WriteFileAtomically("HighScoreLetters.dat", text, static_cast<size_t>(n));
}

void DATA::SaveCompleteList()
{
    char text[16 * 12];
    int n = 0;
    for (int i = 0; i < 16; i++) n += snprintf(text + n, sizeof text - static_cast<size_t>(n), "%d", completeList[i]);
    WriteFileAtomically("CompleteList.dat", text, static_cast<size_t>(n));
}
