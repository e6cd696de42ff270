// Device creation: the threading decision by table, the graphics-jobs option,
// and creation through a stand-in client and back end, its failure paths
// included.
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The two creation-flag bits reduced to the three threading modes, so a table row can name its
// result instead of a bit pattern.
enum Outcome
{
    kDirect,
    kThreadedClient,
    kPlainClient,
};

// The real-device bit is tested first and wins over the threaded bit. Flags 2 give direct, 4 a
// threaded client and 0 a non-threaded one; 6 would count as direct too.
Outcome OutcomeOf(uint32_t flags)
{
    if (flags & kGfxCreateRealDeviceOnly)
        return kDirect;
    return (flags & kGfxCreateThreaded) ? kThreadedClient : kPlainClient;
}

// Names rather than enum values, so that a failed string comparison prints readable modes.
const char* OutcomeName(Outcome outcome)
{
    return outcome == kDirect ? "direct" : outcome == kThreadedClient ? "threaded client" : "non-threaded client";
}

// Runs the pure decision over a table, with no fixture, device or command line. Each row gives the
// inputs, then the expected mode and the override word left afterwards. For example, Metal with
// settings, the baked flag off and override 1 must come out direct with the override changed to 0,
// while GLES3 with the flag on and override 1 is direct but keeps its 1.
TEST(GfxThreadingDecision, FollowsTheModeTable)
{
    const GfxDeviceRenderer gles2 = kGfxRendererOpenGLES20, gles3 = kGfxRendererOpenGLES3x,
                            metal = kGfxRendererMetal;
    struct Row
    {
        GfxDeviceRenderer renderer;
        bool hasSettings;
        bool baked;
        // The override word before the decision, 0 to 3. The name is legal for a member, as the
        // word is special only after a function declarator.
        int override;
        bool multiCore;
        bool interactive;
        Outcome outcome;
        // Differs from the input just in the rows where player settings switch multithreaded
        // rendering off; there it must be 0.
        int overrideAfter;
    };
    const Row rows[] = {
        // OpenGL ES always runs direct; the override word is kept.
        {gles2, true, true, 3, true, true, kDirect, 3},
        {gles3, true, true, 1, true, true, kDirect, 1},
        {gles3, true, true, 2, false, false, kDirect, 2},
        // Metal without an option: threaded only on an interactive multi-core run.
        {metal, true, true, 3, true, true, kThreadedClient, 3},
        {metal, true, true, 3, false, true, kPlainClient, 3},
        {metal, true, true, 3, true, false, kPlainClient, 3},
        // The options win over the run's kind.
        {metal, true, true, 1, false, false, kThreadedClient, 1},
        {metal, true, true, 2, true, true, kPlainClient, 2},
        {metal, true, true, 0, true, true, kDirect, 0},
        {metal, true, true, 0, false, false, kDirect, 0},
        // Multithreaded rendering switched off: direct, and the override is 0.
        {metal, true, false, 1, true, true, kDirect, 0},
        {metal, true, false, 3, true, true, kDirect, 0},
        {gles3, true, false, 2, true, true, kDirect, 0},
        // No player settings counts as multithreaded rendering on.
        {metal, false, false, 3, true, true, kThreadedClient, 3},
        {metal, false, false, 2, true, true, kPlainClient, 2},
        // The null device may run behind a client; renderer 17 may not.
        {kGfxRendererNull, false, true, 3, false, false, kPlainClient, 3},
        {kGfxRendererOpenGLES31, false, true, 1, true, true, kDirect, 1},
    };
    for (const Row& row : rows)
    {
        GfxThreadingInputs inputs;
        inputs.renderer = row.renderer;
        inputs.hasPlayerSettings = row.hasSettings;
        inputs.mtRenderingBaked = row.baked;
        inputs.modeOverride = row.override;
        inputs.multiCore = row.multiCore;
        inputs.interactive = row.interactive;
        const GfxThreadingDecision decision = DecideGfxThreadingMode(inputs);
        // The checks below do not stop the loop, so the message has to identify the row that
        // failed by its inputs.
        const std::string where = "renderer " + std::to_string(row.renderer) + " settings " +
                                  std::to_string(row.hasSettings) + "/" + std::to_string(row.baked) + " override " +
                                  std::to_string(row.override) + " multi-core " + std::to_string(row.multiCore) +
                                  " interactive " + std::to_string(row.interactive);
        EXPECT_STREQ(OutcomeName(OutcomeOf(decision.creationFlags)), OutcomeName(row.outcome)) << where;
        EXPECT_EQ(decision.modeOverride, row.overrideAfter) << where;
    }
}

