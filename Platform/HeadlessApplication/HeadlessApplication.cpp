#include "Platform/HeadlessApplication/HeadlessApplication.h"

#include "Platform/HeadlessApplication/AudioBanks.h"
#include "Platform/HeadlessApplication/HeadlessAudioOutput.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Platform/HeadlessApplication/HeadlessClock.h"
#include "Platform/HeadlessApplication/HeadlessDeviceProfile.h"
#include "Classes/Dorod/DorodBundleInfo.h"
#include "Classes/Dorod/DorodDeviceQueries.h"
#include "Classes/Dorod/DorodInstallMode.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Misc/AdsIdHandler.h"
#include "Runtime/Misc/ApplicationInfo.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Classes/Dorod/DorodInputStep.h"
#include "Platform/HeadlessApplication/HeadlessInput.h"
#include "Platform/HeadlessApplication/HeadlessScreen.h"
#include "Platform/HeadlessApplication/HeadlessMetal.h"
#include "Platform/HeadlessApplication/HeadlessShellServices.h"
#include "Platform/HeadlessApplication/HeadlessUIKit.h"
#include "Platform/HeadlessApplication/LanguageFallbackFonts.h"
#include "Platform/HeadlessApplication/InputScript.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/SceneUnloading.h"
#include "Runtime/Engine/PlayerSceneLoading.h"
#include "Runtime/Engine/PlayerScripting.h"
#include "Runtime/Engine/PlayerStartup.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GI/Enlighten/GIModuleRegistration.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/GfxDevicePlayerHooks.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/ScreenCapture.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/SplashScreenStartup.h"
#include "Runtime/Utilities/BootOptions.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/HostTicks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <cstdlib>
#include <optional>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
// The run's application folder, as the file system's bundle folder.
std::string& HeadlessBundleFolderText()
{
    static std::string folder;
    return folder;
}
const char* HeadlessBundleFolder()
{
    return HeadlessBundleFolderText().c_str();
}
} // namespace

namespace
{
void OptionError(const char* option, const core::string& value, const char* expected)
{
    core::string message = Format("The option -%s needs %s, not '%s'.", option, expected, value.c_str());
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

// The value of -option, parsed as a whole number in [minimum, maximum]; true
// and value unchanged when the option is absent.
bool ReadIntegerOption(const char* option, int64_t minimum, int64_t maximum, int64_t& value)
{
    if (!HasCommandLineArgument(option))
        return true;
    const core::string text = GetFirstValueForArgument(option);
    errno = 0;
    char* end = nullptr;
    const long long parsed = text.empty() ? 0 : std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
    {
        OptionError(option, text, Format("a whole number from %lld to %lld", static_cast<long long>(minimum),
                                         static_cast<long long>(maximum))
                                      .c_str());
        return false;
    }
    value = parsed;
    return true;
}

bool ReadPathOption(const char* option, core::string& value)
{
    if (!HasCommandLineArgument(option))
        return true;
    const core::string text = GetFirstValueForArgument(option);
    if (text.empty())
    {
        OptionError(option, text, "a path");
        return false;
    }
    value = text;
    return true;
}

// The shell's frame entry: with graphics the frame renders and is presented
// on the device; in batch mode no frame renders. Then one player loop frame.
// Like each pass of the system's run loop, the frame drains the main thread's
// autorelease pool: the Metal objects it made and let go (drawables, command
// buffers, encoders) are freed as it ends, not when the thread does.
void RunFrame(bool graphics)
{
    SetIsBatchmode(!graphics);
    SetFrameRenderingEnabled(graphics);
    mtl::AutoreleasePool framePool;
    PlayerLoop();
}

// The script components alive that run their script (bound, with their
// managed instance).
size_t CountRunningScripts()
{
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<MonoBehaviour>(), behaviours, false);
    size_t running = 0;
    for (Object* object : behaviours)
    {
        if (static_cast<MonoBehaviour*>(object)->HasInstance())
            ++running;
    }
    return running;
}

// The folder in its final form ("..", "." and links resolved once), so that
// every path built from it passes the data-folder checks the way a user
// typed it; a folder that cannot be resolved stays as given, and start-up
// reports what is missing in it.
core::string MakeAbsolute(const core::string& path)
{
    core::string absolute = path;
    if (path.empty() || path[0] != '/')
    {
        char directory[4096];
        if (getcwd(directory, sizeof(directory)) == nullptr)
            return path;
        absolute = AppendPathName(core::string(directory), path);
    }
    const core::string resolved = ResolveFinalLocalPath(absolute);
    return resolved.empty() ? absolute : resolved;
}

// Makes the folder (and its missing parents) and checks that files can be
// made in it; false with an error naming the option when not.
bool PrepareWritableFolder(const char* option, const core::string& folder)
{
    core::string partial;
    size_t start = 0;
    int error = 0;
    while (start < folder.size() && error == 0)
    {
        size_t end = folder.find('/', start + 1);
        if (end == core::string::npos)
            end = folder.size();
        partial = folder.substr(0, end);
        start = end;
        if (partial.empty() || partial == "/")
            continue;
        if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST)
            error = errno;
    }
    struct stat info;
    if (error == 0 && stat(folder.c_str(), &info) != 0)
        error = errno;
    else if (error == 0 && !S_ISDIR(info.st_mode))
        error = ENOTDIR;
    if (error == 0 && access(folder.c_str(), W_OK | X_OK) != 0)
        error = errno;
    if (error == 0)
        return true;
    const core::string message =
        Format("The folder '%s' of -%s cannot be written: %s.", folder.c_str(), option, std::strerror(error));
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
    return false;
}

