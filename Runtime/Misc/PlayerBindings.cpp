/*
 * Connects managed methods of the DorodEngine classes to native functions. A table pairs each
 * managed name with a function address, and RegisterInternalCalls_PlayerBindings hands that table
 * to the scripting layer. A typical function asks a manager or a shell service, converts the
 * answer to a scripting type and falls back to zero or an empty string when the manager is absent.
 * The broadcast status callback works apart from the table: one function creates a holder and
 * another delivers the result and frees it. The only changeable state here is the debug line
 * drawer, which is null until it is set.
 */
#include "Runtime/Misc/PlayerBindings.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/ApplicationInfo.h"
#include "Runtime/Misc/PlatformInfo.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/UnhandledExceptionRecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// Keeps a scripting callback reachable from native code between CreateBroadcastStatusCallback and
// InvokeBroadcastStatusCallback.
struct BroadcastStatusCallback
{
    // Taken when the holder is made and used later to attach the thread that delivers the result.
    ScriptingDomainPtr domain;
    // A strong handle, so the garbage collector cannot reclaim the callback while native code is
    // the only one that still refers to it.
    ScriptingGCHandle callback;
};

// The returned holder must go to InvokeBroadcastStatusCallback once, which is what frees it. A
// null callback still gives a holder, one whose handle was never acquired, so the completing side
// needs no special case.
BroadcastStatusCallback* CreateBroadcastStatusCallback(ScriptingObjectPtr callback)
{
    void* memory = MemoryAllocate(sizeof(BroadcastStatusCallback), 16, kMemScriptingBindings, kAllocateOptionNone,
                                  __FILE__, __LINE__);
    // The constructor runs in memory from the engine's allocator, so the holder cannot be given to
    // delete. Its release takes an explicit destructor call and MemoryFree with the same label.
    BroadcastStatusCallback* holder = new (memory) BroadcastStatusCallback();
    holder->domain = ScriptingDomainGet();
    if (callback != nullptr)
        holder->callback.AcquireStrong(callback);
    return holder;
}

// Delivers the result and uses up the holder: the pointer is dead after the call and must not be
// passed again. A null holder is ignored.
void InvokeBroadcastStatusCallback(BroadcastStatusCallback* holder, bool success, const char* error)
{
    if (holder == nullptr)
        return;
    // Attaching comes before the handle is resolved, because everything up to the matching detach
    // works with managed objects and needs a thread the scripting runtime knows.
    AttachScriptingThread(holder->domain);
    if (ScriptingObjectPtr target = holder->callback.Resolve())
    {
        // The method is looked up by name on the callback object. The arguments are added in the
        // order of its parameters, first the success flag and then the error text.
        ScriptingMethodCall call = ScriptingMethodCall::ScriptingMethodCallByName(target, "Invoke");
        call.Arguments().AddBoolean(success ? 1 : 0);
        // A null error becomes an empty string, so the script receives a string object on success
        // as well.
        call.Arguments().AddString(error != nullptr ? error : "");
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
    }
    // Released while the thread is still attached, and also when there was no target to call. Only
    // then may the thread detach and the holder's memory go.
    holder->callback.ReleaseAndClear();
    DetachScriptingThread();
    holder->~BroadcastStatusCallback();
    MemoryFree(holder, kMemScriptingBindings);
}

// Maps a log type to one type flag plus 0x4000, which every result carries. Type 0 gives 0x4100,
// type 2 gives 0x4200, type 3 gives 0x4400 and type 4 gives 0x24000. Type 1 has no case of its own
// and shares the default with unknown and negative values, giving 0x204000.
int32_t LogTypeToLogModeFlags(int32_t logType)
{
    int32_t flags;
    switch (logType)
    {
    case 0: flags = 0x100; break;
    case 2: flags = 0x200; break;
    case 3: flags = 0x400; break;
    case 4: flags = 0x20000; break;
    default: flags = 0x200000; break;
    }
    return flags | 0x4000;
}

