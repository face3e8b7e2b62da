// The headless backend: a virtual 60 Hz clock, scripted input, and a record
// of every draw and sound instead of a screen and speakers.
#include "Headless.h"

#include "../posix/Posix.h"
#include "../shared/DefaultSettings.h"
#ifndef VEXO2_NO_PICTURES
#include "../shared/BitmapFile.h"

#include <zlib.h>
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Image {
    std::string path;
    int w = 0, h = 0;
    bool colorKey = false;
    // Set before the first read, so an unreadable file is reported once and not on every draw.
    bool tried = false;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, w*h, empty when unreadable
};

// Texture, sound and track handles are indexes into these vectors. Entries are appended and stay
// in place until HeadlessReset, which makes all earlier handles meaningless.
struct State {
    std::vector<Image> textures;
    std::vector<std::string> sounds;
    std::vector<std::string> tracks;
    std::vector<HeadlessDraw> draws;
    std::vector<int> played;
    int musicStarted = -1;
    int musicPlaying = -1;
    int64_t nanos = 0;
    uint32_t clockStart = 0;
    int64_t frames = 0;
    int64_t waitedMs = 0;
    int64_t inputReads = 0;
    PlatInput input {};
    bool closeRequested = false;
    bool pauseRequested = false;
    bool replaysRequested = false;
    bool shownPaused = false;
    bool fastForward = false;
    bool fastForwardHeld = false;
    bool (*passHook)() = nullptr;
    bool optionsRequested = false;
    bool capturing = false;
    PlatCapture captured {};
    bool settingsSet = false;
    PlatSettings settings {};
    bool skipLock = false;
};

State& S()
{
    // Built on the first call, so a Plat function called while other global objects are still
    // being constructed finds it ready.
    static State s;
    return s;
}

// Rounded down to 16666666 ns, so 60 frames come to 999999960 ns and the millisecond clock then
// shows 999, not 1000.
constexpr int64_t kFrameNanos = 1000000000LL / 60;

}  // namespace

// ---- controls ---------------------------------------------------------------

void HeadlessReset()
{
    State& s = S();
    s.textures.clear();
    s.sounds.clear();
    s.tracks.clear();
    s.draws.clear();
    // Room set aside in advance, so recording a frame's draws rarely has to move the vector.
    s.draws.reserve(16384);
    s.played.clear();
    s.played.reserve(64);
    s.musicStarted = s.musicPlaying = -1;
    s.nanos = 0;
    s.clockStart = 0;
    s.frames = s.waitedMs = s.inputReads = 0;
    s.input = PlatInput {};
    s.closeRequested = s.pauseRequested = false;
    s.replaysRequested = false;
    s.shownPaused = s.fastForward = s.fastForwardHeld = false;
    s.passHook = nullptr;
    // The settings values themselves stay behind, but with settingsSet false HeadlessSettings
    // fills in the defaults before it hands them out.
    s.optionsRequested = s.capturing = s.settingsSet = false;
    s.captured = PlatCapture {};
    s.skipLock = false;
}

// The state holds until the next call; PlatReadInput returns it unchanged on every read, so a
// script must release a key itself.
void HeadlessSetInput(const PlatInput& input) { S().input = input; }
int64_t HeadlessInputReads() { return S().inputReads; }
void HeadlessSetClockStart(uint32_t ticks) { S().clockStart = ticks; }
void HeadlessSetPassHook(bool (*hook)()) { S().passHook = hook; }
void HeadlessRequestClose() { S().closeRequested = true; }

int HeadlessDrawCount() { return static_cast<int>(S().draws.size()); }
// The pointer goes stale with the next PlatDraw, which may move the vector, and the records with
// the next PlatBeginFrame or reset.
const HeadlessDraw* HeadlessDraws() { return S().draws.data(); }
int HeadlessTextureCount() { return static_cast<int>(S().textures.size()); }
const char* HeadlessTextureName(int t)
{
    if (t < 0 || t >= HeadlessTextureCount()) return "";
    return S().textures[static_cast<size_t>(t)].path.c_str();
}

