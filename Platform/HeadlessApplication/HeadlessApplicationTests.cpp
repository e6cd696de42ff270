// The player end to end on data folders written by the tests: start-up to the
// first scene and clean-up, the start-up failures with their messages and
// exit status, and repeatable runs with a fixed step and an input script.
// Every run happens in a child process, since the engine starts once per
// process; under the sanitizers each child also checks for leaks.
#include "Classes/Dorod/DorodBundleInfo.h"
#include "Classes/DorodPlayerRun.h"
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Platform/HeadlessApplication/HeadlessSharedSamplePlays.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PlayerMessages.h"
#include "Runtime/BaseClasses/PlayerPause.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/Engine/PlayerSceneLoading.h"
#include "Runtime/Engine/PlayerScripting.h"
#include "Runtime/Engine/PlayerStartup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Every player this program starts without a persistent data folder of its
// own would keep its saves and defaults under the user's XDG folders, shared
// by every test, shard and test program running side by side: one run's save
// would change another run's frames. DOROD_TEST_PLAYER_HOMES names a folder
// under which each child process makes XDG data and configuration folders
// of its own, empty, so a run starts from the same state every time
// (RunInChildProcess); the folder goes at the end.
class PerProcessXdgFolders : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/dorod-player-homes-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        m_Root = pattern;
        setenv("DOROD_TEST_PLAYER_HOMES", m_Root.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_Root.empty())
            return;
        unsetenv("DOROD_TEST_PLAYER_HOMES");
        std::error_code error;
        std::filesystem::remove_all(m_Root, error);
    }

private:
    std::string m_Root;
};

::testing::Environment* const s_PerProcessXdgFolders = ::testing::AddGlobalTestEnvironment(new PerProcessXdgFolders);
} // namespace

namespace
{
TEST_F(HeadlessPlayerTest, StartUpReachesTheFirstSceneWithEveryManagerInItsSlotAndCleanUpLeavesNothing)
{
    TestDataFolderLayout layout;
    layout.objectsPerScene = 3;
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, layout));
    const std::string data = m_Data;
    const std::string application = m_Root;
    ChildProcessResult result = RunInChildProcess([data, application] {
        PlayerInitializeRuntime();
        CHILD_CHECK(PlayerInitEngineNoGraphics(data.c_str(), application.c_str()), 10);
        // Without graphics: the six early managers, and none of the rest.
        const int early[] = {kPlayerSettingsManager, kInputManager, kBuildSettingsManager, kGraphicsSettingsManager,
                             kQualitySettingsManager, kRuntimeInitializeOnLoadManager};
        for (int index : early)
            CHILD_CHECK(GetGameManager(index) != nullptr, 11);
        CHILD_CHECK(GetGameManager(kTimeManager) == nullptr, 12);
        CHILD_CHECK(GetGameManager(kTagManager) == nullptr, 12);
        const GameManager* playerSettings = GetGameManager(kPlayerSettingsManager);

        CHILD_CHECK(PlayerInitEngineGraphics(), 13);
        // The second phase finds the early managers, not copies of them.
        CHILD_CHECK(GetGameManager(kPlayerSettingsManager) == playerSettings, 13);
        const ManagerContext& table = GetGameManagerTable();
        int global = 0;
        for (int index = 0; index < kGlobalManagerCount; ++index)
        {
            if (table.m_ManagerClasses[index] == nullptr)
                continue;
            ++global;
            CHILD_CHECK(table.m_Managers[index] != nullptr, 14);
            CHILD_CHECK(table.m_Managers[index]->IsDerivedFrom(table.m_ManagerClasses[index]), 14);
        }
        CHILD_CHECK(global >= 10, 14);
        CHILD_CHECK(InitializeEngineGraphics(), 15);

        CHILD_CHECK(PlayerLoadFirstScene(false), 16);
        CHILD_CHECK(GetRuntimeSceneManager().GetSceneCount() == 1, 17);
        Scene* scene = GetRuntimeSceneManager().GetActiveScene();
        CHILD_CHECK(scene != nullptr && scene->GetRootCount() == 1, 17);
        Transform* root = scene->GetFirstRoot();
        CHILD_CHECK(root->GetChildrenCount() == 2, 18);
        CHILD_CHECK(root->GetGameObject().GetName() == core::string("Scene0Root"), 18);

        CHILD_CHECK(PlayerCleanup(true), 19);
        CHILD_CHECK(GetRegisteredObjectCount() == 0, 20);
        for (int index = 0; index < kManagerCount; ++index)
            CHILD_CHECK(table.m_Managers[index] == nullptr, 21);
        CHILD_CHECK(GetRuntimeSceneManager().GetSceneCount() == 0, 22);
        PlayerCleanupRuntime();
        return 0;
    });
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Initialize engine version: 2017.2.3z3 (726d0ad4idaz)\n"), std::string::npos)
        << result.output;
    // No archive in the folder: the loose files serve.
    EXPECT_NE(result.output.find("Player data archive not found at `" + m_Data + "/data.dorod3d`, using local "
                                 "filesystem\n"),
              std::string::npos)
        << result.output;
}

// What the start-up with graphics left installed, seen from inside the run.
struct DeviceSeen
{
    bool created = false;
    bool nullRenderer = false;
    bool sameRealDevice = false;
    bool owner = false;
    bool stepInstalled = false;
    bool stillInstalledAtQuit = false;
    size_t uploadSlices = 0;
};
DeviceSeen g_DeviceSeen;
GfxDeviceRecording* g_Recorder = nullptr;

// After the device is made, the run goes on through a recording device over
// it, so that the frames' device calls can be counted.
void WrapDeviceAtGraphicsStart()
{
    GfxDevice* device = GetGfxDevice();
    g_DeviceSeen.created = device != nullptr;
    if (device == nullptr)
        return;
    g_DeviceSeen.nullRenderer = device->GetRenderer() == kGfxRendererNull;
    g_DeviceSeen.sameRealDevice = GetRealGfxDevice() == device;
    g_DeviceSeen.owner = IsRealGfxDeviceThreadOwner();
    g_DeviceSeen.stepInstalled = g_PlayerLoopCallbacks.deviceBufferFrameEnd != nullptr;
    g_Recorder = NewGfxDevice<GfxDeviceRecording>(*device);
    SetGfxDevice(g_Recorder);
}

void CountDeviceCallsAtQuit()
{
    g_DeviceSeen.stillInstalledAtQuit = GetGfxDevice() == g_Recorder && g_Recorder != nullptr;
    if (g_Recorder == nullptr)
        return;
    for (const std::string& line : g_Recorder->GetLog())
        g_DeviceSeen.uploadSlices += line.compare(0, 20, "AsyncResourceUpload(") == 0;
}

TEST_F(HeadlessPlayerTest, StartUpWithGraphicsMakesTheNullDeviceRunsFramesOnItAndFreesItAtShutdown)
{
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, TestDataFolderLayout()));
    HeadlessApplicationOptions options;
    options.dataFolder = m_Data.c_str();
    options.frames = 4;
    ChildProcessResult result = RunInChildProcess([options] {
        GlobalCallbacks::Get().engineGraphicsInitialized.Register(&WrapDeviceAtGraphicsStart);
        GlobalCallbacks::Get().playerQuit.Register(&CountDeviceCallsAtQuit);
        const char* argv[] = {"dorod-player"};
        HeadlessRunSummary summary;
        CHILD_CHECK(DorodRunPlayer(options, 1, argv, &summary) == 0, 10);
        // Four callbacks after the start's two frames (one unshown, one
        // presented).
        CHILD_CHECK(summary.frames == 6, 11);
        CHILD_CHECK(g_DeviceSeen.created && g_DeviceSeen.nullRenderer, 12);
        CHILD_CHECK(g_DeviceSeen.sameRealDevice && g_DeviceSeen.owner && g_DeviceSeen.stepInstalled, 13);
        CHILD_CHECK(g_DeviceSeen.stillInstalledAtQuit, 14);
        // The loop asks the device for one upload slice per frame.
        CHILD_CHECK(g_DeviceSeen.uploadSlices == 6, 15);
        // Shutdown freed both and emptied the slots (the child's leak check
        // sees any device left behind).
        CHILD_CHECK(!IsGfxDevice() && GetRealGfxDevice() == nullptr, 16);
        CHILD_CHECK(g_PlayerLoopCallbacks.deviceBufferFrameEnd == nullptr, 17);
        return 0;
    });
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("gfx device intialization failed"), std::string::npos) << result.output;
}

// The graphics settings' start-up, seen from its end.
struct GraphicsStartupSeen
{
    bool invoked = false;
    bool assetsLoaded = false;
    int32_t platform = -1;
    uint32_t tier2Bits = 0;
    uint32_t listed = 0;
};
GraphicsStartupSeen g_GraphicsStartupSeen;

// Entries for the null device's platform (none, 20) behind one for OpenGL ES
// 3; the first of platform 20 is the one to be picked.
void AddShaderDefinesOnceManagersLoad()
{
    dynamic_array<PlatformShaderDefines>& entries = GetGraphicsSettings()->GetShaderDefinesPerShaderCompiler();
    PlatformShaderDefines entry;
    entry.shaderPlatform = 9;
    entry.definesTier[1].bits = 0x1;
    entries.push_back(entry);
    entry.shaderPlatform = 20;
    entry.definesTier[1].bits = 0x30;
    entries.push_back(entry);
    entry.definesTier[1].bits = 0x400;
    entries.push_back(entry);
}

void RecordGraphicsStartupFinished()
{
    GraphicsStartupSeen& seen = g_GraphicsStartupSeen;
    seen.invoked = true;
    seen.assetsLoaded = GetGameManager(kTagManager) != nullptr;
    seen.platform = GetGraphicsSettings()->GetCurrentShaderDefines().shaderPlatform;
    seen.tier2Bits = GetGraphicsSettings()->GetCurrentShaderDefines().definesTier[1].bits;
    seen.listed = GlobalCallbacks::Get().graphicsStartupFinished.GetNumRegistered();
}

TEST_F(HeadlessPlayerTest, GraphicsStartUpPicksTheDevicesShaderDefinesAndWarmsUpWhenItFinishes)
{
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, TestDataFolderLayout()));
    HeadlessApplicationOptions options;
    options.dataFolder = m_Data.c_str();
    options.frames = 1;
    ChildProcessResult result = RunInChildProcess([options] {
        GlobalCallbacks::Get().firstManagersLoaded.Register(&AddShaderDefinesOnceManagersLoad);
        GlobalCallbacks::Get().graphicsStartupFinished.Register(&RecordGraphicsStartupFinished);
        const char* argv[] = {"dorod-player"};
        CHILD_CHECK(DorodRunPlayer(options, 1, argv, nullptr) == 0, 10);
        const GraphicsStartupSeen& seen = g_GraphicsStartupSeen;
        // Invoked once the second phase has loaded the rest of the managers.
        CHILD_CHECK(seen.invoked && seen.assetsLoaded, 11);
        CHILD_CHECK(seen.platform == 20 && seen.tier2Bits == 0x30, 12);
        // The warm-up of the preloaded shaders sits in the list beside ours.
        CHILD_CHECK(seen.listed == 2, 13);
        return 0;
    });
    EXPECT_EQ(result.status, 0) << result.output;
}