// What the shell hands device creation: its notice that the device exists.
// The other steps belong to the render-texture layer, which fills none yet.
const GfxDeviceCreationHooks kHeadlessCreationHooks = {nullptr, nullptr, &HeadlessGLESGfxInited};
const GfxDeviceCreationHooks kHeadlessMetalCreationHooks = {nullptr, nullptr, &HeadlessMetalGfxInited};

// With graphics: the shell's display of the screen's size behind the back
// end's hooks (the OpenGL ES one, or the Metal layer's drawables for API 4),
// the back ends' device and program factories and the creation notice.
void InstallHeadlessGraphics(int api, int width, int height)
{
    if (api == 4)
    {
        InstallHeadlessMetal(width, height);
        InstallGfxDeviceFactoryMetal();
        InstallGpuProgramFactoryMetal();
        SetGfxDeviceCreationHooks(&kHeadlessMetalCreationHooks);
        return;
    }
    HeadlessGLESOptions options;
    options.selectedAPI = api;
    options.width = width;
    options.height = height;
    InstallHeadlessGLES(options);
    InstallGfxDeviceFactoryGLES();
    // Renderer 16 is only asked for where the Metal layer has a device.
    InstallGfxDeviceFactoryMetal();
    InstallGpuProgramFactoryGLES();
    SetGfxDeviceCreationHooks(&kHeadlessCreationHooks);
}

// After the device is gone, which still asks the shell for its context.
void RemoveHeadlessGraphics()
{
    SetGfxDeviceCreationHooks(nullptr);
    SetGpuProgramFactories(nullptr, nullptr);
    RemoveGfxDeviceFactoryGLES();
    RemoveGfxDeviceFactoryMetal();
    UninstallHeadlessGLES();
    UninstallHeadlessMetal();
}

// The number the next frame capture takes: the OpenGL ES layer's presents so
// far plus one. The Metal layer presents a drawable when its command buffer
// completes, on the GPU's own time, so on Metal the capture takes the
// shell's frame number (from 1) instead.
uint64_t NextCaptureNumber(int64_t frame)
{
    if (GetSelectedRenderingAPI() == 4)
        return static_cast<uint64_t>(frame) + 1;
    const EAGLDrawableLayer* layer = GetHeadlessGLESLayer();
    return (layer != nullptr ? layer->GetPresentedFrameCount() : 0) + 1;
}

bool IsUsableScreenSide(int side)
{
    return side >= 1 && side <= 16384;
}

// The rendering view's size in pixels, the device screen's: each side given
// on the command line, else the device profile's (points times scale) when
// one was given, else the game's default screen size from its player
// settings (the window a build for this device would open), else the
// default phone's 640 x 1136.
void ChooseViewSize(const HeadlessApplicationOptions& options, const HeadlessDeviceProfile& profile, int& width,
                    int& height)
{
    const HeadlessDeviceProfile phone;
    width = phone.GetPixelWidth();
    height = phone.GetPixelHeight();
    if (!options.deviceProfile.empty())
    {
        width = profile.GetPixelWidth();
        height = profile.GetPixelHeight();
    }
    else if (const PlayerSettings* settings = GetPlayerSettingsPtr())
    {
        if (IsUsableScreenSide(settings->defaultScreenWidth) && IsUsableScreenSide(settings->defaultScreenHeight))
        {
            width = settings->defaultScreenWidth;
            height = settings->defaultScreenHeight;
        }
    }
    if (options.screenWidth > 0)
        width = options.screenWidth;
    if (options.screenHeight > 0)
        height = options.screenHeight;
}

// The device's main screen is the view's size at the profile's scale: the
// rendering view, made from it, reports that size to the screen manager.
// The game view that takes the touches has it too.
void SetMainScreenToViewSize(int width, int height, double scale, HeadlessInput& input)
{
    SetHeadlessMainScreenSize(width, height, static_cast<float>(scale));
    input.SetViewSize(width, height);
}

void Shutdown(bool graphics)
{
    StopEngineSplashScreen();
    DorodStopMotionSensors();
    // Managed objects that hold native peers (a script's discarded coroutine
    // or load operation handle) let them go from their finalisers: run those
    // that are due before the engine goes away.
    if (IsPlayerScriptingInitialized())
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            vo::Collect();
            vo::RunPendingFinalizers();
        }
    }
    PlayerCleanup(true);
    // After the engine's objects, which may still release device resources.
    SetWaitForGraphicsJobsFunction(nullptr);
    CleanupGfxDevice();
    if (graphics)
        RemoveHeadlessGraphics();
    RemoveGfxDevicePlayerHooks();
    PlayerCleanupRuntime();
}
} // namespace