namespace
{
// The one route by which the functions below turn native text into a scripting string.
ScriptingStringPtr NewString(const core::string& text)
{
    return ScriptingStringFromCppString(text);
}

// ---- DorodEngine.Application

ScriptingBool Application_CUSTOM_get_isPlaying()
{
    return BoolToScriptingBool(IsPlayMode());
}

ScriptingBool Application_CUSTOM_get_isEditor()
{
    // This code runs in the player, so the answer is constant.
    return 0;
}

int32_t Application_CUSTOM_get_platform()
{
    return GetRuntimePlatform();
}

ScriptingStringPtr Application_CUSTOM_get_dataPath()
{
    return NewString(GetDataPath());
}

ScriptingStringPtr Application_CUSTOM_get_streamingAssetsPath()
{
    return NewString(GetStreamingAssetsPath());
}

ScriptingStringPtr Application_CUSTOM_get_persistentDataPath()
{
    return NewString(GetPersistentDataPath());
}

ScriptingStringPtr Application_CUSTOM_get_temporaryCachePath()
{
    return NewString(GetTemporaryCachePath());
}

// Nothing is called on this platform: the call is only logged.
void Application_CUSTOM_Internal_ExternalCall(ScriptingStringPtr script)
{
    const core::string text = ScriptingStringToCppString(script);
    // The script text is an argument and not the format itself, so a percent sign in it is copied
    // and not read as a directive. The text "f(1)" is logged as "External Call: f(1)".
    const core::string message = Format("External Call: %s", text.c_str());
    LogBindingMessage(message.c_str());
}

ScriptingStringPtr Application_CUSTOM_get_version()
{
    ApplicationInfo* info = GetApplicationInfo();
    // Without an application record the script gets an empty string and not a null reference.
    return NewString(info != nullptr ? info->GetVersion() : core::string());
}

void Application_CUSTOM_OpenURL(ScriptingStringPtr url)
{
    const core::string text = ScriptingStringToCppString(url);
    // The pointer refers to the local string, so it is valid just until this function returns.
    DorodOpenURL(text.c_str());
}

void Application_CUSTOM_set_targetFrameRate(int32_t frameRate)
{
    SetTargetFrameRate(frameRate);
}

int32_t Application_CUSTOM_get_systemLanguage()
{
    // The shell's number goes to the script unchanged; the SystemLanguage enum lists its values,
    // with 42 for no match.
    return DorodGetSystemLanguage();
}

int32_t Application_CUSTOM_get_internetReachability()
{
    return DorodGetInternetReachability();
}

// ---- DorodEngine.SystemInfo

int32_t SystemInfo_CUSTOM_get_operatingSystemFamily()
{
    return GetOperatingSystemFamily();
}

int32_t SystemInfo_CUSTOM_get_graphicsShaderLevel()
{
    // The level is worked out from the capability bits on each call and not stored, so it cannot
    // drift from what get_supportsComputeShaders reads out of the same bits.
    return ShaderLevelFromRequirements(GetGraphicsCaps().shaderCaps);
}

ScriptingBool SystemInfo_CUSTOM_get_supportsImageEffects()
{
    // The capability is a number, and every level above zero counts as support.
    return BoolToScriptingBool(GetGraphicsCaps().npotRenderTextureSupport > 0);
}

ScriptingBool SystemInfo_CUSTOM_get_supports3DTextures()
{
    return BoolToScriptingBool(GetGraphicsCaps().has3DTexture);
}

int SystemInfo_CUSTOM_get_maxTextureSize()
{
    return GetGraphicsCaps().maxTextureSize;
}

ScriptingBool SystemInfo_CUSTOM_get_supportsComputeShaders()
{
    // Bit 14 alone decides. A value of 0x4000 gives true and 0x3fff gives false, however many
    // lower bits are set.
    return BoolToScriptingBool((GetGraphicsCaps().shaderCaps & (1u << 14)) != 0);
}

ScriptingBool SystemInfo_CUSTOM_SupportsRenderTextureFormat(int32_t format)
{
    // The format is used as an array index below, so both ends are checked first. A negative
    // number would otherwise read before the array, and the count itself is already one too far.
    // The return after the exception keeps a refused value away from the lookup.
    if (format < 0 || format >= kGraphicsCapsRenderTextureFormatCount)
    {
        RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
        return 0;
    }
    return BoolToScriptingBool(GetGraphicsCaps().supportsRenderTextureFormat[format]);
}

ScriptingStringPtr SystemInfo_CUSTOM_get_deviceModel()
{
    return NewString(DorodGetDeviceModel());
}

// ---- DorodEngine.Time

float Time_CUSTOM_get_time()
{
    const TimeManager* time = GetTimeManager();
    // The time getters all answer zero when there is no time manager, so a script that reads them
    // then gets a number and no exception.
    return time != nullptr ? time->GetTimeForScripts() : 0.0f;
}

float Time_CUSTOM_get_deltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

float Time_CUSTOM_get_unscaledTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetUnscaledTimeForScripts() : 0.0f;
}