// A receiver of "OnApplicationQuit" that takes the quit request back.
void CancelQuit(Object*, int, MessageData*)
{
    GetInputManagerPtr()->SetQuitRequested(false);
    GetInputManagerPtr()->SetExitRequested(false);
}

TEST_F(HeadlessPlayerTest, AQuitTakenBackByAReceiverIsCancelledUnlessForced)
{
    TestDataFolderLayout layout;
    layout.sceneCount = 1;
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, layout));
    const std::string data = m_Data;
    const std::string application = m_Root;
    ChildProcessResult result = RunInChildProcess([data, application] {
        PlayerInitializeRuntime();
        CHILD_CHECK(PlayerInitEngineNoGraphics(data.c_str(), application.c_str()), 10);
        CHILD_CHECK(PlayerInitEngineGraphics(), 11);
        CHILD_CHECK(PlayerLoadFirstScene(false), 12);
        GetMessageHandler().SetMessageCallback(TypeOf<Transform>(), kOnApplicationQuit, &CancelQuit, nullptr);
        GetMessageHandler().ResolveCallbacks();
        dynamic_array<Object*> gameObjects(kMemTempAlloc);
        FindObjectsOfTypeInRegistry(TypeOf<GameObject>(), gameObjects, true);
        for (Object* object : gameObjects)
            static_cast<GameObject*>(object)->UpdateMessageMask();
        const size_t objects = GetRegisteredObjectCount();

        // Not forced: the receiver clears both flags, the quit is called off
        // and the player goes on running, untouched.
        CHILD_CHECK(!PlayerCleanup(false), 13);
        CHILD_CHECK(GetPlayerPause() == kPlayerRunning, 14);
        CHILD_CHECK(GetRegisteredObjectCount() == objects, 15);
        CHILD_CHECK(GetGameManager(kPlayerSettingsManager) != nullptr, 15);
        // Forced: the same receiver cannot stop it.
        CHILD_CHECK(PlayerCleanup(true), 16);
        CHILD_CHECK(GetRegisteredObjectCount() == 0, 17);
        PlayerCleanupRuntime();
        return 0;
    });
    EXPECT_EQ(result.status, 0) << result.output;
}

TEST_F(HeadlessPlayerTest, EachMissingOrCorruptRequiredFileEndsStartUpWithItsMessageAndStatusOne)
{
    const std::string kFirstPhase = "PlayerInitEngineNoGraphics settings: Failed to load ";
    const std::string kCorrupted = ".\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and "
                                   "platform support versions.\n";
    struct Case
    {
        TestDataFolderLayout::Fault fault;
        std::string message;
        const char* shellLine;
    } cases[] = {
        {TestDataFolderLayout::kNoManagers, "No GlobalGameManagers file was found at " + m_Data + ", quitting player!\n",
         "engine intialization failed\n"},
        {TestDataFolderLayout::kManagersDirectory,
         "No GlobalGameManagers file was found at " + m_Data + ", quitting player!\n", "engine intialization failed\n"},
        {TestDataFolderLayout::kWrongInputManager, kFirstPhase + "InputManager (internal index #1)" + kCorrupted,
         "engine intialization failed\n"},
        {TestDataFolderLayout::kCorruptManagers, kFirstPhase + "PlayerSettings (internal index #0)" + kCorrupted,
         "engine intialization failed\n"},
        {TestDataFolderLayout::kTruncatedManagers, kFirstPhase, "engine intialization failed\n"},
        {TestDataFolderLayout::kNoAssets, "PlayerInitEngineGraphics: PreloadData is missing. It should always be there.\n",
         "gfx intialization failed\n"},
        {TestDataFolderLayout::kAssetsWithoutPreload,
         "PlayerInitEngineGraphics: PreloadData is missing. It should always be there.\n", "gfx intialization failed\n"},
    };
    for (const Case& c : cases)
    {
        system(("rm -rf '" + m_Root + "'").c_str());
        TestDataFolderLayout layout;
        layout.fault = c.fault;
        layout.sceneCount = 1;
        ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, layout)) << c.fault;
        ChildProcessResult result = Play(HeadlessApplicationOptions());
        EXPECT_EQ(result.status, 1) << c.fault << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.fault << "\n" << result.output;
        EXPECT_NE(result.output.find(c.shellLine), std::string::npos) << c.fault << "\n" << result.output;
        EXPECT_EQ(result.output.find("Played "), std::string::npos) << c.fault;
    }
}

TEST_F(HeadlessPlayerTest, ADataFolderPathLongerThanTheFileSystemKeepsFailsInsteadOfBeingCut)
{
    HeadlessApplicationOptions options;
    options.dataFolder = ("/tmp/" + std::string(1040, 'd')).c_str();
    ChildProcessResult result = Play(options);
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("PlayerInitEngineNoGraphics: the data folder path is longer than 1039 characters: "
                                 "/tmp/ddd"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("engine intialization failed\n"), std::string::npos);
}

TEST_F(HeadlessPlayerTest, WithoutBootConfigTheDefaultsAreUsed)
{
    TestDataFolderLayout layout;
    layout.bootConfig = false;
    layout.sceneCount = 1;
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, layout));
    HeadlessApplicationOptions options;
    options.frames = 2;
    options.fixedStep = 0.02;
    ChildProcessResult result = Play(options);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("no boot config - using default values\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Played 4 frames, 1 scenes loaded"), std::string::npos) << result.output;
}