bool ParseHeadlessApplicationOptions(HeadlessApplicationOptions& options)
{
    bool ok = ReadPathOption("data-folder", options.dataFolder);
    ok = ReadPathOption("application-folder", options.applicationFolder) && ok;
    ok = ReadPathOption("input-script", options.inputScript) && ok;
    ok = ReadPathOption("user-defaults", options.userDefaults) && ok;
    ok = ReadPathOption("device-profile", options.deviceProfile) && ok;
    ok = ReadIntegerOption("frames", -1, INT64_MAX, options.frames) && ok;
    int64_t width = options.screenWidth, height = options.screenHeight;
    ok = ReadIntegerOption("screen-width", 1, 16384, width) && ok;
    ok = ReadIntegerOption("screen-height", 1, 16384, height) && ok;
    options.screenWidth = static_cast<int>(width);
    options.screenHeight = static_cast<int>(height);
    if (HasCommandLineArgument("fixed-step"))
    {
        const core::string text = GetFirstValueForArgument("fixed-step");
        errno = 0;
        char* end = nullptr;
        const double step = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
        if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(step) || step < 0.0 || step > 10.0)
        {
            OptionError("fixed-step", text, "a number of seconds from 0 to 10");
            ok = false;
        }
        else
            options.fixedStep = step;
    }
    if (HasCommandLineArgument("date"))
    {
        const core::string text = GetFirstValueForArgument("date");
        std::u16string wide;
        for (char c : std::string(text.c_str()))
            wide.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'?');
        vo::DateTime start{};
        if (!vo::DateTime::TryParse(wide.data(), wide.size(), &start))
        {
            OptionError("date", text, "a date and time such as 2021-06-01 12:00:00.250");
            ok = false;
        }
        else if (options.fixedStep <= 0.0)
        {
            LogString("The option -date sets the stepped clock's wall time: it needs -fixed-step.", __FILE__, __LINE__,
                      kLogModeError);
            ok = false;
        }
        else
            options.wallClockStart = start.Ticks();
    }
    ok = ReadPathOption("documents-folder", options.documentsFolder) && ok;
    ok = ReadPathOption("persistent-data-folder", options.persistentDataFolder) && ok;
    ok = ReadIntegerOption("internet-reachability", 0, 2, options.internetReachability) && ok;
    ok = ReadPathOption("png-dir", options.pngFolder) && ok;
    ok = ReadIntegerOption("png-every", 1, INT32_MAX, options.pngEvery) && ok;
    ok = ReadIntegerOption("gi-debug-view", 0, 12, options.giDebugView) && ok;
    ok = ReadPathOption("error-log", options.errorLog) && ok;
    ok = ReadPathOption("wav", options.wavFile) && ok;
    if (HasCommandLineArgument("png-dir") != HasCommandLineArgument("png-every"))
    {
        LogString("The options -png-dir and -png-every go together: give both or neither.", __FILE__, __LINE__,
                  kLogModeError);
        ok = false;
    }
    options.logFrames = HasCommandLineArgument("log-frames");
    options.logCulls = HasCommandLineArgument("log-culls");
    options.logTimings = HasCommandLineArgument("log-timings");
    options.graphics = !HasCommandLineArgument("batchmode") && !HasCommandLineArgument("nographics");
    options.metal = HeadlessMetalRequested();
    return ok;
}

namespace
{
// The run's copy of its error entries ("-error-log"): the log's listeners
// hear every entry as its finished text, from any thread; only errors,
// asserts and exceptions are written, each as it comes.
class ErrorLogFile
{
public:
    ErrorLogFile() = default;
    ErrorLogFile(const ErrorLogFile&) = delete;
    ErrorLogFile& operator=(const ErrorLogFile&) = delete;
    ~ErrorLogFile()
    {
        if (m_File == nullptr)
            return;
        RemoveLogListener(&Write, this);
        std::fclose(m_File);
    }

    // Makes or empties path; false (logged) when it cannot be written.
    bool Open(const core::string& path)
    {
        m_File = std::fopen(path.c_str(), "w");
        if (m_File == nullptr)
        {
            const core::string message =
                Format("The error log '%s' cannot be written: %s.", path.c_str(), std::strerror(errno));
            LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
            return false;
        }
        AddLogListener(&Write, this);
        return true;
    }

private:
    static void Write(LogType type, const char* text, void* self)
    {
        if (type != LogType_Error && type != LogType_Assert && type != LogType_Exception)
            return;
        FILE* file = static_cast<ErrorLogFile*>(self)->m_File;
        std::fputs(text, file);
        std::fflush(file);
    }

    FILE* m_File = nullptr;
};

// What the user does with the on-screen keyboard, from the input script:
// typing into the editor that has the system keyboard, Done, Cancel.
void ApplyKeyboardEvent(const InputScriptEvent& event)
{
    switch (event.keyboardAction)
    {
    case InputScriptEvent::kKeyboardType: HeadlessKeyboardType(event.text); break;
    case InputScriptEvent::kKeyboardSubmit: HeadlessKeyboardSubmit(); break;
    case InputScriptEvent::kKeyboardCancel: HeadlessKeyboardCancel(); break;
    }
}
} // namespace

