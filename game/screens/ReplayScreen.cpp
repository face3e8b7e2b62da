/*
 * Lists the replay files, shows them twelve at a time and starts the chosen one or a practice
 * stage. Initialize reads the folder, marks the best games, sorts, and brings cursor and top back
 * into range; Action relies on that range when it moves the cursor, draws the rows and acts on the
 * keys. The practice row is cursor 0, so the replay under the cursor is listed[cursor - 1].
 */
#include "screens/ReplayScreen.h"

#include "app/Data.h"
#include "app/DirectInput.h"
#include "app/DirectMusic.h"
#include "replay/Replay.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayFolder.h"
#include "screens/OwnDraw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

REPLAYSCREEN replayScreen;

namespace {

constexpr int TitleTrack = 0;
constexpr int Left = 170, Right = 630;
// The twelfth row starts at 94 + 11 * 39 = 523 and its frame ends at 553, above the hint line.
constexpr int PracticeY = 52, FirstRowY = 94, RowStep = 39, HintY = 576;

bool Fresh(in::Line key, in::Line stick) { return directInput.Pressed(key) || directInput.Pressed(stick); }

bool EndsWith(const char* name, const char* ext)
{
    // The strict n > e turns away a name that is nothing but the extension, and keeps the pointer
    // below inside the name.
    const size_t n = strlen(name), e = strlen(ext);
    return n > e && strcmp(name + n - e, ext) == 0;
}

void Read(int folder, const char* name, REPLAYSCREEN::Listed& l)
{
    // Clears what an earlier listing left in this slot, so a field not filled below reads 0 and
    // named stays false.
    l = REPLAYSCREEN::Listed {};
    snprintf(l.file, sizeof l.file, "%s", name);
    replayFile::Replay replay;
    std::string error;
    // A link or anything but a plain file of ours is never opened.
    struct stat st {};
    // The link itself is examined, not its target, so S_ISREG fails for it and the row ends up
    // Damaged through code 2.
    const bool plain = fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    const int code = plain ? ReplayOpen(("replays/" + std::string(name)).c_str(), false, replay, error) : 2;
    // Codes 0 and 3 both leave a header that is used below; every other code counts as damaged.
    l.state = code == 0 ? REPLAYSCREEN::Agrees : code == 3 ? REPLAYSCREEN::OtherBuild : REPLAYSCREEN::Damaged;
    if (code == 0 || code == 3) {
        const replayFile::Header& h = replay.header;
        l.named = true;
        l.date = h.date;
        l.ship = h.ship;
        l.difficulty = h.difficulty;
        l.practiceStage = h.practiceStage;
        l.stage = h.stage;
        l.score = h.score;
        l.frames = h.frames;
        return;
    }
    // A damaged file still tells what it was from its name, when it has ours.
    replayFile::NameInfo info;
    // With neither a readable header nor a name of the expected form, named stays false and
    // RowText shows UNKNOWN FILE.
    if (!replayFile::ParseFileName(name, info)) return;
    tm t {};
    // timegm takes the stamp as UTC; tm counts years from 1900 and months from 0, so month 12 is
    // stored as 11. Fewer than six numbers leave date at 0, which RowText shows as dashes.
    if (sscanf(info.stamp.c_str(), "%4d%2d%2d-%2d%2d%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
               &t.tm_sec) == 6) {
        t.tm_year -= 1900;
        t.tm_mon -= 1;
        l.date = static_cast<int64_t>(timegm(&t));
    }
    l.named = true;
    l.ship = info.ship;
    l.difficulty = info.difficulty;
    l.practiceStage = info.practiceStage;
    l.score = info.score;
}

const char* Ship(int ship)
{
    static const char* const names[4] = {"SHIP 1", "SHIP 2", "SHIP 3", "SHIP 4"};
    // The mask keeps the index within the four names whatever number a file holds: 5 gives SHIP 2.
    return names[ship & 3];
}

}  // namespace