TEST_F(HeadlessPlayerTest, AFixedStepRunWithAnInputScriptGivesTheSameLogTwice)
{
    TestDataFolderLayout layout;
    layout.sceneCount = 3;
    layout.objectsPerScene = 4;
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, layout));
    const std::string scriptPath = m_Root + "/input.txt";
    {
        std::ofstream script(scriptPath);
        script << "# taps, a key and scene changes\n"
                  "2 touch 0 began 100 200\n"
                  "3 touch 0 moved 120 210\n"
                  "5 touch 0 ended 120 210\n"
                  "6 key down space\n"
                  "7 key up space\n"
                  "8 load 1\n"
                  "12 load \"Scene2\" additive\n"
                  "14 load 7\n"
                  "15 load Missing\n"
                  "16 bogus line\n";
    }
    HeadlessApplicationOptions options;
    options.frames = 20;
    options.fixedStep = 1.0 / 30.0;
    options.inputScript = scriptPath.c_str();
    options.logFrames = true;
    ChildProcessResult first = Play(options);
    ChildProcessResult second = Play(options);
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    // Byte for byte: the stepped run leaves the measured durations out.
    EXPECT_EQ(first.output, second.output);
    EXPECT_EQ(first.output.find(" ms"), std::string::npos) << first.output;
    // The test folder has no script components.
    EXPECT_NE(first.output.find(" objects alive, 0 scripts running\n"), std::string::npos) << first.output;

    // The frames (the first after the clock's reset counts 0.02 s, then
    // 1/30 s each, and a single load restarts the pattern; the start's two
    // frames come before callback 0, so callback N is frame N + 2), the touch, and
    // the scenes: level0, level1 in its place,
    // level2 beside it; the bad requests are logged and change nothing.
    EXPECT_NE(first.output.find("Frame 0: time 0.0000, 0 touches, 1 scenes"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Frame 4: time 0.1200, 1 touches, 1 scenes"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Frame 8: time 0.2533, 0 touches, 1 scenes"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Frame 14: time 0.4067, 0 touches, 2 scenes"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Scene with build index: 7 couldn't be loaded because it has not been added to the "
                                "build settings."),
              std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find("Scene 'Missing' couldn't be loaded"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("line 11: unknown event"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Played 22 frames, 3 scenes loaded, "), std::string::npos) << first.output;
}

TEST_F(HeadlessPlayerTest, AQuitEventEndsTheRunAfterItsFrame)
{
    TestDataFolderLayout layout;
    layout.sceneCount = 1;
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, layout));
    const std::string scriptPath = m_Root + "/quit.txt";
    {
        std::ofstream script(scriptPath);
        script << "4 quit\n";
    }
    HeadlessApplicationOptions options;
    options.fixedStep = 0.02;
    options.inputScript = scriptPath.c_str();
    ChildProcessResult result = Play(options);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Played 7 frames, 1 scenes loaded, "), std::string::npos) << result.output;
}
// A new empty folder under /tmp for a run's persistent data, removed with
// what the run left in it.
class FreshPersistentFolder
{
public:
    FreshPersistentFolder()
    {
        char pattern[] = "/tmp/dorod-persistent-XXXXXX";
        if (::mkdtemp(pattern) != nullptr)
            m_Path = pattern;
    }
    ~FreshPersistentFolder()
    {
        if (!m_Path.empty())
            std::system(("rm -rf '" + m_Path + "'").c_str());
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

// A whole text file; empty when it cannot be read.
std::string ReadSampleRunFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(HeadlessPlayerProgram, PlaysTheSampleThroughItsScenesAndQuitsWhereItsScriptSays)
{
    // The program itself, as ./play.sh runs it, on a stepped clock: twice,
    // each over an empty persistent folder, with the same log each time. The
    // first run is the one the second-run check starts from.
    const BatchSamplePlay& shared = SharedBatchSamplePlay();
    const ChildProcessResult& result = shared.result;
    // The first run's app events and the game centre's stored scores: the
    // second run makes the same.
    const std::string firstEvents = ReadSampleRunFile(shared.persistentFolder + "/social/events.txt");
    const std::string firstScores = ReadSampleRunFile(shared.persistentFolder + "/gamekit/state.txt");
    FreshPersistentFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    ChildProcessResult again = PlaySample(folder.Path());
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(WithoutRunVaryingLines(result.output), WithoutRunVaryingLines(again.output));
    EXPECT_FALSE(firstEvents.empty());
    EXPECT_EQ(firstEvents, ReadSampleRunFile(folder.Path() + "/social/events.txt"));
    EXPECT_EQ(firstEvents, ReadSampleRunFile(DOROD_SAMPLE_FOLDER "/expected-events.txt"));
    EXPECT_NE(firstScores.find("score spaceshooter.board.score "), std::string::npos) << firstScores;
    EXPECT_EQ(firstScores, ReadSampleRunFile(folder.Path() + "/gamekit/state.txt"));
    // The entry's marker line reached the system log, before the launch.
    const size_t marker = result.output.find("-> registered mono modules 0x");
    EXPECT_NE(marker, std::string::npos) << result.output;
    EXPECT_LT(marker, result.output.find("-> applicationDidFinishLaunching()")) << result.output;
    // The boot scene's scene loader lets the menu in 15 frames later than
    // a load at once would (half a second's wait, the load, the fade); the input script loads the first level (build index 2, Play
    // pressed and let go off the button on the menu's first two visits), the
    // second level (build index 4), on whose game over the game-over scene
    // loads, whose Retry goes back to the menu; at
    // frame 615 the script loads the third level (build index 5) and at
    // frame 1604, after the mothership's fight and its detonation, then the
    // players' ships (build index 6), whose play scene flow lets them in a
    // second later and whose run ends in game over: the
    // game-over scene loads once more (frame 2046); at frame 2065 the script
    // loads a run (build index 7), whose play scene flow plays the
    // catalogue's three levels one after the other, at frame 4487 (once the
    // result relay has scheduled the first level again) the showcase (build
    // index 8), at frame 5270 the menu's canvas screens (build index 9),
    // whose level carousel starts the run (by name) at frame 5461, at frame
    // 6074 the menu again, whose Play (the menu panel's start button: the
    // HUD goes to 2) starts the run (build index 7) at frame 6105, whose
    // developer panel goes back to the title at frame 6217 (the menu loads
    // a second later), where the scores screen glides in at frame 6278, the
    // records screen from it at frame 6302 (its list paged down at frame 6322
    // and up at frame 6327) and back at frame 6334, the title at frame 6358,
    // at frame 6382 the touch-steered segment (build index 10), at frame
    // 6422 the players' ships once more, whose run ends in game over: the
    // game-over scene loads with the run's score summary (frame 6863), and
    // the script quits on it at frame 6911; the 6912 display-link callbacks
    // and the start's two frames run 6911 frames,
    // the four from the resign at frame 160 to the activation at 164 halted
    // and the resign's forced frame one more (the first level's last
    // wave, the core boss's, takes 453
    // frames, and each of the level's three plays moves what follows by as
    // much). The run's start destroyed the pools, so that scene runs
    // with its flow (the stage starter, the play scene flow and its game-over
    // listener), the stage
    // entrance, the first level and its waves, and the two ships (their
    // units, body relays, contact and rescue zone relays and models); the
    // director
    // made by its singleton, its persistent objects (the social service among
    // them), the game data service live on from the boot scene, the tick hub
    // and the audio manager made by their singletons in the menu live on from
    // there, and the game's configuration, the built-in skin, the boss
    // progress and the ship prefabs' scripts count too.
    EXPECT_NE(result.output.find("Played 6911 frames, 20 scenes loaded, "), std::string::npos) << result.output;
    // The resign at frame 160 on the game-over screen: the game's save answers
    // the pause once, in the frame forced before the halt, and the game
    // centre's reporter the resume once, as the frames go on.
    const size_t resign = result.output.find("-> applicationWillResignActive()\n");
    ASSERT_NE(resign, std::string::npos) << result.output;
    const size_t active = result.output.find("-> applicationDidBecomeActive()\n", resign);
    ASSERT_NE(active, std::string::npos) << result.output;
    const std::string halted = result.output.substr(resign, active - resign);
    const size_t saving = halted.find("SaveFile: saving");
    EXPECT_NE(saving, std::string::npos) << halted;
    EXPECT_EQ(halted.find("SaveFile: saving", saving + 1), std::string::npos) << halted;
    EXPECT_EQ(halted.find("GameCenter:"), std::string::npos) << halted;
    EXPECT_EQ(result.output.find("GameCenter: already signed in", active), result.output.find("\n", active) + 1)
        << result.output.substr(active, 400);
    EXPECT_EQ(result.output.find("-> applicationWillResignActive()", resign + 1), std::string::npos);
    // The cloud-save bridge on its own object "CloudKitDorod" and the game
    // centre's reporter are two more, the menu's tick hub and audio manager
    // two others, the screen texture service made by its singleton in the
    // first run one more, the shake target on the rig of the run's camera
    // one more, the boss gauge's fading gauge one more. The rest are the first level's enemies: the
    // scripts of the enemy, shot, mine, piece and formation prefabs it
    // names (the small movers, the rising gunner, the diving raider and the
    // escort rings among them), and the pooled shots, pieces, escorts and
    // formation fliers its first 120 frames made. The HUD's canvas adds ten:
    // the safe area, version label and console with their two texts, in the
    // HUD prefab and in its copy. The ships' weapons add
    // 56: the five weapon prefabs' scripts (8), each ship's copies of its
    // straight gun, depth gun and special thrower (4 each) and the 20 pooled
    // straight shots the ships' guns share (2 each); the loop-path enemy's
    // option drop 5 (the option satellite prefab's three and the drop's
    // guns). The first level's boss wave, still running in the background
    // after the last run's start, adds five. The HUD's developer panel adds twelve (the canvas's raycaster,
    // the panel, its veil's image, the Dev button's image, button and label,
    // in the HUD prefab and its copy); the run's HUD nine (the first
    // player's power slot panel and view with its three images, the stock
    // button's image, button, script and label). The ships' straight guns, now triggers firing pooled tube
    // shots, the first wave's pooled raiders and escort carriers with their
    // formations, death sparks and collected options, and the path fliers'
    // relays, death timers and kill loggers add 80. The tunnel flight adds 101: its stand-in, the tunnel's scroller
    // and listener, its first wall section and 10 copies, the rim markers
    // and their transition listener, the streak field,
    // the speed holder of the stage entrance and of its prefab, the streak
    // and strip prefabs' two, and the 40 streaks with their strips' grid
    // meshes (80), which a departure makes. Each figure is what its piece
    // added when measured alone; together, with the boss wave lengthening
    // the first level, the last run quits in that level's waves with 547.
    // The ships' special adds 12 (the special prefab's beam weapon, bending
    // beam and its two grid meshes, and each ship's copy of them), the axis
    // manager the HUD's back input makes (its singleton, from the menu on)
    // one: 560 in the last run's first level. The developer panel's way back
    // to the title then ends the run: the run scene's objects go with its
    // unload, and the script quits on the menu's title with the menu's
    // scripts and what lives on across loads (the director and its
    // persistent objects, the singletons the runs made, the prefabs'
    // scripts): 382, as measured (the Play and Settings labels' localised
    // labels among the menu's), with the settings panel's language row (16)
    // and the records screen (23, as in the splash test's count) 421, and the
    // rows and paging rows its list made for the board it showed: 532, as
    // measured; the scores screen's nine (as in the splash test's count) and
    // the quit 42 frames later on the title: 536, as measured; the pages
    // down and up leave the 40 ranks of their last window listed: 656 on
    // the title, as measured. The touch-steered segment's load then ends the
    // menu: its scripts go with the scene, and the segment's run, pilot
    // logger and the stick it makes under the director's detector (in place
    // of slot 0's device) come: the quit 40 frames later in that segment
    // finds 262, as measured, one more for the segment's speed lines and
    // one for its rebounding spark's message log: 264. The segment boss
    // wave's warning sign adds four: its popup and despawn timer in each of
    // the two copies the runs' waves made that outlive them (as measured,
    // with their ten objects and the popup's script asset): 268. The
    // bosses' animated glows add eight: the call logs of the arm boss's
    // core and of the segment boss's three parts in the same two copies of
    // their waves: 276. The game's sound adds seven: the audio manager and
    // its listener, the music target it holds, and the audio prefab's five
    // scripts (its settings, its bank loader and the three music targets'
    // prefabs): 283. The segment's impact spark and guard sparks each
    // carry a message log: 285; its pickup sparkle's pull: 286. The second level's last wave's other attackers
    // (the orbit divers, the twin and cycling pattern units, the chain
    // spawner, the homing turrets, the debris field and the missile
    // launcher with its spawner and trigger) add 63 in the same two copies
    // and the pools their chain segments and missiles leave, as measured;
    // the twin-part unit in those copies and the straight gun's callback
    // lists, item dropper and hit dropper (in the prefab and the ships'
    // copies) 14 more, as measured. The players' ships at the
    // end then take the touch-steered segment's place: the quit on their
    // game over's summary finds that scene's scripts, the game-over scene's
    // and what the ships' run made live on, as measured: 1174. The ships'
    // scene runs on the play scene's flow, whose start and end destroy the
    // pools: the waves' copies and the pools the runs left go with them,
    // and the quit finds 245, as measured; the level catalogue's stage
    // entrance prefab playing its transition sounds adds one, and the
    // game-over scene's stage-advance trigger one more: 247; more
    // since the second level's bosses take the ships' shots, whose hits on
    // them drop option satellites now and then (each with its relay, its own
    // script and its gun's shooter) that live on, as measured: 256; the
    // third ship's prefab, in the director's ship list for the unlock card,
    // adds its unit and visual: 258.
    EXPECT_NE(result.output.find(" objects alive, 258 scripts running\n"), std::string::npos) << result.output;
    // The game's road ends on the run's game-over summary: the last game
    // over loads the game-over scene, which shows the run's score where the
    // run keeps it (the level controller's stage state: the three-level
    // run's 6000, which the ships' second visit, on the selection's way,
    // leaves as it is), then the script quits.
    {
        const size_t last = result.output.rfind("SampleShipRun: game over, loading scene 3");
        ASSERT_NE(last, std::string::npos) << result.output;
        const size_t summary = result.output.find("SampleResults: the level ended with score 6000", last);
        EXPECT_NE(summary, std::string::npos) << result.output.substr(last);
        // A new best over the ships' first visit's 1505: posted.
        const size_t best = result.output.find("Social: best score 1505, new score 6000", summary);
        EXPECT_NE(best, std::string::npos) << result.output.substr(last);
        EXPECT_NE(result.output.find("Social: posting score 6000", best), std::string::npos) << result.output.substr(last);
        EXPECT_LT(result.output.rfind("SampleResults: the level ended with score"), result.output.find("Played 6911 frames"));
        EXPECT_GT(last, result.output.rfind("HUD: 13 -> 1")) << "after the records screen";
    }
    // The run's game road: a hit of a ship's straight gun drops an option
    // satellite where it struck, which a ship then collects; the second
    // level's missile launcher asks for its four missiles, each at a ship.
    {
        const size_t drop = result.output.find("HitDropper: Ship Gun Barrel drops Option Satellite(Clone) where it hit ");
        ASSERT_NE(drop, std::string::npos) << result.output;
        EXPECT_NE(result.output.find("OptionSatellite: collected by Ship ", drop), std::string::npos) << result.output;
        size_t at = result.output.find("ResultRelay: level 1 next, in 2 s");
        for (const char* line : {"Missile Launcher(Clone): missile 1 at Ship ", "Missile Launcher(Clone): missile 4 at Ship "})
        {
            ASSERT_NE(at, std::string::npos) << line << "\n" << result.output;
            at = result.output.find(line, at);
        }
        EXPECT_NE(at, std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("Missile Launcher(Clone): missile 5"), std::string::npos) << result.output;
    }
    // The way back: every sound stopped, the menu's title shown again.
    const size_t leaving = result.output.find("GameAudio: all sounds stopped");
    ASSERT_NE(leaving, std::string::npos);
    const size_t title = result.output.find("HUD: 11 -> 1", leaving);
    ASSERT_NE(title, std::string::npos) << "the title after the way back";
    // There the scores screen glides the camera to its pose, the records
    // screen on from it and, after Back, back to it, and the scores
    // screen's Back to the title's; then the stick steers the segment's
    // pilot right and left, and lets go.
    size_t glide = title;
    for (const char* line : {"HUD: 1 -> 13", "Main Camera: at (-8, 0)", "HUD: 13 -> 4", "Main Camera: at (8, 0)",
                             "HUD: 4 -> 13", "Main Camera: at (-8, 0)", "HUD: 13 -> 1", "Main Camera: at (0, 0)"})
    {
        glide = result.output.find(line, glide);
        ASSERT_NE(glide, std::string::npos) << line;
    }
    for (const char* line : {"SampleStickRun: steering 1.00", "SampleStickRun: steering -1.00",
                             "SampleStickRun: let go at x 0.133"})
    {
        glide = result.output.find(line, glide);
        ASSERT_NE(glide, std::string::npos) << line;
    }
    // The ships shoot the first level's pooled raiders and path fliers
    // down (each kill logged with its points), both formations pay their
    // group bonus, and the carriers' options fill the second ship's escort.
    for (const char* line : {"KillLogger: Raider(Clone) shot down by Ship ", "KillLogger: Path Flier(Clone) shot down by Ship ",
                             "GameEntity: group bonus 300 to player ", "GameEntity: group bonus 500 to player ",
                             "GameCenter: progress spaceshooter.full.escort 100 reported: True"})
        EXPECT_NE(result.output.find(line), std::string::npos) << line;
    // The players' ships are granted the special: each lets its bending beam
    // out, and takes it back when the special ends.
    for (const char* line : {"SampleBeamPower: beam on for Ship 1(Clone)", "SampleBeamPower: beam on for Ship 2(Clone)",
                             "SampleBeamPower: beam off"})
        EXPECT_NE(result.output.find(line), std::string::npos) << line;
    EXPECT_EQ(result.output.find("The scripting runtime is not started"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Error"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("error"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("is missing!"), std::string::npos) << result.output;
    // The walking enemy's gun finds its claw bone and its hit area the
    // bounding boxes of its hitbox slot.
    EXPECT_EQ(result.output.find("BoneFollower: no bone"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("SlotColliderFollower: slot"), std::string::npos) << result.output;

    // The scripts' own lines, in the order the scene flow gives them: the
    // director once (it survives every load; made by the start-up script, it
    // keeps its class's frame rate and levels), the menu's flow each time its
    // scene comes (the menu music, the HUD's states), the menu's beats.
    // The stored field values differ from the classes' defaults, so these
    // lines show them loaded: the beat's sound path.
    const char* const expected[] = {
        "GameDirector: awake, kept across scene loads",
        "GameDirector: frame rate 60, levels none",
        // The save synchronisation: no save file yet, and the cloud stand-in
        // answers a frame later that it has no record (code 11). Meanwhile
        // the director starts: its platform and version line, through the
        // game log (the configuration's logging is on; the version is the
        // bundle's, from the Info.plist the builder writes beside the Data
        // folder out of the player settings' bundleVersion), and the social
        // stand-in's state has a signed-in player, whose SDK initialises.
        "SaveFile: no save file at ",
        "GameDirector: start",
        "IPhonePlayer 1.0.3 (build 117)",
        "SocialService: SDK initialised",
        "Analytics: configuration",
        "CloudSync: no record SaveData (code 11)",
        "SaveSync: no local save, no cloud record, defaults saved (sync 1)",
        // The synchronised save under the debug flag, then the enciphered
        // save file written and the cloud record created.
        "SaveSync: the synchronised save:",
        "PlayRecord startCount: 1",
        "SaveFile: saving",
        "SaveRecord,0,SaveData,PlayerSave",
        "SaveSync: the save is in the cloud",
        "GameDirector: game data ready",
        // The boot script signs in to the game centre (the stand-in's player
        // is signed in on the device) and its resume fetches the friends'
        // scores, the player's own among them, while the boot's scene loader
        // waits out its half second.
        "GameCenter: signing in",
        "Social: fetching the scores of p1",
        "GameCenter: signed in as Player One",
        // The loader lets the menu in: the menu's flow starts (its menu
        // music, and the social session resumed: the scores fetched again).
        "GameAudio: music 1",
        // The menu's ring of stars beats at the keys of its curve, each beat
        // a sound started through the audio manager.
        "GameAudio: play event:/menu/beat",
        "sound event:/menu/beat",
        "HUD: 0 -> 11",
        "Social: score f1 Vega 150",
        "Social: score f2 Rigel 35",
        "SocialService: logged in as p1",
        // The flow's first frame set the HUD to 11 (preparing); the
        // director is ready, so the next opens the menu (1), on which the
        // menu panel sweeps the view in. The flow's stand-in logs each.
        "HUD: 11 -> 1",
        // The menu's first visit: the input script taps its porthole, which
        // the canvas's graphic raycaster finds under the touch (through the
        // sheet masked inside it) and whose event trigger logs the click.
        "UI: Porthole click",
        // Half a second in, the title logo's intro ends: its closing event
        // reaches the logo's call log (frame 16 of the menu at the fixed
        // step, now before the script's tap on Settings: the start's two
        // frames come before the script's first callback). Settings
        // shows the settings panel; its toggles, slider and scroll bar log
        // each change the taps, the drag and the held track make: the Sound
        // toggle off, the Right-handed toggle on (its group turns the
        // Left-handed one off first), the Volume handle dragged from 0.5 by
        // 18 and 36 of its 300 pixels, the Brightness bar held at 0.3 of its
        // length paged once by its handle's size (0.2, stepped to the
        // quarter), which brings the handle under the press.
        "CallLog: Title Logo Log Title: intro done",
        "UI: Settings click",
        "UI: Sound False",
        "UI: Hand Left False",
        "UI: Hand Right True",
        "UI: Volume 0.56",
        "UI: Volume 0.62",
        // Meanwhile a second finger drags the level list down past its top
        // (positions above 1 under the rubber band); let go, it springs back
        // towards 1, and stops once its speed drops below 1.
        "UI: Levels (0.00, 1.36)",
        "UI: Brightness 0.25",
        "UI: Levels (0.00, 1.37)",
        "UI: Levels (0.00, 1.12)",
        "UI: Levels (0.00, 1.02)",
        // Play, pressed and let go off the button, clicks nothing; the input
        // script loads the level, whose play flow takes the selection's way:
        // both players' ships spawn into their slots and wait.
        "JoystickDetector: input for slot 0",
        "JoystickDetector: input for slot 1 (second)",
        "SampleRunSetup: slot 0 ship waiting",
        "SampleRunSetup: slot 1 ship waiting",
        // The input script taps Asteroid 2, then drags across it and lets go
        // off it; its event trigger logs what the event system sends it.
        "UI: Asteroid 2 down",
        "UI: Asteroid 2 click",
        "UI: Asteroid 2 down",
        "UI: Asteroid 2 drag begins",
        // Meanwhile the shot, sliding up from the left gun, passes the small
        // rock held in its way, which flashes (rocks score nothing).
        "Shot hit Flash Rock (attached body: Flash Rock)",
        "HitFlash: Flash Rock flashes",
        "UI: Asteroid 2 drag ends",
        // Asteroid 2 falls onto a corner of the probe's box and slides off.
        "Asteroid 2: OnCollisionEnter2D",
        "Asteroid 2: OnCollisionExit2D",
        // The probe's radar looks up through the first ship's rescue zone
        // (radius 0.5 round (0, -2.7)), whose bottom is 0.2 above the ray's
        // start at y -3.4.
        "Radar: Ship Rescue Zone(Clone) at 0.200 after 30 frames",
        // The loggers every 30 frames: the spawner, the hazard roaming, the
        // hunter pack still deep in the tube (its boss on the axis) with its
        // three hunters gathering round it.
        "Enemy Spawner: at (",
        "Hazard: at (",
        "Hunter Pack: at (0, 0) after 30 frames",
        "Hunter 1: at (",
        "Hunter 2: at (",
        "Hunter 3: at (",
        // A second in, the flow lets the ships in; they fly in from the
        // depth.
        "SampleRunSetup: slot 0 ship entering",
        "SampleRunSetup: slot 1 ship entering",
        // The shot, sliding up from the left gun, meets the spawner bobbing
        // round its climbing anchor.
        "Shot hit Enemy Spawner (attached body: Enemy Spawner)",
        // On the ring, the ships are in play.
        "SampleRunSetup: slot 0 ship in play",
        "SampleRunSetup: slot 1 ship in play",
        // The second level: the unit, and the two bosses it faces. Its clock
        // runs out: the unit registry's game over, which the result relay
        // reports (the director has no unit entries to report) and hands to
        // the HUD (from the game's own state, 0, which the first level's run
        // set-up set), on which the flow's stand-in loads game over.
        "Player Unit: at (",
        "Orbiting Boss: at (",
        "Rammer Boss: at (",
        "SampleLevelFlow: time is up, game over",
        "GameAudio: end flag True",
        "GameDirector: no HUD or no unit entries; the results are not reported",
        "ResultRelay: game over, results reported",
        "HUD: 0 -> 8",
        // Game over reports the level: the end-of-play events, and the
        // score posted as it beats the stored best (20): 85, as measured
        // (the first level's play flow resets the run's lives, which the
        // level's end bonus counts).
        "SampleResults: the level ended with score 85",
        "Analytics: play_end_first",
        "Analytics: play_end",
        "Social: best score 20, new score 85",
        "Social: score posted True",
        // The game centre's reports, one after the other's answer.
        "GameCenter: score spaceshooter.board.score 85 reported: True",
        "GameCenter: score spaceshooter.board.second 0 reported: True",
        "GameCenter: progress spaceshooter.tally 0 reported: True",
        "GameCenter: progress spaceshooter.tally.hundreds 0 reported: True",
        "GameCenter: score spaceshooter.board.third 0 reported: True",
        // Game over's Retry button, tapped, logs its click and goes back to
        // the menu, whose flow prepares and opens it again.
        "UI: Retry click",
        "GameAudio: music 1",
        "HUD: 8 -> 11",
        "HUD: 11 -> 1",
        // A fling pushes the fresh list up; it coasts on to its bottom end.
        "UI: Levels (0.00, 0.47)",
        "UI: Levels (0.00, 0.15)",
        "UI: Levels (0.00, 0.00)",
        // The menu's second visit: the login button's first tap logs the
        // player out, its second logs in again, which fetches the scores.
        "Social: fetching the scores of p1",
        "SocialService: logged in as p1",
        // Settings shows the panel again, whose Difficulty drop-down (built
        // at start by the default controls) is opened and "Hard" chosen;
        // opened again, a tap outside its list closes it without a change.
        // Then the Pilot field, tapped, opens the on-screen keyboard, which
        // the script types a name on: the name rule capitalises it, then the
        // keyboard's submit ends the edit.
        "UI: Settings click",
        "UI: Difficulty 2",
        "UI: Pilot Rin O'hara",
        "UI: Pilot end Rin O'hara",
        // The third level: the room zone round the centre, where the
        // listener is, sends its record to the master bus's room effect (its
        // box 6 by 6 by 4, its gain of -6 dB as 0.501); the boss music
        // starts; the mothership's patterns and phases play their sounds and
        // move the drivers' parameters, the fourth phase fading the music's
        // intensity up; shot down, its kill reward pays the unit 1000 points
        // for the boost already on (a drone it shot turned it on) and a life,
        // then the boss shows the detonation, whose sound plays; the
        // run's end takes the zone out, which sends the one zero byte. The
        // score logged is the run's, as the first level's second visit began
        // it afresh (its multiplier 1) and the demo levels added to it: the
        // collision's 10 and five hits of 25, and the kill rewards paid
        // since, with the lives the first level's play flow reset: 1505, as
        // measured.
        "AudioStudio: Room Acoustics data 1 = 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
        "00 00 80 3f 00 00 c0 40 00 00 c0 40 00 00 80 40 04 00 00 00 04 00 00 00 0e 00 00 00 0f 00 00 00 04 00 00 00 "
        "04 00 00 00 00 00 80 3f ce 4d 00 3f 00 00 80 3f 00 00 80 3e",
        "GameSound: event:/music/boss Intensity = 0.1",
        "GameAudio: play event:/boss/attack",
        "GameAudio: play event:/boss/phase",
        "GameSound: event:/music/boss Intensity fades 0.5 to 0.8 over 0.6 s",
        "BossStage: Player Unit shot Mothership down: score 1505, lives 2",
        "GameAudio: play event:/boss/death",
        "BossStage: Mothership down, the detonation shows",
        "GameAudio: play event:/boss/detonation",
        "GameSound: stop event:/music/boss",
        "AudioStudio: Room Acoustics data 1 = 00 (",
        // The players' ships: a two-player run starts with three lives, the
        // two ships' spawns take one each; the play scene's flow lets them
        // in a second later (the selection's way), and they enter and play.
        "SampleShipRun: lives 3",
        "SampleShipRun: lives 2",
        "SampleShipRun: lives 1",
        "SampleRunSetup: slot 0 ship waiting",
        "SampleRunSetup: slot 0 ship entering",
        "SampleRunSetup: slot 0 ship in play",
        // A falling rock takes the last life: no entity sent it, so the
        // ship's killer is logged as unknown; the second ship comes back
        // with that life; the first, downed, is back in play once its
        // partner has rescued it; the last death ends the run in game
        // over, which reports the rescue made on the way.
        "GameUnit: killed by Unknown",
        "SampleShipRun: lives 0",
        "SampleRunSetup: slot 1 ship entering",
        "SampleRunSetup: slot 0 ship down",
        "SampleRunSetup: slot 0 ship in play",
        "SampleShipRun: game over, loading scene 3",
        "GameCenter: progress spaceshooter.rescue 100 reported: True",
        // The run's two ships wait behind the HUD's cover; the cover opens
        // on the first level's entrance, they enter and take their play.
        "SampleRunSetup: slot 0 ship waiting",
        "SampleRunSetup: slot 1 ship waiting",
        "TunnelTransition: arrival",
        "SampleRunSetup: slot 0 ship entering",
        "SampleRunSetup: slot 1 ship entering",
        "SampleRunSetup: slot 0 ship in play",
        "SampleRunSetup: slot 1 ship in play",
        // The canvas screens' carousel starts the run; then the menu once
        // more, whose Play is clicked at last: the menu panel's start button
        // sends the HUD to 2, on which the menu flow starts the run; its
        // ships enter.
        "HudController: level 0 starts",
        "HUD: 11 -> 1",
        "UI: Play click",
        "GameAudio: preset sound 4",
        "Analytics: tap_menu_start",
        "HUD: 1 -> 2",
        "JoystickDetector: input for slot 0",
        "TunnelTransition: arrival",
        "SampleRunSetup: slot 0 ship in play",
        "SampleRunSetup: slot 1 ship in play",
    };
    size_t at = 0;
    for (const char* line : expected)
    {
        at = result.output.find(line, at);
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << result.output;
        at += 1;
    }
    EXPECT_EQ(result.output.find("GameDirector: awake", result.output.find("GameDirector: awake") + 1),
              std::string::npos)
        << result.output;
    // The menu's demo timer is gone: the flow and the panel open the menu
    // and start the level.
    EXPECT_EQ(result.output.find("SceneTimer"), std::string::npos) << result.output;
    // The menu panel's sweep: the camera blender moves the menu's camera
    // (logged every 5 frames) from 6 below the menu up along the panel's
    // path pose; after the sweep, 0.11 s, it stands at the pose's end, the
    // path's last point (0, 0) (the blender's depth puts it 10 in front), on
    // both visits (the canvas screens' scene after them has no sweep).
    size_t visit = result.output.find("HUD: 11 -> 1");
    for (int visits = 0; visits < 2; ++visits, visit = result.output.find("HUD: 11 -> 1", visit + 1))
    {
        ASSERT_NE(visit, std::string::npos) << result.output;
        const size_t during = result.output.find("Main Camera: at (0, ", visit);
        ASSERT_NE(during, std::string::npos) << result.output;
        const double y = std::strtod(result.output.c_str() + during + std::strlen("Main Camera: at (0, "), nullptr);
        EXPECT_GT(y, -6.0) << "under way";
        EXPECT_LT(y, 0.0) << "under way";
        const size_t after = result.output.find("Main Camera: at (", during + 1);
        EXPECT_EQ(result.output.compare(after, std::strlen("Main Camera: at (0, 0) after 10 frames"),
                                        "Main Camera: at (0, 0) after 10 frames"),
                  0)
            << result.output.substr(after, 60);
    }
    // The canvas screens: the leaderboards opened from the title and left,
    // the set-up screen's pick (the second ship; the tap on the locked third
    // picks nothing), held until the carousel opens, the tap on the first
    // station (picked by the carousel's Physics.Raycast on its mesh collider
    // over the flat screen quad, its only collider) and the run it starts, in
    // that order.
    {
        size_t at = result.output.find("HUD: 1 -> 15");
        for (const char* line : {"HUD: 15 -> 1", "HUD: 1 -> 2", "PlayerSetupPanel: ships picked 1 and -1", "HUD: 2 -> 3",
                                 "LevelCarousel: level 0 chosen", "HudController: level 0 starts", "HUD: 3 -> 0",
                                 "TunnelTransition: arrival"})
        {
            ASSERT_NE(at, std::string::npos) << line << "\n" << result.output;
            at = result.output.find(line, at);
        }
        EXPECT_NE(at, std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("PlayerSetupPanel: ships picked", result.output.find("PlayerSetupPanel: ships picked") + 1),
                  std::string::npos)
            << result.output;
    }
    // The held track pages the scroll bar once: its handle then covers the
    // press.
    EXPECT_EQ(result.output.find("UI: Brightness", result.output.find("UI: Brightness") + 1), std::string::npos)
        << result.output;
    // The drop-down's value changes once: the tap on its blocker changes nothing.
    EXPECT_EQ(result.output.find("UI: Difficulty", result.output.find("UI: Difficulty") + 1), std::string::npos)
        << result.output;
    // The porthole is tapped on the first visit only.
    EXPECT_EQ(result.output.find("UI: Porthole click", result.output.find("UI: Porthole click") + 1),
              std::string::npos)
        << result.output;
    // On each of the first level's visits (its probe's shield ring built at
    // the start) the play flow brings both players' ships in: each waits in
    // its slot, enters, then plays, and none goes down before the next scene
    // (the second level's unit, the mothership of the third).
    {
        const char* const ends[2] = {"Player Unit: at (", "Mothership: at ("};
        size_t visit = 0;
        for (int i = 0; i < 2; ++i)
        {
            visit = result.output.find("ShieldRing: ring of", visit + 1);
            ASSERT_NE(visit, std::string::npos) << "visit " << i;
            const size_t end = result.output.find(ends[i], visit);
            ASSERT_NE(end, std::string::npos) << "visit " << i;
            for (int slot = 0; slot < 2; ++slot)
            {
                size_t at = visit;
                for (const char* state : {"waiting", "entering", "in play"})
                {
                    const std::string line = "SampleRunSetup: slot " + std::to_string(slot) + " ship " + state;
                    at = result.output.find(line, at);
                    EXPECT_LT(at, end) << line << " on visit " << i;
                }
            }
            const std::string level = result.output.substr(visit, end - visit);
            for (const char* state : {" ship down", " ship dead", " ship suspended"})
                EXPECT_EQ(level.find(state), std::string::npos) << state << " on visit " << i;
        }
    }
    // Each of the shot's hits flashes the spawner, once: one on the level's
    // first visit, five more on its longer second visit.
    const auto count = [&](const std::string& line) {
        size_t n = 0;
        for (size_t at = result.output.find(line); at != std::string::npos; at = result.output.find(line, at + 1))
            ++n;
        return n;
    };
    const size_t hit = result.output.find("Shot hit Enemy Spawner (attached body: Enemy Spawner)");
    ASSERT_NE(hit, std::string::npos) << result.output;
    EXPECT_NE(result.output.find("HitFlash: Enemy Spawner flashes", hit), std::string::npos) << result.output;
    EXPECT_EQ(count("Shot hit Enemy Spawner (attached body: Enemy Spawner)"), 6u);
    EXPECT_EQ(count("HitFlash: Enemy Spawner flashes"), 6u);
    // The second shot meets the walking enemy's hit area (the trigger polygon
    // of the body's outline riding the body bone) on each of its passes.
    EXPECT_EQ(count("Enemy Hit Area: hit by Right Shot"), 6u);
    // The drag lets go off the asteroid: one click, the tap's.
    EXPECT_EQ(result.output.find("UI: Asteroid 2 click", result.output.find("UI: Asteroid 2 click") + 1),
              std::string::npos)
        << result.output;
}

// A run leaves its save and its app events in the persistent folder (the
// application active again after its resign at frame 160 reports a second
// "activate_app"); a second run over it loads that save (not fresh, synchronised a second
// time), finds the posted score as the stored best and posts nothing, and
// appends its own events.
TEST(HeadlessPlayerProgram, ASecondRunOverTheSameFolderLoadsTheFirstRunsSave)
{
    // The first run is the shared one; the second runs over a copy of what it
    // left (no file there names its folder).
    const BatchSamplePlay& shared = SharedBatchSamplePlay();
    const ChildProcessResult& first = shared.result;
    ASSERT_EQ(first.status, 0) << first.output;
    FreshPersistentFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    ASSERT_EQ(std::system(("cp -a '" + shared.persistentFolder + "/.' '" + folder.Path() + "'").c_str()), 0);
    // The game centre stand-in's state holds the reported score.
    EXPECT_NE(ReadSampleRunFile(folder.Path() + "/gamekit/state.txt").find("score spaceshooter.board.score 6000\n"),
              std::string::npos);
    // The cloud stand-in's record beside the save.
    EXPECT_EQ(ReadSampleRunFile(folder.Path() + "/cloud/SaveData.record").find("dorod-cloud-record 1\ntype PlayerSave\n"), 0u);
    const std::string text = ReadSampleRunFile(folder.Path() + "/savedata.json");
    // Enciphered: compact JSON, the payload cipher text.
    EXPECT_EQ(text.find("{\"encrypted\":true,"), 0u) << text;
    EXPECT_NE(text.find("\"format\":\"save-v2\""), std::string::npos) << text;
    EXPECT_EQ(text.find("startCount"), std::string::npos) << text;
    const std::string expectedEvents = ReadSampleRunFile(DOROD_SAMPLE_FOLDER "/expected-events.txt");
    ASSERT_FALSE(expectedEvents.empty());
    EXPECT_EQ(ReadSampleRunFile(folder.Path() + "/social/events.txt"), expectedEvents);

    ChildProcessResult second = PlaySample(folder.Path());
    EXPECT_EQ(second.status, 0) << second.output;
    // The local save and the cloud's copy of it both found: the cloud copy
    // logged, then merged with the local save (the second start).
    const size_t copy = second.output.find("SaveSync: the cloud copy:");
    EXPECT_NE(copy, std::string::npos) << second.output;
    EXPECT_NE(second.output.find("PlayRecord startCount: 1", copy), std::string::npos) << second.output;
    const size_t merged = second.output.find("SaveSync: local save loaded, cloud record fetched, merged data saved (sync 2)");
    EXPECT_NE(merged, std::string::npos) << second.output;
    EXPECT_NE(second.output.find("PlayRecord startCount: 2", merged), std::string::npos) << second.output;
    // The boss progress record came back with the save: its one attempt
    // counted and, the ships having shot the segment boss down, its one
    // defeat: the rotation on to the next boss (1 to 2), no health left,
    // dated by the first run's clock at the defeat (frame 3811: 12:00:00.25
    // + 3811 x 0.0333 s = 12:02:07.16).
    {
        size_t at = second.output.find("DatedRecord date: 06/01/2021 12:02:07 ");
        for (const char* line : {"DatedRecord dayIndex: 2 ", "DatedRecord value: 0 ", "DatedRecord countA: 1 ",
                                 "DatedRecord countB: 1 "})
        {
            ASSERT_NE(at, std::string::npos) << line << "\n" << second.output;
            EXPECT_EQ(second.output.find(line, at), second.output.find('\n', at) + 1) << line;
            at = second.output.find(line, at);
        }
    }
    EXPECT_NE(second.output.find("SaveSync: the save is in the cloud", merged), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("SaveSync: no local save"), std::string::npos) << second.output;
    // The game overs of the run: the first level's 35, the ships' first
    // visit's 1165 and their last one's 6000 (the run's score), each no
    // better than the first run's best.
    for (const char* line : {"Social: best score 6000, new score 85", "Social: best score 6000, new score 1505",
                             "Social: best score 6000, new score 6000"})
        EXPECT_NE(second.output.find(line), std::string::npos) << line << second.output;
    EXPECT_EQ(second.output.find("Social: posting score"), std::string::npos) << second.output;
    EXPECT_EQ(ReadSampleRunFile(folder.Path() + "/savedata.json").find("{\"encrypted\":true,"), 0u);
    // The second run's own: its run is not the first, its levels no new bests.
    const std::string againEvents = ReadSampleRunFile(DOROD_SAMPLE_FOLDER "/expected-events-again.txt");
    ASSERT_FALSE(againEvents.empty());
    EXPECT_EQ(ReadSampleRunFile(folder.Path() + "/social/events.txt"), expectedEvents + againEvents);
}

// The sample's application folder names the game and its version in the
// information list the builder writes beside its Data folder.
TEST(HeadlessPlayerProgram, TheSampleBundleCarriesItsIdentifierVersionOrientationAndLaunchImage)
{
    DorodBundleValues values;
    ASSERT_TRUE(DorodBundleValuesFromFile(DOROD_SAMPLE_DATA_FOLDER "/../Info.plist", values));
    EXPECT_EQ(values.identifier, "com.dorod.spaceshooter");
    EXPECT_EQ(values.shortVersion, "1.0.3");
    EXPECT_EQ(values.bundleVersion, "1.0.3");
    // Portrait only, and the launch image the default phone's launch screen
    // asks for (320 x 568 points at scale 2, system 11) lies beside it.
    EXPECT_EQ(values.supportedInterfaceOrientations, std::vector<std::string>{"UIInterfaceOrientationPortrait"});
    EXPECT_TRUE(std::filesystem::is_regular_file(DOROD_SAMPLE_DATA_FOLDER "/../LaunchImage-700-Portrait-568h@2x.png"));
}

TEST(HeadlessPlayerProgram, TheSampleStartsWithTheScriptingRuntimeUpAndItsAssembliesOpen)
{
    ChildProcessResult result = RunInChildProcess([] {
        PlayerInitializeRuntime();
        const char* argv[] = {"dorod-player"};
        CHILD_CHECK(PlayerInitializeScripting(DOROD_SAMPLE_DATA_FOLDER, 1, argv), 10);
        CHILD_CHECK(GetScriptingRuntimeSettings().dataDirectory ==
                        core::string(DOROD_SAMPLE_DATA_FOLDER) + "/Managed",
                    10);
        CHILD_CHECK(PlayerInitEngineNoGraphics(DOROD_SAMPLE_DATA_FOLDER, DOROD_SAMPLE_DATA_FOLDER "/.."), 11);
        CHILD_CHECK(GetManagedAttributeQueries() != nullptr, 12);
        CHILD_CHECK(PlayerInitEngineGraphics(), 13);
        MonoManager* mono = GetMonoManager();
        CHILD_CHECK(mono != nullptr, 14);
        // The forwarding assembly first, the core module second, both open.
        CHILD_CHECK(mono->FindAssemblyIndex("DorodEngine.dll") == 0, 15);
        CHILD_CHECK(mono->FindAssemblyIndex("DorodEngine.CoreModule.dll") == 1, 15);
        CHILD_CHECK(mono->GetAssembly(0) != nullptr && mono->GetAssembly(1) != nullptr, 16);
        CHILD_CHECK(ScriptingFindClass("DorodEngine.dll", "DorodEngine", "MonoBehaviour") != nullptr, 17);
        CHILD_CHECK(PlayerCleanup(true), 18);
        CHILD_CHECK(!IsPlayerScriptingInitialized() && GetManagedAttributeQueries() == nullptr, 19);
        PlayerCleanupRuntime();
        return 0;
    });
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("The scripting runtime is not started"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Error"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("error"), std::string::npos) << result.output;
}
// The shader runtime's state, seen when the graphics have started.
struct ShaderRuntimeSeen
{
    bool initialized = false;
    ShaderTagID lightMode = -1;
    int shadowsCube = -1;
    Vector4f deltaTime = Vector4f(0, 0, 0, 0);
    int32_t maximumLOD = 0;
    bool propertyNames = false;
    int32_t emptyName = -1;
    bool globalState = false;
    // The screen's blit textures made by then.
    size_t blitTextures = 0;
    // "_Time" after the last frame, and the time since the level load then.
    Vector4f timeAtQuit = Vector4f(0, 0, 0, 0);
    double levelTimeAtQuit = -1.0;
};
ShaderRuntimeSeen g_ShaderRuntimeSeen;

void LookAtShaderTimeAtQuit()
{
    if (GfxDevice* device = GetGfxDevice())
        g_ShaderRuntimeSeen.timeAtQuit = device->GetBuiltinParamValues().vectors[kShaderVecTime];
    if (const TimeManager* time = GetTimeManager())
        g_ShaderRuntimeSeen.levelTimeAtQuit = time->GetTimeSinceLevelLoad();
}

void LookAtShaderRuntimeAtGraphicsStart()
{
    g_ShaderRuntimeSeen.initialized = IsShaderLabInitialized();
    g_ShaderRuntimeSeen.lightMode = GetShaderTagID("LightMode");
    g_ShaderRuntimeSeen.shadowsCube = ShaderKeywordMap::Create("SHADOWS_CUBE");
    if (GfxDevice* device = GetGfxDevice())
        g_ShaderRuntimeSeen.deltaTime = device->GetBuiltinParamValues().vectors[kShaderVecTime + 4];
    g_ShaderRuntimeSeen.maximumLOD = GetGlobalMaximumLOD();
    g_ShaderRuntimeSeen.propertyNames = IsPropertyNameRegistryCreated();
    g_ShaderRuntimeSeen.emptyName = ShaderLab_Property("").index;
    g_ShaderRuntimeSeen.globalState = GetGlobalShaderStatePtr() != nullptr;
    dynamic_array<Object*> blitTextures;
    FindObjectsOfTypeInRegistry(TypeOf<LowerResBlitTexture>(), blitTextures, false);
    g_ShaderRuntimeSeen.blitTextures = blitTextures.size();
}

TEST_F(HeadlessPlayerTest, TheShaderRuntimeStartsWithThePlayerAndStopsWithIt)
{
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, TestDataFolderLayout()));
    HeadlessApplicationOptions options;
    options.dataFolder = m_Data.c_str();
    options.frames = 3;
    options.fixedStep = 0.25;
    ChildProcessResult result = RunInChildProcess([options] {
        GlobalCallbacks::Get().engineGraphicsInitialized.Register(&LookAtShaderRuntimeAtGraphicsStart);
        GlobalCallbacks::Get().playerQuit.Register(&LookAtShaderTimeAtQuit);
        const char* argv[] = {"dorod-player"};
        CHILD_CHECK(DorodRunPlayer(options, 1, argv, nullptr) == 0, 10);
        const ShaderRuntimeSeen& seen = g_ShaderRuntimeSeen;
        CHILD_CHECK(seen.propertyNames && seen.emptyName == 0 && seen.globalState, 20);
        // The frames render no camera, yet the last one wrote its time.
        CHILD_CHECK(seen.levelTimeAtQuit > 0.0, 21);
        CHILD_CHECK(seen.timeAtQuit.y == float(seen.levelTimeAtQuit), 22);
        CHILD_CHECK(seen.timeAtQuit.w == 3.0f * float(seen.levelTimeAtQuit), 23);
        CHILD_CHECK(seen.initialized && seen.lightMode == 1 && seen.shadowsCube == 7, 11);
        // The delta time is clamped to [0.005, 0.2] and its reciprocal follows.
        CHILD_CHECK(seen.deltaTime.x >= 0.005f && seen.deltaTime.x <= 0.2f, 12);
        CHILD_CHECK(seen.deltaTime.y == 1.0f / seen.deltaTime.x, 13);
        CHILD_CHECK(seen.maximumLOD == std::numeric_limits<int32_t>::max(), 14);
        // The screen made its blit texture before the engine's graphics.
        CHILD_CHECK(seen.blitTextures == 1, 25);
        // Shutdown emptied the registries.
        CHILD_CHECK(!IsShaderLabInitialized() && ShaderKeywordMap::GetCount() == 0, 15);
        CHILD_CHECK(!IsPropertyNameRegistryCreated() && GetGlobalShaderStatePtr() == nullptr, 24);
        return 0;
    });
    EXPECT_EQ(result.status, 0) << result.output;
}

// What a capability record answers once the graphics have started: a DXT5
// texture on a device that samples only 8-bit RGBA falls back to it.
int32_t g_CompatibleFormatSeenAtGraphicsStart = -1;

void LookAtFormatChainsAtGraphicsStart()
{
    GraphicsCaps caps;
    caps.formatUsage[kFormatR8G8B8A8_UNorm] = kFormatUsageSample;
    g_CompatibleFormatSeenAtGraphicsStart = caps.GetCompatibleFormatForSampling(kFormatRGBA_DXT5_UNorm);
}

TEST_F(HeadlessPlayerTest, TheCapabilityQueriesWalkTheFormatChainsFromTheStartOn)
{
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, TestDataFolderLayout()));
    HeadlessApplicationOptions options;
    options.dataFolder = m_Data.c_str();
    options.frames = 1;
    ChildProcessResult result = RunInChildProcess([options] {
        GlobalCallbacks::Get().engineGraphicsInitialized.Register(&LookAtFormatChainsAtGraphicsStart);
        const char* argv[] = {"dorod-player"};
        CHILD_CHECK(DorodRunPlayer(options, 1, argv, nullptr) == 0, 10);
        CHILD_CHECK(g_CompatibleFormatSeenAtGraphicsStart == kFormatR8G8B8A8_UNorm, 11);
        return 0;
    });
    EXPECT_EQ(result.status, 0) << result.output;
}
} // namespace

// With the engine splash screen on, the first scene loads behind it and is
// activated only once the logo's 2 s are over and the splash fades out: until
// then none of its scripts has run; afterwards the scene is there and its
// director runs. The sample itself, with the splash switched on.
TEST_F(HeadlessPlayerTest, WithTheSplashScreenOnTheFirstSceneActivatesOnlyWhenTheSplashFades)
{
    std::string sample = DOROD_SAMPLE_INPUT_SCRIPT;
    sample.erase(sample.rfind('/'));
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "' && cp -r '" + sample + "' '" + m_Root + "/sample'").c_str()), 0);
    const std::string description = m_Root + "/sample/game.json";
    {
        std::ifstream in(description);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string off = "\"showSplashScreen\": false";
        const size_t at = text.find(off);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, off.size(), "\"showSplashScreen\": true");
        std::ofstream out(description);
        out << text;
    }
    const std::string command = std::string("'") + DOROD_DATA_BUILDER_PROGRAM + "' '" + description + "' '" + m_Data +
                                "' > /dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0);

    const std::string data = m_Data;
    auto play = [&data](bool graphics) {
        return RunInChildProcess(
            [&data, graphics] {
                std::vector<const char*> arguments = {DOROD_PLAYER_PROGRAM, "-data-folder", data.c_str(), "-frames",
                                                      "150", "-fixed-step", "0.02", "-log-frames"};
                if (!graphics)
                    arguments.push_back("-batchmode");
                arguments.push_back(nullptr);
                execv(DOROD_PLAYER_PROGRAM, const_cast<char* const*>(arguments.data()));
                return 127;
            },
            false);
    };
    // Without graphics nothing advances the splash: the scene is not held
    // back there, and runs from the first frame.
    ChildProcessResult batch = play(false);
    ASSERT_EQ(batch.status, 0) << batch.output;
    EXPECT_LT(batch.output.find("GameDirector: start"), batch.output.find("Frame 0: ")) << batch.output;

    ChildProcessResult result = play(true);
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string& out = result.output;
    const size_t awake = out.find("GameDirector: awake");
    ASSERT_NE(awake, std::string::npos) << out;
    // Frame 90 is 1.8 s into the logo: the scene is still held back.
    const size_t held = out.find("Frame 90: ");
    ASSERT_NE(held, std::string::npos) << out;
    EXPECT_LT(held, awake) << out;
    // By 2.2 s the fade has begun and the scene is activated.
    const size_t fading = out.find("Frame 110: ");
    ASSERT_NE(fading, std::string::npos) << out;
    EXPECT_LT(awake, fading) << out;
    // Half a second after the activation the boot scene's scene loader
    // lets the menu in.
    EXPECT_NE(out.find("Played 152 frames, 2 scenes loaded, "), std::string::npos) << out;
    // The director with its persistent objects and the game data service
    // (both made through their singletons), the start-up prefab's scripts
    // and the boss progress it names, the ship prefabs' eight, their
    // weapon prefabs' eight and the depth shot's three their depth gun names,
    // the game's configuration (loaded by the director's wake),
    // the built-in GUI skin (a script object, loaded by the first repaint),
    // the HUD's notice slots,
    // and the menu's camera rig and position logger, its flow and the flow's
    // stand-in, the camera blender, the sweep's path, the menu panel with its
    // path pose, the parts' pop-in and the buttons' group, the achievement
    // reporter the panel's arrival makes through its singleton, and its canvas
    // UI (the arrival cover's image, the
    // scaler, the raycaster, the event system and its module, the raw images, the
    // masks, the images of the band, title, gauge, buttons and porthole,
    // the porthole's hit threshold, event log and trigger, the Play and
    // Settings buttons with their event logs and their labels' localised
    // labels, the social login button (its
    // image, script and button; its label's text, shadow and localised
    // label), the title's and the buttons'
    // texts with their outline and shadows, and the hidden settings panel's
    // 36: its image and toggle group, three toggles with their event logs,
    // boxes, check marks and labels, the slider and the scroll bar with
    // their tracks, event logs, handles and labels, and the slider's fill,
    // the difficulty row's horizontal group and settings panel script, and
    // the Pilot field (its image, event log and input field, its text with
    // its event log, and its placeholder);
    // and the level list's 33: its panel image, event log and scroll rect,
    // the viewport's rect mask, the content's grid and fitter, the twelve
    // tiles' images and labels, the scroll bar with its track and handle;
    // the buttons' vertical group; and the settings' two rows: their
    // horizontal groups and their labels' and controls' layout elements),
    // the title's slide and its logo's call log (the intro's end event), the
    // star ring's spinner and beat, the comet's path
    // and follower, the tick hub and the audio manager made by their
    // singletons, and the director's social service, and the game centre's
    // reporter (the boot script signs in), and the level catalogue's stage
    // entrance prefab (its transition and speed holder); the HUD canvas's ten (the safe area, version label
    // and console with their two texts, in the HUD prefab and its copy);
    // the HUD's developer panel's twelve (the canvas's raycaster, the panel,
    // its veil's image, the Dev button's image, button and label, in the
    // prefab and its copy); and eleven of the ships' weapon and option
    // prefabs; the title logo's call logger; and six more of the ships'
    // weapon and shot prefabs (the straight gun a weapon set over a barrel
    // with its trigger, shot emitter, muzzle flash and shot sound, firing
    // tube shots); and the stage entrance prefab's tunnel speed holder;
    // the ships' special prefab's four (its beam weapon, bending beam and
    // the beam's two grid meshes); and the axis manager the HUD's back
    // input makes through its singleton; the settings panel's language row
    // (16: its image and toggle group, and each toggle's box and check
    // images, localised label and text, language toggle, event log and
    // toggle); the records screen (23: the screen, its button's image,
    // button, localised label and text, the panel's image, title, the list's
    // mask and records list, Back's image, button, localised label and text,
    // and the two prefabs the list makes rows of: the leaderboard row's six
    // and the paging row's four); the scores screen (9: the screen, its
    // panel's image, All players' image, button and text, Back's image,
    // button, localised label and text); the straight gun's drop road (its
    // projectile source, item dropper and hit dropper, in the prefab and its
    // copy) and the option satellite prefab its dropper names (its collision
    // relay and satellite); the game's sound (6, as measured: the audio
    // manager's and the audio prefab's and its music targets' scripts); and
    // the stage entrance prefab's transition sounds (1, as measured).
    EXPECT_NE(out.find(" objects alive, 275 scripts running\n"), std::string::npos) << out;
}

