// The application, system, time, screen and logging natives, called from
// managed code through the core module's wrappers, or through the
// internal-call table where the managed class is not written yet.
#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Cursor.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/DebugLogHandler.h"
#include "Managed/DorodEngine/Device.h"
#include "Managed/DorodEngine/Display.h"
#include "Managed/DorodEngine/DorodLogWriter.h"
#include "Platform/ScriptingRuntime/VoConsole.h"
#include "Managed/DorodEngine/Hash128.h"
#include "Managed/DorodEngine/LocalNotification.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/RemoteNotification.h"
#include "Managed/DorodEngine/ReplayKit.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/DorodEngine/SystemInfo.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/UnhandledExceptionHandler.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/ApplicationInfo.h"
#include "Runtime/Misc/PlayerBindings.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/ScriptingObjectBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/TimeSinceStartup.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <thread>
#include <unistd.h>

using namespace DorodEngine;

namespace
{
using managedtesting::Raised;
using managedtesting::Utf8;

// Makes the managed strings that the natives and wrappers below take as arguments.
vo::Vo2ZozString* Str(const char* text)
{
    return vo::StringNew(text);
}

// Finds a native by its full managed signature and casts it to the function type the caller names.
// Nothing compares that type with the registered function, so the typedef at the call must match
// by hand: a Boolean travels as int32_t and a by-reference struct as a pointer. A name that is not
// found fails the test with the name, but execution goes on and the caller gets null.
template <class Fn> Fn Native(const char* name)
{
    const void* fn = ScriptingResolveInternalCall(name);
    EXPECT_NE(fn, nullptr) << name;
    return reinterpret_cast<Fn>(const_cast<void*>(fn));
}

// A shell whose answers the tests set, and which records what it was asked.
struct FakeShell : DorodShellServices
{
    // The two answers differ from what the natives give without a shell (42 for the language, 0
    // for the network), so a test can tell a shell's answer from the fallback.
    int32_t language = 10;
    int32_t reachability = 2;
    // Null makes GetSystemVersion return false and leave the caller's string alone, like a shell
    // that cannot tell its version.
    const char* systemVersion = nullptr;
    std::string openedURL;
    bool recording = false;
    bool startMicrophone = false;
    bool startCamera = false;
    // Counters rather than flags, so that releasing the same holder twice would show as 2.
    int localDestroyed = 0;
    int remoteDestroyed = 0;

