// Sound through the page's Web Audio: effects decoded once into buffers, each
// restarted when asked again while it sounds, different ones mixing; music
// streamed by the browser from its own file, fetched the first time its
// track plays. Until the player's first key or click the browser keeps the
// sound off; the page says so.
#include "WebBackend.h"
#include "Platform.h"
#include "posix/Paths.h"
#include "posix/SafeOpen.h"
#include "shared/AssetChecks.h"

#include <emscripten.h>

#include <string>
#include <vector>

namespace {

bool tried;
bool opened;
int effects;
std::vector<std::string> tracks;
int playing = -1;  // the track last started, until stopped

EM_JS(int, JsOpenAudio, (), { return Module.web.openAudio() ? 1 : 0; });
EM_JS(void, JsLoadEffect, (int id, const unsigned char* bytes, int size, const char* name), {
    Module.web.loadEffect(id, HEAPU8.slice(bytes, bytes + size), UTF8ToString(name));
});
EM_JS(void, JsPlayEffect, (int id), { Module.web.playEffect(id); });
EM_JS(int, JsTrackKnown, (const char* name), { return Module.web.trackKnown(UTF8ToString(name)) ? 1 : 0; });
EM_JS(void, JsPlayTrack, (const char* name), { Module.web.playTrack(UTF8ToString(name)); });
EM_JS(void, JsStopTrack, (), { Module.web.stopTrack(); });
EM_JS(void, JsSetVolumes, (double music, double effects), { Module.web.setVolumes(music, effects); });
EM_JS(void, JsSetFastForward, (int on), { Module.web.setFastForward(!!on); });

bool OpenAudio()
{
    if (tried) return opened;
    tried = true;
    opened = JsOpenAudio() != 0;
    if (!opened) PlatReportError("vexo2: this browser has no Web Audio; the game runs silently");
    return opened;
}

}  // namespace

int PlatLoadSound(const char* path)
{
    if (!OpenAudio()) return -1;
    std::vector<unsigned char> bytes;
    int error = 0;
    if (!SafeReadFile(PathsAsset(path).c_str(), MaxEffectBytes, bytes, &error)) {
        web::ReportMissingAsset(path, error == SafeTooLarge ? "larger than 16 MB" : SafeErrorText(error));
        return -1;
    }
    char reason[128];
    if (!EffectHeaderFits(bytes.data(), bytes.size(), reason, sizeof reason)) {
        web::ReportMissingAsset(path, reason);
        return -1;
    }
    // Decoded by the browser meanwhile; one that fails is named by the page.
    JsLoadEffect(effects, bytes.data(), static_cast<int>(bytes.size()), path);
    return effects++;
}

void PlatPlaySound(int sound)
{
    if (sound < 0 || sound >= effects) return;
    JsPlayEffect(sound);
}

int PlatLoadMusic(const char* path)
{
    if (!OpenAudio()) return -1;
    // The page knows which tracks it serves; none is fetched before it plays.
    if (!JsTrackKnown(path)) {
        web::ReportMissingAsset(path, "not on the page");
        return -1;
    }
    tracks.emplace_back(path);
    return static_cast<int>(tracks.size()) - 1;
}

void PlatPlayMusic(int music)
{
    if (music < 0 || static_cast<size_t>(music) >= tracks.size()) return;
    // From the beginning, also when it already plays; any other track stops.
    JsPlayTrack(tracks[static_cast<size_t>(music)].c_str());
    playing = music;
}

namespace web {

void SetVolumes(int music, int effectsLevel)
{
    // Levels 0 to 10 of full amplitude, as the Linux mixer takes them; heard at once.
    auto gain = [](int level) { return (level < 0 ? 0 : level > 10 ? 10 : level) / 10.0; };
    JsSetVolumes(gain(music), gain(effectsLevel));
}

}  // namespace web

void PlatSetFastForward(bool on)
{
    // Four frames of effects to each painted one: a quarter of their level,
    // half the music's, on top of the player's own levels.
    JsSetFastForward(on ? 1 : 0);
}

void PlatStopMusic(int music)
{
    if (music < 0 || music != playing) return;
    JsStopTrack();
    playing = -1;
}