// One run's pieces, made as start-up reaches them and let go in the reverse
// order.
struct HeadlessPlayerSession::State
{
    struct WallClock
    {
        const HeadlessClock* clock = nullptr;
        int64_t start = 0;
        bool installed = false;
        ~WallClock()
        {
            if (installed)
                vo::SetWallClockSource(nullptr, nullptr);
        }
    };
    // New particle seeds come from a clock reading too: 0 on the stepped
    // clock, so that two runs draw the same seeds.
    struct SeedClock
    {
        bool fixed = false;
        ~SeedClock()
        {
            if (fixed)
                SetParticleSeedClock(nullptr);
        }
    };
    // The culling passes' lines ("-log-culls"), for as long as the run.
    struct CullLog
    {
        bool registered = false;
        static void Print(const CullingOutput&)
        {
            const TimeManager* time = GetTimeManager();
            const RenderManager* manager = GetRenderManagerPtr();
            ConsolePrintf("cull: %d %d\n", time != nullptr ? time->GetFrameCount() : -1,
                          manager != nullptr ? int(manager->GetCurrentCameraID()) : 0);
        }
        void Start()
        {
            registered = GlobalCallbacks::Get().afterCulling.Register(&Print);
        }
        ~CullLog()
        {
            if (registered)
                GlobalCallbacks::Get().afterCulling.Unregister(&Print);
        }
    };
    struct ShellServicesGuard
    {
        HeadlessShellServices* services = nullptr;
        ~ShellServicesGuard()
        {
            if (services == nullptr)
                return;
            DestroyScreenManager();
            ResetDorodScreenState();
            UninstallLanguageFallbackFonts();
            SetAdvertisingIdentifierFetcher(nullptr);
            SetApplicationInfoSource(nullptr);
            // What the engine's clean-up stored (the analytics session's stop)
            // reaches the file as well.
            services->SynchronizeUserDefaults();
            services->Uninstall();
            ResetDorodDeviceQueries();
            ResetDorodBundleInfo();
        }
    };

    HeadlessApplicationOptions options;
    int argc = 0;
    const char* const* argv = nullptr;
    std::chrono::steady_clock::time_point wallStart;
    ErrorLogFile errorLog;
    HeadlessAudioOutput audioOutput;
    core::string dataFolder;
    core::string applicationFolder;
    core::string documentsFolder;
    bool graphics = false;
    bool captureFrames = false;
    bool logDurations = true;
    InputScript script;
    HeadlessDeviceProfile deviceProfile;
    std::optional<HeadlessClock> clock;
    WallClock wallClock;
    SeedClock seedClock;
    CullLog cullLog;
    // The rendering view's size in pixels.
    int viewWidth = 0;
    int viewHeight = 0;
    std::optional<HeadlessInput> input;
    std::optional<HeadlessShellServices> shellServices;
    ShellServicesGuard shellServicesGuard;
    // Torn down already (a failed stage, or the run's end).
    bool shutDown = false;
    bool finished = false;
    std::vector<const InputScriptEvent*> events;
    HeadlessRunSummary result;
    int64_t frame = 0;
    bool quit = false;
};

HeadlessPlayerSession::HeadlessPlayerSession(const HeadlessApplicationOptions& options, int argc,
                                             const char* const* argv)
    : m_State(std::make_unique<State>())
{
    m_State->options = options;
    m_State->argc = argc;
    m_State->argv = argv;
    m_State->wallStart = std::chrono::steady_clock::now();
}

HeadlessPlayerSession::~HeadlessPlayerSession() = default;

const HeadlessApplicationOptions& HeadlessPlayerSession::GetOptions() const
{
    return m_State->options;
}

const core::string& HeadlessPlayerSession::GetDataFolder() const
{
    return m_State->dataFolder;
}

const core::string& HeadlessPlayerSession::GetApplicationFolder() const
{
    return m_State->applicationFolder;
}

const InputScript& HeadlessPlayerSession::GetScript() const
{
    return m_State->script;
}

const HeadlessDeviceProfile& HeadlessPlayerSession::GetDeviceProfile() const
{
    return m_State->deviceProfile;
}

HeadlessClock* HeadlessPlayerSession::GetClock()
{
    return m_State->clock ? &*m_State->clock : nullptr;
}

int64_t HeadlessPlayerSession::GetFrameCount() const
{
    return m_State->frame;
}

bool HeadlessPlayerSession::IsQuitRequested() const
{
    return m_State->quit;
}

void HeadlessPlayerSession::ShutdownAfterFailure()
{
    if (m_State->shutDown)
        return;
    m_State->shutDown = true;
    Shutdown(m_State->graphics);
}

int HeadlessPlayerSession::Prepare()
{
    int status = PrepareDevice();
    if (status != 0)
        return status;
    State& st = *m_State;
    if (!BootOptions::ReadFileAndArguments(st.argv, st.argc, "%s/%s", st.dataFolder.c_str(), "boot.config"))
    {
        ConsolePrintf("no boot config - using default values\n");
        BootOptions::AddArguments(st.argv, st.argc);
    }
    ParseGfxThreadingOptions();
    PlayerInitializeRuntime();
    return PrepareRun();
}