float Time_CUSTOM_get_unscaledDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetUnscaledDeltaTime() : 0.0f;
}

float Time_CUSTOM_get_timeScale()
{
    const TimeManager* time = GetTimeManager();
    // A missing manager also reads as 0 and not as the neutral scale 1, so a zero alone does not
    // prove that time was stopped by a script.
    return time != nullptr ? time->GetTimeScale() : 0.0f;
}

// The time manager refuses a scale outside 0..100 with its own error.
void Time_CUSTOM_set_timeScale(float scale)
{
    // Without a manager the new scale is dropped and not kept for later.
    if (TimeManager* time = GetTimeManager())
        time->SetTimeScale(scale);
}

int32_t Time_CUSTOM_get_frameCount()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

float Time_CUSTOM_get_realtimeSinceStartup()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetRealtimeSinceStartupForScripts() : 0.0f;
}

// ---- DorodEngine.Screen and DorodEngine.Cursor

int32_t Screen_CUSTOM_get_width()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // Width and height are 0 without a screen manager, so a caller that divides by one of them has
    // to expect that.
    return screen != nullptr ? screen->GetWidth() : 0;
}

int32_t Screen_CUSTOM_get_height()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 0;
}

float Screen_CUSTOM_get_dpi()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}

ScriptingBool Screen_CUSTOM_get_fullScreen()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // The null test must stand on the left: it stops the evaluation before IsFullscreen would be
    // called through a null pointer.
    return BoolToScriptingBool(screen != nullptr && screen->IsFullscreen());
}

// Only a change is recorded: against the pending request when there is one,
// else against the present state.
void Screen_CUSTOM_set_fullScreen(ScriptingBool value)
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    const bool requested = ScriptingBoolToBool(value);
    // The value -1 means that no request is waiting; 0 and 1 are waiting requests to leave or to
    // enter full screen.
    const int pending = screen->GetRequestedFullscreen();
    // Suppose the screen is full, a request to leave is pending, and the script now sets true. The
    // pending 0 makes current false, so the values differ and a new request of 1 is recorded.
    // Compared with the present state the call would look like no change, and the screen would
    // still leave full screen.
    const bool current = pending != -1 ? pending != 0 : screen->IsFullscreen();
    if (requested != current)
        screen->SetRequestedFullscreen(requested ? 1 : 0);
}

void Screen_CUSTOM_set_orientation(int32_t orientation)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestOrientation(orientation);
}

int32_t Cursor_CUSTOM_get_lockState()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetCursorLockState() : 0;
}

// ---- DorodEngine.Display (the native display handle as IntPtr)

void Display_CUSTOM_GetSystemExtImpl(intptr_t display, int32_t* width, int32_t* height)
{
    // An intptr_t is wide enough to hold a pointer, so the handle survives the trip through the
    // script. The two sizes come back through the pointers.
    DorodDisplaySystemSize(reinterpret_cast<void*>(display), width, height);
}

void Display_CUSTOM_GetRenderingExtImpl(intptr_t display, int32_t* width, int32_t* height)
{
    DorodGetRenderingBufferSize(reinterpret_cast<void*>(display), width, height);
}

int32_t Display_CUSTOM_RelativeMouseAtImpl(int32_t x, int32_t y, int32_t* outX, int32_t* outY)
{
    return DorodGetRelativeMousePosition(x, y, outX, outY);
}