// Scans ids from -1 to 40 rather than the known ones alone. Ids below 0 or above 31 have no bit in
// a 32-bit mask and must answer false; a shift by such an id would be undefined.
TEST(GfxThreadingDecision, ClientCapableRenderersAreTheMaskedOnes)
{
    std::vector<int> capable;
    for (int renderer = -1; renderer <= 40; ++renderer)
        if (CanRendererRunBehindClient(GfxDeviceRenderer(renderer)))
            capable.push_back(renderer);
    EXPECT_EQ(capable, (std::vector<int>{1, 2, 4, 12, 13, 14, 16, 18, 20, 21, 22}));
}

// ---- Creation through stand-ins ------------------------------------------------

// The player settings fields creation reads and writes.
struct FakeSettings
{
    bool exists = true;
    bool mobileMTRenderingBaked = true;
    bool graphicsJobs = false;
    int32_t graphicsJobMode = 5;
};
// Its address stays the same for the whole run: tests reset it by assignment, so pointers handed
// out by ReadFakeSettings keep pointing at the current values.
FakeSettings g_Settings;

// Hands out pointers into g_Settings, so what creation or ApplyGfxJobsOption writes through them
// can be read back by the test. When the settings do not exist the fields stay unfilled.
bool ReadFakeSettings(GfxDevicePlayerSettingsFields& fields)
{
    if (!g_Settings.exists)
        return false;
    fields.mobileMTRenderingBaked = &g_Settings.mobileMTRenderingBaked;
    fields.graphicsJobs = &g_Settings.graphicsJobs;
    fields.graphicsJobMode = &g_Settings.graphicsJobMode;
    return true;
}

// The stand-in client: remembers the creation mode its constructor saw, the
// real device it was given and the ownership hand-overs.
class StandInClient : public GfxDeviceNull
{
public:
    // Samples the mode word during construction, because a check after creation could not tell
    // whether the word was set before the factory ran.
    StandInClient() : modeAtConstruction(GetGfxDeviceCreationMode()) {}
    ~StandInClient() override { ++s_Destroyed; }
    // The two ownership overrides record the call and do nothing else, which lets a test compare
    // the hand-over order with the other entries in events.
    void AcquireThreadOwnership() override { events.push_back("acquire"); }
    void ReleaseThreadOwnership() override { events.push_back("release"); }

    int modeAtConstruction;
    // The back end given by GiveRealDevice. The client does not own it and its destructor leaves
    // it alone.
    GfxDevice* real = nullptr;
    std::vector<std::string> events;
    // Static, since it is read after the clients it counts are gone.
    static int s_Destroyed;
};
int StandInClient::s_Destroyed = 0;

struct ClientBehaviour
{
    bool createFails = false;
    bool workerFails = false;
    int workersStarted = 0;
    uint32_t flagsSeen = 0;
    // The client most recently built. DestroyStandInClient clears it when creation discards that
    // client, so null after a failed creation means that either none was built or the one built
    // was given back.
    StandInClient* last = nullptr;
};
ClientBehaviour g_Client;