    void OpenURL(const char* url) override { openedURL = url; }
    int32_t GetSystemLanguage() override { return language; }
    int32_t GetInternetReachability() override { return reachability; }
    core::string GetDeviceModel() override { return core::string("iPhone10,1"); }
    bool GetSystemVersion(core::string& version) override
    {
        if (systemVersion == nullptr)
            return false;
        version = systemVersion;
        return true;
    }
    int32_t GetDeviceGeneration() override { return 31; }
    void DestroyLocalNotification(void*) override { ++localDestroyed; }
    void DestroyRemoteNotification(void*) override { ++remoteDestroyed; }
    bool ReplayKitAPIAvailable() override { return true; }
    bool ReplayKitIsRecording() override { return recording; }
    // Accepts every start and remembers both arguments; from then on ReplayKitIsRecording answers
    // true. Stopping, previewing and discarding are not overridden, so they get the base class's
    // answers.
    bool ReplayKitStartRecording(bool microphone, bool camera) override
    {
        startMicrophone = microphone;
        startCamera = camera;
        recording = true;
        return true;
    }
};

// A managed status callback of a screen-recording broadcast.
struct BroadcastCallback_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// The callback below is a plain function, so what it receives is kept in statics. They outlast a
// test, hence the count is set to 0 before it is used. The shell's thread writes them without a
// lock; the test reads them only after joining that thread.
int s_BroadcastCalls = 0;
bool s_BroadcastSuccess = false;
std::string s_BroadcastError;
void BroadcastCallback_Invoke(BroadcastCallback_o*, bool success, vo::Vo2ZozString* error)
{
    ++s_BroadcastCalls;
    s_BroadcastSuccess = success;
    // Null and empty stay apart: a null string is recorded as "<null>", so a test that expects ""
    // also proves that the callback got a real string.
    s_BroadcastError = error != nullptr ? ScriptingStringToCppString(error).c_str() : "<null>";
}
// The method has to be called Invoke, since that is the name InvokeBroadcastStatusCallback calls.
#define BROADCASTCALLBACK_METHODS(METHOD) METHOD(Invoke, BroadcastCallback_Invoke, vo::kMethodPublic)
VO_DEFINE_CLASS(BroadcastCallback_o, vo::NoStatics, "Tests.dll", "Tests", "BroadcastCallback", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, BROADCASTCALLBACK_METHODS, nullptr)

double s_Now = 0.0;
// A clock that stands still at s_Now until a test changes it, so two reads in a row give the same
// time.
double SteppedClock(void*)
{
    return s_Now;
}

// Puts a fake shell and a fake screen in the process-wide places the natives read, and takes them
// out after each test. Both are members of the fixture, so the global pointers must be cleared
// before the fixture goes away. A time manager is not part of the set-up, because one test first
// checks what the natives answer without it.
class PlayerBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        InitializeScriptingRuntime();
        RegisterCoreModuleClasses();
        RegisterInternalCalls_PlayerBindings();
        // Object.ToString, which the logger asks of a message that is no string.
        RegisterInternalCalls_ScriptingObjects();
        SetDorodShellServices(&m_Shell);
        SetScreenManager(&m_Screen);
        // A copy by value: GetGraphicsCaps returns a reference to the one process-wide object,
        // which a test may overwrite.
        m_SavedCaps = GetGraphicsCaps();
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        SetScreenManager(nullptr);
        SetDorodShellServices(nullptr);
        // Only after a test that called InstallTimeManager. The manager leaves its slot before it
        // is destroyed, so that no lookup can return a dead object, and the stepped clock is
        // removed last, when nothing made under it is left.
        if (m_Time != nullptr)
        {
            SetGameManager(kTimeManager, nullptr);
            DestroySingleObject(m_Time);
            SetTimeSinceStartupSource(nullptr, nullptr);
        }
    }
    // Creates a real TimeManager and installs it for the natives. The clock is replaced before the
    // manager is produced, so that any time read during its creation is the fixed 10 seconds and
    // not the real time. The fixture remembers the manager and destroys it in TearDown.
    TimeManager& InstallTimeManager()
    {
        s_Now = 10.0;
        SetTimeSinceStartupSource(&SteppedClock, nullptr);
        m_Time = static_cast<TimeManager*>(Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(),
                                                           kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        EXPECT_TRUE(SetGameManager(kTimeManager, m_Time));
        return *m_Time;
    }

    // A device of 326 dots per inch.
    struct Screen : ScreenManagerIPhone
    {
        using ScreenManagerIPhone::ScreenManagerIPhone;
        float GetDPI() const override { return 326.0f; }
    };
    FakeShell m_Shell;
    // Width and height differ, so a native that swaps them is caught.
    Screen m_Screen{1334, 750};
    GraphicsCaps m_SavedCaps;
    // Stays null unless InstallTimeManager ran; TearDown uses it to see whether there is anything
    // to undo.
    TimeManager* m_Time = nullptr;
};

