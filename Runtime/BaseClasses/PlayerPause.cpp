/*
 * Passes the shell's reports on to whichever engine parts are loaded at that moment, with one
 * file-level variable holding the pause state. Pause, focus and quit each test a global manager
 * slot first, so a report that comes too early is dropped or, for quit, cut down to stopping the
 * loader. SetPlayerPause and SetPlayerPauseState both write the variable, but the second tells
 * nobody.
 */
#include "Runtime/BaseClasses/PlayerPause.h"

#include "Modules/Audio/Public/IAudio.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/PlayerMessages.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/UnloadAllScenes.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>

namespace
{
PlayerPause s_PlayerPause = kPlayerRunning;

void StopLoading()
{
    ShutdownPreloadManager();
}
} // namespace

void SetPlayerPause(PlayerPause pause, bool notify)
{
    if (pause != kPlayerRunning && pause != kPlayerPaused)
    {
        // The text takes at most 48 characters, even with an eleven-character number such as
        // -2147483648, so it fits the buffer with its terminator.
        char message[64];
        snprintf(message, sizeof(message), "SetPlayerPause: unknown pause state %d.", static_cast<int>(pause));
        LogString(message, __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (pause == s_PlayerPause)
        return;
    if (!IsGameManagerLoaded(kBuildSettingsManager))
        return;

    const bool paused = pause != kPlayerRunning;
    if (IAudio* audio = GetAudioModule())
        audio->SetPause(paused);
    // The build settings arrive with the early managers, the time manager only
    // with the full set: a pause in between has no clock to mark yet.
    if (TimeManager* timeManager = GetTimeManager())
        timeManager->NotifyPauseStateChanged();
    // Stored before the callbacks run, so a callback that reads GetPlayerPause gets the new state,
    // whereas the audio module above is called while the old one still stands.
    s_PlayerPause = pause;
    if (notify)
        GlobalCallbacks::Get().playerPause.Invoke(paused);
}

void SetPlayerPauseState(PlayerPause pause)
{
    if (pause == kPlayerRunning || pause == kPlayerPaused)
        s_PlayerPause = pause;
}

PlayerPause GetPlayerPause()
{
    return s_PlayerPause;
}

void SetPlayerFocus(bool focus)
{
    if (!IsGameManagerLoaded(kBuildSettingsManager))
        return;
    MessageData data;
    data.SetData(focus, &NonObjectTypes::s_Bool);
    SendMessageToActiveGameObjects(kOnApplicationFocus, &data);
}

void NotifyLowMemory()
{
    GlobalCallbacks::Get().lowMemory.Invoke();
    if (GetGameManager(kMonoManager) == nullptr)
        return;
    if (ScriptingStaticMethodCall callLowMemory = GetCoreScriptingClasses().applicationCallLowMemory)
        callLowMemory();
}

bool PreparePlayerQuit()
{
    if (!IsGameManagerLoaded(kPlayerSettingsManager))
    {
        // A start that failed before the player settings loaded may still have
        // started the loading thread; it must not run on into the teardown.
        StopLoading();
        return true;
    }

    if (InputManager* inputManager = GetInputManagerPtr())
    {
        // Both flags go up before the message is sent, so a script handling OnApplicationQuit
        // already finds them set.
        inputManager->SetQuitRequested(true);
        inputManager->SetExitRequested(true);
    }

    MessageData noData;
    SendMessageToActiveGameObjects(kOnApplicationQuit, &noData);

    const int networkManagers[] = {kNetworkManager, kMasterServerInterface};
    for (int index : networkManagers)
    {
        if (GameManager* manager = GetGameManager(index))
            manager->OnQuit();
    }

    // Loading stops before the scenes go, so the unload does not compete with a load in progress.
    StopLoading();
    UnloadAllScenes();
    return true;
}
