// The player's run from its entry on: the shell prepared, the command line
// and boot options read, then the application object with DorodAppController
// as its delegate, which brings the engine up in two stages and runs the
// frames from the display link until the run ends.
#include "Classes/DorodPlayerRun.h"

#include "Classes/DisplayManager.h"
#include "Classes/Dorod/DisplaySurface.h"
#include "Classes/Dorod/ScreenManager.h"
#include "Platform/HeadlessApplication/HeadlessScreen.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Platform/HeadlessApplication/HeadlessMetal.h"

#include "Classes/Dorod/DorodDeviceQueries.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/Dorod/GameCenterNatives.h"
#include "Classes/Dorod/GameCenterResults.h"
#include "Classes/DorodAppController.h"
#include "Classes/DorodShellStart.h"
#include "Platform/EAGL/GLESShellHooks.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Platform/HeadlessApplication/HeadlessDeviceProfile.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Platform/HeadlessApplication/InputScript.h"
#include "Platform/Metal/Metal.h"
#include "Classes/Dorod/DorodBundleInfo.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Engine/PlayerStartup.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Utilities/BootOptions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <csignal>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>
#include <vector>


namespace
{
// The run the controller's stages drive; null outside DorodRunPlayer.
HeadlessPlayerSession* g_Session = nullptr;
int g_Status = 0;
bool g_CleanedUp = false;
HeadlessRunSummary* g_Summary = nullptr;

std::terminate_handler g_PreviousTerminate = nullptr;

// An exception escaping the run loop is logged before the handler that was
// there first sees it.
[[noreturn]] void DorodLogUncaughtException()
{
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& exception)
        {
            HeadlessNSLog("Uncaught exception: %s: %s\n%s", typeid(exception).name(), exception.what(), "");
        }
        catch (...)
        {
            const std::type_info* type = abi::__cxa_current_exception_type();
            HeadlessNSLog("Uncaught exception: %s: %s\n%s", type != nullptr ? type->name() : "?", "", "");
        }
    }
    if (g_PreviousTerminate != nullptr)
        g_PreviousTerminate();
    std::abort();
}

void DorodInstallUncaughtExceptionLogger()
{
    // Once per process: a second run would chain the logger to itself.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    g_PreviousTerminate = std::set_terminate(&DorodLogUncaughtException);
}


// The marker whose address the entry writes to the system log: a constant
// of the program's read-only data.
const char kRegisteredModulesMarker[] = "dorod-player";

// The shell's preparation: the exception logger, the system version flags
// from the device's system version, then the console probe (standard output
// not a file: the engine's console goes to the system log as well) and the
// safe-area fallback.
void DorodInitShell()
{
    DorodInstallUncaughtExceptionLogger();
    DorodSetVersionFlags(DorodSystemVersion());
    DorodProbeConsole();
    DorodInstallSafeAreaFallback();
}

// The boot options from the bundle's "Data/boot.config" and the command line
// after the program's name (the file unreadable: the command line alone),
// the graphics threading mode, then the runtime. The command line itself was
// kept at the entry (SetupArgv), where the stand-in read its options from
// it. A data folder given elsewhere than the bundle's "Data" is where the
// engine reads its data from, and so its "boot.config" too.
// The device's views' safe-area insets, in points.
DorodEdgeInsets DeviceSafeAreaInsets(const void*)
{
    const HeadlessDeviceProfile& profile = g_Session->GetDeviceProfile();
    return DorodEdgeInsets{profile.safeAreaTop, profile.safeAreaLeft, profile.safeAreaBottom, profile.safeAreaRight};
}

// A log entry of type log, with no place or stack trace.
const int32_t kLogModePlain = 4;

void DorodParseCommandLine(int argc, const char* const* argv)
{
    const char* bundle = DorodDataBundleDir();
    const core::string& dataFolder = g_Session->GetDataFolder();
    const bool read = dataFolder == AppendPathName(bundle, "Data")
                          ? BootOptions::ReadFileAndArguments(argv, argc, "%s/%s/%s", bundle, "Data", "boot.config")
                          : BootOptions::ReadFileAndArguments(argv, argc, "%s/%s", dataFolder.c_str(), "boot.config");
    if (!read)
    {
        LogString("no boot config - using default values", __FILE__, __LINE__, kLogModePlain);
        BootOptions::AddArguments(argv, argc);
    }
    ParseGfxThreadingOptions();
    PlayerInitializeRuntime();
}

// A fatal stage: its line is printed and the engine torn down already; the
// run loop ends and the process exits with status 1.
void Fail()
{
    g_Status = 1;
    GetHeadlessMainRunLoop().Stop();
}