namespace
{
// The device's services and the bundle as PrepareDevice installed them, for
// a start-up that ends before the run's guard takes them over.
void UninstallDeviceServices(HeadlessShellServices& services)
{
    SetAdvertisingIdentifierFetcher(nullptr);
    SetApplicationInfoSource(nullptr);
    services.Uninstall();
    ResetDorodDeviceQueries();
    ResetDorodBundleInfo();
}
} // namespace

int HeadlessPlayerSession::PrepareDevice()
{
    State& st = *m_State;
    const HeadlessApplicationOptions& options = st.options;
    if (!options.errorLog.empty() && !st.errorLog.Open(MakeAbsolute(options.errorLog)))
        return 1;
    if (!options.wavFile.empty() && !st.audioOutput.OpenWav(MakeAbsolute(options.wavFile).c_str()))
        return 1;
    if (!options.deviceProfile.empty() && !st.deviceProfile.Load(options.deviceProfile.c_str()))
        return 1;
    // The engine's current directory becomes the data folder, so a relative
    // path is made absolute against the process's own directory first.
    core::string dataFolder = MakeAbsolute(options.dataFolder.empty() ? core::string("Data") : options.dataFolder);
    while (dataFolder.size() > 1 && dataFolder[dataFolder.size() - 1] == '/')
        dataFolder.resize(dataFolder.size() - 1);
    core::string applicationFolder =
        options.applicationFolder.empty() ? core::string() : MakeAbsolute(options.applicationFolder);
    if (applicationFolder.empty())
    {
        applicationFolder = DeleteLastPathNameComponent(dataFolder);
        if (applicationFolder.empty())
            applicationFolder = ".";
    }
    st.dataFolder = dataFolder;
    st.applicationFolder = applicationFolder;
    // The application folder is the bundle the engine's data paths stand in
    // (Application.dataPath, its Raw folder streamingAssetsPath), so that they
    // name the run's Data folder rather than the player's own folder.
    HeadlessBundleFolderText() = applicationFolder.c_str();
    SetLocalFileSystemiPhonePlatform({&HeadlessBundleFolder, nullptr, nullptr});

    // The run's Documents folder and its frame captures, which only a
    // presented frame makes: a folder that cannot be written ends start-up
    // before the engine starts.
    const bool graphics = options.graphics;
    st.graphics = graphics;
    st.captureFrames = graphics && options.pngEvery > 0 && !options.pngFolder.empty();
    if (st.captureFrames)
        st.documentsFolder = MakeAbsolute(options.pngFolder);
    else if (!options.documentsFolder.empty())
        st.documentsFolder = MakeAbsolute(options.documentsFolder);
    if (graphics && !st.documentsFolder.empty() &&
        !PrepareWritableFolder(st.captureFrames ? "png-dir" : "documents-folder", st.documentsFolder))
        return 1;
    // The persistent data folder, made now so that a folder that cannot be
    // written ends start-up before the engine starts.
    if (!options.persistentDataFolder.empty())
    {
        const core::string persistentFolder = MakeAbsolute(options.persistentDataFolder);
        if (!PrepareWritableFolder("persistent-data-folder", persistentFolder))
            return 1;
        SetPersistentDataPathOverride(persistentFolder);
    }
    if (!graphics && options.pngEvery > 0)
        LogString("No frame is presented without graphics: -png-dir and -png-every capture nothing.", __FILE__,
                  __LINE__, kLogModeWarning);

    // What the scripts' bindings ask of the shell, its services (the device)
    // and the bundle, stands before the shell's entry reads the device; it
    // lives for the run.
    st.shellServices.emplace();
    HeadlessShellServices& shellServices = *st.shellServices;
    shellServices.SetInternetReachability(static_cast<int32_t>(options.internetReachability));
    shellServices.SetDeviceProfile(&st.deviceProfile);
    shellServices.Install();
    // The engine's advertising-identifier requests ask the device, and its
    // application facts the bundle: the application folder's "Info.plist"
    // and "embedded.mobileprovision".
    SetAdvertisingIdentifierFetcher([](core::string& identifier, bool& trackingEnabled) {
        DorodGetAdvertisingIdentifierInfo(identifier, trackingEnabled);
    });
    DorodSetDataBundleDir(st.applicationFolder.c_str());
    static const ApplicationInfoSource kBundleInfo = {
        &DorodBundleIdentifier,
        []() { return core::string(DorodBundleInfoValues().shortVersion.c_str()); },
        []() { return core::string(DorodBundleInfoValues().bundleVersion.c_str()); },
        []() -> int32_t { return DorodInstallMode(DorodDataBundleDir()); },
    };
    SetApplicationInfoSource(&kBundleInfo);
    return 0;
}