// The stepped clock's wall time starts where -date says, only with
// -fixed-step; text DateTime.Parse does not read is an option error.
TEST(HeadlessApplicationOptions, TheDateSetsTheSteppedWallClocksStart)
{
    struct Row
    {
        std::vector<const char*> arguments;
        bool ok;
        int64_t start;
    } rows[] = {
        {{"-fixed-step", "0.02"}, true, vo::DateTime::FromParts(2021, 6, 1, 12, 0, 0, 250).Ticks()},
        {{"-fixed-step", "0.02", "-date", "2022-01-02 03:04:05"}, true,
         vo::DateTime::FromParts(2022, 1, 2, 3, 4, 5).Ticks()},
        {{"-fixed-step", "0.02", "-date", "06/01/2021 23:00:00"}, true,
         vo::DateTime::FromParts(2021, 6, 1, 23, 0, 0).Ticks()},
        {{"-fixed-step", "0.02", "-date", "yesterday"}, false, 0},
        {{"-fixed-step", "0.02", "-date", "2021-02-30"}, false, 0},
        {{"-date", "2022-01-02 03:04:05"}, false, 0},
    };
    const int oldArgc = GetArgc();
    const char* const* oldArgv = GetArgv();
    for (Row& row : rows)
    {
        row.arguments.insert(row.arguments.begin(), "dorod-player");
        SCOPED_TRACE(row.arguments.back());
        SetupArgv(static_cast<int>(row.arguments.size()), row.arguments.data());
        HeadlessApplicationOptions options;
        EXPECT_EQ(ParseHeadlessApplicationOptions(options), row.ok);
        if (row.ok)
        {
            EXPECT_EQ(options.wallClockStart, row.start);
        }
    }
    SetupArgv(oldArgc, oldArgv);
}