TEST_F(PlayerBindingsTest, ApplicationAnswersFromThePlayerAndTheShell)
{
    EXPECT_TRUE(Application_o::isPlaying());
    EXPECT_FALSE(Application_o::isEditor());
    EXPECT_EQ(Application_o::platform(), 8);
    // The folders as the file layer reports them, as new strings.
    EXPECT_EQ(Utf8(Application_o::dataPath()), GetDataPath().c_str());
    EXPECT_EQ(Utf8(Application_o::streamingAssetsPath()), GetStreamingAssetsPath().c_str());
    EXPECT_EQ(Utf8(Application_o::persistentDataPath()), GetPersistentDataPath().c_str());
    EXPECT_EQ(Utf8(Application_o::temporaryCachePath()), GetTemporaryCachePath().c_str());
    EXPECT_EQ(Application_o::systemLanguage(), 10);
    EXPECT_EQ(Application_o::internetReachability(), 2);
    Application_o::OpenURL(Str("https://example.org/a?b=c"));
    EXPECT_EQ(m_Shell.openedURL, "https://example.org/a?b=c");

    Application_o::set_targetFrameRate(30);
    EXPECT_EQ(GetTargetFrameRate(), 30);
    // The target frame rate is process-wide and outlasts the test, so it goes back to -1, the
    // value it has before the first call.
    Application_o::set_targetFrameRate(-1);

    LogCapture log;
    Application_o::Internal_ExternalCall(Str("window.alert()"));
    // The first count finds the prefixed text as a plain log entry; the second shows that nothing
    // else was logged with it.
    EXPECT_EQ(log.Count(LogType_Log, "External Call: window.alert()"), 1u);
    EXPECT_EQ(log.Count(), 1u);

    // Without a shell: no language match, no network.
    SetDorodShellServices(nullptr);
    EXPECT_EQ(Application_o::systemLanguage(), 42);
    EXPECT_EQ(Application_o::internetReachability(), 0);
}

TEST_F(PlayerBindingsTest, SystemInfoReadsTheGraphicsCapabilities)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.shaderCaps = 0x4000;
    caps.has3DTexture = true;
    caps.npotRenderTextureSupport = 0;
    // Every third format is supported, so neighbours differ: 0 yes, 1 and 2 no, 3 yes. A native
    // that reads the table one place off fails in the loop further down.
    for (int i = 0; i < kGraphicsCapsRenderTextureFormatCount; ++i)
        caps.supportsRenderTextureFormat[i] = (i % 3) == 0;
    EXPECT_TRUE(SystemInfo_o::get_supportsComputeShaders());
    EXPECT_EQ(SystemInfo_o::get_graphicsShaderLevel(), 45);
    EXPECT_TRUE(SystemInfo_o::get_supports3DTextures());
    caps.maxTextureSize = 8192;
    EXPECT_EQ(SystemInfo_o::get_maxTextureSize(), 8192);
    // The answer on image effects turns from false to true when npotRenderTextureSupport goes from
    // 0 to 1, although shaderCaps is cleared in the same step. Compute shaders go the other way
    // with shaderCaps, so the two answers do not hang together.
    EXPECT_FALSE(SystemInfo_o::get_supportsImageEffects());
    caps.npotRenderTextureSupport = 1;
    caps.shaderCaps = 0;
    EXPECT_TRUE(SystemInfo_o::get_supportsImageEffects());
    EXPECT_FALSE(SystemInfo_o::get_supportsComputeShaders());
    EXPECT_EQ(SystemInfo_o::get_operatingSystemFamily(), 0);
    EXPECT_EQ(Utf8(SystemInfo_o::get_deviceModel()), "iPhone10,1");

    for (int format = 0; format < kGraphicsCapsRenderTextureFormatCount; ++format)
        EXPECT_EQ(SystemInfo_o::SupportsRenderTextureFormat(format), (format % 3) == 0) << format;
    // A format outside the table must raise before it is used as an index. -1 tests the low side
    // and 1000 a value far past the end.
    for (int format : {28, -1, 1000})
        EXPECT_EQ(Raised([&] { SystemInfo_o::SupportsRenderTextureFormat(format); }),
                  "System.ArgumentException: Failed SupportsRenderTextureFormat; format is not a valid "
                  "RenderTextureFormat")
            << format;
}