// Notes the flags before the failure check, so they are known for a refused creation as well. The
// client comes from NewGfxDevice because an installed one is later freed under the graphics-device
// label.
GfxDevice* CreateStandInClient(uint32_t flags)
{
    g_Client.flagsSeen = flags;
    if (g_Client.createFails)
        return nullptr;
    g_Client.last = NewGfxDevice<StandInClient>();
    return g_Client.last;
}
// The downcast holds because the clients that reach these callbacks come from CreateStandInClient,
// which builds no other type.
void GiveRealDevice(GfxDevice& client, GfxDevice& real)
{
    static_cast<StandInClient&>(client).real = &real;
    static_cast<StandInClient&>(client).events.push_back("real device");
}
// Counts and logs the attempt before answering, so a start that fails still leaves its trace.
bool StartStandInWorker(GfxDevice& client)
{
    ++g_Client.workersStarted;
    static_cast<StandInClient&>(client).events.push_back("worker");
    return !g_Client.workerFails;
}
// Undoes NewGfxDevice in two steps: the virtual destructor runs first, which also raises
// s_Destroyed, then the memory goes back under the label it was allocated with. A plain delete
// would not match that allocation.
void DestroyStandInClient(GfxDevice* client)
{
    if (g_Client.last == client)
        g_Client.last = nullptr;
    client->~GfxDevice();
    MemoryFree(client, kMemGfxDevice);
}
// Filled by position, so the order must follow the struct: create, setRealDevice, startWorker,
// destroy. Static storage makes the record outlive its installation, as SetGfxDeviceClientFactory
// demands.
const GfxDeviceClientFactory kStandInClientFactory = {&CreateStandInClient, &GiveRealDevice, &StartStandInWorker,
                                                      &DestroyStandInClient};

// The back end stands in as a recording device over one null device, so the
// test reads what creation asked of it.
GfxDeviceNull* g_InnerBackEnd = nullptr;
bool g_BackEndFails = false;
// The back end made last, kept for comparing addresses with the device slots. Destroying the
// device does not clear it.
GfxDeviceRecording* g_LastBackEnd = nullptr;
// Builds a new recording device on each call, whatever renderer is asked for, over the one inner
// device that the fixture owns. A refusal returns null, the way a back end that fails to start
// does.
GfxDevice* CreateStandInBackEnd(GfxDeviceRenderer)
{
    if (g_BackEndFails)
        return nullptr;
    g_LastBackEnd = NewGfxDevice<GfxDeviceRecording>(*g_InnerBackEnd);
    return g_LastBackEnd;
}

std::vector<std::string> g_ConsoleLines;
// Formats the line as the console would receive it, newline included, which is why the expected
// strings end in one. Text beyond 255 characters is cut off.
bool CaptureConsole(int32_t, const char* format, va_list args)
{
    char text[256];
    std::vsnprintf(text, sizeof(text), format, args);
    g_ConsoleLines.push_back(text);
    return false;
}

class GfxDeviceCreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_WasBatchmode = IsBatchmode();
        // Creating a main device overwrites this global step and clean-up clears it, so the
        // earlier value has to be kept for TearDown.
        m_SavedStep = g_PlayerLoopCallbacks.deviceBufferFrameEnd;
        g_Settings = FakeSettings();
        g_Client = ClientBehaviour();
        g_BackEndFails = false;
        g_LastBackEnd = nullptr;
        StandInClient::s_Destroyed = 0;
        g_ConsoleLines.clear();
        g_InnerBackEnd = new GfxDeviceNull();
        SetGfxDevicePlayerSettingsSource(&ReadFakeSettings);
        SetGfxDeviceClientFactory(&kStandInClientFactory);
        for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererMetal})
            SetGfxDeviceFactory(renderer, &CreateStandInBackEnd);
        SetConsoleHandler(&CaptureConsole);
        // Batch mode would give renderer 4 a null device, and the case with no rendering API would
        // then succeed instead of failing.
        SetIsBatchmode(false);
    }
    void TearDown() override
    {
        // Comes first, because a device left by the test may still sit on g_InnerBackEnd, which is
        // deleted at the end. Tests that have already cleaned up reach this call without a device.
        CleanupGfxDevice();
        SetConsoleHandler(nullptr);
        for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererMetal})
            SetGfxDeviceFactory(renderer, nullptr);
        SetGfxDeviceClientFactory(nullptr);
        SetGfxDevicePlayerSettingsSource(nullptr);
        SetGfxDeviceProcessorCountForTesting(0);
        SetSelectedRenderingAPI(0);
        // The stored command line is used in place: leave one that outlives
        // the fixture.
        static const char* const kPlayer[] = {"player"};
        SetupArgv(1, kPlayer);
        // Parsing again after the bare command line is stored returns the override word to 3;
        // otherwise a forced mode would carry over into later tests.
        ParseGfxThreadingOptions();
        SetIsBatchmode(m_WasBatchmode);
        // Restored after CleanupGfxDevice, which would clear the step again if the order were
        // reversed.
        g_PlayerLoopCallbacks.deviceBufferFrameEnd = m_SavedStep;
        delete g_InnerBackEnd;
        g_InnerBackEnd = nullptr;
    }

    // Stores the command line (kept alive by the fixture) and reads the
    // threading options from it.
    void SetArguments(std::vector<std::string> arguments)
    {
        // The strings are moved into the fixture before their pointers are taken. Pointers into
        // the parameter would dangle on return, and short strings may change address when moved.
        m_Arguments = std::move(arguments);
        m_Argv.clear();
        for (const std::string& argument : m_Arguments)
            m_Argv.push_back(argument.c_str());
        SetupArgv(int(m_Argv.size()), m_Argv.data());
        ParseGfxThreadingOptions();
    }

    bool m_WasBatchmode = false;
    PlayerLoopStep m_SavedStep = nullptr;
    std::vector<std::string> m_Arguments;
    std::vector<const char*> m_Argv;
};

// One processor makes the run not multi-core, so with no option given the decision is a client
// without a render thread: mode 2, and the client sits in the main slot with the back end in the
// real slot.
TEST_F(GfxDeviceCreationTest, MetalWithoutOptionsOnOneCoreGetsAPlainClient)
{
    SetArguments({"player"});
    SetGfxDeviceProcessorCountForTesting(1);
    SetSelectedRenderingAPI(4);
    GfxDevice* device = CreateGfxDevice(0);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device, g_Client.last);
    EXPECT_EQ(g_Client.last->modeAtConstruction, 2);
    EXPECT_EQ(GetGfxDeviceCreationMode(), 2);
    EXPECT_EQ(GetGfxDevice(), device);
    EXPECT_EQ(GetRealGfxDevice(), g_LastBackEnd);
    EXPECT_EQ(g_Client.last->real, g_LastBackEnd);
    EXPECT_EQ(g_Client.workersStarted, 0);
    // The client must have its real device before ownership is acquired and released; no worker
    // entry may appear, as none is started in mode 2.
    EXPECT_EQ(g_Client.last->events, (std::vector<std::string>{"real device", "acquire", "release"}));
    EXPECT_EQ(g_ConsoleLines, (std::vector<std::string>{"GfxDevice: creating device client; threaded=0\n"}));
    EXPECT_EQ(g_PlayerLoopCallbacks.deviceBufferFrameEnd, &PlayerLoopFinishGfxDeviceFrame);
}

// The same command line as the one-core test but with four processors, so the processor count
// alone turns the result from mode 2 into mode 1.
TEST_F(GfxDeviceCreationTest, MetalOnAnInteractiveMultiCoreRunGetsAThreadedClient)
{
    SetArguments({"player"});
    SetGfxDeviceProcessorCountForTesting(4);
    SetSelectedRenderingAPI(4);
    GfxDevice* device = CreateGfxDevice(0);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device, g_Client.last);
    EXPECT_EQ(g_Client.last->modeAtConstruction, 1);
    EXPECT_EQ(GetGfxDeviceCreationMode(), 1);
    EXPECT_EQ(g_Client.flagsSeen, uint32_t(kGfxCreateThreaded));
    // The worker starts after the real device is handed over, since the render thread executes its
    // commands on that device, and before the ownership hand-over.
    EXPECT_EQ(g_Client.last->events, (std::vector<std::string>{"real device", "worker", "acquire", "release"}));
    EXPECT_EQ(g_ConsoleLines, (std::vector<std::string>{"GfxDevice: creating device client; threaded=1\n"}));
}