// ---- iOS classes

ScriptingStringPtr Device_CUSTOM_get_systemVersion()
{
    core::string version;
    // A failed query gives the script a null string, which it can tell apart from a version that
    // is merely empty.
    if (!DorodGetSystemVersion(version))
        return nullptr;
    return NewString(version);
}

int32_t Device_CUSTOM_get_generation()
{
    return DorodDeviceGeneration();
}

// An object without a holder is tolerated: nothing to release.
void LocalNotification_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    if (void* holder = GetScriptingNativePtrField(self))
    {
        // The field is cleared before the holder is destroyed, so the object never refers to freed
        // memory. A second Destroy on the same object, for example an explicit one followed by a
        // finalizer, finds null and does nothing.
        SetScriptingNativePtrField(self, nullptr);
        DestroyLocalNotification(holder);
    }
}

// Follows the same steps as the local notification, including the cleared field. The holders are
// destroyed by different functions, so the two bindings cannot share one entry.
void RemoteNotification_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    if (void* holder = GetScriptingNativePtrField(self))
    {
        SetScriptingNativePtrField(self, nullptr);
        DestroyRemoteNotification(holder);
    }
}

ScriptingBool ReplayKit_CUSTOM_get_APIAvailable()
{
    return BoolToScriptingBool(DorodReplayKitAPIAvailable());
}

ScriptingBool ReplayKit_CUSTOM_get_recordingAvailable()
{
    return BoolToScriptingBool(DorodReplayKitPreviewAvailable());
}

ScriptingBool ReplayKit_CUSTOM_get_isRecording()
{
    return BoolToScriptingBool(DorodReplayKitIsRecording());
}

ScriptingBool ReplayKit_CUSTOM_StartRecordingImpl(ScriptingBool enableMicrophone, ScriptingBool enableCamera)
{
    // The flags are converted on the way in and the result on the way out, because ScriptingBool
    // is the type agreed with managed code and bool the one the shell takes. The microphone comes
    // before the camera, and as both have the same type a swap would compile unnoticed.
    return BoolToScriptingBool(
        DorodReplayKitStartRecording(ScriptingBoolToBool(enableMicrophone), ScriptingBoolToBool(enableCamera)));
}

ScriptingBool ReplayKit_CUSTOM_StopRecording()
{
    return BoolToScriptingBool(DorodReplayKitStopRecording());
}

ScriptingBool ReplayKit_CUSTOM_Preview()
{
    return BoolToScriptingBool(DorodReplayKitShowPreview());
}

ScriptingBool ReplayKit_CUSTOM_Discard()
{
    return BoolToScriptingBool(DorodReplayKitDiscardPreview());
}

// ---- Logging and diagnostics

// Engine objects belong to the main thread: elsewhere the context is not
// resolved.
InstanceID ContextInstanceID(ScriptingObjectPtr context)
{
    // Both cases give kInstanceIDNone and not an error, so a message logged from a worker thread
    // still reaches the log and merely loses its link to an object.
    if (context == nullptr || !ScriptingIsCalledOnMainThread())
        return kInstanceIDNone;
    return GetInstanceIDFromScriptingWrapper(context);
}

void DebugLogHandler_CUSTOM_Internal_Log(int32_t logType, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    const core::string text = ScriptingStringToCppString(message);
    // The source name and line are fixed, so all entries made through this binding carry the same
    // native position. The type decides the flags: a message of type 2 arrives with 0x4200.
    LogStringToConsole(text.c_str(), 0, "artifacts/generated/common/runtime/DebugBindings.gen", 51,
                       LogTypeToLogModeFlags(logType), ContextInstanceID(context), 0, nullptr);
}

void DebugLogHandler_CUSTOM_Internal_LogException(ScriptingObjectPtr exception, ScriptingObjectPtr context)
{
    if (exception == nullptr)
        return;
    // The cast changes just the pointer type and checks nothing, so the managed side must pass an
    // exception object. A null one was turned away above.
    LogScriptingException(reinterpret_cast<ScriptingExceptionPtr>(exception), ContextInstanceID(context), nullptr,
                          false);
}