void StageInitEngineNoGraphics(const char*)
{
    if (g_Status == 0 && g_Session->InitEngineNoGraphics() != 0)
        Fail();
    // The engine's modules are up: game-centre answers reach scripts from
    // slot 111.
    if (g_Status == 0)
    {
        RegisterGameCenterInternalCalls();
        InstallGameCenterDeliveryStep();
    }
}

void StageInitEngineGraphics()
{
    if (g_Status == 0 && g_Session->InitEngineGraphics() != 0)
        Fail();
}

// The display manager over the stand-in's screens, the main one at the
// screen's size, then the engine's display table from it.
void StageUpdateDisplayList()
{
    if (g_Status != 0)
        return;
    if (const ScreenManager* screen = GetScreenManagerPtr())
        SetHeadlessMainScreenSize(screen->GetWidth(), screen->GetHeight(), 1.0f);
    DorodInstallDisplayManager();
    DisplayManager::Instance().UpdateDisplayListInDorod();
}

void StageLoadFirstScene()
{
    if (g_Status == 0 && g_Session->LoadFirstScene() != 0)
        Fail();
}

void StageCleanupEngine()
{
    if (g_CleanedUp)
        return;
    g_CleanedUp = true;
    PlayerPrefsSync();
    // Answers still waiting let go of their managed references while the
    // scripting runtime is there.
    GameCenterDropPendingResults();
    // The displays' engine surfaces go while the device is there.
    DorodDestroyDisplaySurfaces();
    if (g_Session->Finish(g_Summary) != 0)
        g_Status = 1;
}

// The script frame whose events the last frame took; a frame forced
// between two callbacks (the resign's) takes none.
int64_t g_LastScriptFrame = -1;

// Until the input layer: the input script's events of the frame (numbered
// by display-link callbacks, halted ones included) feed the headless input.
void StageInputProcess()
{
    const int64_t callback = static_cast<int64_t>(GetHeadlessMainRunLoop().GetFrameCount()) - 1;
    int64_t scriptFrame = HeadlessPlayerSession::kNoScriptEvents;
    if (callback >= 0 && callback != g_LastScriptFrame)
        scriptFrame = g_LastScriptFrame = callback;
    g_Session->BeginFrame(false, scriptFrame);
    g_Session->RequestFrameCapture();
}

void StagePlayerLoop()
{
    PlayerLoop();
    g_Session->EndFrame(false);
}

// Once the frames are running: a quit in the input script, the end of the
// frame count (in display-link callbacks) or, without one, of the input
// script ends the run.
bool RunHasEnded()
{
    const HeadlessApplicationOptions& options = g_Session->GetOptions();
    const int64_t callbacks = static_cast<int64_t>(GetHeadlessMainRunLoop().GetFrameCount());
    return g_Session->IsQuitRequested() || (options.frames >= 0 && callbacks >= options.frames) ||
           (options.frames < 0 && !options.inputScript.empty() && callbacks > g_Session->GetScript().GetLastFrame());
}

// After each pass: an ended run terminates the application.
void EndOfPass()
{
    if (g_Status != 0 || g_CleanedUp || !GetDorodShellState().shellReady)
        return;
    if (RunHasEnded())
        HeadlessUIApplication::Shared()->Terminate();
}

// Before each coming frame: the application's life events of the input
// script, as the system would send them.
void DeliverLifeEvents(uint64_t frame)
{
    // After the clean-up (a game's quit) the engine is gone: nothing more
    // reaches it.
    HeadlessUIApplication* application = HeadlessUIApplication::Shared();
    if (application == nullptr || g_CleanedUp || frame > static_cast<uint64_t>(INT32_MAX))
        return;
    // The frame after the last one gets no life events: the run ends first.
    if (GetDorodShellState().shellReady && RunHasEnded())
        return;
    std::vector<const InputScriptEvent*> events;
    g_Session->GetScript().GetEventsOfFrame(static_cast<int32_t>(frame), events);
    for (const InputScriptEvent* event : events)
    {
        if (g_Status != 0 || g_CleanedUp || application->IsTerminated())
            return;
        if (event->type == InputScriptEvent::kGameKit && !gamekit::TheGameKit().PlayerAction(event->text))
            LogString(("gamekit " + event->text + ": no view of the game-centre service on screen takes it").c_str(),
                      __FILE__, __LINE__, kLogModeWarning);
        if (event->type == InputScriptEvent::kOpenURL)
            application->OpenURL(event->text.c_str(), event->hasSource ? event->source.c_str() : nullptr,
                                 event->hasAnnotation ? event->annotation.c_str() : nullptr);
        if (event->type == InputScriptEvent::kScreen)
        {
            if (event->down)
                HeadlessConnectScreen(static_cast<int32_t>(event->x), static_cast<int32_t>(event->y), event->z);
            else
                HeadlessDisconnectScreen(event->finger);
        }
        if (event->type != InputScriptEvent::kApp)
            continue;
        switch (event->appAction)
        {
        case InputScriptEvent::kAppResign: application->ResignActive(); break;
        case InputScriptEvent::kAppActivate: application->Activate(); break;
        case InputScriptEvent::kAppBackground: application->EnterBackground(); break;
        case InputScriptEvent::kAppForeground: application->EnterForeground(); break;
        case InputScriptEvent::kAppMemoryWarning: application->MemoryWarning(); break;
        case InputScriptEvent::kAppTerminate: application->Terminate(); break;
        }
    }
}

} // namespace

