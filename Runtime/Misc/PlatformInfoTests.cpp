/*
 * Checks the platform constants and language codes, then the plugin registry, the advertising
 * identifier handler, the application record and the media buffer pool. Small callbacks and
 * listeners write down what they are told, partly in globals such as g_Calls and g_Fetches, and
 * the tests compare these records with an expected sequence. Several of the objects under test
 * live for the whole process, so the tests take back the callbacks, clocks and sources they
 * installed before they end.
 */
#include "Runtime/Misc/PlatformInfo.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Misc/AdsIdHandler.h"
#include "Runtime/Utilities/TimeSinceStartup.h"
#include "Runtime/Misc/ApplicationInfo.h"
#include "Runtime/Misc/MediaBufferPool.h"
#include "Runtime/Misc/PluginRegistry.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(PlatformInfo, ConstantAnswers)
{
    EXPECT_EQ(GetRuntimePlatform(), 8);
    EXPECT_EQ(GetPlatformName(), "iPhonePlayer");
    EXPECT_EQ(GetOperatingSystemFamily(), 0);
    EXPECT_TRUE(SupportsAccelerometer());
    EXPECT_TRUE(SupportsVibration());
}

TEST(PlatformInfo, LanguageCodes)
{
    // Written out a second time rather than shared with the implementation, so that a moved or
    // mistyped entry there shows up as a mismatch.
    const char* const expected[40] = {"af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl",
                                      "en", "et", "fo", "fi", "fr", "de", "el", "he", "hu", "is",
                                      "id", "it", "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro",
                                      "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi"};
    for (int32_t language = 0; language < 40; ++language)
        EXPECT_EQ(SystemLanguageToISOCode(language), expected[language]) << language;
    // These are the values just past the table and two negative ones. The last is the smallest
    // int32_t, written as a subtraction because 2147483648 does not fit an int; as an unsigned
    // index it becomes 2147483648.
    for (int32_t language : {40, 41, 42, 43, -1, -2147483647 - 1})
        EXPECT_EQ(SystemLanguageToISOCode(language), "") << language;
}

// Records every call of the registry's entries and of the device.
std::vector<std::string> g_Calls;

void DeviceEventCallback(int32_t eventType)
{
    g_Calls.push_back("callback " + std::to_string(eventType));
}
void DeviceEventCallbackWithData(const void* userData, int32_t eventType)
{
    // The user data is read as a C string, so this callback must be registered with one. With
    // "second" and event 0 the entry is "second 0".
    g_Calls.push_back(std::string(static_cast<const char*>(userData)) + " " + std::to_string(eventType));
}
void SetDeviceEntry(void* device, int32_t renderer, int32_t eventType)
{
    // The device is recorded as 1 or 0 for present or null, because its address would differ from
    // run to run and could not be compared.
    g_Calls.push_back("plugin device " + std::to_string(device != nullptr) + " " + std::to_string(renderer) + " " +
                      std::to_string(eventType));
}
void RenderEntry(int32_t eventID)
{
    g_Calls.push_back("plugin render " + std::to_string(eventID));
}
// Each element points at its own slot, which gives two distinct non-null pointers without real
// effect definitions behind them.
void* g_Definitions[2] = {&g_Definitions[0], &g_Definitions[1]};
// Hands out the array through the parameter and its length as the result. The array is a global,
// so the pointer stays valid after the call.
int32_t AudioEntry(void*** definitions)
{
    *definitions = g_Definitions;
    return 2;
}

// Writes to the same list as the plugin entries, which is what lets the test see that begin and
// end enclose the render call.
class RecordingDevice : public IPluginRenderingDevice
{
public:
    void BeginPluginRendering() override { g_Calls.push_back("begin"); }
    void EndPluginRendering() override { g_Calls.push_back("end"); }
};