int HeadlessPlayerSession::PrepareRun()
{
    State& st = *m_State;
    const HeadlessApplicationOptions& options = st.options;
    const bool graphics = st.graphics;
    const core::string& dataFolder = st.dataFolder;
    HeadlessShellServices& shellServices = *st.shellServices;
    // The audio middleware's banks (its stand-in's), before the first scene's
    // scripts look for their buses and effects.
    LoadAudioBanks(dataFolder.c_str());
    // An input script that was asked for must be played: one that cannot be
    // read ends start-up (Load has logged why).
    if (!options.inputScript.empty() && !st.script.Load(options.inputScript.c_str()))
    {
        UninstallDeviceServices(shellServices);
        PlayerCleanupRuntime();
        st.shutDown = true;
        return 1;
    }
    // Durations measured on the system's clock differ from run to run: a
    // stepped run leaves them out unless asked for them.
    st.logDurations = options.fixedStep <= 0.0 || options.logTimings;
    SetDurationLogLinesEnabled(st.logDurations);
    // So do the addresses the graphics device would name its context by.
    SetRepeatableContextHandleInLogGLES(!st.logDurations);
    // A load's progress reaches the scripts on the same frame of every
    // stepped run, however fast the loading thread happens to be.
    PreloadManager::SetWaitsForLoadingThreadEachFrame(options.fixedStep > 0.0);
    // The realtime GI's passes complete inside the frame that starts them.
    EnlightenRuntimeManager::SetWorkerThreadByDefault(options.fixedStep <= 0.0);
    // With graphics the shell's controller selects its rendering API from
    // the build settings' list once the engine runs without graphics;
    // without, the player runs in batch mode, selects none and so gets the
    // null device.
    SetIsBatchmode(!graphics);
    // Asked for, the Metal layer has a device before the shell selects.
    if (graphics && options.metal)
        InstallHeadlessMetal(options.screenWidth, options.screenHeight);
    else if (options.metal)
        LogString("Without graphics there is no device to choose: -force-metal is ignored.", __FILE__, __LINE__,
                  kLogModeWarning);
    SetSelectedRenderingAPI(0);
    std::signal(SIGPIPE, SIG_IGN);
    if (options.logCulls)
        st.cullLog.Start();

    st.clock.emplace(options.fixedStep);
    HeadlessClock& clock = *st.clock;
    clock.Install();
    // The scripts' wall clock follows the stepped clock from its start, so
    // that every time stamp and seed repeats; the system's otherwise.
    st.wallClock.clock = &clock;
    st.wallClock.start = options.wallClockStart;
    if (clock.IsFixed())
    {
        st.wallClock.installed = true;
        vo::SetWallClockSource(
            [](void* data) {
                const State::WallClock& wall = *static_cast<const State::WallClock*>(data);
                double ticks = std::floor(wall.clock->Now() * static_cast<double>(vo::kTicksPerSecond) + 0.5);
                // Past the last date the clock stays there.
                const double room = static_cast<double>(vo::kMaxDateTimeTicks - wall.start);
                ticks = ticks > room ? room : ticks < 0.0 ? 0.0 : ticks;
                return vo::WallClockReading{wall.start + static_cast<int64_t>(ticks), 0};
            },
            &st.wallClock);
    }
    if (clock.IsFixed())
    {
        st.seedClock.fixed = true;
        SetParticleSeedClock([]() -> uint32_t { return 0; });
    }
    ChooseViewSize(options, st.deviceProfile, st.viewWidth, st.viewHeight);
    st.input.emplace(st.deviceProfile.screenScale);
    st.input->SetViewSize(st.viewWidth, st.viewHeight);
    {
        // The system keyboard along the view's bottom edge, the view's width.
        const UIView& view = st.input->GetGameView();
        const double keyboardHeight = st.deviceProfile.keyboardHeight;
        SetHeadlessKeyboardFrame(
            DorodRect{0.0, view.boundsHeight - keyboardHeight, view.boundsWidth, keyboardHeight});
        SetHeadlessMainScreenScale(st.deviceProfile.screenScale);
        SetHeadlessMainScreenBounds(st.deviceProfile.screenWidthPoints, st.deviceProfile.screenHeightPoints);
        SetHeadlessDeviceIdiom(st.deviceProfile.idiom);
    }
    // User defaults that were asked for must be there, as the input script
    // (LoadUserDefaults has logged why).
    if (!options.userDefaults.empty() && !shellServices.LoadUserDefaults(options.userDefaults.c_str()))
    {
        UninstallDeviceServices(shellServices);
        PlayerCleanupRuntime();
        st.shutDown = true;
        return 1;
    }
    // Without a file of its own the run keeps its defaults where the device
    // would: Library/Preferences under the persistent data folder, read when
    // it is there (one that cannot be read is logged and leaves the defaults
    // empty).
    if (options.userDefaults.empty())
    {
        const core::string persistent = GetPersistentDataPath();
        if (!persistent.empty())
        {
            const core::string folder = AppendPathName(AppendPathName(persistent, "Library"), "Preferences");
            const core::string path = AppendPathName(folder, "defaults.txt");
            // A file that cannot be read is not written over either.
            struct stat info;
            const bool present = stat(path.c_str(), &info) == 0;
            if (!present || shellServices.LoadUserDefaults(path.c_str()))
                shellServices.SetUserDefaultsFile(path.c_str(), folder.c_str());
        }
    }
    InstallLanguageFallbackFonts(shellServices.GetPreferredLanguage());
    // The engine's screen: nothing reported until the view exists.
    ResetDorodScreenState();
    CreateScreenManager();
    st.shellServicesGuard.services = &shellServices;
    return 0;
}

