/*
 * Runs the player hooks against the process's own plug-in registry and settings slot: one test
 * follows a render event to a plug-in, the other follows device creation to the player settings.
 * Both change process-wide state, so they put it back before they end.
 */
#include "Runtime/Misc/GfxDevicePlayerHooks.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PluginRegistry.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Shared by the device and the plug-in callback, so that one list shows the order of their calls.
std::vector<std::string> g_HookCalls;

class BracketDevice : public GfxDeviceNull
{
public:
    void BeginPluginRendering() override { g_HookCalls.push_back("begin"); }
    void EndPluginRendering() override { g_HookCalls.push_back("end"); }
};

void RenderEvent(int32_t eventID)
{
    g_HookCalls.push_back("plugin " + std::to_string(eventID));
}

// The plug-in registry is the process's: what a test registers goes again
// when it ends, whatever order the tests run in.
struct RestorePluginRegistry
{
    // Taken when the object is created, so it has to exist before the test registers its plug-in.
    size_t count = GetPluginCount();
    ~RestorePluginRegistry() { TruncatePlugins(count); }
};

TEST(GfxDevicePlayerHooks, RenderEventsReachThePluginsBracketedOnTheRealDevice)
{
    StartEngineClassesForTests();
    RestorePluginRegistry restore;
    InstallGfxDevicePlayerHooks();
    PluginRecord record = {};
    record.renderEvent = &RenderEvent;
    ASSERT_TRUE(RegisterPlugin(record));

    BracketDevice device;
    g_HookCalls.clear();
    device.SendPluginRenderEvent(7);
    EXPECT_TRUE(g_HookCalls.empty()) << "no main device yet";

    // The event is issued once there is a main device, and the bracket looks up the real one; here
    // both are the same object. They are reset before the local device goes out of scope.
    SetGfxDevice(&device);
    SetRealGfxDevice(&device);
    device.SendPluginRenderEvent(7);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    RemoveGfxDevicePlayerHooks();
    EXPECT_EQ(g_HookCalls, (std::vector<std::string>{"begin", "plugin 7", "end"}));
}

TEST(GfxDevicePlayerHooks, DeviceCreationReadsAndWritesThePlayerSettings)
{
    StartEngineClassesForTests();
    PlayerSettings* settings = static_cast<PlayerSettings*>(Object::Produce(
        TypeOf<PlayerSettings>(), TypeOf<PlayerSettings>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    GameManager* previous = GetGameManager(kPlayerSettingsManager);
    ASSERT_TRUE(SetGameManager(kPlayerSettingsManager, settings));
    InstallGfxDevicePlayerHooks();

    const bool wasBatchmode = IsBatchmode();
    const PlayerLoopStep savedStep = g_PlayerLoopCallbacks.deviceBufferFrameEnd;
    // The stored command line is used in place: static, so it outlives the test.
    static const char* const arguments[] = {"player", "-batchmode", "-force-gfx-mt", "-force-gfx-jobs", "legacy"};
    SetupArgv(5, arguments);
    ParseGfxThreadingOptions();
    SetSelectedRenderingAPI(0);
    // The starting values differ from the expected results, so true and 1 below must have been
    // written by CreateGfxDevice through the hook.
    settings->mobileMTRenderingBaked = false;
    settings->graphicsJobs = false;
    settings->graphicsJobMode = 0;
    GfxDevice* device = CreateGfxDevice(0);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(settings->graphicsJobs);
    EXPECT_EQ(settings->graphicsJobMode, 1);
    // Multithreaded rendering off in the settings beats "force-gfx-mt".
    EXPECT_EQ(GetGfxThreadingModeOverride(), 0);
    EXPECT_EQ(GetGfxDeviceCreationMode(), 0);
    CleanupGfxDevice();

    RemoveGfxDevicePlayerHooks();
    // Parsing again without the options keeps them from reaching later tests.
    static const char* const none[] = {"player"};
    SetupArgv(1, none);
    ParseGfxThreadingOptions();
    SetIsBatchmode(wasBatchmode);
    g_PlayerLoopCallbacks.deviceBufferFrameEnd = savedStep;
    // The slot is given back before the settings are destroyed, so it does not point to a dead
    // object.
    SetGameManager(kPlayerSettingsManager, previous);
    DestroySingleObject(settings);
}
} // namespace