// Goes through the whole path from command line to installed device. In the last row the
// upper-case option still parses to 1, then the baked flag, being off, turns it into 0.
TEST_F(GfxDeviceCreationTest, DirectRunsInstallTheBackEndInBothSlots)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int api;
        bool baked;
        int overrideAfter;
    };
    const Case cases[] = {
        // OpenGL ES with "force-gfx-mt": direct, the override kept.
        {{"player", "-force-gfx-mt"}, 3, true, 1},
        {{"player"}, 2, true, 3},
        // Both options given: the first of the fixed order wins.
        {{"player", "-force-gfx-mt", "-force-gfx-direct"}, 4, true, 0},
        // Multithreaded rendering off beats "force-gfx-mt".
        {{"player", "-FORCE-GFX-MT"}, 4, false, 0},
    };
    for (const Case& c : cases)
    {
        SetArguments(c.arguments);
        g_Settings.mobileMTRenderingBaked = c.baked;
        SetSelectedRenderingAPI(c.api);
        GfxDevice* device = CreateGfxDevice(0);
        ASSERT_NE(device, nullptr) << c.arguments.back();
        EXPECT_EQ(device, g_LastBackEnd);
        EXPECT_EQ(GetGfxDevice(), device);
        EXPECT_EQ(GetRealGfxDevice(), device);
        EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
        EXPECT_EQ(GetGfxDeviceCreationMode(), 0);
        EXPECT_EQ(GetGfxThreadingModeOverride(), c.overrideAfter) << c.arguments.back();
        // The client factory is installed throughout, so a null here shows that a direct run never
        // called it.
        EXPECT_EQ(g_Client.last, nullptr);
        EXPECT_TRUE(g_ConsoleLines.empty());
        // Empties both slots so the next row starts without a device.
        CleanupGfxDevice();
    }
}

// Fails creation at each stage and checks that everything made before that stage is undone. The
// count of destroyed clients shows the order: the client is built before the back end, so a
// failing back end costs one client, while a refused client or a direct run costs none.
TEST_F(GfxDeviceCreationTest, EveryFailureLeavesNothingInstalledAndTheModeWordZero)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> arguments;
        int api;
        bool backEndFails, clientFails, workerFails;
        // 1 where a client had been built before the failure, otherwise 0.
        int clientsDestroyed;
    };
    const Case cases[] = {
        {"back end fails behind a plain client", {"player", "-force-gfx-st"}, 4, true, false, false, 1},
        {"back end fails behind a threaded client", {"player", "-force-gfx-mt"}, 4, true, false, false, 1},
        {"render thread cannot start", {"player", "-force-gfx-mt"}, 4, false, false, true, 1},
        {"client cannot be made", {"player", "-force-gfx-st"}, 4, false, true, false, 0},
        {"back end fails direct", {"player", "-force-gfx-direct"}, 4, true, false, false, 0},
        // Renderer 4 may run behind a client: the client is built, then no
        // back end exists outside batch mode.
        {"no rendering API selected", {"player"}, 0, false, false, false, 1},
    };
    for (const Case& c : cases)
    {
        SetArguments(c.arguments);
        SetSelectedRenderingAPI(c.api);
        g_BackEndFails = c.backEndFails;
        // Counters and switches are reset per row, as a client destroyed in one row would
        // otherwise be counted in the next.
        g_Client = ClientBehaviour();
        g_Client.createFails = c.clientFails;
        g_Client.workerFails = c.workerFails;
        g_LastBackEnd = nullptr;
        StandInClient::s_Destroyed = 0;
        // Lives for one row, so the message counts below belong to this creation alone.
        LogCapture log;
        EXPECT_EQ(CreateGfxDevice(0), nullptr) << c.what;
        EXPECT_EQ(GetGfxDeviceCreationMode(), 0) << c.what;
        EXPECT_FALSE(IsGfxDevice()) << c.what;
        // Matters most when the render thread cannot start: by then the back end exists and has
        // been given to the client, so it has to be destroyed too.
        EXPECT_EQ(GetRealGfxDevice(), nullptr) << c.what;
        EXPECT_EQ(g_Client.last, nullptr) << c.what;
        EXPECT_EQ(StandInClient::s_Destroyed, c.clientsDestroyed) << c.what;
        // Each message belongs to its own kind of failure. Rows where the back end fails must log
        // neither of the two.
        EXPECT_EQ(log.Count(LogType_Error, "GfxDevice: the render thread could not be started"),
                  c.workerFails ? 1u : 0u);
        EXPECT_EQ(log.Count(LogType_Error, "GfxDevice: the device client could not be created"),
                  c.clientFails ? 1u : 0u);
    }
}