// The GI debug view takes a GI texture type, 0 to 12; anything else is an
// option error.
TEST(HeadlessApplicationOptions, TheGIDebugViewTakesAGITextureType)
{
    struct Row
    {
        std::vector<const char*> arguments;
        bool ok;
        int64_t kind;
    } rows[] = {
        {{"-frames", "1"}, true, -1},         {{"-gi-debug-view", "3"}, true, 3},
        {{"-gi-debug-view", "0"}, true, 0},   {{"-gi-debug-view", "12"}, true, 12},
        {{"-gi-debug-view", "13"}, false, 0}, {{"-gi-debug-view", "-1"}, false, 0},
        {{"-gi-debug-view", "x"}, false, 0},
    };
    const int oldArgc = GetArgc();
    const char* const* oldArgv = GetArgv();
    for (Row& row : rows)
    {
        row.arguments.insert(row.arguments.begin(), "dorod-player");
        SCOPED_TRACE(row.arguments.back());
        SetupArgv(static_cast<int>(row.arguments.size()), row.arguments.data());
        HeadlessApplicationOptions options;
        EXPECT_EQ(ParseHeadlessApplicationOptions(options), row.ok);
        if (row.ok)
        {
            EXPECT_EQ(options.giDebugView, row.kind);
        }
    }
    SetupArgv(oldArgc, oldArgv);
}

