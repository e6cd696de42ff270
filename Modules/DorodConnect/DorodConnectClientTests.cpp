// The analytics client: its standard events as written by hand, the
// device-information hash against libxxhash, the local time offset in two
// zones, the transition table on a client whose entry operations only
// record, and whole runs of the real client over the real handler against a
// loopback server (bodies read back with Python's json, member order kept).
#include "Modules/DorodConnect/DorodConnectClient.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Modules/DorodConnect/CloudWebServicesManager.h"
#include "Modules/DorodConnect/DorodConnectService.h"
#include "Modules/DorodConnect/DorodConnectSettings.h"
#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/JSONObjectWriter.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace DorodEngine::Connect;
using DorodEngine::CloudWebService::CloudServiceEvent;
using DorodEngine::CloudWebService::CloudServiceHandler;

namespace
{
// Writes the event with a fixed timestamp, so the whole text can be compared. Version 1 gives the
// form with "msg" and a type such as "analytics.appStart.v1"; version 0 gives the bare type name
// with the members beside it.
std::string EventJson(CloudServiceEvent& event, uint32_t version)
{
    event.SetTimestamp(1514764800123);
    core::string out;
    CloudServiceEvent::ToJson(event, out, version, "analytics");
    return std::string(out.c_str(), out.size());
}

// Runs Python's json over lines (member order kept) and prints, per line,
// its "type" and the member names of its "msg" (or of its "common" object),
// as "type: a,b,c".
std::vector<std::string> Outline(const std::vector<std::string>& lines)
{
    // An array and not a pointer to a literal, because mkdtemp writes the real name over the X
    // characters.
    char folder[] = "/tmp/connect-client-json-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return {};
    const std::string input = std::string(folder) + "/lines";
    const std::string script = std::string(folder) + "/outline.py";
    {
        // The enclosing block closes both streams, which flushes them before Python opens the
        // files.
        std::ofstream out(input, std::ios::binary);
        for (const std::string& line : lines)
            out << line << '\n';
        std::ofstream code(script);
        // Reading objects as lists of pairs keeps the member order, which the tests compare. The
        // [:-1] drops the empty text after the last newline; without it json.loads would fail on
        // an empty line.
        code << "import json, sys\n"
                "for line in open(sys.argv[1], encoding='utf-8').read().split('\\n')[:-1]:\n"
                "    pairs = json.loads(line, object_pairs_hook=list)\n"
                "    d = dict(pairs)\n"
                "    if 'common' in d:\n"
                "        print('common: ' + ','.join(k for k, _ in d['common']))\n"
                "    else:\n"
                "        print(d['type'] + ': ' + ','.join(k for k, _ in d.get('msg', [])))\n";
    }
    // Python's error output joins the result, so a line that does not parse shows up in the failed
    // comparison instead of vanishing.
    const std::string command = "/usr/bin/python3 '" + script + "' '" + input + "' 2>&1";
    std::vector<std::string> result;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::string text;
        char buffer[512];
        size_t n;
        // Reads until the pipe ends, since an outline can be longer than one buffer and a read may
        // return less than a full one.
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            result.push_back(line);
    }
    std::filesystem::remove_all(folder);
    return result;
}
} // namespace

// Sets few members per event and compares the complete text, so a member that should be left out
// fails the test just as a missing or misplaced one does.
TEST(AnalyticsEvents, MembersInOrderWithTheEmptyOnesLeftOut)
{
    AppStartEvent start;
    AppInstallEvent install;
    install.m_ApplicationVersion = "1.2";
    AppUpdateEvent update;
    update.m_EngineVersion = kAnalyticsEngineVersion;
    // Both zero arguments leave no trace in the text: 95 comes out as duration and 3 as
    // play_duration, with nothing written for the second and fourth.
    AppRunningEvent running(95, 0, 3, 0);
    // A negative offset must be written too; it is zero that counts as empty, not anything below
    // one.
    running.m_LocalTimeOffset = -3600000;
    DeviceInfoEvent ads(core::string("ad-id"), true);
    XRDeviceInfoEvent xr;
    const std::string ts = "\"ts\":1514764800123";
    EXPECT_EQ(EventJson(start, 1), "{\"type\":\"analytics.appStart.v1\",\"msg\":{" + ts + "}}");
    EXPECT_EQ(EventJson(install, 1),
              "{\"type\":\"analytics.appInstall.v1\",\"msg\":{" + ts + ",\"app_ver\":\"1.2\"}}");
    // Version 0 has no "msg" object, no "analytics." prefix and no ".v1" ending; the timestamp
    // sits beside the type.
    EXPECT_EQ(EventJson(update, 0), "{\"type\":\"appUpdate\"," + ts + ",\"dorod_ver\":\"2017.2.3z3\"}");
    EXPECT_EQ(EventJson(running, 1), "{\"type\":\"analytics.appRunning.v1\",\"msg\":{" + ts +
                                         ",\"duration\":95,\"play_duration\":3,\"local_time_offset\":-3600000}}");
    EXPECT_EQ(EventJson(ads, 1),
              "{\"type\":\"analytics.deviceInfo.v1\",\"msg\":{" + ts + ",\"adsid\":\"ad-id\",\"ads_tracking\":true}}");
    EXPECT_EQ(EventJson(xr, 1), "{\"type\":\"analytics.xrDeviceInfo.v1\",\"msg\":{" + ts + "}}");
    EXPECT_EQ(start.GetFlags(), 1);
    EXPECT_EQ(running.GetFlags(), 0);
    EXPECT_EQ(ads.GetFlags(), 2);
}