void HeadlessClearRecords()
{
    S().played.clear();
    // musicPlaying is left alone: a track goes on sounding after the records are cleared, and only
    // the note that one was started is forgotten.
    S().musicStarted = -1;
}
int HeadlessSoundCount() { return static_cast<int>(S().played.size()); }
const int* HeadlessSounds() { return S().played.data(); }
const char* HeadlessSoundName(int sound)
{
    if (sound < 0 || sound >= static_cast<int>(S().sounds.size())) return "";
    return S().sounds[static_cast<size_t>(sound)].c_str();
}
int HeadlessMusicStarted() { return S().musicStarted; }
int HeadlessMusicPlaying() { return S().musicPlaying; }
const char* HeadlessMusicName(int music)
{
    if (music < 0 || music >= static_cast<int>(S().tracks.size())) return "";
    return S().tracks[static_cast<size_t>(music)].c_str();
}

int64_t HeadlessFramesPresented() { return S().frames; }
int64_t HeadlessMicros() { return S().nanos / 1000; }
int64_t HeadlessWaitedMs() { return S().waitedMs; }

// ---- system -----------------------------------------------------------------

uint32_t PlatTicks() { return S().clockStart + static_cast<uint32_t>(S().nanos / 1000000); }
// The virtual clock, so --seed picks the game's random sequence.
uint32_t PlatSeedTicks() { return PlatTicks(); }

// Returns at once; only the virtual clock moves, and no frame is counted. waitedMs keeps the sum
// apart, so waits can be told from frame time.
void PlatWait(uint32_t ms)
{
    S().nanos += static_cast<int64_t>(ms) * 1000000;
    S().waitedMs += ms;
}

// One game per folder, so tests and simulators may run side by side.
void HeadlessSkipLock() { S().skipLock = true; }

bool PlatTakeInstanceLock()
{
    if (S().skipLock) return true;
    std::string why;
    const PosixLock got = PosixLockFolder(".", why);
    if (got == PosixLock::Unavailable) PlatReportError(("vexo2-sim: " + why + "; running without the lock").c_str());
    // A lock that can't be had for technical reasons counts as taken, after a message; only a lock
    // held by another process refuses the start.
    return got != PosixLock::HeldElsewhere;
}

// Reading clears the request, so each one is answered once, and several made before the read count
// as one.
bool PlatTakePauseRequest()
{
    const bool was = S().pauseRequested;
    S().pauseRequested = false;
    return was;
}

void HeadlessRequestPause() { S().pauseRequested = true; }

void HeadlessRequestReplays() { S().replaysRequested = true; }
bool PlatTakeReplaysRequest()
{
    const bool was = S().replaysRequested;
    S().replaysRequested = false;
    return was;
}
void PlatShowPaused(bool paused) { S().shownPaused = paused; }
bool HeadlessShownPaused() { return S().shownPaused; }
void PlatSetFastForward(bool on) { S().fastForward = on; }
bool HeadlessFastForward() { return S().fastForward; }

bool PlatCloseRequested()
{
    State& s = S();
    // The hook runs on every pass of the message loop, which makes it the place for a script to
    // act between frames. Once it has returned true the request stays set until HeadlessReset.
    if (s.passHook && s.passHook()) s.closeRequested = true;
    return s.closeRequested || PosixSignalled();
}

void PlatMediaVersion(char* out, size_t size) { snprintf(out, size, "headless"); }

// ---- the player's own settings ---------------------------------------------

namespace {

// The names of the keys and buttons tests and scripts use, by the same
// numbers as the real backend's (USB usage codes, the pad's SDL order).
struct KeyName {
    int code;
    const char* name;
};
constexpr KeyName kKeyNames[] = {
    {40, "Return"}, {41, "Escape"}, {42, "Backspace"}, {43, "Tab"}, {44, "Space"}, {54, ","},
    {58, "F1"},     {59, "F2"},     {68, "F11"},    {79, "Right"},     {80, "Left"}, {81, "Down"}, {82, "Up"},
    {224, "Left Ctrl"}, {225, "Left Shift"}, {226, "Left Alt"},
};
constexpr const char* kButtonNames[] = {"a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
                                        "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};
constexpr int kButtonCount = sizeof kButtonNames / sizeof kButtonNames[0];

bool SameName(const char* a, const char* b)
{
    // Stops at the end of the shorter name; the names match only if both end there, so "F1" is not
    // taken for "F11". The casts keep negative char values away from tolower, which is undefined
    // for them.
    for (; *a && *b; a++, b++)
        if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b))) return false;
    return !*a && !*b;
}