TEST(HeadlessPlayerProgram, TheAnalyticsSessionSurvivesARestart)
{
    // Two short runs over one persistent folder: the second continues the
    // first's session, because the stop at quit reaches the user defaults.
    FreshPersistentFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const auto run = [&folder] {
        return RunInChildProcess(
            [&folder] {
                execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-batchmode", "-data-folder",
                      DOROD_SAMPLE_DATA_FOLDER, "-fixed-step", "0.0333", "-frames", "20", "-persistent-data-folder",
                      folder.Path().c_str(), static_cast<char*>(nullptr));
                return 127;
            },
            false);
    };
    const auto value = [&folder](const std::string& key) {
        std::ifstream file(folder.Path() + "/Library/Preferences/defaults.txt");
        std::string line;
        while (std::getline(file, line))
        {
            // A typed line ("@integer key=value") names its kind first.
            if (line.rfind("@", 0) == 0 && line.find(' ') != std::string::npos)
                line.erase(0, line.find(' ') + 1);
            if (line.rfind(key + "=", 0) == 0)
                return line.substr(key.size() + 1);
        }
        return std::string();
    };
    ChildProcessResult first = run();
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string id = value("dorod.player_sessionid");
    EXPECT_FALSE(id.empty() || id == "0");
    EXPECT_FALSE(value("dorod.player_session_background_time").empty());
    const uint64_t elapsed = std::strtoull(value("dorod.player_session_elapsed_time").c_str(), nullptr, 10);
    EXPECT_GT(elapsed, 0u);
    ChildProcessResult second = run();
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(value("dorod.player_sessionid"), id);
    EXPECT_GT(std::strtoull(value("dorod.player_session_elapsed_time").c_str(), nullptr, 10), elapsed);
}

