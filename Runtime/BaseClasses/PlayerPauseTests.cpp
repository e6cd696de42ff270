// The application's pause, focus, low-memory and quit handling, checked by
// the order in which the engine's parts hear of each event: a recorder of the
// audio module, the time manager's mark, the callback lists, the messages to
// game objects, the networking managers, the loading stop and the scene
// unload.
#include "Runtime/BaseClasses/PlayerPause.h"

#include "Modules/Audio/Public/IAudio.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PlayerMessages.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/UnloadAllScenes.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace
{
// Everything the engine's parts hear, in order, each with what it saw.
std::vector<std::string> g_PauseEvents;

void Record(const std::string& event)
{
    g_PauseEvents.push_back(event);
}

std::string YesNo(bool value)
{
    return value ? "true" : "false";
}

// What the time manager's mark and the stored state are when a listener is
// reached: shows where in the sequence the time manager and the store ran.
std::string Observed()
{
    TimeManager* time = GetTimeManager();
    std::string mark = time == nullptr ? "none" : YesNo(time->GetFirstDeltaPending());
    return " mark=" + mark + " state=" + std::to_string(static_cast<int>(GetPlayerPause()));
}

class RecordingAudio : public IAudio
{
public:
    void SetPause(bool paused) override { Record("audio " + YesNo(paused) + Observed()); }
};

void PauseCallback(bool paused)
{
    Record("pause callback " + YesNo(paused) + Observed());
}

void PauseCallbackWithUserData(const void* userData, bool paused)
{
    Record(std::string("pause callback ") + static_cast<const char*>(userData) + " " + YesNo(paused));
}

void LowMemoryCallback()
{
    Record("low memory callback");
}

void ManagedCallLowMemory()
{
    Record("managed CallLowMemory");
}

class RecordingNetworkManager : public NetworkManager
{
public:
    RecordingNetworkManager(MemLabel label, ObjectCreationMode mode) : NetworkManager(label, mode) {}
    void OnQuit() override
    {
        Record("NetworkManager OnQuit");
        NetworkManager::OnQuit();
    }
};

class RecordingMasterServerInterface : public MasterServerInterface
{
public:
    RecordingMasterServerInterface(MemLabel label, ObjectCreationMode mode) : MasterServerInterface(label, mode) {}
    void OnQuit() override { Record("MasterServerInterface OnQuit"); }
};

// A load that is queued and never taken up (no frame runs the loading step):
// stopping the loader drops it, which runs its cleanup.
class NeverTakenUpOperation : public PreloadManagerOperation
{
public:
    explicit NeverTakenUpOperation(MemLabel label) : PreloadManagerOperation(label) {}
    void Perform() override {}
};

void RecordPreloadStop(void*)
{
    Record("preload stop");
}

void QueueOperationDroppedAtStop()
{
    NeverTakenUpOperation* operation = NewSharedObject<NeverTakenUpOperation>(kMemSerialization);
    operation->SetCompletionCallback(nullptr, &RecordPreloadStop, nullptr);
    GetPreloadManager().AddToQueue(operation);
    operation->ReleaseThreadSafe();
}

void RecordUnloadAllScenes()
{
    Record("unload all scenes");
}

// A component that records the application messages it receives, with the
// input manager's quit flags as it sees them.
struct PauseMessageReceiver : public ParticleAnimator
{
    PauseMessageReceiver(MemLabel label, ObjectCreationMode mode) : ParticleAnimator(label, mode) {}
    void AwakeAfterLoad(int) override {}
};

void ReceiveFocus(Object* receiver, int, MessageData* data)
{
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->type, &NonObjectTypes::s_Bool);
    Record("focus " + YesNo(data->GetData<bool>()) + " to " + std::string(
           static_cast<PauseMessageReceiver*>(receiver)->GetGameObjectPtr()->GetName()));
}

void ReceiveQuit(Object* receiver, int, MessageData* data)
{
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->type, nullptr);
    InputManager* input = GetInputManagerPtr();
    std::string flags = input == nullptr ? "no input"
                                         : YesNo(input->GetQuitRequested()) + "/" + YesNo(input->GetExitRequested());
    Record(std::string("quit to ") + static_cast<PauseMessageReceiver*>(receiver)->GetGameObjectPtr()->GetName() +
           " flags " + flags);
}

class PlayerPauseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        GetMessageHandler().SetMessageCallback(TypeOf<ParticleAnimator>(), kOnApplicationFocus, &ReceiveFocus,
                                               &NonObjectTypes::s_Bool);
        GetMessageHandler().SetMessageCallback(TypeOf<ParticleAnimator>(), kOnApplicationQuit, &ReceiveQuit, nullptr);
        GetMessageHandler().ResolveCallbacks();
    }
    static void TearDownTestSuite()
    {
        GetMessageHandler().SetMessageCallback(TypeOf<ParticleAnimator>(), kOnApplicationFocus, nullptr,
                                               &NonObjectTypes::s_Bool);
        GetMessageHandler().SetMessageCallback(TypeOf<ParticleAnimator>(), kOnApplicationQuit, nullptr, nullptr);
        GetMessageHandler().ResolveCallbacks();
    }

    void SetUp() override { g_PauseEvents.clear(); }

    void TearDown() override
    {
        // Back to running for the next test, quietly, whatever this one left.
        SetAudioModule(nullptr);
        if (!IsGameManagerLoaded(kBuildSettingsManager))
            LoadManager<BuildSettings>(kBuildSettingsManager);
        SetPlayerPause(kPlayerRunning, false);
        ASSERT_EQ(GetPlayerPause(), kPlayerRunning);

        GlobalCallbacks::Get().playerPause.Clear();
        GlobalCallbacks::Get().lowMemory.Clear();
        GetCoreScriptingClasses().applicationCallLowMemory = nullptr;
        DestroyPreloadManager();
        SetUnloadAllScenesFunction(nullptr);
        for (int index = 0; index < kManagerCount; ++index)
            GetGameManagerTable().m_Managers[index] = nullptr;
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
        {
            if (Object* object = FindObjectInRegistry(*it))
                DestroySingleObject(object);
        }
        m_Created.clear();
    }

    Object* Track(Object* object)
    {
        EXPECT_NE(object, nullptr);
        if (object != nullptr)
            m_Created.push_back(object->GetInstanceID());
        return object;
    }

    template<class T>
    T* NewObject()
    {
        return static_cast<T*>(
            Track(Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    }

    // A test class derived from an engine class: registered under the base's
    // record, which its constructor gives it.
    template<class T>
    T* NewDerived()
    {
        void* memory = MemoryAllocate(sizeof(T), 16, kMemBaseObject, 0, __FILE__, __LINE__);
        T* object = new (memory) T(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateInstanceIDAndRegister(object);
        Track(object);
        return object;
    }

    template<class T>
    T* LoadManager(int index)
    {
        T* manager = NewObject<T>();
        EXPECT_TRUE(SetGameManager(index, manager));
        return manager;
    }

    // The global managers as the player has them once its start has
    // completed (the networking managers are loaded by the quit tests).
    void LoadAllManagers()
    {
        LoadManager<PlayerSettings>(kPlayerSettingsManager);
        LoadManager<InputManager>(kInputManager);
        LoadManager<BuildSettings>(kBuildSettingsManager);
        // A new time manager has reset its clocks, which arms the mark the
        // pause tests watch: start from a clear one.
        LoadManager<TimeManager>(kTimeManager)->ClearFirstDeltaPending();
    }

    GameObject* NewActiveReceiver(const char* name, bool active = true)
    {
        GameObject* go = NewObject<GameObject>();
        go->SetName(name);
        go->AddComponentInternal(NewObject<Transform>());
        go->AddComponentInternal(NewDerived<PauseMessageReceiver>());
        if (active)
            go->Activate();
        return go;
    }

    std::vector<InstanceID> m_Created;
};

TEST_F(PlayerPauseTest, PauseReachesAudioThenTimeThenStateThenCallbacksInRegistrationOrder)
{
    LoadAllManagers();
    RecordingAudio audio;
    SetAudioModule(&audio);
    GlobalCallbacks::Get().playerPause.Register(&PauseCallback);
    GlobalCallbacks::Get().playerPause.Register(nullptr, &PauseCallbackWithUserData, "B");

    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    // A second pause is not heard by anyone.
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(g_PauseEvents, (std::vector<std::string>{"audio true mark=false state=0", "pause callback true mark=true state=2",
                                                  "pause callback B true"}));

    // The time update consumes the mark; the resume sets it again.
    GetTimeManager()->ClearFirstDeltaPending();
    g_PauseEvents.clear();
    SetPlayerPause(kPlayerRunning, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_EQ(g_PauseEvents, (std::vector<std::string>{"audio false mark=false state=2",
                                                  "pause callback false mark=true state=0", "pause callback B false"}));
}

TEST_F(PlayerPauseTest, PauseWithoutNotifyAndWithoutAudioModule)
{
    struct Case
    {
        const char* name;
        bool withAudio;
        bool notify;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"silent with audio", true, false, {"audio true mark=false state=0"}},
        {"announced without audio", false, true, {"pause callback true mark=true state=2"}},
        {"silent without audio", false, false, {}},
    };
    LoadAllManagers();
    GlobalCallbacks::Get().playerPause.Register(&PauseCallback);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingAudio audio;
        SetAudioModule(c.withAudio ? &audio : nullptr);
        GetTimeManager()->ClearFirstDeltaPending();
        g_PauseEvents.clear();
        SetPlayerPause(kPlayerPaused, c.notify);
        EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
        EXPECT_TRUE(GetTimeManager()->GetFirstDeltaPending());
        EXPECT_EQ(g_PauseEvents, c.expected);
        SetAudioModule(nullptr);
        SetPlayerPause(kPlayerRunning, false);
    }

    // A silent pause followed by an announced resume: the callbacks hear only
    // the resume.
    g_PauseEvents.clear();
    SetPlayerPause(kPlayerPaused, false);
    SetPlayerPause(kPlayerRunning, true);
    EXPECT_EQ(g_PauseEvents, (std::vector<std::string>{"pause callback false mark=true state=0"}));
}

TEST_F(PlayerPauseTest, PauseBeforeTheGlobalManagersChangesNothing)
{
    RecordingAudio audio;
    SetAudioModule(&audio);
    GlobalCallbacks::Get().playerPause.Register(&PauseCallback);
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_TRUE(g_PauseEvents.empty());
}

TEST_F(PlayerPauseTest, PauseDuringStartUpBeforeTheTimeManagerLoads)
{
    // The early managers are in (build settings among them), the time manager
    // is not yet.
    LoadManager<PlayerSettings>(kPlayerSettingsManager);
    LoadManager<BuildSettings>(kBuildSettingsManager);
    RecordingAudio audio;
    SetAudioModule(&audio);
    GlobalCallbacks::Get().playerPause.Register(&PauseCallback);

    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    EXPECT_EQ(g_PauseEvents,
              (std::vector<std::string>{"audio true mark=none state=0", "pause callback true mark=none state=2"}));
}

TEST_F(PlayerPauseTest, UnknownPauseStateIsLoggedAndIgnored)
{
    LoadAllManagers();
    LogCapture log;
    SetPlayerPause(static_cast<PlayerPause>(1), true);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_FALSE(GetTimeManager()->GetFirstDeltaPending());
    EXPECT_EQ(log.Count(LogType_Error, "SetPlayerPause: unknown pause state 1."), 1u);
}

TEST_F(PlayerPauseTest, FocusReachesActiveGameObjectsOnlyOnceBuildSettingsAreLoaded)
{
    NewActiveReceiver("A");
    NewActiveReceiver("Inactive", false);
    NewActiveReceiver("B");

    SetPlayerFocus(false);
    EXPECT_TRUE(g_PauseEvents.empty());

    // The game objects' order is the registry's, not this operation's.
    LoadManager<BuildSettings>(kBuildSettingsManager);
    SetPlayerFocus(false);
    std::sort(g_PauseEvents.begin(), g_PauseEvents.end());
    EXPECT_EQ(g_PauseEvents, (std::vector<std::string>{"focus false to A", "focus false to B"}));
    g_PauseEvents.clear();
    SetPlayerFocus(true);
    std::sort(g_PauseEvents.begin(), g_PauseEvents.end());
    EXPECT_EQ(g_PauseEvents, (std::vector<std::string>{"focus true to A", "focus true to B"}));
}

TEST_F(PlayerPauseTest, LowMemoryCallsTheListThenTheManagedCallbackOnceScriptingExists)
{
    GlobalCallbacks::Get().lowMemory.Register(&LowMemoryCallback);
    GetCoreScriptingClasses().applicationCallLowMemory = &ManagedCallLowMemory;

    // No scripting manager yet: the list alone.
    NotifyLowMemory();
    EXPECT_EQ(g_PauseEvents, (std::vector<std::string>{"low memory callback"}));

    g_PauseEvents.clear();
    LoadManager<MonoManager>(kMonoManager);
    NotifyLowMemory();
    EXPECT_EQ(g_PauseEvents, (std::vector<std::string>{"low memory callback", "managed CallLowMemory"}));

    // A scripting manager whose core table lacks the method.
    g_PauseEvents.clear();
    GetCoreScriptingClasses().applicationCallLowMemory = nullptr;
    NotifyLowMemory();
    EXPECT_EQ(g_PauseEvents, (std::vector<std::string>{"low memory callback"}));
}

TEST_F(PlayerPauseTest, QuitRunsItsStepsInOrder)
{
    LoadAllManagers();
    SetGameManager(kNetworkManager, NewDerived<RecordingNetworkManager>());
    SetGameManager(kMasterServerInterface, NewDerived<RecordingMasterServerInterface>());
    QueueOperationDroppedAtStop();
    SetUnloadAllScenesFunction(&RecordUnloadAllScenes);
    NewActiveReceiver("A");
    NewActiveReceiver("Inactive", false);

    EXPECT_TRUE(PreparePlayerQuit());
    EXPECT_EQ(g_PauseEvents, (std::vector<std::string>{"quit to A flags true/true", "NetworkManager OnQuit",
                                                  "MasterServerInterface OnQuit", "preload stop", "unload all scenes"}));
    EXPECT_TRUE(GetInputManagerPtr()->GetQuitRequested());
    EXPECT_TRUE(GetInputManagerPtr()->GetExitRequested());
}

TEST_F(PlayerPauseTest, QuitWithoutTheOptionalPartsStillCompletes)
{
    // Player settings only: no input, networking, loader or scene manager.
    LoadManager<PlayerSettings>(kPlayerSettingsManager);
    NewActiveReceiver("A");
    EXPECT_TRUE(PreparePlayerQuit());
    EXPECT_EQ(g_PauseEvents, (std::vector<std::string>{"quit to A flags no input"}));

    // Only the master-server interface among the networking managers.
    g_PauseEvents.clear();
    SetGameManager(kMasterServerInterface, NewDerived<RecordingMasterServerInterface>());
    EXPECT_TRUE(PreparePlayerQuit());
    EXPECT_EQ(g_PauseEvents, (std::vector<std::string>{"quit to A flags no input", "MasterServerInterface OnQuit"}));
}

TEST_F(PlayerPauseTest, QuitAfterAFailedStartOnlyStopsTheLoadingThread)
{
    // The start failed before the player settings loaded; other parts may be
    // up already.
    InputManager* input = LoadManager<InputManager>(kInputManager);
    SetGameManager(kNetworkManager, NewDerived<RecordingNetworkManager>());
    QueueOperationDroppedAtStop();
    SetUnloadAllScenesFunction(&RecordUnloadAllScenes);
    NewActiveReceiver("A");

    EXPECT_TRUE(PreparePlayerQuit());
    EXPECT_EQ(g_PauseEvents, (std::vector<std::string>{"preload stop"}));
    EXPECT_FALSE(input->GetQuitRequested());
    EXPECT_FALSE(input->GetExitRequested());

    // And with no loader at all there is nothing to do.
    DestroyPreloadManager();
    g_PauseEvents.clear();
    EXPECT_TRUE(PreparePlayerQuit());
    EXPECT_TRUE(g_PauseEvents.empty());
}
} // namespace