int KeyCodeOf(const char* name)
{
    // Letters 4..29 and digits 30..39 (1 to 9, then 0).
    if (name[0] && !name[1]) {
        // "a" gives 4, "Z" 29, "1" 30, "9" 38 and "0" 39. Another single character, such as the
        // comma, falls through to the table, and an empty name ends as -1.
        const char c = static_cast<char>(toupper(static_cast<unsigned char>(name[0])));
        if (c >= 'A' && c <= 'Z') return 4 + (c - 'A');
        if (c >= '1' && c <= '9') return 30 + (c - '1');
        if (c == '0') return 39;
    }
    for (const KeyName& k : kKeyNames)
        if (SameName(name, k.name)) return k.code;
    return -1;
}

}  // namespace

void HeadlessRequestOptions() { S().optionsRequested = true; }

void HeadlessPressForCapture(PlatCaptureKind kind, int code)
{
    if (!S().capturing) return;
    S().captured = PlatCapture {kind, code};
}

bool HeadlessCapturing() { return S().capturing; }

const PlatSettings& HeadlessSettings()
{
    // Until PlatApplySettings has been called, the defaults are filled in anew on each call.
    if (!S().settingsSet) PlatDefaultSettings(&S().settings);
    return S().settings;
}

void PlatDefaultSettings(PlatSettings* out) { defaults::Fill(out); }

void PlatApplySettings(const PlatSettings& settings)
{
    S().settings = settings;
    S().settingsSet = true;
}

bool PlatTakeOptionsRequest()
{
    const bool was = S().optionsRequested;
    S().optionsRequested = false;
    return was;
}

void PlatStartCapture()
{
    S().capturing = true;
    S().captured = PlatCapture {};
}

bool PlatTakeCapture(PlatCapture* out)
{
    // With nothing pressed yet, out is left untouched and the capture stays open. A press that is
    // handed out ends the capture, so the next call answers false.
    if (!S().capturing || S().captured.kind == PC_None) return false;
    *out = S().captured;
    S().capturing = false;
    S().captured = PlatCapture {};
    return true;
}

int PlatKeyCode(const char* name)
{
    const int code = KeyCodeOf(name);
    // These are F1, F2, F11 and Tab in kKeyNames, the keys the game keeps for itself. An unknown
    // name passes through as -1.
    return code == 58 || code == 59 || code == 68 || code == 43 ? -2 : code;
}

int PlatButtonCode(const char* name)
{
    // The position in kButtonNames is the code; 2, 3 and 5 are x, y and guide, which are reserved.
    for (int b = 0; b < kButtonCount; b++)
        if (SameName(name, kButtonNames[b])) return b == 2 || b == 3 || b == 5 ? -2 : b;
    return -1;
}

const char* PlatKeyFileName(int code)
{
    // One buffer serves all letters and digits: the next such call overwrites the text, so a
    // caller who needs two names must copy the first. Its second char stays zero and ends the
    // string.
    static char letter[2];
    if (code >= 4 && code <= 29) return letter[0] = static_cast<char>('A' + code - 4), letter;
    if (code >= 30 && code <= 39) return letter[0] = code == 39 ? '0' : static_cast<char>('1' + code - 30), letter;
    for (const KeyName& k : kKeyNames)
        if (k.code == code) return k.name;
    return "";
}

const char* PlatButtonFileName(int code) { return code >= 0 && code < kButtonCount ? kButtonNames[code] : ""; }

void PlatKeyLabel(int code, char* out, size_t size) { snprintf(out, size, "%s", PlatKeyFileName(code)); }

// ---- video ------------------------------------------------------------------

bool PlatOpenVideo() { return true; }

// Every image gets a handle, present or not, so draws are recorded the same
// with or without the asset files; pixels are read only for a screenshot.
int PlatLoadTexture(const char* path, int w, int h, bool colorKey)
{
    Image img;
    img.path = path;
    img.w = w;
    img.h = h;
    img.colorKey = colorKey;
    // Nothing is opened here. Size and colour key are kept for Rasterize, which loads the pixels
    // when a screenshot first needs them. The same path loaded twice gets two handles.
    S().textures.push_back(std::move(img));
    return static_cast<int>(S().textures.size()) - 1;
}

// Cleared at the start of a frame and not at its end, so after PlatEndFrame the finished frame can
// still be inspected or written as a picture.
void PlatBeginFrame() { S().draws.clear(); }