TEST_F(PlayerBindingsTest, TimeReadsTheTimeManagerAndRefusesAScaleOutOfRange)
{
    // No time manager yet: everything reads 0 and a scale is dropped.
    EXPECT_EQ(Time_o::get_time(), 0.0f);
    EXPECT_EQ(Time_o::get_frameCount(), 0);
    Time_o::set_timeScale(2.0f);

    TimeManager& time = InstallTimeManager();
    // 12.5 has an exact float form, so the narrowing from double to float loses nothing and the
    // values can be compared with EXPECT_EQ.
    time.SetCurTime(12.5);
    time.SetFrameCount(77);
    EXPECT_EQ(Time_o::get_time(), 12.5f);
    EXPECT_EQ(Time_o::get_frameCount(), 77);
    EXPECT_EQ(Time_o::get_deltaTime(), time.GetDeltaTime());
    EXPECT_EQ(Time_o::get_unscaledDeltaTime(), time.GetUnscaledDeltaTime());
    // The native returns a float, so the expected value is narrowed in the same way. The clock
    // stands still, so the native's read and the direct one cannot fall at different times.
    EXPECT_EQ(Time_o::get_unscaledTime(), static_cast<float>(time.GetTimeSinceStartup()));
    EXPECT_EQ(Time_o::get_realtimeSinceStartup(), static_cast<float>(time.GetRealtimeSinceStartup()));

    struct Case
    {
        float scale;
        float after;
        bool refused;
    };
    // The order matters, because a refused scale must leave the previous one in place: 0.5 is the
    // last accepted value, so 100.5 and -0.1 must both read back as 0.5. The limits 0 and 100
    // themselves are accepted.
    const Case cases[] = {{100.0f, 100.0f, false}, {0.0f, 0.0f, false}, {0.5f, 0.5f, false},
                          {100.5f, 0.5f, true},    {-0.1f, 0.5f, true}};
    for (const Case& c : cases)
    {
        // A new capture for each case, so an error logged for one scale is not found again for the
        // next.
        LogCapture log;
        Time_o::set_timeScale(c.scale);
        EXPECT_EQ(Time_o::get_timeScale(), c.after) << c.scale;
        EXPECT_EQ(log.Contains(LogType_Error, "Time.timeScale is out of range. Needs to be between 0 and 100."),
                  c.refused)
            << c.scale;
    }
}

TEST_F(PlayerBindingsTest, ScreenRecordsOnlyRequestsThatChangeSomething)
{
    EXPECT_EQ(Screen_o::get_width(), 1334);
    EXPECT_EQ(Screen_o::get_height(), 750);
    EXPECT_EQ(Screen_o::get_dpi(), 326.0f);
    // Nothing on this platform sets the full-screen state.
    EXPECT_FALSE(Screen_o::get_fullScreen());
    EXPECT_EQ(Cursor_o::lockState(), 0);

    struct Step
    {
        bool value;
        int pendingAfter;
    };
    // Against the present state (not full screen) while nothing is pending,
    // then against the pending request.
    const Step steps[] = {{false, -1}, {true, 1}, {true, 1}, {false, 0}};
    // Step by step: false equals the present state, so nothing is requested (-1). True differs and
    // is recorded as 1. The second true equals the pending request and leaves it at 1. The last
    // false is compared with that request, not with the screen, and so is recorded as 0 although
    // the screen was never full.
    for (const Step& step : steps)
    {
        Screen_o::set_fullScreen(step.value);
        EXPECT_EQ(m_Screen.GetRequestedFullscreen(), step.pendingAfter) << step.value;
    }
    Screen_o::set_orientation(5);
    EXPECT_EQ(m_Screen.GetRequestedOrientation(), 5);

    // The display functions report the one screen, and no pointer.
    int32_t w = 0, h = 0, rx = 7, ry = 7;
    Display_o::GetSystemExtImpl(0, &w, &h);
    // Checks both numbers at once: 1334 by 750 gives 13340750, while a swapped pair would give
    // 7501334.
    EXPECT_EQ(w * 10000 + h, 1334 * 10000 + 750);
    Display_o::GetRenderingExtImpl(0, &w, &h);
    EXPECT_EQ(w * 10000 + h, 1334 * 10000 + 750);
    // rx and ry start at 7, so the 0 expected next shows that the native writes both even when it
    // reports no pointer.
    EXPECT_EQ(Display_o::RelativeMouseAtImpl(3, 4, &rx, &ry), 0);
    EXPECT_EQ(rx + ry, 0);

    SetScreenManager(nullptr);
    EXPECT_EQ(Screen_o::get_width(), 0);
    // There is nothing to compare after this call; with no screen manager it only has to return.
    Screen_o::set_fullScreen(false);
}