// The sample rebuilt with the analytics client in test mode against a
// loopback server: the first launch posts the configuration request with the
// common header and reports appStart and appInstall; a second run over the
// same persistent folder continues the session and reports no install again
// (a block still being posted at a quit is sent once more by the next run,
// so lines are counted without repeats).
TEST_F(HeadlessPlayerTest, TheAnalyticsClientReportsTheFirstLaunchOnceInTestMode)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        const bool config = request.target == "/config";
        writer.Write(LoopbackHttpServer::Response(200, "OK", config ? "ETag: \"c1\"\r\n" : "",
                                                  config ? "{\"connect\":{\"protocol_version\":1}}" : ""));
    });
    std::string sample = DOROD_SAMPLE_INPUT_SCRIPT;
    sample.erase(sample.rfind('/'));
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "' && cp -r '" + sample + "' '" + m_Root + "/sample'").c_str()), 0);
    const std::string description = m_Root + "/sample/game.json";
    {
        std::ifstream in(description);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t open = text.find('{');
        ASSERT_NE(open, std::string::npos);
        text.insert(open + 1, "\"connectSettings\": {\"m_TestMode\": true, \"m_TestConfigUrl\": \"" +
                                  server.Url("/config") + "\", \"m_TestEventUrl\": \"" + server.Url("/events") +
                                  "\"},");
        std::ofstream out(description);
        out << text;
    }
    const ChildProcessResult built = RunProgramInChild({DOROD_DATA_BUILDER_PROGRAM, description, m_Data});
    ASSERT_EQ(built.status, 0) << built.output;
    FreshPersistentFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const auto run = [&] {
        return RunProgramInChild({DOROD_PLAYER_PROGRAM, "-batchmode", "-data-folder", m_Data, "-fixed-step", "0.0333",
                                  "-frames", "600", "-persistent-data-folder", folder.Path()});
    };
    // Each distinct event line of the events posted so far.
    const auto lines = [&server](size_t from) {
        std::set<std::string> found;
        const std::vector<LoopbackHttpRequest> requests = server.Requests();
        for (size_t i = from; i < requests.size(); ++i)
        {
            if (requests[i].target != "/events")
                continue;
            std::istringstream stream(requests[i].body);
            for (std::string line; std::getline(stream, line);)
                if (line.rfind("{\"type\":", 0) == 0)
                    found.insert(line);
        }
        return found;
    };
    const auto count = [](const std::set<std::string>& found, const std::string& type) {
        size_t n = 0;
        for (const std::string& line : found)
            n += line.rfind("{\"type\":\"" + type + "\"", 0) == 0 ? 1 : 0;
        return n;
    };

    const ChildProcessResult first = run();
    ASSERT_EQ(first.status, 0) << first.output;
    const std::vector<LoopbackHttpRequest> requests = server.Requests();
    ASSERT_FALSE(requests.empty()) << first.output;
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/config");
    EXPECT_EQ(requests[0].body.rfind("{\"common\":{\"appid\":\"", 0), 0u) << requests[0].body;
    const uint64_t secondStart = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    const ChildProcessResult second = run();
    ASSERT_EQ(second.status, 0) << second.output;
    // Every launch starts the client's session anew (appStart); only the
    // first installs, and the device has not changed since.
    const std::set<std::string> all = lines(0);
    EXPECT_EQ(count(all, "analytics.appStart.v1"), 2u);
    EXPECT_EQ(count(all, "analytics.appInstall.v1"), 1u);
    EXPECT_EQ(count(all, "analytics.deviceInfo.v1"), 1u);
    EXPECT_GE(count(all, "analytics.appStop.v1"), 1u);
    // The install was stamped in the first run (the second may only post a
    // block the first left in the archive).
    for (const std::string& line : all)
    {
        if (line.find("appInstall") == std::string::npos)
            continue;
        const size_t ts = line.find("\"ts\":");
        ASSERT_NE(ts, std::string::npos) << line;
        EXPECT_LT(std::strtoull(line.c_str() + ts + 5, nullptr, 10), secondStart) << line;
    }
}