// The user id is written even when empty, while debug_device, localprojectid and deviceid appear
// only once they are set.
TEST(AnalyticsEvents, TheHeaderLeavesOutWhatIsNotSet)
{
    ConnectHeader header;
    header.appId = "local.0123";
    // Larger than a signed 32-bit value or a double's exact integer range, so the expected decimal
    // text also shows that no digit is lost.
    header.sessionId = 0x714ac516714ac516ull;
    header.platform = "iPhonePlayer";
    header.platformId = 8;
    header.sdkVersion = "u2017.2.3z3";
    EXPECT_EQ(std::string(header.ToJson().c_str()),
              "{\"appid\":\"local.0123\",\"userid\":\"\",\"sessionid\":8163553974743123222,"
              "\"platform\":\"iPhonePlayer\",\"platformid\":8,\"sdk_ver\":\"u2017.2.3z3\"}");
    // The output order belongs to the serializer, not to the order of assignment: deviceId is set
    // before localProjectId here but is written after it.
    header.debugDevice = true;
    header.deviceId = "vendor";
    header.localProjectId = "0123";
    EXPECT_EQ(std::string(header.ToJson().c_str()),
              "{\"appid\":\"local.0123\",\"userid\":\"\",\"sessionid\":8163553974743123222,"
              "\"platform\":\"iPhonePlayer\",\"platformid\":8,\"sdk_ver\":\"u2017.2.3z3\",\"debug_device\":true,"
              "\"localprojectid\":\"0123\",\"deviceid\":\"vendor\"}");
}

// The texts are joined without separators and the flag counts as "1" or "0". The expected value
// comes from libxxhash over the joined text with the same seed.
TEST(AnalyticsEvents, DeviceInfoHashIsXXH32OfTheSixTexts)
{
    // The last two texts are empty and add no bytes, so the hashed text is "iOS
    // 10.3.31.02017.2.3z31".
    const std::string joined = std::string("iOS 10.3.3") + "1.0" + "2017.2.3z3" + "1" + "" + "";
    EXPECT_EQ(ComputeDeviceInfoHash(core::string("iOS 10.3.3"), core::string("1.0"), core::string("2017.2.3z3"), true,
                                    core::string(), core::string()),
              XXH32(joined.data(), joined.size(), 0x8f37154bu));
    // Here all six parts have content, which fixes the flag's place between the third text and the
    // last two: "abc0vrmodel".
    const std::string other = std::string("a") + "b" + "c" + "0" + "vr" + "model";
    EXPECT_EQ(ComputeDeviceInfoHash(core::string("a"), core::string("b"), core::string("c"), false, core::string("vr"),
                                    core::string("model")),
              XXH32(other.data(), other.size(), 0x8f37154bu));
}

// The driver text is removed together with the one character before it, and only when it begins at
// index 2 or later. "Mesa 22.3.6" begins at 14, so the space at 13 goes too and "OpenGL ES 3.2" is
// left. In "xMetal" it begins at 1 and nothing changes; in "abMetal" it begins at 2, so the "b"
// goes with it and "a" remains. A driver that is empty or not found leaves the version alone.
TEST(AnalyticsEvents, TheDriverTextIsCutFromTheVersionOnlyPastItsStart)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* expected;
    };
    const Case cases[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6", "OpenGL ES 3.2"},
        {"OpenGL ES 3.2 Mesa 22.3.6 (x)", "Mesa 22.3.6", "OpenGL ES 3.2 (x)"},
        {"Metal", "Metal", "Metal"},
        {"xMetal", "Metal", "xMetal"},
        {"abMetal", "Metal", "a"},
        {"OpenGL ES 3.0", "n/a", "OpenGL ES 3.0"},
        {"OpenGL ES 3.0", "", "OpenGL ES 3.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(CutDriverVersion(core::string(c.version), core::string(c.driver)).c_str()), c.expected)
            << c.version;
}

TEST(AnalyticsEvents, LocalTimeOffsetIsTheDistanceToUTCWithTheSignReversed)
{
    const char* previous = getenv("TZ");
    // Copied at once, because the setenv calls below may overwrite or move the text that getenv
    // points to.
    const std::string saved = previous != nullptr ? previous : "";
    const time_t now = 1514764800;
    // POSIX zone texts count hours west of UTC as positive, so "UTC-1" is one hour ahead of UTC
    // and the result is -3600000.
    setenv("TZ", "UTC-1", 1);
    tzset();
    EXPECT_EQ(LocalTimeOffsetMilliseconds(now), -3600000);
    // Five hours behind UTC: 5 * 3600 * 1000 = 18000000.
    setenv("TZ", "UTC+5", 1);
    tzset();
    EXPECT_EQ(LocalTimeOffsetMilliseconds(now), 18000000);
    // An unset variable and an empty one are different things, so a variable that was absent is
    // removed again rather than set to "".
    if (previous != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // Without this the C library could go on using the last test zone in later tests.
    tzset();
}

// Modes 1 to 5 have names; 0, 6 and -1 check that a mode outside that range gives an empty text
// and not a null pointer.
TEST(AnalyticsEvents, InstallModeNames)
{
    const char* names[] = {"", "store", "dev_release", "adhoc", "enterprise", "editor", ""};
    for (int32_t mode = 0; mode <= 6; ++mode)
        EXPECT_STREQ(InstallModeName(mode), names[mode]) << mode;
    EXPECT_STREQ(InstallModeName(-1), "");
}

// Checks the member order of a fully filled event but compares only names, because most of the
// values depend on the machine the test runs on.
TEST(AnalyticsEvents, TheFullDeviceInfoListsEveryMemberInOrder)
{
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/python3 is missing";
    DeviceInfoEvent event;
    event.FillDetails();
    const std::vector<std::string> outline = Outline({EventJson(event, 1)});
    // Stops here if Python printed nothing or an error of several lines, since outline[0] is read
    // next.
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0],
              "analytics.deviceInfo.v1: ts,os_ver,app_ver,debug_build,ar_plugin_loaded,device_info_hash,make,model,"
              "device_name,cpu,cpu_count,cpu_freq,ram,vram,screen,dpi,lang,sensors,flags,app_name,app_install_mode,"
              "app_install_store,app_build_ver,gfx_device_id,gfx_device_vendor_id,gfx_name,gfx_vendor,gfx_ver,"
              "gfx_driver,gfx_shader,gfx_api,gfx_tex,gfx_rt,gfx_flags,max_texture_size,copy_texture_support,"
              "max_cubemap_size,render_target_count");
    // The fixed bits: sensors 1, 2 and 7; flags 6, 11, 30 and 31 (no build
    // settings here); gfx_rt 0; gfx_flags 0 and 14; make.
    EXPECT_EQ(event.m_Sensors & 0x86u, 0x86u);
    // The mask also holds bit 0, which the expected value lacks, so this checks that bits 6, 11,
    // 30 and 31 are set and that bit 0 is clear.
    EXPECT_EQ(event.m_Flags & 0xC0000841u, 0xC0000840u);
    EXPECT_EQ(event.m_GfxRT & 1u, 1u);
    EXPECT_EQ(event.m_GfxFlags & 0x4001u, 0x4001u);
    EXPECT_EQ(std::string(event.m_Make.c_str()), "iPhonePlayer");
    // Recomputed from the event's own system and application versions, so the check holds on any
    // machine; the engine version, the flag and the two empty texts are the fixed parts.
    EXPECT_EQ(event.m_DeviceInfoHash,
              ComputeDeviceInfoHash(event.m_OSVersion, event.m_ApplicationVersion, core::string("2017.2.3z3"), false,
                                    core::string(), core::string()));
}