int DorodRunPlayer(const HeadlessApplicationOptions& options, int argc, const char* const* argv,
                   HeadlessRunSummary* summary)
{
    g_Status = 0;
    g_CleanedUp = false;
    g_LastScriptFrame = -1;
    g_Summary = summary;
    auto session = std::make_unique<HeadlessPlayerSession>(options, argc, argv);
    g_Session = session.get();
    // The stand-in's device first: the shell's entry reads it.
    int status = session->PrepareDevice();
    if (status == 0)
    {
        // The device's views answer their safe-area insets, the profile's,
        // from system 11.0 on.
        if (DorodCompareVersions(DorodSystemVersion(), "11.0") >= 0)
            SetDorodSafeAreaInsetsFunction(&DeviceSafeAreaInsets);
        DorodInitShell();
        DorodParseCommandLine(argc, argv);
        status = session->PrepareRun();
    }
    if (status == 0)
    {
        // The device's camera permission (the services answer the rest of
        // it; the screen is still the options').
        const HeadlessDeviceProfile& profile = session->GetDeviceProfile();
        DorodSetAVCaptureAuthorizationStatus(profile.cameraPermission);
        // Which repeatable runs' logs leave out: the address differs each run.
        HeadlessNSLog("-> registered mono modules %p\n", static_cast<const void*>(kRegisteredModulesMarker));
        DorodInitFeatureSwitches();
        std::signal(SIGPIPE, SIG_IGN);

        DorodEngineStages stages;
        const core::string bundle = session->GetApplicationFolder();
        stages.bundlePath = bundle.c_str();
        stages.initEngineNoGraphics = &StageInitEngineNoGraphics;
        stages.initEngineGraphics = &StageInitEngineGraphics;
        stages.loadFirstScene = &StageLoadFirstScene;
        stages.updateDisplayList = &StageUpdateDisplayList;
        stages.cleanupEngine = &StageCleanupEngine;
        stages.inputProcess = &StageInputProcess;
        stages.playerLoop = &StagePlayerLoop;
        stages.syncUserDefaults = &PlayerPrefsSync;
        stages.processorCount = &DorodGetCPUCount;
        SetDorodEngineStages(&stages);
        DorodSetBatchRun(!options.graphics);
        // A run without graphics can make no rendering API: it selects none.
        SetDorodRenderingAPIProbes(options.graphics ? &DorodDeviceRenderingAPIProbes() : nullptr);
        // The main display draws through its surface record.
        SetHeadlessGLESDisplayBuilder(options.graphics ? &DorodMainDisplayGLESBuilder() : nullptr);
        SetHeadlessMetalDisplayBuilder(options.graphics ? &DorodMainDisplayMTLBuilder() : nullptr);
        InstallDorodAppControllerHooks();
        HeadlessRunLoop& runLoop = GetHeadlessMainRunLoop();
        runLoop.SetClock(session->GetClock());
        runLoop.SetPendingInputSource(&DeliverLifeEvents);
        runLoop.SetPassObserver(&EndOfPass);

        RegisterHeadlessDelegateClass("DorodAppController", []() -> std::unique_ptr<HeadlessApplicationDelegate> {
            auto controller = std::make_unique<DorodAppController>();
            // A quit with exit ends the run loop; main then returns.
            controller->SetQuitHandler([]() { GetHeadlessMainRunLoop().Stop(); });
            return controller;
        });
        if (HeadlessUIApplicationMain(argc, const_cast<char**>(argv), nullptr, "DorodAppController") != 0)
            g_Status = 1;
        // A run that ended without its clean-up (the run loop had nothing
        // left) still cleans up.
        if (g_Status == 0)
            StageCleanupEngine();
        status = g_Status;

        ReleaseHeadlessUIApplication();
        SetDorodRenderingAPIProbes(nullptr);
        SetHeadlessGLESDisplayBuilder(nullptr);
        SetHeadlessMetalDisplayBuilder(nullptr);
        SetDorodMainGLESContext(nullptr);
        UninstallDorodAppControllerHooks();
        DorodUninstallDisplayManager();
        ResetHeadlessScreens();
        SetDorodEngineStages(nullptr);
        ResetHeadlessMainRunLoop();
    }
    SetDorodSafeAreaInsetsFunction(nullptr);
    g_Session = nullptr;
    g_Summary = nullptr;
    return status;
}