// The first scene loaded at start-up (before the first frame, no splash)
// awakes in a playing world, as an asynchronous one does inside its frame:
// a particle system that plays on awake is playing and listed once the load
// returns, one that does not stays stopped and unlisted, and the first frame
// emits the playing one's burst. (World space: no camera sees it here, and a
// local-space system out of sight would be culled.)
TEST_F(HeadlessPlayerTest, TheFirstSceneAwakesInAPlayingWorldSoItsParticleSystemsPlayOnAwake)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string description = m_Root + "/game.json";
    {
        std::ofstream out(description);
        out << R"({ "playerSettings": { "productName": "Awake Sparks", "companyName": "Dorod",
                                       "defaultScreenWidth": 64, "defaultScreenHeight": 64,
                                       "showSplashScreen": false },
                   "scenes": [{ "path": "Assets/Scenes/Sparks.dorod", "objects": [
                       { "name": "Awake Sparks", "components": [{ "class": "ParticleSystem", "fields": {
                           "looping": false, "lengthInSec": 1, "moveWithTransform": 1,
                           "EmissionModule": { "rateOverTime": { "minMaxState": 0, "scalar": 0 }, "m_BurstCount": 1,
                                               "m_Bursts": [{ "time": 0, "countCurve": { "minMaxState": 0, "scalar": 5 },
                                                              "cycleCount": 1, "repeatInterval": 0.01 }] } } }] },
                       { "name": "Idle Sparks", "components": [{ "class": "ParticleSystem", "fields": {
                           "playOnAwake": false } }] }] }] })";
    }
    const ChildProcessResult built = RunProgramInChild({DOROD_DATA_BUILDER_PROGRAM, description, m_Data});
    ASSERT_EQ(built.status, 0) << built.output;
    const std::string data = m_Data;
    const std::string application = m_Root;
    ChildProcessResult result = RunInChildProcess([data, application] {
        PlayerInitializeRuntime();
        CHILD_CHECK(PlayerInitEngineNoGraphics(data.c_str(), application.c_str()), 10);
        CHILD_CHECK(PlayerInitEngineGraphics(), 11);
        CHILD_CHECK(PlayerLoadFirstScene(false), 12);
        Scene* scene = GetRuntimeSceneManager().GetActiveScene();
        CHILD_CHECK(scene != nullptr && scene->GetRootCount() == 2, 13);
        ParticleSystem* awake = nullptr;
        ParticleSystem* idle = nullptr;
        for (size_t i = 0; i < scene->GetRootCount(); ++i)
        {
            GameObject& go = scene->GetRootAt(i)->GetGameObject();
            ParticleSystem* system = go.QueryComponent<ParticleSystem>();
            (go.GetName() == core::string("Awake Sparks") ? awake : idle) = system;
        }
        CHILD_CHECK(awake != nullptr && idle != nullptr, 14);
        CHILD_CHECK(awake->GetState().playState == kPlayStatePlaying, 15);
        CHILD_CHECK(idle->GetState().playState == kPlayStateStopped, 16);
        CHILD_CHECK(GetParticleSystemManager().GetSystemCount() == 1, 17);
        PlayerLoop();
        CHILD_CHECK(awake->GetParticleCount() == 5, 18);
        CHILD_CHECK(idle->GetParticleCount() == 0, 19);
        CHILD_CHECK(PlayerCleanup(true), 20);
        PlayerCleanupRuntime();
        return 0;
    });
    EXPECT_EQ(result.status, 0) << result.output;
}