TEST_F(PlayerBindingsTest, IOSClassesGoToTheShell)
{
    // The shell returns false here, and the managed side gets a null string, not an empty one.
    EXPECT_EQ(Utf8(Device_o::systemVersion()), "<null>");
    m_Shell.systemVersion = "11.2";
    EXPECT_EQ(Utf8(Device_o::systemVersion()), "11.2");
    EXPECT_EQ(Device_o::generation(), 31);

    EXPECT_TRUE(ReplayKit_o::get_APIAvailable());
    EXPECT_FALSE(ReplayKit_o::get_isRecording());
    EXPECT_TRUE(ReplayKit_o::StartRecordingImpl(true, false));
    // The two arguments have different values, so passing them in the wrong order would show.
    EXPECT_TRUE(m_Shell.startMicrophone && !m_Shell.startCamera);
    EXPECT_TRUE(ReplayKit_o::get_isRecording());
    // What this shell does not offer fails.
    EXPECT_FALSE(ReplayKit_o::StopRecording());
    EXPECT_FALSE(ReplayKit_o::Preview());
    EXPECT_FALSE(ReplayKit_o::Discard());
    EXPECT_FALSE(ReplayKit_o::get_recordingAvailable());

    // A notification without its holder is tolerated; with one, the holder
    // is released once.
    LocalNotification_o* local = static_cast<LocalNotification_o*>(vo::ObjectNewChecked(LocalNotification_o::vo_Class()));
    local->Destroy();
    EXPECT_EQ(m_Shell.localDestroyed, 0);
    int holder = 0;
    // The fake shell ignores the pointer it is given, so the address of any local will do as a
    // holder.
    local->notificationWrapper = reinterpret_cast<intptr_t>(&holder);
    local->Destroy();
    // The first Destroy sets notificationWrapper to 0, so this one finds no holder and the shell's
    // count stays at 1.
    local->Destroy();
    EXPECT_EQ(m_Shell.localDestroyed, 1);
    EXPECT_EQ(local->notificationWrapper, 0);
    RemoteNotification_o* remote =
        static_cast<RemoteNotification_o*>(vo::ObjectNewChecked(RemoteNotification_o::vo_Class()));
    remote->notificationWrapper = reinterpret_cast<intptr_t>(&holder);
    remote->Destroy();
    EXPECT_EQ(m_Shell.remoteDestroyed, 1);
    // A null notification goes straight to the native through the internal-call table, since a
    // member call needs an object. The empty text expected here means that no managed exception
    // was raised.
    EXPECT_EQ(Raised([] {
                  reinterpret_cast<void (*)(vo::Vo2ZozObject*)>(
                      vo::ResolveInternalCallOrRaise("DorodEngine.iOS.LocalNotification::Destroy()"))(nullptr);
              }),
              "");
}