void PlatDraw(int texture, float x, float y, float cx, float cy, float angle, float scale)
{
    if (texture < 0) return;
    S().draws.push_back(HeadlessDraw {texture, x, y, cx, cy, angle, scale});
}

void PlatEndFrame()
{
    S().frames++;
    // No real waiting: a run goes as fast as the machine allows, while the game still sees 60
    // frames to the second.
    S().nanos += kFrameNanos;
}

// ---- input ------------------------------------------------------------------

bool PlatFastForwardHeld() { return S().fastForwardHeld; }
void HeadlessHoldFastForward(bool held) { S().fastForwardHeld = held; }

void PlatReadInput(PlatInput* out)
{
    S().inputReads++;
    *out = S().input;
}

// ---- audio ------------------------------------------------------------------

int PlatLoadSound(const char* path)
{
    S().sounds.emplace_back(path);
    return static_cast<int>(S().sounds.size()) - 1;
}

void PlatPlaySound(int sound)
{
    if (sound < 0) return;
    // Unlike draws, sounds pile up across frames until HeadlessClearRecords or a reset.
    S().played.push_back(sound);
}

int PlatLoadMusic(const char* path)
{
    S().tracks.emplace_back(path);
    return static_cast<int>(S().tracks.size()) - 1;
}

void PlatPlayMusic(int music)
{
    if (music < 0) return;
    // musicStarted survives a later PlatStopMusic, so a track started and stopped between two
    // checks still leaves a trace.
    S().musicStarted = music;
    S().musicPlaying = music;
}

void PlatStopMusic(int music)
{
    // Stopping a track that isn't the one playing changes nothing, so a late stop can't silence
    // its successor.
    if (music >= 0 && S().musicPlaying == music) S().musicPlaying = -1;
}

// ---- screenshots --------------------------------------------------------------

#ifdef VEXO2_NO_PICTURES

bool HeadlessWritePng(const char* path)
{
    fprintf(stderr, "vexo2-sim: this build draws no pictures; %s is not written\n", path);
    return false;
}

#else