// The option asks for a threaded client on a renderer that could have one, yet with the factory
// removed the back end itself is installed and the mode word stays 0.
TEST_F(GfxDeviceCreationTest, WithoutAClientFactoryEveryRendererRunsDirect)
{
    SetGfxDeviceClientFactory(nullptr);
    SetArguments({"player", "-force-gfx-mt"});
    SetSelectedRenderingAPI(4);
    GfxDevice* device = CreateGfxDevice(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device, g_LastBackEnd);
    EXPECT_EQ(GetRealGfxDevice(), device);
    EXPECT_EQ(GetGfxDeviceCreationMode(), 0);
}

// A secondary creation skips what belongs to the main device: the callback before creation, the
// main slot and the player-loop step.
TEST_F(GfxDeviceCreationTest, SecondaryCreationInstallsNoMainDevice)
{
    SetArguments({"player", "-force-gfx-direct"});
    SetSelectedRenderingAPI(4);
    // Static because a lambda without captures cannot reach an ordinary local. It is set to 0
    // separately, as the initial value would not return if the test ran twice in one process.
    static int s_BeforeCreation;
    s_BeforeCreation = 0;
    auto count = [] { ++s_BeforeCreation; };
    GetBeforeGfxDeviceCreationCallbacks().Register(count);
    GfxDevice* device = CreateGfxDevice(kGfxCreateSecondary);
    GetBeforeGfxDeviceCreationCallbacks().Unregister(count);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(s_BeforeCreation, 0);
    EXPECT_FALSE(IsGfxDevice());
    EXPECT_NE(g_PlayerLoopCallbacks.deviceBufferFrameEnd, &PlayerLoopFinishGfxDeviceFrame);
    // The real slot holds it (as every direct creation does); clean-up frees it.
    EXPECT_EQ(GetRealGfxDevice(), device);
    DestroyRealGfxDevice();
}

// Creates a secondary device first to show that the initialization list stays silent, then a main
// device, which must run each list exactly once.
TEST_F(GfxDeviceCreationTest, TheInitializationAndShutdownListsRunAroundTheMainDeviceOnly)
{
    SetArguments({"player", "-force-gfx-direct"});
    SetSelectedRenderingAPI(4);
    static int s_Initialized, s_ShutDown;
    static bool s_DeviceSeen;
    s_Initialized = s_ShutDown = 0;
    s_DeviceSeen = false;
    auto initialized = [] { ++s_Initialized; s_DeviceSeen = IsGfxDevice(); };
    // Combines with the earlier value, so the flag ends true only if the device was installed at
    // both calls. Shutdown callbacks therefore run before the device is destroyed.
    auto shutDown = [] { ++s_ShutDown; s_DeviceSeen = s_DeviceSeen && IsGfxDevice(); };
    GetAfterGfxDeviceInitializationCallbacks().Register(initialized);
    GetBeforeGfxDeviceShutdownCallbacks().Register(shutDown);

    GfxDevice* secondary = CreateGfxDevice(kGfxCreateSecondary);
    ASSERT_NE(secondary, nullptr);
    EXPECT_EQ(s_Initialized, 0);
    // Frees the secondary device from the real slot before the main creation puts its own back end
    // there.
    DestroyRealGfxDevice();

    ASSERT_NE(CreateGfxDevice(0), nullptr);
    EXPECT_EQ(s_Initialized, 1);
    EXPECT_EQ(s_ShutDown, 0);
    CleanupGfxDevice();
    EXPECT_EQ(s_ShutDown, 1);
    // Both saw the device installed.
    EXPECT_TRUE(s_DeviceSeen);
    GetAfterGfxDeviceInitializationCallbacks().Unregister(initialized);
    GetBeforeGfxDeviceShutdownCallbacks().Unregister(shutDown);
}