TEST(PluginRegistry, DeviceEventsRenderEventsAndAudioEffects)
{
    StartEngineClassesForTests();
    // The registry is the process's: the records this test adds go again at
    // its end, whatever order the tests run in.
    struct RestoreRegistry
    {
        // As a destructor this also runs when a failed ASSERT leaves the test early.
        ~RestoreRegistry() { TruncatePlugins(0); }
    } restore;
    g_Calls.clear();
    EXPECT_EQ(GetPluginCount(), 0u);
    void** definitions = nullptr;
    EXPECT_EQ(GetPluginAudioEffectDefinitions(0, &definitions), 0);

    GlobalCallbacks::Get().graphicsDeviceEvent.Register(&DeviceEventCallback);
    GlobalCallbacks::Get().graphicsDeviceEvent.Register(nullptr, &DeviceEventCallbackWithData, "second");

    // No records: only the callbacks hear, and the renderer type is kept.
    int device = 0;
    BroadcastGraphicsDeviceEvent(&device, kGfxRendererMetal, kGfxDeviceEventInitialize);
    EXPECT_EQ(GetCurrentRendererType(), 16);
    // The event passes renderer 11, yet 16 is still expected afterwards: a shutdown does not
    // replace the type that the initialize event set.
    BroadcastGraphicsDeviceEvent(nullptr, 11, kGfxDeviceEventShutdown);
    EXPECT_EQ(GetCurrentRendererType(), 16);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"callback 0", "second 0", "callback 1", "second 1"}));

    // Without a device a render event calls nothing, not even begin and end.
    RecordingDevice recorder;
    g_Calls.clear();
    IssuePluginRenderEvent(5);
    EXPECT_TRUE(g_Calls.empty());

    // The empty braces set every entry to null, so a record offers just the entries assigned after
    // this.
    PluginRecord full = {};
    full.setGraphicsDevice = &SetDeviceEntry;
    full.renderEvent = &RenderEntry;
    full.audioEffectDefinitions = &AudioEntry;
    PluginRecord empty = {};
    ASSERT_TRUE(RegisterPlugin(empty));
    ASSERT_TRUE(RegisterPlugin(full));
    EXPECT_EQ(GetPluginCount(), 2u);

    BroadcastGraphicsDeviceEvent(nullptr, 11, kGfxDeviceEventInitialize);
    EXPECT_EQ(GetCurrentRendererType(), 11);
    // The list was cleared before the render event that called nothing, so it holds this broadcast
    // alone. The callbacks come before the plugin entry, whose text reads: null device, renderer
    // 11, event 0.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"callback 0", "second 0", "plugin device 0 11 0"}));

    g_Calls.clear();
    IssuePluginRenderEvent(5);
    EXPECT_TRUE(g_Calls.empty());
    SetPluginRenderingDevice(&recorder);
    IssuePluginRenderEvent(5);
    // The recorder is a local object, so the registry must let go of it before the test returns.
    SetPluginRenderingDevice(nullptr);
    // The empty record is skipped, with no begin and end around it.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"begin", "plugin render 5", "end"}));

    // Indices follow the order of registration: 0 is the empty record, 1 the full one with two
    // definitions, and 2 lies past the end.
    EXPECT_EQ(GetPluginAudioEffectDefinitions(0, &definitions), 0);
    EXPECT_EQ(GetPluginAudioEffectDefinitions(1, &definitions), 2);
    EXPECT_EQ(definitions, g_Definitions);
    EXPECT_EQ(GetPluginAudioEffectDefinitions(2, &definitions), 0);

    // Both removals are needed because a callback left behind would go on adding to g_Calls. The
    // second one is named by its function and its user data together.
    GlobalCallbacks::Get().graphicsDeviceEvent.Unregister(&DeviceEventCallback);
    GlobalCallbacks::Get().graphicsDeviceEvent.Unregister(&DeviceEventCallbackWithData, "second");
}

// The platform's advertising identifier, as a test sets it.
std::string g_Identifier;
// Tells an answer from a new fetch apart from one that was reused.
int g_Fetches = 0;
void FetchIdentifier(core::string& identifier, bool& tracking)
{
    ++g_Fetches;
    identifier = g_Identifier.c_str();
    // Tracking follows from the identifier being non-empty, so one global controls both results.
    tracking = !g_Identifier.empty();
}

// Flattens each answer into one string such as "A-1 tracked []". The brackets keep an empty error
// visible in the comparison.
class RecordingListener : public IAdsIdListener
{
public:
    void OnAdvertisingIdentifier(const core::string& identifier, bool tracking, const core::string& error) override
    {
        answers.push_back(std::string(identifier.c_str()) + (tracking ? " tracked" : " untracked") + " [" +
                          error.c_str() + "]");
        if (requestAgain)
        {
            // Cleared before the new request, because the answer can arrive inside that call and
            // enter this method again. With the flag still set it would ask without end.
            requestAgain = false;
            GetAdsIdHandler()->RequestAdsId(this);
        }
    }
    std::vector<std::string> answers;
    bool requestAgain = false;
};

// The clock moves just when a test assigns to it, so ages of a fetch can be set without waiting.
double g_AdsNow = 0.0;
double AdsNow(void*)
{
    return g_AdsNow;
}