namespace
{
// Entry operations that only store their state and record it.
class RecordingClient : public BaseDorodConnectClient
{
public:
    RecordingClient() : BaseDorodConnectClient(m_Values) {}
    // With no handler the transitions run without any web service behind them.
    CloudServiceHandler* CreateServiceHandler() override { return nullptr; }
    void OnStarted() override { Enter(kClientStarted); }
    void OnConfiguring() override { Enter(kClientConfiguring); }
    void OnRunning() override { Enter(kClientRunning); }
    void OnPaused() override { Enter(kClientPaused); }
    void OnStopped() override { Enter(kClientStopped); }
    void SendAppRunningEvent() override {}

    // Takes the place of the base class's entry work, so it has to store the state itself. The
    // request at the end is made while the outer RequestState is still running, and its answer is
    // kept for the test.
    void Enter(int32_t state)
    {
        entered.push_back(state);
        StoreState(state);
        // A request made during a transition is refused.
        nested = RequestState(kClientStopped);
    }
    // Puts the client in a starting state directly, without a transition, so nothing is added to
    // entered.
    void Set(int32_t state, bool enabled, bool applied, bool newSession)
    {
        StoreState(state);
        m_RemoteEnabled = enabled;
        m_ConfigApplied = applied;
        m_NewSession = newSession;
    }

    PersistentValues m_Values;
    std::vector<int32_t> entered;
    // Starts as true, so finding it false proves both that an entry operation ran and that its
    // inner request was refused.
    bool nested = true;
};
} // namespace

// Checks which state a request really leads to, given the current state and three flags. A request
// for running (3) can be redirected: from started (1) it lands in configuring (2), and from
// configuring with the service disabled it lands in paused (4). From paused it reaches 3 directly
// only when the configuration is applied and the session is not new; otherwise it goes back
// through 2.
TEST(BaseDorodConnectClient, TheTransitionTable)
{
    struct Case
    {
        int32_t current;
        int32_t requested;
        bool enabled;
        bool applied;
        bool newSession;
        int32_t target; // -1: refused
    };
    const Case cases[] = {
        {0, 1, true, false, false, 1},  {0, 3, true, false, false, -1}, {5, 1, true, false, false, 1},
        {5, 3, true, false, false, -1}, {1, 4, true, false, false, -1}, {1, 3, true, false, false, 2},
        {1, 5, true, false, false, 5},  {2, 3, true, false, false, 3},  {2, 3, false, false, false, 4},
        {2, 4, true, false, false, 4},  {4, 3, true, false, false, 2},  {4, 3, true, true, true, 2},
        {4, 3, true, true, false, 3},   {3, 4, true, true, false, 4},   {3, 3, true, true, false, -1},
        {3, 5, true, true, false, 5},   {3, 0, true, true, false, -1},  {2, 1, true, false, false, 1},
        // A service switched off stays parked.
        {4, 3, false, true, false, -1},
    };
    for (const Case& c : cases)
    {
        // A fresh client per row, so recorded entries and flags do not carry over.
        RecordingClient client;
        client.Set(c.current, c.enabled, c.applied, c.newSession);
        const bool done = client.RequestState(c.requested);
        const std::string label = std::to_string(c.current) + " -> " + std::to_string(c.requested);
        EXPECT_EQ(done, c.target >= 0) << label;
        // A refused request must leave the state as it was, so the starting state is expected
        // there.
        EXPECT_EQ(client.GetState(), c.target >= 0 ? c.target : c.current) << label;
        if (c.target >= 0)
        {
            // Exactly one entry operation runs, that of the state reached: a request for 3 from 1
            // records only 2.
            EXPECT_EQ(client.entered, std::vector<int32_t>{c.target}) << label;
            EXPECT_FALSE(client.nested) << label;
        }
        // Checked for refused rows as well, since a mark left behind would block the requests that
        // follow.
        EXPECT_FALSE(client.IsInTransition()) << label;
    }
}