TEST_F(PlayerBindingsTest, BroadcastStatusCallbackIsCalledOnceFromAnyThread)
{
    // The callback class belongs to this test and not to the core module, so the fixture has not
    // registered it.
    vo::RegisterClass(BroadcastCallback_o::vo_Class());
    s_BroadcastCalls = 0;
    // A null holder must be accepted without a call.
    InvokeBroadcastStatusCallback(nullptr, true, "");
    EXPECT_EQ(s_BroadcastCalls, 0);

    BroadcastStatusCallback* holder = CreateBroadcastStatusCallback(vo::ObjectNewChecked(BroadcastCallback_o::vo_Class()));
    // A thread the scripting runtime has not seen before, as the shell's may be; attaching it is
    // the work of InvokeBroadcastStatusCallback. The holder is freed in that call, so the test
    // must not touch it afterwards.
    std::thread shell([holder] { InvokeBroadcastStatusCallback(holder, false, "no permission"); });
    shell.join();
    EXPECT_EQ(s_BroadcastCalls, 1);
    EXPECT_FALSE(s_BroadcastSuccess);
    EXPECT_EQ(s_BroadcastError, "no permission");

    // The same on the main thread, with success and a null error text, which must reach the
    // callback as an empty string. The holder is new because each one serves a single call.
    InvokeBroadcastStatusCallback(CreateBroadcastStatusCallback(vo::ObjectNewChecked(BroadcastCallback_o::vo_Class())),
                                  true, nullptr);
    EXPECT_EQ(s_BroadcastCalls, 2);
    EXPECT_TRUE(s_BroadcastSuccess);
    EXPECT_EQ(s_BroadcastError, "");
    // Without a target nothing is called, and the holder is still freed.
    InvokeBroadcastStatusCallback(CreateBroadcastStatusCallback(nullptr), true, "");
    EXPECT_EQ(s_BroadcastCalls, 2);
}

TEST_F(PlayerBindingsTest, LogCallsCarryTheModeFlagsOfTheirLogType)
{
    struct Case
    {
        int32_t logType;
        int32_t mode;
    };
    // Each value is the type's own flag combined with 0x4000: for error (0), 0x100 gives 0x4100,
    // and for exception (4), 0x20000 gives 0x24000. 7 and -1 are no log types and take the flag of
    // assert, 0x200000, which gives 0x204000.
    const Case cases[] = {{0, 0x4100}, {1, 0x204000}, {2, 0x4200}, {3, 0x4400}, {4, 0x24000}, {7, 0x204000},
                          {-1, 0x204000}};
    for (const Case& c : cases)
    {
        LogCapture log;
        DebugLogHandler_o::Internal_Log(c.logType, Str("hello"), nullptr);
        const std::vector<CapturedLogEntry> entries = log.Entries();
        // ASSERT rather than EXPECT, because the lines below index the first entry and would read
        // past an empty vector.
        ASSERT_EQ(entries.size(), 1u) << c.logType;
        EXPECT_EQ(entries[0].mode, c.mode) << c.logType;
        EXPECT_EQ(entries[0].line, 51);
        EXPECT_EQ(entries[0].message, "hello");
    }

    // The context names the entry's object on the main thread only; a
    // destroyed or missing one names none.
    TimeManager& context = InstallTimeManager();
    // A bare managed object tied to the time manager by hand, which gives the log calls a context
    // whose instance ID the test knows.
    vo::Vo2ZozObject* wrapper = ScriptingObjectNew(Object_o::vo_Class());
    ConnectScriptingWrapper(wrapper, &context);
    {
        LogCapture log;
        Debug_o::LogWarning(Str("main"), wrapper);
        std::thread worker([wrapper] { DebugLogHandler_o::Internal_Log(3, vo::StringNew("worker"), wrapper); });
        // Joining before the entries are read fixes their order: the main thread's entry first,
        // the worker's second. Both calls pass the same wrapper, but the worker's entry must have
        // instance ID 0.
        worker.join();
        const std::vector<CapturedLogEntry> entries = log.Entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].instanceID, context.GetInstanceID());
        EXPECT_EQ(entries[0].mode, 0x4200);
        EXPECT_EQ(entries[1].instanceID, 0);
    }
    {
        LogCapture log;
        Debug_o::Log(nullptr);
        Debug_o::LogError(wrapper);
        const std::vector<CapturedLogEntry> entries = log.Entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].message, "Null");
        // An engine object logs its description: its name and class.
        EXPECT_EQ(entries[1].message, "TimeManager (DorodEngine.TimeManager)");
        EXPECT_EQ(entries[1].mode, 0x4100);
    }
    {
        // An exception entry carries the exception's class and message.
        LogCapture log;
        Debug_o::LogException(vo::CreateException(vo::corlib::InvalidOperationException(), "bad state"),
                                      wrapper);
        // A null exception is dropped without an entry, so the size checked below stays 1.
        DebugLogHandler_o::Internal_LogException(nullptr, nullptr);
        const std::vector<CapturedLogEntry> entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].type, LogType_Exception);
        EXPECT_EQ(entries[0].instanceID, context.GetInstanceID());
        // Looks for the text inside the message, so whatever else the entry carries, such as a
        // stack trace, does not matter.
        EXPECT_NE(entries[0].message.find("System.InvalidOperationException: bad state"), std::string::npos);
    }
    EXPECT_EQ(Debug_o::isDebugBuild(), false);

    // The JNI flag is ignored.
    LogCapture log;
    typedef void (*SetDebug)(int32_t);
    Native<SetDebug>("DorodEngine.AndroidJNIHelper::set_debug(System.Boolean)")(1);
    EXPECT_EQ(log.Count(), 0u);
}