void REPLAYSCREEN::RowText(const Listed& l, char* first, char* second, int size)
{
    char when[32] = "----------  --:--";
    if (l.date) {
        const time_t t = static_cast<time_t>(l.date);
        tm local {};
        localtime_r(&t, &local);
        strftime(when, sizeof when, "%Y-%m-%d  %H:%M", &local);
    }
    if (l.named)
        snprintf(first, static_cast<size_t>(size), "%s  %s  %s", when, Ship(l.ship), l.difficulty ? "VEXO" : "NORMAL");
    else
        snprintf(first, static_cast<size_t>(size), "%s", "UNKNOWN FILE");
    const char* kind = l.state == Damaged ? "DAMAGED" : l.state == OtherBuild ? "OTHER BUILD" : nullptr;
    // A damaged row stops at that one word. One of another build goes on to its score, stage and
    // time, with OTHER BUILD standing in place of SCORE.
    if (kind && (l.state == Damaged || !l.named)) {
        snprintf(second, static_cast<size_t>(size), "%s", kind);
        return;
    }
    const uint32_t seconds = l.frames / 60;
    char stage[16];
    if (l.practiceStage)
        snprintf(stage, sizeof stage, "PRACTICE %d", l.practiceStage);
    else
        snprintf(stage, sizeof stage, "STAGE %d", l.stage);
    snprintf(second, static_cast<size_t>(size), "%s%s%lld  %s  %02u:%02u", kind ? kind : "", kind ? "  " : "SCORE ",
             static_cast<long long>(l.score), stage, seconds / 60, seconds % 60);
}

void REPLAYSCREEN::Initialize()
{
    count = 0;
    // The object is a global and starts as zeros, so the first visit gets stage 1 here; later
    // visits keep the stage last chosen.
    if (practiceStage < 1 || practiceStage > 4) practiceStage = 1;
    // The folder as the recorder has it: never through a link, never another's.
    const int folder = replayFolder::Open();
    // closedir also closes the descriptor under the DIR, so it is given a copy; folder itself must
    // stay open for Read.
    const int listing = folder >= 0 ? dup(folder) : -1;
    if (DIR* d = listing >= 0 ? fdopendir(listing) : nullptr) {
        while (dirent* e = readdir(d)) {
            // Files beyond 256 are dropped in the order readdir gives them, before any sorting.
            if (count == MaxListed) break;
            if (e->d_name[0] == '.' || !EndsWith(e->d_name, replayFile::Extension)) continue;
            Read(folder, e->d_name, listed[count++]);
        }
        closedir(d);
    } else if (listing >= 0) {
        close(listing);
    }
    if (folder >= 0) close(folder);
    // The best whole game of each ship and difficulty, the newest of equals.
    for (int i = 0; i < count; i++) {
        Listed& a = listed[i];
        if (a.state != Agrees || a.practiceStage) continue;
        // Stays true only if a beats every other whole game of its ship and difficulty: by score,
        // then by date, then by the lower index. The index settles full ties, so exactly one of
        // the group is marked; without it two equal games would both lose or both win.
        bool best = true;
        for (int j = 0; j < count && best; j++) {
            const Listed& b = listed[j];
            if (j == i || b.state != Agrees || b.practiceStage || b.ship != a.ship || b.difficulty != a.difficulty)
                continue;
            best = b.score < a.score || (b.score == a.score && (b.date < a.date || (b.date == a.date && j > i)));
        }
        a.best = best;
    }
    // The marked games come first, by ship and then difficulty, and no two of them share both. The
    // rest run from newest to oldest, with the file name deciding between equal dates, so the
    // order doesn't depend on how the folder was read.
    std::sort(listed, listed + count, [](const Listed& a, const Listed& b) {
        if (a.best != b.best) return a.best;
        if (a.best) return a.ship != b.ship ? a.ship < b.ship : a.difficulty < b.difficulty;
        if (a.date != b.date) return a.date > b.date;
        return strcmp(a.file, b.file) > 0;
    });
    // count itself is a valid cursor, the last replay; with an empty list only the practice row is
    // left.
    cursor = std::clamp(cursor, 0, count);
    // With 13 replays top can be at most 1; with 12 or fewer it is 0.
    top = std::clamp(top, 0, std::max(0, count - RowsShown));
    const ReplayOutcome& o = ReplayResult();
    // Cleared on each visit, so the answer to a row refused earlier doesn't come back.
    status[0] = '\0';
    if (o.departed || o.endedEarly) {
        const uint32_t s = o.frame / 60;
        snprintf(status, sizeof status, "IT DEPARTED FROM ITS GAME AT %02u:%02u", s / 60, s % 60);
    }
    if (!directShow.PlayOrNot(TitleTrack)) {
        directShow.StopAll();
        directShow.Play(TitleTrack);
    }
}