namespace
{
// User defaults in memory.
struct ClientDefaults : DorodShellServices
{
    // A missing key returns false and leaves value untouched, so a caller can tell "never stored"
    // from an empty text.
    bool GetUserDefaultString(const char* key, core::string& value) override
    {
        auto found = values.find(key);
        if (found == values.end())
            return false;
        value = core::string(found->second.c_str());
        return true;
    }
    bool SetUserDefaultString(const char* key, const char* value) override
    {
        values[key] = value;
        return true;
    }
    // Belongs to the fixture and not to a launch, so what one run stores is still there for the
    // next run in the same test.
    std::map<std::string, std::string> values;
};

// Milliseconds that move only when a test moves them, so session ages and durations come out
// exact.
std::atomic<uint64_t> s_ClientWallClock{0};
uint64_t ClientWallClock()
{
    return s_ClientWallClock.load();
}
uint64_t s_ClientMonotonic = 1;
uint64_t ClientMonotonic()
{
    return s_ClientMonotonic;
}

// Answers "/config" with the configuration text and an ETag, everything
// else with 200; a closed server answers nothing.
class AnalyticsServer
{
public:
    // The configuration is copied under the lock and written after it is released, so SetConfig
    // may be called while a request is being answered. An event post falls into the second branch
    // and gets an empty 200, which counts as delivered.
    AnalyticsServer()
        : http([this](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
            std::string config;
            {
                std::lock_guard<std::mutex> lock(mutex);
                config = configText;
            }
            if (request.target == "/config")
                writer.Write(LoopbackHttpServer::Response(200, "OK", "ETag: \"v7\"\r\n", config));
            else
                writer.Write(LoopbackHttpServer::Response(200, "OK", "", ""));
        })
    {
    }
    void SetConfig(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        configText = text;
    }
    // Picks out the event posts in the order received; the configuration posts go to the same
    // server and would upset the counts.
    std::vector<LoopbackHttpRequest> Events()
    {
        std::vector<LoopbackHttpRequest> events;
        for (const LoopbackHttpRequest& request : http.Requests())
            if (request.target == "/events")
                events.push_back(request);
        return events;
    }

    std::mutex mutex;
    std::string configText = "{}";
    // Declared after the mutex and the text that its handler uses, so both exist before the server
    // starts and are destroyed after it is gone.
    LoopbackHttpServer http;
};

class ConnectClientRunTest : public testing::Test
{
protected:
    // Made once for all tests of the fixture; what differs from test to test is set in SetUp.
    static void SetUpTestSuite()
    {
        CreateFileSystem();
        InitializeJobSystem(2);
        InitializeDorodWebRequestModule();
    }
    static void TearDownTestSuite()
    {
        // Taken down in the reverse of the order made, so the web request module goes while jobs
        // and files still work.
        CleanupDorodWebRequestModule();
        ShutdownJobSystem();
        DestroyJobSystem();
        DestroyFileSystem();
    }
    void SetUp() override
    {
        char folder[] = "/tmp/connect-client-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Root = folder;
        // The values file and the event archive end up under this folder, which gives a test an
        // empty first launch of its own.
        SetPersistentDataPathOverride(core::string(m_Root.c_str()));
        SetDorodShellServices(&m_Defaults);
        s_ClientWallClock = 1700000000000ull;
        s_ClientMonotonic = 1;
        // Set before any launch, since the session tracker takes its times from these clocks.
        SetConnectServiceClocks({&ClientWallClock, &ClientMonotonic});
        m_Settings.m_TestMode = true;
        m_Settings.m_TestConfigUrl = server.http.Url("/config").c_str();
        m_Settings.m_TestEventUrl = server.http.Url("/events").c_str();
        // Fills the table slot through which the client finds its settings; one test empties it
        // again to run without them.
        GetGameManagerTable().m_Managers[kSettingsIndex] = &m_Settings;
    }
    void TearDown() override
    {
        // Comes first, because shutting down still needs the settings, the clocks, the user
        // defaults and the data folder that are removed below.
        Quit();
        GetGameManagerTable().m_Managers[kSettingsIndex] = nullptr;
        SetConnectServiceClocks({nullptr, nullptr});
        SetDorodShellServices(nullptr);
        SetPersistentDataPathOverride(core::string());
        std::error_code error;
        // With the error argument a folder that cannot be removed is ignored instead of throwing
        // out of the teardown.
        std::filesystem::remove_all(m_Root, error);
    }