// Set through SetDebugLineDrawer. As long as it is null, requests to draw lines are dropped
// without a message.
DebugLineDrawer s_DebugLineDrawer = nullptr;

// The value types arrive as pointers to their bytes (three and four floats).
void Debug_CUSTOM_INTERNAL_CALL_DrawLine(void* start, void* end, void* color, float duration, ScriptingBool depthTest)
{
    if (s_DebugLineDrawer == nullptr || start == nullptr || end == nullptr || color == nullptr)
        return;
    Vector3f from, to;
    ColorRGBAf tint;
    // The bytes are copied into typed locals, so the incoming pointers need no particular
    // alignment. The copies rely on the sizes of the native types matching the managed ones: 12
    // bytes for each point and 16 for the colour. A member added to either type would make the
    // copy read past the script's value.
    std::memcpy(&from, start, sizeof(from));
    std::memcpy(&to, end, sizeof(to));
    std::memcpy(&tint, color, sizeof(tint));
    s_DebugLineDrawer(from, to, tint, duration, depthTest != 0);
}

ScriptingBool Debug_CUSTOM_get_isDebugBuild()
{
    const BuildSettings* settings = GetBuildSettings();
    // Missing build settings count as a build that is not a debug build.
    return BoolToScriptingBool(settings != nullptr && settings->GetIsDebugBuild());
}

// Console output, not a log entry.
void DorodLogWriter_CUSTOM_WriteStringToDorodLog(ScriptingStringPtr text)
{
    if (text == nullptr)
        return;
    const core::string utf8 = ScriptingStringToCppString(text);
    // The fixed "%s" keeps percent signs in the script's text from being read as directives. No
    // line break is added, so the text has to bring its own.
    ConsolePrintf("%s", utf8.c_str());
}

// The one place where a binding ends the process. What was logged before the
// exception is flushed first, so that the lines that explain the end are not
// lost with the process's buffers.
void UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler(ScriptingStringPtr first,
                                                                      ScriptingStringPtr second,
                                                                      ScriptingStringPtr third)
{
    // On another thread the call returns at once: nothing is recorded and the process goes on.
    if (!ScriptingIsCalledOnMainThread())
        return;
    const core::string a = ScriptingStringToCppString(first);
    const core::string b = ScriptingStringToCppString(second);
    const core::string c = ScriptingStringToCppString(third);
    // Recording has to come before the abort, since nothing in this function runs after that. The
    // pointers come from the three local strings, which are still alive here.
    RecordUnhandledException(a.c_str(), b.c_str(), c.c_str());
    // A null argument flushes all open output streams, which abort itself is not required to do.
    std::fflush(nullptr);
    std::abort();
}

ScriptingStringPtr Hash128_CUSTOM_Internal_Hash128ToString(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return NewString(Hash128ToString(a, b, c, d));
}

// The value is accepted and ignored. The table entry still gives scripts that set it a native
// function to reach.
void AndroidJNIHelper_CUSTOM_set_debug(ScriptingBool value)
{
    (void)value;
}