std::vector<std::string> g_DebugLines;
// Matches DebugLineDrawer, a plain function pointer that cannot carry state, so the lines are
// collected in a global. Each line becomes one string, and a single comparison then covers every
// value of it.
void RecordDebugLine(const Vector3f& start, const Vector3f& end, const ColorRGBAf& color, float duration,
                     bool depthTest)
{
    char text[160];
    // The %g format drops trailing zeros: 1.0 prints as 1 and 5.5 as 5.5, which is how the
    // expected strings are written. A text of 160 characters or more would be cut, not written
    // past the buffer.
    snprintf(text, sizeof(text), "(%g,%g,%g)-(%g,%g,%g) rgba(%g,%g,%g,%g) %gs", start.x, start.y, start.z, end.x,
             end.y, end.z, color.r, color.g, color.b, color.a, duration);
    g_DebugLines.push_back(std::string(text) + (depthTest ? "" : " no depth test"));
}

// Debug.DrawLine's native hands each line, whole, to the installed drawer,
// and drops it without one.
TEST_F(PlayerBindingsTest, DebugLinesGoToTheInstalledDrawer)
{
    // The vectors and the colour come by reference, here as bare arrays of three and four floats,
    // and the depth test as an int32_t.
    typedef void (*DrawLine)(void*, void*, void*, float, int32_t);
    const DrawLine drawLine = Native<DrawLine>("DorodEngine.Debug::INTERNAL_CALL_DrawLine(DorodEngine.Vector3&,"
                                               "DorodEngine.Vector3&,DorodEngine.Color&,System.Single,System.Boolean)");
    float a[3] = {1.0f, 2.0f, 3.0f}, b[3] = {-4.0f, 5.5f, 0.25f}, color[4] = {0.5f, 0.25f, 1.0f, 0.75f};
    LogCapture log;
    // No drawer is installed yet, so this line must be lost. Had it been kept for later, it would
    // be the first in the list.
    drawLine(a, b, color, 1.0f, 1);
    SetDebugLineDrawer(&RecordDebugLine);
    drawLine(a, b, color, 2.5f, 0);
    drawLine(b, a, color, 0.0f, 1);
    // Uninstalls the drawer, which is process-wide and would otherwise stay for later tests. The
    // call after it must add nothing.
    SetDebugLineDrawer(nullptr);
    drawLine(a, b, color, 1.0f, 1);
    EXPECT_EQ(g_DebugLines, (std::vector<std::string>{"(1,2,3)-(-4,5.5,0.25) rgba(0.5,0.25,1,0.75) 2.5s no depth test",
                                                      "(-4,5.5,0.25)-(1,2,3) rgba(0.5,0.25,1,0.75) 0s"}));
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(PlayerBindingsTest, LogWriterPrintsToTheConsoleOnly)
{
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    FILE* previous = SetConsoleStream(stream);
    LogCapture log;
    DorodLogWriter_o::WriteStringToDorodLog(nullptr);
    // The percent sign would be damaged if the text were used as a format string.
    DorodLogWriter_o::WriteStringToDorodLog(Str("100% plain\n"));
    // The former stream has to be back before the temporary file is closed, or later console
    // output would go to a closed stream.
    SetConsoleStream(previous);
    std::rewind(stream);
    char buffer[64] = {};
    const size_t read = std::fread(buffer, 1, sizeof(buffer) - 1, stream);
    std::fclose(stream);
    // The string is built with the length that was read, so extra bytes after the expected text
    // would fail too. The null string written first must have left none.
    EXPECT_EQ(std::string(buffer, read), "100% plain\n");
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(PlayerBindingsTest, ConsoleWritesThroughTheLogWriterKeepTheirExactBytes)
{
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    FILE* previous = SetConsoleStream(stream);
    LogCapture log;
    DorodLogWriter_o::Init();
    vo::Console_Write(Str("abc"));
    vo::Console_Write(Str("def"));
    // U+00E9 is one UTF-16 unit but two bytes in UTF-8, c3 a9, which is what the expected text
    // holds.
    vo::TextWriter_WriteChar(vo::Console_get_Out(), u'\u00e9');
    vo::Console_WriteLine(Str(" %s"));
    SetConsoleStream(previous);
    std::rewind(stream);
    char buffer[64] = {};
    const size_t read = std::fread(buffer, 1, sizeof(buffer) - 1, stream);
    std::fclose(stream);
    // The writes join without separators, and only WriteLine adds a line end. No entry may reach
    // the log, even though the output went through the log writer.
    EXPECT_EQ(std::string(buffer, read), "abcdef\xc3\xa9 %s\n");
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(PlayerBindingsTest, Hash128TextIsItsSixteenBytesInHex)
{
    // The words little-endian: bytes 00 01 02 ... 0f.
    EXPECT_EQ(Utf8(Hash128_v::Internal_Hash128ToString(0x03020100u, 0x07060504u, 0x0b0a0908u, 0x0f0e0d0cu)),
              "000102030405060708090a0b0c0d0e0f");
    // Here the last word, 0x10, is written lowest byte first, so the text ends in 10000000 and not
    // in 00000010.
    Hash128_v hash{0xffffffffu, 0, 0, 0x10u};
    EXPECT_EQ(Utf8(hash.ToString()), "ffffffff000000000000000010000000");
}

TEST_F(PlayerBindingsTest, UnhandledExceptionFlushesTheLogBeforeTheProcessEnds)
{
    // Off the main thread nothing happens.
    std::thread worker([] {
        // If the handler acted on this thread, the whole test program would end here.
        UnhandledExceptionHandler_o::NativeUnhandledExceptionHandler(vo::StringNew("a"), vo::StringNew("b"),
                                                                  vo::StringNew("c"));
    });
    worker.join();

    char path[] = "/tmp/dorod-unhandled-XXXXXX";
    // mkstemp creates the file and opens it. Only the name is needed, so the descriptor is closed
    // at once and the child opens the file again by its path.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The strings are made before the fork, so the child inherits them and need not allocate
    // managed objects itself.
    vo::Vo2ZozString* type = Str("System.Exception");
    vo::Vo2ZozString* message = Str("boom");
    vo::Vo2ZozString* stack = Str("at Game.Update()");
    // The child is forked from here, so it writes where the parent reads.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The statement runs in the child, and the empty pattern accepts any error output, so the
    // proof is in the file. The text has 15 bytes and the buffer 16384, so nothing reaches the
    // file until something flushes the stream. The buffer is static because the stream still uses
    // it while the process ends.
    EXPECT_DEATH(
        {
            // A fully buffered stream, as standard output is when it goes to
            // a file: what was written is still in the buffer when the
            // handler runs.
            FILE* stream = std::fopen(path, "w");
            static char buffer[1 << 14];
            std::setvbuf(stream, buffer, _IOFBF, sizeof(buffer));
            std::fputs("the last words\n", stream);
            UnhandledExceptionHandler_o::NativeUnhandledExceptionHandler(type, message, stack);
        },
        "");
    // The text is in the file only if the child's buffer was written out before the process ended.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    EXPECT_EQ(text.str(), "the last words\n");
}
} // namespace

#undef BROADCASTCALLBACK_METHODS
