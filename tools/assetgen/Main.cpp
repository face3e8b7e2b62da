// vexo2-assetgen: paints every picture and synthesises every sound of the
// game into <out>/Bitmap and <out>/Sound. The same program always writes
// the same bytes: nothing depends on time, threads' order or the machine's
// random state.
#include "../../game/app/SoundTable.h"
#include "../../game/app/TextureTable.h"
#include "../../game/screens/OwnArt.h"
#include "Art.h"
#include "Audio.h"
#include "Icons.h"
#include "Sheet.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

void Usage()
{
    std::fprintf(stderr,
"usage: vexo2-assetgen [--out DIR] [--bitmaps] [--screens] [--effects] [--music] [--only NAME]...\n"
                 "                      [--sheet FILE.png]\n"
                 "                      [--jobs N]\n"
                 "       vexo2-assetgen --icons DIR   writes DIR/hicolor/NxN/apps/vexo2.png, the desktop icon\n"
                 "  Writes DIR/Bitmap/*.bmp and DIR/Sound/*.wav, *.mp3 (every kind unless some are named).\n"
                 "  --bitmaps are the design's pictures; --screens those of the game's own screens (Own*.bmp).\n"
                 "  --only NAME writes just that file (e.g. Jiki1, Change, Music5); it may be repeated.\n"
                 "  --sheet also writes one PNG showing every picture with its name.\n");
}

// Pictures made of lettering are shown four times their size on the sheet.
bool IsLettering(int id)
{
    using namespace tex;
    // The range tests rely on the ids of each lettering group being consecutive, so an id inserted
    // between the ends counts as lettering too.
    if (id >= Digit0 && id <= Letter_Z) return true;
    if (id >= Glyph_A && id <= Glyph_Greater) return true;
    switch (id) {
    case NowLoading: case BossEnergy: case Percent: case Name: case YouGetHighScore: case SaveLogLetters:
    case FPS: case Level: case ConfigTitle: case BGM: case BGMSelected: case Continue: case ContinueSelected:
    case Default: case DefaultSelected: case Difficulty: case DifficultySelected: case Return:
    case ReturnSelected: case SoundEffect: case SoundEffectSelected: case On: case Off: case Normal: case VEXO:
    case DoYouContinue: case Yes: case YesSelected: case No: case NoSelected: case HighScore: case NewRecord:
    case Bomb: case Stage1: case Stage2: case Stage3: case Stage4: case Bonus: case Asterisk: case Warning:
    case NormalPseudoComplete: case NormalComplete: case VEXOPseudoComplete: case VEXOComplete:
    case MissionComplete: case MissionPseudoComplete: case Cursor: case CursorSelect:
    case OptionsTitle: case HintOptions:
        return true;
    default: return false;
    }
}

}  // namespace