void REPLAYSCREEN::Action()
{
    if (Fresh(in::Down, in::StickDown) && cursor < count) {
        cursor++;
        directMusic.Request(snd::SoundChange);
    }
    if (Fresh(in::Up, in::StickUp) && cursor > 0) {
        cursor--;
        directMusic.Request(snd::SoundChange);
    }
    if (cursor == 0 && Fresh(in::Left, in::StickLeft)) {
        practiceStage = practiceStage == 1 ? 4 : practiceStage - 1;
        directMusic.Request(snd::SoundChange);
    }
    if (cursor == 0 && Fresh(in::Right, in::StickRight)) {
        // The stages form a ring: 4 % 4 + 1 = 1, and Left takes 1 back to 4.
        practiceStage = practiceStage % 4 + 1;
        directMusic.Request(snd::SoundChange);
    }
    // On the replays, Left and Right turn a page of them.
    if (cursor > 0 && Fresh(in::Left, in::StickLeft)) {
        // Paging stops at 1, so it never lands on the practice row: from 5, max(1, 5 - 12) is 1.
        cursor = std::max(1, cursor - RowsShown);
        directMusic.Request(snd::SoundChange);
    } else if (cursor > 0 && Fresh(in::Right, in::StickRight)) {
        cursor = std::min(count, cursor + RowsShown);
        directMusic.Request(snd::SoundChange);
    }
    if (cursor > 0) {
        // top moves only as far as the cursor needs. Cursor 13 is index 12, just past rows 0 to
        // 11, so top becomes 13 - 12 = 1.
        if (cursor - 1 < top) top = cursor - 1;
        if (cursor - 1 >= top + RowsShown) top = cursor - RowsShown;
    }

    // At twice its size the title is 168 wide, so half of that is the table's width: 400 - 84 =
    // 316.
    own::Draw(own::ReplaysTitle, 400 - own::table[own::ReplaysTitle].width, 14, 2);
    char line[96];
    snprintf(line, sizeof line, "PRACTICE  < STAGE %d >", practiceStage);
    own::DrawText(line, Left + 8, PracticeY, cursor == 0 ? own::Gold : own::Blue);
    if (cursor == 0) own::Draw(own::RowFrame, Left - 5, PracticeY - 11);
    if (count == 0) own::DrawText("NO REPLAYS YET", Left + 8, FirstRowY, own::Blue);
    for (int i = top; i < count && i < top + RowsShown; i++) {
        const Listed& l = listed[i];
        const double y = FirstRowY + RowStep * (i - top);
        const bool chosen = cursor == i + 1;
        const int tone = chosen ? own::Gold : own::Blue;
        char first[96], second[96];
        RowText(l, first, second, sizeof first);
        own::DrawText(first, Left + 8, y, tone);
        own::DrawText(second, Left + 8, y + 16, l.state == Agrees ? tone : own::Red);
        if (l.best) own::DrawTextRight("BEST", Right - 8, y, own::Gold);
        if (chosen) own::Draw(own::RowFrame, Left - 5, y - 4);

    }
    if (status[0])
        own::DrawText(status, Left + 8, HintY, own::Red);
    else
        own::DrawText("Z CHOOSE  ESC BACK", Left + 8, HintY, own::Blue);
    snprintf(line, sizeof line, "%d", count);
    own::DrawTextRight(line, Right - 8, HintY, own::Blue);

    if (Fresh(in::Z, in::Button0)) {
        if (cursor == 0) {
            directMusic.Request(snd::SoundChange);
            ReplayPractice(practiceStage);
            return;
        }
        const Listed& l = listed[cursor - 1];
        replayFile::Replay replay;
        std::string error;
        // The file is opened again because it may have changed or gone since it was listed. If
        // that fails, the row still has state Agrees and the message below says it is damaged.
        if (l.state == Agrees &&
            ReplayOpen(("replays/" + std::string(l.file)).c_str(), false, replay, error) == 0) {
            directMusic.Request(snd::SoundSelect);
            // The return here, like the one after ReplayPractice, keeps the back key from being
            // looked at in a frame that has just started something.
            ReplayWatchFrom(replay, Scene);
            return;
        }
        snprintf(status, sizeof status, "%s", l.state == OtherBuild ? "RECORDED BY ANOTHER BUILD" : "THIS FILE IS DAMAGED");
        directMusic.Request(snd::SoundChange);
    }
    if (Fresh(in::Escape, in::Button3)) {
        directMusic.Request(snd::SoundChange);
        data.scene = 0;
        data.sceneFrame = 0;
    }
}