    // A player start: the manager, the tracker and the client, then the
    // first scene; runs frames until the client settles in state.
    void Launch(int32_t state = kClientRunning)
    {
        // A new manager per launch, so a second launch in one test starts without handlers from
        // the first.
        m_Manager = new CloudWebServicesManager(kMemBaseObject, kCreateObjectDefault);
        GetGameManagerTable().m_Managers[kManagerIndex] = m_Manager;
        DorodConnectService::Create();
        DorodConnectClient::Create();
        // Announced after the client exists, because the client acts only on announcements made
        // while it is registered.
        DorodConnectService::Get()->SetState(kAnalyticsSessionStarted);
        // A failed assertion leaves this function only; the calling test goes on with the client
        // in whatever state it reached.
        ASSERT_TRUE(Pump([&] { return Client().GetState() == state; })) << Client().GetState();
    }
    // The player's quit: the tracker stops, the client shuts down.
    void Quit()
    {
        // A null manager means nothing is running, so TearDown can call this after a test that has
        // already quit.
        if (m_Manager == nullptr)
            return;
        // Announced while the client is still registered, so it shuts down through the same
        // callback as in a player.
        DorodConnectService::Get()->SetState(kAnalyticsSessionStopped);
        DorodConnectClient::Destroy();
        DorodConnectService::Destroy();
        // The slot is emptied before the delete, so a lookup in between finds null and not a
        // dangling pointer.
        GetGameManagerTable().m_Managers[kManagerIndex] = nullptr;
        delete m_Manager;
        m_Manager = nullptr;
        // Drains main-thread callbacks that are still queued, so they do not run in the middle of
        // the next launch.
        GetBackgroundWorker()->RunMainThreadCallbacks();
    }
    // Valid only between the client's creation and Quit; outside that Get returns null.
    static DorodConnectClient& Client() { return *DorodConnectClient::Get(); }
    // Plays the part of the player's frames: run the queued callbacks, update the manager, then
    // test the condition. With 20000 rounds of at least a millisecond it waits 20 seconds or more
    // before it gives up.
    bool Pump(const std::function<bool()>& done)
    {
        for (int i = 0; i < 20000; ++i)
        {
            GetBackgroundWorker()->RunMainThreadCallbacks();
            if (m_Manager != nullptr)
                m_Manager->Update();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One last look, since the condition may have come true during the final sleep.
        return done();
    }
    // The events' outlines in the order the server received them ("common"
    // lines left out).
    std::vector<std::string> EventOutlines()
    {
        std::vector<std::string> lines;
        for (const LoopbackHttpRequest& request : server.Events())
        {
            std::istringstream stream(request.body);
            for (std::string line; std::getline(stream, line);)
                if (line.rfind("{\"common\":", 0) != 0)
                    lines.push_back(line);
        }
        return Outline(lines);
    }
    // The event types of the bodies whose header holds session id, in the
    // order received.
    std::vector<std::string> SessionTypes(uint64_t session)
    {
        // The closing comma keeps an id from matching a longer one that starts with the same
        // digits, such as 12 within 123.
        const std::string key = "\"sessionid\":" + std::to_string(session) + ",";
        std::vector<std::string> lines;
        for (const LoopbackHttpRequest& request : server.Events())
        {
            std::istringstream stream(request.body);
            std::string common;
            // The first line of a body is the header with the session id; what remains in the
            // stream is one event per line.
            std::getline(stream, common);
            if (common.find(key) == std::string::npos)
                continue;
            for (std::string line; std::getline(stream, line);)
                lines.push_back(line);
        }
        // The lines of all bodies go to Python in one call, because starting it per body would be
        // slow.
        return Types(Outline(lines));
    }
    // How many events of type the bodies of session hold (a plain text
    // search, cheap enough for every frame).
    size_t CountInSession(uint64_t session, const std::string& type)
    {
        const std::string key = "\"sessionid\":" + std::to_string(session) + ",";
        // The quote after the type makes this match a whole type name and not the start of a
        // longer one.
        const std::string needle = "{\"type\":\"" + type + "\"";
        size_t count = 0;
        for (const LoopbackHttpRequest& request : server.Events())
        {
            // Looks at the header line only. A body without a newline gives npos, and substr then
            // takes the whole text.
            if (request.body.substr(0, request.body.find('\n')).find(key) == std::string::npos)
                continue;
            for (size_t at = request.body.find(needle); at != std::string::npos; at = request.body.find(needle, at + 1))
                ++count;
        }
        return count;
    }
    // Runs frames until the server has received count event lines.
    bool WaitForEvents(size_t count)
    {
        // A body has one header line besides its events, so the number of bodies is added to the
        // count: five events in three bodies need 5 + 3 = 8 newlines.
        return Pump([&] {
            size_t lines = 0;
            for (const LoopbackHttpRequest& request : server.Events())
                for (char c : request.body)
                    lines += c == '\n' ? 1 : 0;
            return lines >= count + server.Events().size();
        });
    }
    static std::vector<std::string> Types(const std::vector<std::string>& outlines)
    {
        std::vector<std::string> types;
        // The type is the text before the first colon, which holds because the type names contain
        // none.
        for (const std::string& outline : outlines)
            types.push_back(outline.substr(0, outline.find(':')));
        return types;
    }

    static constexpr int kSettingsIndex = 21;
    static constexpr int kManagerIndex = 19;
    AnalyticsServer server;
    std::string m_Root;
    ClientDefaults m_Defaults;
    DorodConnectSettings m_Settings{kMemBaseObject, kCreateObjectDefault};
    CloudWebServicesManager* m_Manager = nullptr;
};
} // namespace

// Follows a first launch from the configuration request to the event bodies. The client is stopped
// in configuring so that an event can be sent too early; that event must then come out after the
// standard ones and before the pause's own.
TEST_F(ConnectClientRunTest, FirstLaunchPostsTheHeaderThenSendsStartInstallAndDeviceInfo)
{
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/python3 is missing";
    // Protocol version 1 selects the event form with "msg" that is expected below, and "prefs" is
    // what the remote settings take their values from.
    server.SetConfig("{\"connect\":{\"protocol_version\":1},\"prefs\":{\"speed\":3}}");
    Launch(kClientConfiguring);
    // Held back while configuring: sent after the standard events.
    AppRunningEvent early(7, 0, 0, 0);
    Client().SendEvent(early, 0);
    ASSERT_TRUE(Pump([&] { return Client().GetState() == kClientRunning; }));
    const std::vector<LoopbackHttpRequest> requests = server.http.Requests();
    ASSERT_FALSE(requests.empty());
    const LoopbackHttpRequest& config = requests[0];
    EXPECT_EQ(config.method, "POST");
    EXPECT_EQ(config.target, "/config");
    ASSERT_NE(config.Find("Accept"), nullptr);
    EXPECT_EQ(*config.Find("Accept"), "*/*");
    ASSERT_NE(config.Find("Content-Type"), nullptr);
    EXPECT_EQ(*config.Find("Content-Type"), "application/json");
    // There is no deviceid in this list, because the vendor identifier is empty here and the
    // header leaves an empty one out.
    EXPECT_EQ(Outline({config.body}),
              std::vector<std::string>{"common: appid,userid,sessionid,platform,platformid,sdk_ver,localprojectid"});
    // No player settings are registered, so both the project id and the GUID are empty and the
    // application id falls back to "local." and 32 zeros.
    EXPECT_NE(config.body.find("\"appid\":\"local.00000000000000000000000000000000\""), std::string::npos);
    EXPECT_NE(config.body.find("\"sessionid\":" + std::to_string(DorodConnectService::Get()->GetSessionId())),
              std::string::npos);
    // The quotes are part of the ETag and are kept with it.
    EXPECT_EQ(std::string(Client().GetValues().m_ConfigETag.c_str()), "\"v7\"");
    EXPECT_EQ(Client().GetRemoteSettings().GetValues().at(core::string("speed")).integer, 3);

    // The pause flushes the open block.
    s_ClientWallClock = s_ClientWallClock.load() + 95900;
    // The clock was moved on by 95900 milliseconds, so the appRunning sent by this pause carries a
    // duration of 95.
    DorodConnectService::Get()->SetState(kAnalyticsSessionPaused);
    // appStart, appInstall, deviceInfo, the held-back appRunning and the pause's appRunning make
    // five.
    ASSERT_TRUE(WaitForEvents(5));
    // appStart closed the first block and went out at once; appInstall
    // closed the second; the third holds device information, then what was
    // held back, then the pause's appRunning. (The dispatcher takes archived
    // blocks in the order the folder lists them.)
    const std::vector<LoopbackHttpRequest> events = server.Events();
    // Has to hold before the indexes 0 to 2 are used below.
    ASSERT_EQ(events.size(), 3u);
    std::vector<std::string> blocks;
    for (const LoopbackHttpRequest& request : events)
    {
        std::istringstream stream(request.body);
        std::vector<std::string> lines;
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        std::string outline;
        for (const std::string& line : Outline(lines))
            outline += line + "\n";
        blocks.push_back(outline);
    }
    const std::string common = "common: appid,userid,sessionid,platform,platformid,sdk_ver,localprojectid\n";
    EXPECT_EQ(blocks[0], common + "analytics.appStart.v1: ts\n");
    const std::string install = common + "analytics.appInstall.v1: ts,dorod_ver\n";
    const std::string running = "analytics.appRunning.v1: ts,duration,local_time_offset\n";
    // The last two bodies may arrive in either order. If the install block is at 1 the other is at
    // 2, and the reverse; 3 - third then gives the install block's place.
    const size_t third = blocks[1] == install ? 2 : 1;
    EXPECT_EQ(blocks[3 - third], install);
    // Searching backwards from position 0 makes this a test of the beginning only; the complete
    // member list has a test of its own.
    EXPECT_EQ(blocks[third].rfind(common + "analytics.deviceInfo.v1: ts,os_ver,", 0), 0u) << blocks[third];
    // Two appRunning lines in direct succession: the one held back and the one from the pause.
    EXPECT_NE(blocks[third].find(running + running), std::string::npos) << blocks[third];
    const std::string& body = events[third].body;
    EXPECT_LT(body.find("\"duration\":7,"), body.find("\"duration\":95,"));
    // Needed beside the order check above: if 95 were missing, find would return npos, the largest
    // value, and the comparison would still hold.
    EXPECT_NE(body.find("\"duration\":95,"), std::string::npos);
    EXPECT_TRUE(Client().GetValues().m_Installed);
}

// The values file and the archive of the first run stay on disk, so the second run must recognise
// the installation, send no install or device report for it, and still deliver what the first run
// left behind.
TEST_F(ConnectClientRunTest, ASecondRunSendsNoInstallAndNoDeviceInfo)
{
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/python3 is missing";
    Launch();
    const uint64_t first = DorodConnectService::Get()->GetSessionId();
    Quit();
    // Half an hour and a little later: a new session.
    s_ClientWallClock = s_ClientWallClock.load() + 1800001;
    s_ClientMonotonic = 2;
    Launch();
    const uint64_t second = DorodConnectService::Get()->GetSessionId();
    ASSERT_NE(first, second);
    // The pause adds appRunning and flushes the open block, so the second session's events leave
    // without a quit.
    DorodConnectService::Get()->SetState(kAnalyticsSessionPaused);
    // The first run's events, its last block archived at the quit, go out
    // in the second run too.
    const std::vector<std::string> expected = {"analytics.appRunning.v1", "analytics.appStart.v1"};
    // Waits for both sessions, since the first run's archived blocks may arrive before or after
    // the new ones.
    ASSERT_TRUE(Pump([&] {
        return CountInSession(second, "analytics.appStart.v1") == 1 &&
               CountInSession(second, "analytics.appRunning.v1") == 1 &&
               CountInSession(first, "analytics.appStop.v1") == 1 &&
               CountInSession(first, "analytics.appInstall.v1") >= 1 &&
               CountInSession(first, "analytics.deviceInfo.v1") >= 1;
    }));
    // (Each in its own block; archived blocks go in the folder's order.)
    std::vector<std::string> secondTypes = SessionTypes(second);
    // Arrival order is not fixed, so the types are sorted to match the alphabetical list in
    // expected.
    std::sort(secondTypes.begin(), secondTypes.end());
    // Equality and not just presence: an install, a device report or a repeated event in the
    // second session would fail here.
    EXPECT_EQ(secondTypes, expected);
    // (A block whose request was in flight at the quit is sent again.)
    const std::vector<std::string> firstTypes = SessionTypes(first);
    EXPECT_GE(std::count(firstTypes.begin(), firstTypes.end(), "analytics.appInstall.v1"), 1);
    EXPECT_GE(std::count(firstTypes.begin(), firstTypes.end(), "analytics.deviceInfo.v1"), 1);
}

// A configuration that disables the service leads from configuring straight to paused, and nothing
// may reach the events address, neither what was held back nor the pause's own event.
TEST_F(ConnectClientRunTest, ADisabledServiceParksInPausedAndDropsWhatWasHeldBack)
{
    server.SetConfig("{\"connect\":{\"enabled\":false}}");
    // Started by hand instead of through Launch, so no frame runs between the start and the early
    // event below.
    DorodConnectService::Create();
    DorodConnectClient::Create();
    m_Manager = new CloudWebServicesManager(kMemBaseObject, kCreateObjectDefault);
    // In place before the start is announced, because the client asks the manager for its handler
    // when it starts.
    GetGameManagerTable().m_Managers[kManagerIndex] = m_Manager;
    DorodConnectService::Get()->SetState(kAnalyticsSessionStarted);
    // Already true without running a frame: started and configuring are both passed within the
    // announcement.
    ASSERT_EQ(Client().GetState(), kClientConfiguring);
    AppRunningEvent early(1, 0, 0, 0);
    Client().SendEvent(early, 0);
    EXPECT_EQ(Client().GetPendingCount(), 1u);
    ASSERT_TRUE(Pump([&] { return Client().GetState() == kClientPaused; }));
    // The held-back event is gone; the pause's appRunning waits.
    EXPECT_EQ(Client().GetPendingCount(), 1u);
    // A resume in the same session stays parked (the service is still off).
    DorodConnectService::Get()->SetState(kAnalyticsSessionResumed);
    EXPECT_EQ(Client().GetState(), kClientPaused);
    EXPECT_EQ(Client().GetPendingCount(), 1u);
    EXPECT_TRUE(server.Events().empty());
}

// Pausing does not abandon the configuration request. The resume goes back to configuring, because
// nothing has been applied yet, and waits for the answer already under way.
TEST_F(ConnectClientRunTest, APauseWhileConfiguringResumesWithoutASecondFetch)
{
    Launch(kClientConfiguring);
    DorodConnectService::Get()->SetState(kAnalyticsSessionPaused);
    EXPECT_EQ(Client().GetState(), kClientPaused);
    DorodConnectService::Get()->SetState(kAnalyticsSessionResumed);
    EXPECT_EQ(Client().GetState(), kClientConfiguring);
    ASSERT_TRUE(Pump([&] { return Client().GetState() == kClientRunning; }));
    size_t posts = 0;
    for (const LoopbackHttpRequest& request : server.http.Requests())
        posts += request.target == "/config" ? 1 : 0;
    // A second post would mean that the resume had started a new fetch.
    EXPECT_EQ(posts, 1u);
    // A resume after a pause with the configuration applied runs at once.
    DorodConnectService::Get()->SetState(kAnalyticsSessionPaused);
    DorodConnectService::Get()->SetState(kAnalyticsSessionResumed);
    // No frames are needed here: with the configuration applied and the session unchanged, paused
    // leads directly to running.
    EXPECT_EQ(Client().GetState(), kClientRunning);
}

// A failed configuration fetch must not keep the client from running. It goes on with the built-in
// values, and the events stay on disk until a later run can deliver them.
TEST_F(ConnectClientRunTest, WithTheServerDownTheDefaultsApplyAndEventsWaitInTheArchive)
{
    // Nothing is expected to listen on port 1, so both the configuration and the event requests
    // fail.
    m_Settings.m_TestConfigUrl = "http://127.0.0.1:1/config";
    m_Settings.m_TestEventUrl = "http://127.0.0.1:1/events";
    Launch();
    // 30 is the built-in group size, as no configuration was received that could change it.
    EXPECT_EQ(Client().GetRemoteConfig().session.grouping.maxNumInGroup, 30u);
    const uint64_t offline = DorodConnectService::Get()->GetSessionId();
    Quit();
    // Shows that the first run really was offline; otherwise the deliveries below would prove
    // nothing.
    EXPECT_TRUE(server.http.Requests().empty());
    // A later run with the server up sends what the first one archived.
    m_Settings.m_TestConfigUrl = server.http.Url("/config").c_str();
    m_Settings.m_TestEventUrl = server.http.Url("/events").c_str();
    Launch();
    ASSERT_TRUE(Pump([&] {
        return CountInSession(offline, "analytics.appInstall.v1") == 1 &&
               CountInSession(offline, "analytics.appStop.v1") == 1;
    }));
    const std::vector<std::string> all = SessionTypes(offline);
    // The offline run never got a block through, so its events are expected exactly once, unlike
    // after a quit with a request in flight.
    EXPECT_EQ(std::count(all.begin(), all.end(), "analytics.appInstall.v1"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "analytics.appStop.v1"), 1);
}

// With the settings refused, the start announcement leaves the client in none, and it does not
// even create a service handler.
TEST_F(ConnectClientRunTest, OutsideTestModeTheClientRunsOnlyWhenAnalyticsIsSwitchedOn)
{
    m_Settings.m_TestMode = false;
    m_Settings.m_DorodAnalyticsSettings.m_Enabled = false;
    Launch(kClientNone);
    EXPECT_EQ(Client().GetHandler(), nullptr);
    Quit();
    // Outside test mode a session that is not interactive is refused whatever the analytics switch
    // says, so the second half could not start.
    if (!IsInteractiveSession())
        return;
    // Switched on, it starts (towards the default addresses).
    m_Settings.m_DorodAnalyticsSettings.m_Enabled = true;
    Launch(kClientConfiguring);
    EXPECT_NE(Client().GetHandler(), nullptr);
    // The test addresses are set but unused, because they are read in test mode only.
    EXPECT_TRUE(server.http.Requests().empty());
}

// The settings are looked up again on the resume, since the client is still in none; the lookup
// fails again, and the pause in between is refused.
TEST_F(ConnectClientRunTest, WithoutConnectSettingsTheClientStaysInStateNone)
{
    GetGameManagerTable().m_Managers[kSettingsIndex] = nullptr;
    Launch(kClientNone);
    DorodConnectService::Get()->SetState(kAnalyticsSessionPaused);
    DorodConnectService::Get()->SetState(kAnalyticsSessionResumed);
    EXPECT_EQ(Client().GetState(), kClientNone);
    EXPECT_EQ(Client().GetHandler(), nullptr);
    EXPECT_TRUE(server.http.Requests().empty());
}

// A launch after the values file was left by an older engine or on an older
// system (each with the device hash of then): the update reports only what
// changed (an older application version against this program's empty one
// leaves an update of its time only), and the device report follows; a
// launch where nothing changed reports neither
// (ASecondRunSendsNoInstallAndNoDeviceInfo).
TEST_F(ConnectClientRunTest, ALaterLaunchReportsTheUpdateOfWhatChanged)
{
    struct Case
    {
        const char* name;
        const char* applicationVersion; // null: as installed
        const char* engineVersion;      // null: as installed
        const char* update;             // the appUpdate's outline, or empty
    };
    const Case cases[] = {
        {"application", "0.9-old", nullptr, "analytics.appUpdate.v1: ts"},
        {"engine", nullptr, "1.0-old", "analytics.appUpdate.v1: ts,dorod_ver"},
        {"system", nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Launch();
        // Kept to build a differing value for the file and to check later that the next launch
        // restores this one.
        const uint64_t installedHash = Client().GetValues().m_DeviceInfoHash;
        ASSERT_NE(installedHash, 0u);
        const uint64_t first = DorodConnectService::Get()->GetSessionId();
        Quit();
        // The values file as the older run left it.
        std::filesystem::path file;
        // Searched by name, so the test does not depend on the folder layout below the root. This
        // comes after Quit, when no client is left to write the file.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Root))
            if (entry.is_regular_file() && entry.path().filename() == "values")
                file = entry.path();
        ASSERT_FALSE(file.empty());
        PersistentValues values;
        {
            std::ifstream in(file, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ASSERT_TRUE(values.FromJson(core::string(text.c_str())));
        }
        ASSERT_TRUE(values.m_Installed);
        // Flipping the lowest bit gives a value that surely differs from the present hash, which
        // makes the next launch report the device again.
        values.m_DeviceInfoHash = static_cast<uint32_t>(installedHash) ^ 1u;
        if (c.applicationVersion != nullptr)
            values.m_ApplicationVersion = c.applicationVersion;
        if (c.engineVersion != nullptr)
            values.m_EngineVersion = c.engineVersion;
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the launch reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << values.ToJson().c_str();

        s_ClientWallClock = s_ClientWallClock.load() + 1800001;
        s_ClientMonotonic = s_ClientMonotonic + 1;
        // Finds an installed state whose hash differs and whose versions may differ; in the
        // "system" row the hash is the only change, so no update is expected.
        Launch();
        const uint64_t second = DorodConnectService::Get()->GetSessionId();
        ASSERT_NE(first, second);
        // The launch has put the current hash back in place of the altered one, so a further
        // launch would see no change.
        EXPECT_EQ(Client().GetValues().m_DeviceInfoHash, installedHash);
        EXPECT_EQ(std::string(Client().GetValues().m_EngineVersion.c_str()), kAnalyticsEngineVersion);
        DorodConnectService::Get()->SetState(kAnalyticsSessionPaused);
        ASSERT_TRUE(Pump([&] {
            // Device report and appRunning are expected in all rows, the update only in rows with
            // an outline.
            return CountInSession(second, "analytics.deviceInfo.v1") == 1 &&
                   CountInSession(second, "analytics.appRunning.v1") == 1 &&
                   CountInSession(second, "analytics.appUpdate.v1") == (c.update[0] != '\0' ? 1u : 0u);
        }));
        std::vector<std::string> updates;
        for (const LoopbackHttpRequest& request : server.Events())
        {
            // The server still holds the bodies of earlier rows, so they are told apart by session
            // id.
            if (request.body.find("\"sessionid\":" + std::to_string(second) + ",") == std::string::npos)
                continue;
            std::istringstream stream(request.body);
            std::vector<std::string> lines;
            for (std::string line; std::getline(stream, line);)
                lines.push_back(line);
            for (const std::string& outline : Outline(lines))
                if (outline.rfind("analytics.appUpdate.v1", 0) == 0)
                    updates.push_back(outline);
        }
        // Compares the outline and not just the count, so an update that also lists a version that
        // did not change fails.
        EXPECT_EQ(updates, c.update[0] != '\0' ? std::vector<std::string>{c.update} : std::vector<std::string>{});
        EXPECT_EQ(CountInSession(second, "analytics.appInstall.v1"), 0u);
        Quit();
        std::filesystem::remove_all(m_Root);
        // The data path still points at this folder, so it is made again, empty, and the next row
        // begins with a first installation.
        std::filesystem::create_directories(m_Root);
    }
}