namespace {

// Reads the picture as the real game does and stretches it to w x h, each
// pixel taken from the file's pixel under its top-left corner.
bool LoadBmp(Image& img, std::string& why)
{
    SDL_Surface* file = ReadBitmapFile(img.path.c_str(), why);
    // Leaves pixels empty, which Rasterize takes as an image that draws nothing.
    if (!file) return false;
    const int fw = file->w, fh = file->h;
    img.pixels.resize(static_cast<size_t>(img.w) * img.h);
    for (int y = 0; y < img.h; y++) {
        // For a file 100 rows high stretched to 200, row 5 reads file row 2. As y stays below
        // img.h, the result stays below fh; 64 bits keep the product from overflowing.
        const int sy = static_cast<int>(static_cast<int64_t>(y) * fh / img.h);
        // pitch counts bytes, so the row is found on a byte pointer before the cast. Pixels are
        // read as 32-bit values, and the mask below drops the top byte, so black compares equal to
        // 0 for the colour key.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(file->pixels) + sy * file->pitch);
        for (int x = 0; x < img.w; x++)
            img.pixels[static_cast<size_t>(y) * img.w + x] = row[static_cast<int64_t>(x) * fw / img.w] & 0xFFFFFF;
    }
    SDL_FreeSurface(file);
    return true;
}

// Walks the screen pixels and looks up the texel for each, instead of placing texels on the
// screen, so an enlarged or turned image has no holes.
void Rasterize(std::vector<uint32_t>& screen, Image& img, const HeadlessDraw& d)
{
    if (!img.tried) {
        img.tried = true;
        std::string why;
        if (!LoadBmp(img, why)) fprintf(stderr, "vexo2-sim: cannot read %s (%s); it draws nothing\n", img.path.c_str(), why.c_str());
    }
    // A scale of 0 would divide by zero in the lookup below.
    if (img.pixels.empty() || d.scale == 0) return;
    const double c = std::cos(d.angle), s = std::sin(d.angle);
    // Corners of the drawn quad, for the pixels worth visiting.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    const double sw = d.scale * img.w, sh = d.scale * img.h;
    const double cu[4] = {0, sw, 0, sw}, cv[4] = {0, 0, sh, sh};
    for (int i = 0; i < 4; i++) {
        // The mapping PlatDraw promises. A 50 x 50 image at (100, 100) with centre (25, 25), scale
        // 1 and a quarter turn puts its corner (0, 0) at (150, 100).
        const double px = d.x + d.cx + (cu[i] - d.cx) * c - (cv[i] - d.cy) * s;
        const double py = d.y + d.cy + (cu[i] - d.cx) * s + (cv[i] - d.cy) * c;
        minX = std::fmin(minX, px); maxX = std::fmax(maxX, px);
        minY = std::fmin(minY, py); maxY = std::fmax(maxY, py);
    }
    // Clipped to the 800x600 picture. A quad wholly outside leaves a start beyond its end, and the
    // loops don't run.
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int x1 = std::min(799, static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(599, static_cast<int>(std::ceil(maxY)));
    for (int py = y0; py <= y1; py++) {
        for (int px = x0; px <= x1; px++) {
            // Invert the mapping at the pixel's centre.
            const double qx = px + 0.5 - d.x - d.cx, qy = py + 0.5 - d.y - d.cy;
            // The same rotation with the sign of the sine reversed, which undoes the turn;
            // dividing by the scale then leads back to texels.
            const double su = qx * c + qy * s + d.cx, sv = -qx * s + qy * c + d.cy;
            const double u = su / d.scale, v = sv / d.scale;
            // Tested before the casts to size_t: truncation would turn -0.5 into 0 and smear the
            // edge texel outward.
            if (u < 0 || v < 0 || u >= img.w || v >= img.h) continue;
            const uint32_t texel = img.pixels[static_cast<size_t>(v) * img.w + static_cast<size_t>(u)];
            if (img.colorKey && texel == 0) continue;
            // Overwrites without blending, so the order of the draws decides what is in front.
            screen[static_cast<size_t>(py) * 800 + px] = texel;
        }
    }
}

void PutBe32(std::string& out, uint32_t v)
{
    // PNG stores numbers with the highest byte first: 800 is 0x320 and becomes 00 00 03 20.
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    out.append(b, 4);
}

void PutChunk(std::string& out, const char* type, const std::string& body)
{
    PutBe32(out, static_cast<uint32_t>(body.size()));
    // The length covers the body alone, but the checksum covers type and body, so both are joined
    // before crc32 sees them.
    std::string typed(type, 4);
    typed += body;
    out += typed;
    PutBe32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

}  // namespace

bool HeadlessWritePng(const char* path)
{
    // Paints the draws on record, those since the last PlatBeginFrame, onto black, then packs the
    // picture as a PNG.
    std::vector<uint32_t> screen(800 * 600, 0);
    State& s = S();
    for (const HeadlessDraw& d : s.draws)
        if (d.texture >= 0 && d.texture < static_cast<int>(s.textures.size()))
            Rasterize(screen, s.textures[static_cast<size_t>(d.texture)], d);

    std::string raw;
    raw.reserve(600 * (1 + 800 * 3));
    for (int y = 0; y < 600; y++) {
        // Each PNG row opens with its filter type; 0 means the bytes follow unfiltered. That makes
        // 2401 bytes a row and 1440600 in all.
        raw.push_back(0);
        for (int x = 0; x < 800; x++) {
            const uint32_t p = screen[static_cast<size_t>(y) * 800 + x];
            raw.push_back(static_cast<char>(p >> 16));
            raw.push_back(static_cast<char>(p >> 8));
            raw.push_back(static_cast<char>(p));
        }
    }
    // compressBound gives the room for the worst case. compress2 then puts the real length into
    // packedSize, and the resize cuts off the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 6);
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    PutBe32(ihdr, 800);
    PutBe32(ihdr, 600);
    // The explicit length matters: without it the string would end at the first zero byte, and the
    // header would miss three of its 13 bytes.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");

    FILE* f = fopen(path, "wb");
    bool ok = f != nullptr;
    if (f) {
        ok = fwrite(png.data(), 1, png.size(), f) == png.size();
        // fclose comes first in the expression, so the file is closed even after a short write.
        // Its result counts too, since buffered bytes may fail to reach the disk only then.
        ok = (fclose(f) == 0) && ok;
    }
    if (!ok) fprintf(stderr, "vexo2-sim: cannot write %s\n", path);
    return ok;
}

#endif  // VEXO2_NO_PICTURES