// The cast to a plain pointer drops the function's signature, so the compiler cannot compare it
// with the managed declaration. When a parameter or result type changes, both sides must change
// together, or the arguments are misread at run time.
#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// The functions above have internal linkage, so a binding can be reached by scripts only through
// its entry here. The name has the form "Namespace.Class::method" without parameter types and must
// match the managed method letter for letter.
const ScriptingInternalCallEntry s_PlayerBindingsEntries[] = {
    DOROD_ENTRY("DorodEngine.AndroidJNIHelper::set_debug", AndroidJNIHelper_CUSTOM_set_debug),
    DOROD_ENTRY("DorodEngine.Apple.ReplayKit.ReplayKit::get_APIAvailable", ReplayKit_CUSTOM_get_APIAvailable),
    DOROD_ENTRY("DorodEngine.Apple.ReplayKit.ReplayKit::get_recordingAvailable",
                ReplayKit_CUSTOM_get_recordingAvailable),
    DOROD_ENTRY("DorodEngine.Apple.ReplayKit.ReplayKit::get_isRecording", ReplayKit_CUSTOM_get_isRecording),
    DOROD_ENTRY("DorodEngine.Apple.ReplayKit.ReplayKit::StartRecordingImpl", ReplayKit_CUSTOM_StartRecordingImpl),
    DOROD_ENTRY("DorodEngine.Apple.ReplayKit.ReplayKit::StopRecording", ReplayKit_CUSTOM_StopRecording),
    DOROD_ENTRY("DorodEngine.Apple.ReplayKit.ReplayKit::Preview", ReplayKit_CUSTOM_Preview),
    DOROD_ENTRY("DorodEngine.Apple.ReplayKit.ReplayKit::Discard", ReplayKit_CUSTOM_Discard),
    DOROD_ENTRY("DorodEngine.Application::get_isPlaying", Application_CUSTOM_get_isPlaying),
    DOROD_ENTRY("DorodEngine.Application::get_isEditor", Application_CUSTOM_get_isEditor),
    DOROD_ENTRY("DorodEngine.Application::get_platform", Application_CUSTOM_get_platform),
    DOROD_ENTRY("DorodEngine.Application::get_dataPath", Application_CUSTOM_get_dataPath),
    DOROD_ENTRY("DorodEngine.Application::get_streamingAssetsPath", Application_CUSTOM_get_streamingAssetsPath),
    DOROD_ENTRY("DorodEngine.Application::get_persistentDataPath", Application_CUSTOM_get_persistentDataPath),
    DOROD_ENTRY("DorodEngine.Application::get_temporaryCachePath", Application_CUSTOM_get_temporaryCachePath),
    DOROD_ENTRY("DorodEngine.Application::Internal_ExternalCall", Application_CUSTOM_Internal_ExternalCall),
    DOROD_ENTRY("DorodEngine.Application::get_version", Application_CUSTOM_get_version),
    DOROD_ENTRY("DorodEngine.Application::OpenURL", Application_CUSTOM_OpenURL),
    DOROD_ENTRY("DorodEngine.Application::set_targetFrameRate", Application_CUSTOM_set_targetFrameRate),
    DOROD_ENTRY("DorodEngine.Application::get_systemLanguage", Application_CUSTOM_get_systemLanguage),
    DOROD_ENTRY("DorodEngine.Application::get_internetReachability", Application_CUSTOM_get_internetReachability),
    DOROD_ENTRY("DorodEngine.Cursor::get_lockState", Cursor_CUSTOM_get_lockState),
    DOROD_ENTRY("DorodEngine.Debug::INTERNAL_CALL_DrawLine", Debug_CUSTOM_INTERNAL_CALL_DrawLine),
    DOROD_ENTRY("DorodEngine.Debug::get_isDebugBuild", Debug_CUSTOM_get_isDebugBuild),
    DOROD_ENTRY("DorodEngine.DebugLogHandler::Internal_Log", DebugLogHandler_CUSTOM_Internal_Log),
    DOROD_ENTRY("DorodEngine.DebugLogHandler::Internal_LogException", DebugLogHandler_CUSTOM_Internal_LogException),
    DOROD_ENTRY("DorodEngine.Display::GetSystemExtImpl", Display_CUSTOM_GetSystemExtImpl),
    DOROD_ENTRY("DorodEngine.Display::GetRenderingExtImpl", Display_CUSTOM_GetRenderingExtImpl),
    DOROD_ENTRY("DorodEngine.Display::RelativeMouseAtImpl", Display_CUSTOM_RelativeMouseAtImpl),
    DOROD_ENTRY("DorodEngine.DorodLogWriter::WriteStringToDorodLog", DorodLogWriter_CUSTOM_WriteStringToDorodLog),
    DOROD_ENTRY("DorodEngine.Hash128::Internal_Hash128ToString", Hash128_CUSTOM_Internal_Hash128ToString),
    DOROD_ENTRY("DorodEngine.iOS.Device::get_systemVersion", Device_CUSTOM_get_systemVersion),
    DOROD_ENTRY("DorodEngine.iOS.Device::get_generation", Device_CUSTOM_get_generation),
    DOROD_ENTRY("DorodEngine.iOS.LocalNotification::Destroy", LocalNotification_CUSTOM_Destroy),
    DOROD_ENTRY("DorodEngine.iOS.RemoteNotification::Destroy", RemoteNotification_CUSTOM_Destroy),
    DOROD_ENTRY("DorodEngine.Screen::get_width", Screen_CUSTOM_get_width),
    DOROD_ENTRY("DorodEngine.Screen::get_height", Screen_CUSTOM_get_height),
    DOROD_ENTRY("DorodEngine.Screen::get_dpi", Screen_CUSTOM_get_dpi),
    DOROD_ENTRY("DorodEngine.Screen::get_fullScreen", Screen_CUSTOM_get_fullScreen),
    DOROD_ENTRY("DorodEngine.Screen::set_fullScreen", Screen_CUSTOM_set_fullScreen),
    DOROD_ENTRY("DorodEngine.Screen::set_orientation", Screen_CUSTOM_set_orientation),
    DOROD_ENTRY("DorodEngine.SystemInfo::get_operatingSystemFamily", SystemInfo_CUSTOM_get_operatingSystemFamily),
    DOROD_ENTRY("DorodEngine.SystemInfo::get_graphicsShaderLevel", SystemInfo_CUSTOM_get_graphicsShaderLevel),
    DOROD_ENTRY("DorodEngine.SystemInfo::get_supportsImageEffects", SystemInfo_CUSTOM_get_supportsImageEffects),
    DOROD_ENTRY("DorodEngine.SystemInfo::get_supports3DTextures", SystemInfo_CUSTOM_get_supports3DTextures),
    DOROD_ENTRY("DorodEngine.SystemInfo::get_maxTextureSize", SystemInfo_CUSTOM_get_maxTextureSize),
    DOROD_ENTRY("DorodEngine.SystemInfo::get_supportsComputeShaders", SystemInfo_CUSTOM_get_supportsComputeShaders),
    DOROD_ENTRY("DorodEngine.SystemInfo::SupportsRenderTextureFormat", SystemInfo_CUSTOM_SupportsRenderTextureFormat),
    DOROD_ENTRY("DorodEngine.SystemInfo::get_deviceModel", SystemInfo_CUSTOM_get_deviceModel),
    DOROD_ENTRY("DorodEngine.Time::get_time", Time_CUSTOM_get_time),
    DOROD_ENTRY("DorodEngine.Time::get_deltaTime", Time_CUSTOM_get_deltaTime),
    DOROD_ENTRY("DorodEngine.Time::get_unscaledTime", Time_CUSTOM_get_unscaledTime),
    DOROD_ENTRY("DorodEngine.Time::get_unscaledDeltaTime", Time_CUSTOM_get_unscaledDeltaTime),
    DOROD_ENTRY("DorodEngine.Time::get_timeScale", Time_CUSTOM_get_timeScale),
    DOROD_ENTRY("DorodEngine.Time::set_timeScale", Time_CUSTOM_set_timeScale),
    DOROD_ENTRY("DorodEngine.Time::get_frameCount", Time_CUSTOM_get_frameCount),
    DOROD_ENTRY("DorodEngine.Time::get_realtimeSinceStartup", Time_CUSTOM_get_realtimeSinceStartup),
    DOROD_ENTRY("DorodEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler),
};
#undef DOROD_ENTRY
} // namespace

// Replaces the drawer used by later DrawLine calls; passing null turns the drawing off again.
// Whoever sets a drawer must keep the function callable until then.
void SetDebugLineDrawer(DebugLineDrawer drawer)
{
    s_DebugLineDrawer = drawer;
}

void RegisterInternalCalls_PlayerBindings()
{
    // The count is computed from the array, so a new entry needs no second change. The call has to
    // come before scripts use one of these methods, because the runtime finds the native function
    // by its registered name.
    ScriptingAddInternalCalls(s_PlayerBindingsEntries, sizeof(s_PlayerBindingsEntries) / sizeof(s_PlayerBindingsEntries[0]));
}