int HeadlessPlayerSession::InitEngineNoGraphics()
{
    State& st = *m_State;
    // The engine starts after the scripting runtime: the global managers'
    // mono manager opens the game's assemblies as it loads.
    if (!PlayerInitializeScripting(st.dataFolder, st.argc, st.argv))
    {
        ConsolePrintf("   %s\n", "VO2ZOZ intialization failed");
        ShutdownAfterFailure();
        return 1;
    }
    // A failed start-up still tears down what it made, so that no engine
    // thread is left running when the process ends.
    if (!PlayerInitEngineNoGraphics(st.dataFolder, st.applicationFolder))
    {
        ConsolePrintf("   %s\n", "engine intialization failed");
        ShutdownAfterFailure();
        return 1;
    }
    // The view exists now, at the size the game's settings may choose.
    ChooseViewSize(st.options, st.deviceProfile, st.viewWidth, st.viewHeight);
    SetMainScreenToViewSize(st.viewWidth, st.viewHeight, st.deviceProfile.screenScale, *st.input);
    // The GI debug view, when asked for: its kind, stepping on.
    if (st.options.giDebugView >= 0)
    {
        if (GIDebugSystemStepper* stepper = GetGIDebugSystemStepperHolder().Get())
        {
            stepper->textureKind = uint32_t(st.options.giDebugView);
            stepper->enable = 1;
        }
    }
    return 0;
}

int HeadlessPlayerSession::InitEngineGraphics()
{
    State& st = *m_State;
    const bool graphics = st.graphics;
    // The persistent data folder is known once the engine runs.
    if (graphics && st.documentsFolder.empty())
    {
        const core::string persistent = GetPersistentDataPath();
        if (!persistent.empty())
        {
            st.documentsFolder = AppendPathName(persistent, "Documents");
            if (!PrepareWritableFolder("documents-folder", st.documentsFolder))
                st.documentsFolder.clear();
        }
    }
    SetScreenCaptureDocumentsPath(st.documentsFolder);
    if (graphics)
        InstallHeadlessGraphics(GetSelectedRenderingAPI(), DorodScreenWidth(), DorodScreenHeight());
    // Device creation reads the player settings and hands render events to
    // the plug-ins through the player.
    InstallGfxDevicePlayerHooks();
    if (CreateGfxDevice(0) == nullptr)
    {
        ConsolePrintf("   %s\n", "gfx device intialization failed");
        ShutdownAfterFailure();
        return 1;
    }
    // Scene teardown waits for the device's outstanding jobs from now on.
    SetWaitForGraphicsJobsFunction(&GfxDeviceWaitForOutstandingJobs);
    // The screen's blit texture is there before the engine's graphics start.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->GetLowerResBlitTexture();
    if (!PlayerInitEngineGraphics())
    {
        ConsolePrintf("   %s\n", "gfx intialization failed");
        ShutdownAfterFailure();
        return 1;
    }
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    DorodStartMotionSensors(settings != nullptr ? settings->accelerometerFrequency : 0);
    return 0;
}

int HeadlessPlayerSession::LoadFirstScene()
{
    State& st = *m_State;
    // The engine splash screen, when the player settings ask for it, shows
    // from the first frame on; the first scene then loads in the background
    // and activates when the splash lets it. Without the splash, or without
    // graphics (no render step advances the splash there, so it would never
    // let the scene in), the scene loads before the first frame.
    const bool holdFirstScene = StartEngineSplashScreenIfEnabled() && st.graphics;
    if (!PlayerLoadFirstScene(holdFirstScene, holdFirstScene))
    {
        ConsolePrintf("first scene intialization failed\n");
        ShutdownAfterFailure();
        return 1;
    }
    // The studio mixes from the first frame on.
    st.audioOutput.Install();
    return 0;
}

bool HeadlessPlayerSession::HasFramesToRun() const
{
    const State& st = *m_State;
    if (st.quit)
        return false;
    if (st.options.frames >= 0 && st.frame >= st.options.frames)
        return false;
    // Without a frame count and without anything left to play, a run on a
    // script ends after its last frame.
    if (st.options.frames < 0 && !st.options.inputScript.empty() && st.frame > st.script.GetLastFrame())
        return false;
    return true;
}

void HeadlessPlayerSession::BeginFrame(bool stepClock, int64_t scriptFrame)
{
    State& st = *m_State;
    if (stepClock)
        st.clock->BeginFrame(GetTargetFrameRate());
    const int64_t frame = scriptFrame == -1 ? st.frame : scriptFrame;
    if (frame >= 0 && frame <= INT32_MAX)
        st.script.GetEventsOfFrame(static_cast<int32_t>(frame), st.events);
    else
        st.events.clear();
    // Input (touches and the keyboard) is processed once the splash
    // screen has finished; the script's scene loads and quit still run.
    const bool inputAllowed = PlayerSplashAllowsInput();
    if (inputAllowed)
        st.input->BeginFrame(st.events, st.clock->Now(), true);
    else
        st.input->BeginFrame({}, st.clock->Now(), false);
    for (const InputScriptEvent* event : st.events)
    {
        if (event->type == InputScriptEvent::kLoadScene)
            PlayerRequestSceneLoad(event->sceneName.c_str(), event->buildIndex, event->additive);
        else if (event->type == InputScriptEvent::kQuit)
            st.quit = true;
        else if (event->type == InputScriptEvent::kKeyboard && inputAllowed)
            ApplyKeyboardEvent(*event);
        else if (event->type == InputScriptEvent::kRotate && inputAllowed)
            HeadlessRotateDevice(event->orientation);
    }
}

