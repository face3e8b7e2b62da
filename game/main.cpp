#include "Main.h"

#include "app/Data.h"
#include "app/DirectInput.h"
#include "app/DirectMusic.h"
#include "app/Random.h"
#include "replay/Replay.h"
#include "app/Texture.h"
#include "platform/Platform.h"
#include "screens/Config.h"
#include "screens/JikiSelect.h"
#include "screens/Title.h"
#include "screens/HighScoreInput.h"
#include "screens/OptionsScreen.h"
#include "screens/OwnScreens.h"
#include "session/Background.h"
#include "session/BossHp.h"
#include "session/Game.h"
#include "session/GameOver.h"

#include <cstdio>
#include <cstdlib>

namespace {
bool closeSent = false;
bool recordsDue = false;  // a game just ended towards the title
}

void SendCloseMessage() { closeSent = true; }

static void LogLine(const char* format, const char* value)
{
    char line[512];
    snprintf(line, sizeof line, format, value);
    data.WriteAppLog(line);
}

bool StartUp()
{
    closeSent = false;
    recordsDue = false;
    char text[256];
    PlatOsName(text, sizeof text);
    LogLine("OS: %s\r\n", text);
    PlatCpuName(text, sizeof text);
    LogLine("CPU: %s\r\n", text);
    PlatMediaVersion(text, sizeof text);
    LogLine("DirectX Version: %s\r\n", text);
    data.WriteAppLog("Run VEXO2: [OK]\r\n");

    // The lock itself was taken before the log was opened.
    if (!data.instanceLocked) return false;
    data.WriteAppLog("Checking Multi-Starting: [OK]\r\n");
    data.WriteAppLog("Window Class Registered: [OK]\r\n");
    InitializeApplication();
    data.WriteAppLog("Window Creation: [OK]\r\n");
    data.WriteAppLog("Window Shown: [OK]\r\n");
    data.WriteAppLog("Start Game-Loop: [OK]\r\n");
    data.WriteAppLog("FPS Checker: [OK]\r\n");
    return true;
}

void RunMessageLoop()
{
    while (!closeSent && !PlatCloseRequested()) {
        if (data.initialized) OnTimer();
        // A game that ended is on disk at once, and before its replay: a
        // replay never takes the records' room. A record waits for its name
        // (the entry saves it), and its replay with it.
        if (recordsDue) {
            recordsDue = false;
            data.SaveRecords();
        }
        if (data.scene != 4) ReplayFlush();
    }
}

void SaveAndEnd()
{
    // Watching someone's game changes nothing of ours.
    if (ReplayWatching()) {
        ReplayClose();
        data.WriteAppLog("End VEXO2: [OK]");
        return;
    }
    // A save that failed says so in its line. The replay of a game still
    // running comes after the saves.
    data.WriteAppLog(data.SaveHighScore() ? "Save HighScore: [OK]\r\n" : "Save HighScore: [Error]\r\n");
    data.WriteAppLog(data.SaveHighScoreLetters() ? "Save HighScoreLetters: [OK]\r\n"
                                                 : "Save HighScoreLetters: [Error]\r\n");
    data.WriteAppLog(data.SaveCompleteList() ? "Save CompleteList: [OK]\r\n" : "Save CompleteList: [Error]\r\n");
    ReplayClose();
    data.WriteAppLog("End VEXO2: [OK]");
}

int WinMain()
{
    if (!StartUp()) return 0;
    // Without a screen the game would run invisibly: the backend has said
    // what failed; end at once through the saving path, with an error code.
    if (!texture.screenOpen) {
        SaveAndEnd();
        return 1;
    }
    RunMessageLoop();
    SaveAndEnd();
    return 0;
}

void InitializeApplication()
{
    data.WriteAppLog("Start DirectX9 Initializing: [OK]\r\n");
    InitDirectX9();
    data.WriteAppLog("Complete DirectX9 Initializing: [OK]\r\n");
    data.WriteAppLog("Hide Cursor: [OK]\r\n");
    SeedRand(PlatSeedTicks());
    data.WriteAppLog("Randomization: [OK]\r\n");
    data.initialized = true;
    data.WriteAppLog("Complete All Initializing: [OK]\r\n");
}

void InitDirectX9()
{
    data.WriteAppLog("Initialize COM-Library: [OK]\r\n");
    texture.InitDirect3D9();
    if (texture.screenOpen) OwnScreensLoad();
    data.WriteAppLog("Initialize Direct3D9: [OK]\r\n");
    directInput.InitDirectInput8();
    data.WriteAppLog("Initialize DirectInput8: [OK]\r\n");
    directMusic.InitDirectMusic8();
    data.WriteAppLog("Initialize DirectMusic8: [OK]\r\n");
    directShow.InitDirectShow();
    data.WriteAppLog("Initialize DirectShow: [OK]\r\n");
}

void OnTimer()
{
    if (!ReplayFeedInput()) directInput.GetCondition();
    // Our own options screen opens from the title and the configuration
    // screen only; asked anywhere else, the request is dropped.
    if (PlatTakeOptionsRequest() && (data.scene == 0 || data.scene == 3) && !ReplayWatching())
        optionsScreen.Open();
    OwnScreensKeys();

    // Leaving the window pauses a run in play, and never resumes one.
    const bool leftWindow = PlatTakePauseRequest() && !data.paused;
    if (data.scene == 2 && !ReplayWatching() && !gameOver.finalShown && !data.missionComplete &&
        (directInput.Pressed(in::Space) || directInput.Pressed(in::Button2) || leftWindow)) {
        directMusic.Play(snd::SoundChange);
        data.paused = !data.paused;
    }
    PlatShowPaused(data.paused);
    // Paused: nothing is drawn or presented, so the last picture stays.
    if (data.paused) return;

    data.sceneFrame++;
    const bool shown = ReplayShowsFrame();
    if (shown) PlatBeginFrame();

    const bool first = data.sceneFrame == 1;
    const bool gameFrame = data.scene == 2;
    switch (data.scene) {
    case 0:
        if (first) {
            title.Initialize();
            game.sessionStarted = false;
        }
        title.OnTitle();
        OPTIONSSCREEN::DrawTitleHint();
        break;
    case 1:
        if (first) jikiSelect.Initialize();
        jikiSelect.Action();
        break;
    case 2:
        if (first && !game.sessionStarted) {
            ReplayGameStarts();
            game.Initialize();
        }
        game.Action();
        break;
    case 3:
        if (first) config.Initialize();
        config.Action();
        break;
    case 4:
        if (first) highScoreInput.Initialize();
        highScoreInput.Action();
        break;
    case OPTIONSSCREEN::Scene:
        if (first) optionsScreen.Initialize();
        optionsScreen.Action();
        break;
    default:
        OwnScreensStep(first);
        break;
    }

    background.DrawTile();
    // Read again: a scene change made this frame already counts.
    if (data.scene == 2) {
        game.ShowHighScore();
        bossHp.Action();
    }
    background.ShowFPS();
    OwnScreensDraw();
    if (shown) PlatEndFrame();
    // Fast-forward: the frames left unpainted keep their requests for the
    // next painted one, so an effect starts at most once per picture.
    if (shown) directMusic.PlaySounds();
    ReplayFrameEnds(gameFrame);
    if (gameFrame && data.scene == 0 && !ReplayWatching()) recordsDue = true;
}