TEST(PlatformServiceRecords, AdsIdRequestsShareAFetchForTwoMinutesAndAnswerTheirOwnListeners)
{
    StartEngineClassesForTests();
    AdsIdHandler* handler = GetAdsIdHandler();
    ASSERT_NE(handler, nullptr);
    SetTimeSinceStartupSource(&AdsNow, nullptr);
    SetAdvertisingIdentifierFetcher(&FetchIdentifier);
    g_Fetches = 0;
    g_Identifier = "A-1";
    // Far beyond any earlier run's fetch (the handler lives for the
    // process).
    static double s_Start = 0.0;
    // The static start grows by ten million seconds on each run, far more than the time one run
    // adds, so a repeated run never meets a fetch that still counts as recent.
    s_Start += 1.0e7;
    g_AdsNow = s_Start;
    RecordingListener first, second, third;
    handler->RequestAdsId(&first);
    // Changed while the first fetch is still recent, so the second listener's "A-1" proves that it
    // got the shared answer.
    g_Identifier = "B-2";
    g_AdsNow += 119.9;
    handler->RequestAdsId(&second);
    EXPECT_EQ(g_Fetches, 1);
    // Brings the age of the first fetch from 119.9 seconds to two minutes, at which the third
    // request fetches anew.
    g_AdsNow += 0.1;
    handler->RequestAdsId(&third);
    EXPECT_EQ(g_Fetches, 2);
    EXPECT_EQ(first.answers, (std::vector<std::string>{"A-1 tracked []"}));
    EXPECT_EQ(second.answers, (std::vector<std::string>{"A-1 tracked []"}));
    EXPECT_EQ(third.answers, (std::vector<std::string>{"B-2 tracked []"}));
    EXPECT_EQ(handler->GetWaitingListenerCount(), 0u);

    // A listener that asks again from its answer gets a second answer.
    RecordingListener again;
    again.requestAgain = true;
    handler->RequestAdsId(&again);
    // The clock has not moved since the "B-2" fetch, so both answers carry that identifier.
    EXPECT_EQ(again.answers, (std::vector<std::string>{"B-2 tracked []", "B-2 tracked []"}));
    EXPECT_EQ(handler->GetWaitingListenerCount(), 0u);

    // Without a platform answer: an empty identifier and an empty error.
    SetAdvertisingIdentifierFetcher(nullptr);
    // Makes the earlier fetch too old to reuse; otherwise "B-2" would be answered and the missing
    // fetcher would not show.
    g_AdsNow += 1000.0;
    RecordingListener plain;
    handler->RequestAdsId(&plain);
    EXPECT_EQ(plain.answers, (std::vector<std::string>{" untracked []"}));
    SetTimeSinceStartupSource(nullptr, nullptr);
}

core::string BundleIdentifier()
{
    return core::string("com.example.shooter");
}
core::string NoVersion()
{
    return core::string();
}
core::string BundleVersion()
{
    return core::string("42");
}
int g_InstallModeReads = 0;
int32_t StoreInstall()
{
    ++g_InstallModeReads;
    return kInstallModeStore;
}

TEST(PlatformServiceRecords, ApplicationInfoIsFilledOnFirstRead)
{
    StartEngineClassesForTests();
    ApplicationInfo* info = GetApplicationInfo();
    ASSERT_NE(info, nullptr);
    // Nothing read yet and no source: empty everywhere. (The install mode is
    // determined once, so this record keeps 0 for the run.)
    EXPECT_EQ(info->GetBundleIdentifier(), "");
    EXPECT_EQ(info->GetVersion(), "");
    EXPECT_EQ(info->GetInstallMode(), 0);
    EXPECT_EQ(info->GetInstallStore(), "");

    // A fresh record over a source: the short version is missing, so the
    // bundle version stands in; the store install names the store.
    const ApplicationInfoSource source = {&BundleIdentifier, &NoVersion, &BundleVersion, &StoreInstall};
    SetApplicationInfoSource(&source);
    ApplicationInfo fresh;
    EXPECT_EQ(fresh.GetBundleIdentifier(), "com.example.shooter");
    EXPECT_EQ(fresh.GetVersion(), "42");
    EXPECT_EQ(fresh.GetInstallStore(), "Apple Store");
    EXPECT_EQ(fresh.GetInstallMode(), 1);
    // The store name and the mode were both asked for and both depend on the install mode, yet the
    // source was read once.
    EXPECT_EQ(g_InstallModeReads, 1);
    SetApplicationInfoSource(nullptr);
}

TEST(PlatformServiceRecords, MediaBufferPoolBuckets)
{
    StartEngineClassesForTests();
    ASSERT_NE(GetMediaBufferPool(), nullptr);
    MediaBufferPool pool;
    // The addresses of these ints serve as twenty distinct blocks, and the index passed along as
    // the count tells which return an entry came from.
    int blocks[20];
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(pool.ReturnBlock(3, &blocks[i], static_cast<uint64_t>(i)));
    EXPECT_EQ(pool.GetBlockCount(3), 20u);
    EXPECT_EQ(pool.GetBlockCount(4), 0u);
    MediaBufferPool::Entry entry;
    ASSERT_TRUE(pool.TakeBlock(3, entry));
    // TakeBlock gives the block returned last, while TakeOldest below takes from the other end of
    // the same bucket.
    EXPECT_EQ(entry.block, &blocks[19]);
    ASSERT_TRUE(pool.TakeOldest(3, entry));
    EXPECT_EQ(entry.block, &blocks[0]);
    EXPECT_EQ(entry.count, 0u);
    EXPECT_FALSE(pool.TakeBlock(4, entry));
    // Buckets 8 and -1 do not exist and are refused, and asking for the count of such a bucket
    // gives 0.
    EXPECT_FALSE(pool.ReturnBlock(8, &blocks[0], 0));
    EXPECT_FALSE(pool.ReturnBlock(-1, &blocks[0], 0));
    EXPECT_EQ(pool.GetBlockCount(8), 0u);
    // Destroying the pool with blocks queued frees only the queues.
}
} // namespace