// Parses and checks the whole command line, makes the folders, queues one task per file, runs the
// queue on a pool of threads and then writes the sheet. Returns 0 when all went well, 1 when a
// folder or file could not be made, and 2 for a command line it rejects.
int main(int argc, char** argv)
{
    std::string out = ".", sheetPath;
    std::vector<std::string> only;
    bool wantBitmaps = false, wantScreens = false, wantEffects = false, wantMusic = false;
    // hardware_concurrency may return 0 when the count is unknown, and a pool of no threads would
    // run no tasks.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Acts at once and ends the program: options before it have no effect and those after it
        // are not read.
        if (a == "--icons" && i + 1 < argc) {
            std::string error;
            if (gen::WriteIcons(argv[++i], error)) return 0;
            std::fprintf(stderr, "vexo2-assetgen: %s\n", error.c_str());
            return 1;
        }
        // An option that takes a value must be followed by one. As the last argument it matches no
        // branch here and is reported as unknown.
        if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--sheet" && i + 1 < argc)
            sheetPath = argv[++i];
        else if (a == "--jobs" && i + 1 < argc)
            jobs = unsigned(std::max(1, std::atoi(argv[++i])));
        else if (a == "--only" && i + 1 < argc)
            only.push_back(argv[++i]);
        else if (a == "--bitmaps")
            wantBitmaps = true;
        else if (a == "--screens")
            wantScreens = true;
        else if (a == "--effects")
            wantEffects = true;
        else if (a == "--music")
            wantMusic = true;
        else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "vexo2-assetgen: unknown argument '%s'\n", a.c_str());
            Usage();
            return 2;
        }
    }
    // No kind named means every kind. This comes before the sheet is considered, so --sheet alone
    // still writes all the files.
    if (!wantBitmaps && !wantScreens && !wantEffects && !wantMusic) wantBitmaps = wantScreens = wantEffects = wantMusic = true;
    // --only narrows the set to the named files
    auto chosen = [&](const char* name) {
        // An empty list lets every name through. The filter works inside the wanted kinds and
        // never adds one.
        return only.empty() || std::find(only.begin(), only.end(), std::string(name)) != only.end();
    };
    // Names are looked up in all four tables before any folder is made, so a misspelt one ends the
    // run with nothing written.
    for (const std::string& name : only) {
        bool known = false;
        for (const tex::Entry& e : tex::table) known = known || name == e.name;
        for (const own::Entry& e : own::table) known = known || name == e.name;
        for (const char* f : snd::effectFiles) known = known || name == f;
        for (const char* f : snd::trackFiles) known = known || name == f;
        if (!known) {
            std::fprintf(stderr, "vexo2-assetgen: no asset is called '%s'\n", name.c_str());
            return 2;
        }
    }
    // A picture left out by --only would stay an empty slot on the sheet.
    if (!only.empty() && !sheetPath.empty()) {
        std::fprintf(stderr, "vexo2-assetgen: --sheet needs every picture; leave out --only\n");
        return 2;
    }
    // The sheet needs the pictures painted even when their files are not wanted: --effects --sheet
    // paints them all but writes no BMP for them.
    const bool paint = wantBitmaps || !sheetPath.empty();

    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path bitmapDir = fs::path(out) / "Bitmap", soundDir = fs::path(out) / "Sound";
    if (wantBitmaps || wantScreens) fs::create_directories(bitmapDir, ec);
    // Skipped if the first call failed, so that ec still holds that error for the message below.
    if (!ec && (wantEffects || wantMusic)) fs::create_directories(soundDir, ec);
    if (ec) {
        std::fprintf(stderr, "vexo2-assetgen: cannot create folders under '%s': %s\n", out.c_str(),
                     ec.message().c_str());
        return 1;
    }

    auto start = std::chrono::steady_clock::now();
    // One slot for each id, sized before the threads start. A task writes its own slot only, so
    // the slots need no lock.
    std::vector<gen::Image> pictures(tex::Count);
    std::mutex errorLock;
    std::vector<std::string> errors;
    // Called from the worker threads, hence the lock. A failed task adds its message and the other
    // tasks carry on.
    auto fail = [&](std::string msg) {
        std::lock_guard<std::mutex> g(errorLock);
        errors.push_back(std::move(msg));
    };

    // The longest jobs go first so that the threads finish together.
    std::vector<std::function<void()>> tasks;
    // The tasks run after these loops are over, so each copies its loop variable; the rest is
    // captured by reference and outlives the threads, which are joined below.
    if (wantMusic)
        for (int t : {5, 1, 3, 2, 0, 4})
            if (chosen(snd::trackFiles[t])) tasks.push_back([&, t] {
                std::string err;
                std::vector<uint8_t> mp3 = gen::MakeTrack(t, &err);
                fs::path p = soundDir / (std::string(snd::trackFiles[t]) + ".mp3");
                // An empty result means the encoding failed, and err then says why.
                if (mp3.empty())
                    fail(p.string() + ": " + err);
                else if (!gen::WriteFile(p.string(), mp3))
                    fail(p.string() + ": cannot write");
            });
    if (wantEffects)
        for (int e = 0; e < snd::EffectCount; e++)
            if (chosen(snd::effectFiles[e])) tasks.push_back([&, e] {
                fs::path p = soundDir / (std::string(snd::effectFiles[e]) + ".wav");
                if (!gen::WriteFile(p.string(), gen::EncodeWav(gen::MakeEffect(e), gen::kRate)))
                    fail(p.string() + ": cannot write");
            });
    if (paint)
        for (int id = 0; id < tex::Count; id++)
            if (chosen(tex::table[id].name)) tasks.push_back([&, id] {
                const tex::Entry& e = tex::table[id];
                gen::Image img = gen::PaintBitmap(id);
                // The table's size is binding: a picture that differs is not written, its slot
                // stays empty, and the recorded error holds back the sheet.
                if (img.w != e.width || img.h != e.height) {
                    fail(std::string(e.name) + ": painted at the wrong size");
                    return;
                }
                if (wantBitmaps) {
                    fs::path p = bitmapDir / (std::string(e.name) + ".bmp");
                    if (!gen::WriteFile(p.string(), gen::EncodeBmp(img, e.colorKey))) fail(p.string() + ": cannot write");
                }
                // Moved only after the BMP is encoded, because img is empty from here on.
                pictures[id] = std::move(img);
            });

    // These pictures are always colour-keyed and are not kept, so the sheet does not show them.
    if (wantScreens)
        for (int id = 0; id < own::Count; id++)
            if (chosen(own::table[id].name)) tasks.push_back([&, id] {
                const own::Entry& e = own::table[id];
                gen::Image img = gen::PaintOwnScreen(id);
                if (img.w != e.width || img.h != e.height) {
                    fail(std::string(e.name) + ": painted at the wrong size");
                    return;
                }
                fs::path p = bitmapDir / (std::string(e.name) + ".bmp");
                if (!gen::WriteFile(p.string(), gen::EncodeBmp(img, true))) fail(p.string() + ": cannot write");
            });

    // The threads share this counter instead of splitting the list beforehand, so one that
    // finishes early takes the next task. fetch_add hands out each index once. With 3 tasks and 2
    // threads it ends at 5, as each thread draws one index past the end before it stops.
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    // Never more threads than tasks; an empty list starts none.
    for (unsigned j = 0; j < std::min<size_t>(jobs, tasks.size()); j++)
        pool.emplace_back([&] {
            for (size_t k; (k = next.fetch_add(1)) < tasks.size();) tasks[k]();
        });
    // Past this point no worker runs, so errors and pictures are read without the lock.
    for (std::thread& t : pool) t.join();

    // Without errors every slot is filled, because --only has been ruled out for the sheet and
    // each painting task stored its picture.
    if (!sheetPath.empty() && errors.empty()) {
        std::vector<int> scales(tex::Count);
        for (int id = 0; id < tex::Count; id++) scales[id] = IsLettering(id) ? 4 : 1;
        if (!gen::WriteFile(sheetPath, gen::EncodePng(gen::ContactSheet(pictures, scales))))
            fail(sheetPath + ": cannot write");
    }

    for (const std::string& e : errors) std::fprintf(stderr, "vexo2-assetgen: %s\n", e.c_str());
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("vexo2-assetgen: %s%s%s%s in %.1f s on %u threads\n", wantBitmaps ? "bitmaps " : "",
                wantScreens ? "screens " : "",
                wantEffects ? "effects " : "", wantMusic ? "music " : "", secs, jobs);
    // A single failed file is enough for a failing exit code, though the other files may have been
    // written.
    return errors.empty() ? 0 : 1;
}