// Calls ApplyGfxJobsOption directly, without creating a device. For "native" the settings go from
// off and 5 to on and 0; "off" leaves 5 in place because it does not write the mode.
TEST_F(GfxDeviceCreationTest, TheGraphicsJobsOptionWritesThePlayerSettings)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool jobs;
        int32_t mode;
    };
    // Settings start with jobs off and mode 5.
    const Case cases[] = {
        {{"player"}, false, 5},
        {{"player", "-force-gfx-jobs", "native"}, true, 0},
        {{"player", "-force-gfx-jobs", "legacy"}, true, 1},
        {{"player", "-force-gfx-jobs", "off"}, false, 5},
        // Case-sensitive values: unrecognised switches jobs on, mode kept.
        {{"player", "-force-gfx-jobs", "Native"}, true, 5},
        // The option last, without a value.
        {{"player", "-FORCE-GFX-JOBS"}, true, 5},
        {{"player", "-force-gfx-jobs", "-force-gfx-st"}, true, 5},
    };
    for (const Case& c : cases)
    {
        SetArguments(c.arguments);
        // A fresh copy for each row, since the row before may have switched jobs on or changed the
        // mode.
        g_Settings = FakeSettings();
        ApplyGfxJobsOption();
        EXPECT_EQ(g_Settings.graphicsJobs, c.jobs) << c.arguments.back();
        EXPECT_EQ(g_Settings.graphicsJobMode, c.mode) << c.arguments.back();
    }
    // Without player settings nothing is written.
    SetArguments({"player", "-force-gfx-jobs", "native"});
    g_Settings = FakeSettings();
    // The option is still "native", which would write on and 0, so finding off and 5 afterwards
    // proves that nothing was written.
    g_Settings.exists = false;
    ApplyGfxJobsOption();
    EXPECT_FALSE(g_Settings.graphicsJobs);
    EXPECT_EQ(g_Settings.graphicsJobMode, 5);
}

// Checks the order of the three hooks on a direct GLES3 run. The first records a different word if
// it runs before the device is installed, so one comparison covers both order and timing.
TEST_F(GfxDeviceCreationTest, TheCreationHooksRunOnceTheDeviceIsInstalled)
{
    static std::vector<std::string> s_Steps;
    s_Steps.clear();
    GfxDeviceCreationHooks hooks;
    // The hooks are plain function pointers, so the lambdas cannot capture and the list of steps
    // has to be static.
    hooks.createRenderSurfaceMap = [] { s_Steps.push_back(IsGfxDevice() ? "surface map" : "surface map early"); };
    hooks.bindBackBufferAsActiveTarget = [] { s_Steps.push_back("back buffer"); };
    hooks.gfxInited = [] { s_Steps.push_back("inited"); };
    SetGfxDeviceCreationHooks(&hooks);
    SetArguments({"player"});
    SetSelectedRenderingAPI(3);
    ASSERT_NE(CreateGfxDevice(0), nullptr);
    // Removed before the local record goes out of scope.
    SetGfxDeviceCreationHooks(nullptr);
    EXPECT_EQ(s_Steps, (std::vector<std::string>{"surface map", "back buffer", "inited"}));
}
} // namespace