void HeadlessPlayerSession::CompleteFirstSceneLoad()
{
    if (AsyncOperation* firstSceneLoad = GetHeldFirstSceneLoad())
    {
        if (PlayerSplashUpdateSceneActivation(*firstSceneLoad))
            ReleaseHeldFirstSceneLoad();
    }
}

void HeadlessPlayerSession::RequestFrameCapture()
{
    State& st = *m_State;
    // The capture is taken as the frame is presented; a frame that does
    // not present keeps the request for the next one, which asks again
    // under its own number.
    if (st.captureFrames)
    {
        const uint64_t number = NextCaptureNumber(st.frame);
        if (number % static_cast<uint64_t>(st.options.pngEvery) == 0)
            RequestScreenshot(Format("frame-%06llu.png", static_cast<unsigned long long>(number)), 0);
    }
}

void HeadlessPlayerSession::RunPlayerLoop()
{
    RunFrame(m_State->graphics);
}

void HeadlessPlayerSession::EndFrame(bool checkQuitFlags)
{
    State& st = *m_State;
    if (st.frame == 0)
        st.result.firstFrameMilliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - st.wallStart).count();
    // The shell's frame wrapper: loads that finished are let go, and the
    // input manager's quit flags end the run.
    CompleteFinishedSceneLoads();
    if (checkQuitFlags)
    {
        if (InputManager* inputManager = GetInputManagerPtr())
            st.quit = st.quit || inputManager->GetQuitRequested() || inputManager->GetExitRequested();
    }
    if (st.options.logFrames)
    {
        const TimeManager* timeManager = GetTimeManager();
        ConsolePrintf("Frame %lld: time %.4f, %u touches, %u scenes, %u objects\n", static_cast<long long>(st.frame),
                      timeManager != nullptr ? timeManager->GetCurTime() : 0.0,
                      static_cast<unsigned>(st.input->GetTouchCount()), static_cast<unsigned>(GetLoadedSceneCount()),
                      static_cast<unsigned>(GetRegisteredObjectCount()));
    }
    ++st.frame;
}

int HeadlessPlayerSession::Finish(HeadlessRunSummary* summary)
{
    State& st = *m_State;
    if (st.finished || st.shutDown)
        return st.finished ? 0 : 1;
    st.finished = true;
    const bool graphics = st.graphics;
    HeadlessRunSummary& result = st.result;
    result.frames = st.frame;
    result.scenesLoaded = GetCompletedSceneLoadCount();
    result.objectsAlive = GetRegisteredObjectCount();
    result.scriptsRunning = CountRunningScripts();
    if (graphics && GetSelectedRenderingAPI() == 4)
    {
        // What the render thread has queued reaches the layer, and the GPU
        // completes it, before the presents are counted.
        if (GfxDevice* device = GetGfxDevice())
        {
            device->AcquireThreadOwnership();
            device->ReleaseThreadOwnership();
        }
        mtl::WaitUntilGpuIdle();
        result.framesPresented = GetHeadlessMetalPresentedFrameCount();
        if (const mtl::MetalLayer* layer = GetHeadlessMetalLayer())
        {
            result.displayWidth = static_cast<int>(layer->drawableWidth);
            result.displayHeight = static_cast<int>(layer->drawableHeight);
        }
    }
    else if (const EAGLDrawableLayer* layer = GetHeadlessGLESLayer())
    {
        result.framesPresented = layer->GetPresentedFrameCount();
        result.displayWidth = layer->GetWidth();
        result.displayHeight = layer->GetHeight();
    }
    // The last capture's file is complete before the run ends.
    WaitForScreenshotWriter();
    st.shutDown = true;
    // The run's sound is complete while the engine's audio still plays.
    st.audioOutput.Finish();
    Shutdown(graphics);
    st.audioOutput.Uninstall();
    SetScreenCaptureDocumentsPath(core::string());
    st.clock->Uninstall();
    result.wallMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - st.wallStart).count();
    if (graphics)
        ConsolePrintf("Presented %llu frames in the %d x %d display\n",
                      static_cast<unsigned long long>(result.framesPresented), result.displayWidth,
                      result.displayHeight);
    const core::string wallTime =
        st.logDurations ? Format(", %.1f ms wall time", result.wallMilliseconds) : core::string();
    ConsolePrintf("Played %lld frames, %d scenes loaded, %u objects alive, %u scripts running%s\n",
                  static_cast<long long>(result.frames), result.scenesLoaded,
                  static_cast<unsigned>(result.objectsAlive), static_cast<unsigned>(result.scriptsRunning),
                  wallTime.c_str());
    SetDurationLogLinesEnabled(true);
    if (summary != nullptr)
        *summary = result;
    return 0;
}
