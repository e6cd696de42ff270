/*
 * Runs one frame of the player as a fixed sequence of optional steps, each a function pointer in
 * g_PlayerLoopCallbacks that is skipped while null. The PlayerLoop... functions are the default
 * steps, and InitializeDefaultPlayerLoopCallbacks puts them in their slots. Drawing and presenting
 * are separate: RenderAllDisplays marks the frame as awaiting presentation and
 * PresentRenderedFrame clears the mark, at the end of the same frame or early in the next,
 * depending on the device's present mode. The state that links the steps is in plain statics
 * without locks, so everything here belongs to one thread.
 */
#include "Runtime/Misc/PlayerLoop.h"

#include "Classes/Dorod/DorodPlayerLoopServices.h"
#include "Classes/Dorod/RefCountedEntryList.h"
#include "Classes/Dorod/ScreenManager.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/ReflectionProbeContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GI/LightManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Graphics/CustomRenderTextureManager.h"
#include "Runtime/Graphics/IntermediateRenderers.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenCapture.h"
#include "Runtime/Graphics/SplashScreen.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/NativeMessageDelivery.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/ParticleSystem/IParticleSystem.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <vector>

namespace
{
// Temporary render textures unused for more frames than this are released.
const int kTempRenderTextureFramesUnused = 15;
// Mode 4 of the log: a plain message.
const int32_t kLogModePlain = 4;

const char* const kRecursionMessage =
    "An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. Please "
    "contact Customer Support with a sample project so that we can reproduce the problem and troubleshoot it.";
const char* const kDeviceLostMessage = "Skipped rendering frame because GfxDevice is in invalid state (device lost)";

// Set for as long as a frame runs, so a step that calls PlayerLoop again is noticed.
bool s_InPlayerLoop = false;
// True from the end of drawing until the picture is presented. It starts as true, so in present
// mode 0 the first frame already presents once before anything has been drawn.
bool s_FrameAwaitingPresentation = true;
// Makes PlayerLoopPresentFrame present at once in mode 0 too, for one frame. Set at the start and
// after a change of resolution.
bool s_PresentationForced = true;
// Whether a text field took the input before this frame's GUI events were dispatched;
// PlayerLoopResetInputAfterTextField compares it with the state at the end of the frame.
bool s_TextFieldInputSample = false;
int32_t s_TargetFrameRate = -1;
// A copy of the caller's table. A pointer in it may be null, so each step tests its own before
// calling.
PlayerLoopScriptingCalls s_ScriptingCalls;

// Holds the recursion guard for one frame; releasing it in the destructor
// lets the next frame run after a step threw.
class PlayerLoopRecursionGuard
{
public:
    PlayerLoopRecursionGuard() { s_InPlayerLoop = true; }
    ~PlayerLoopRecursionGuard() { s_InPlayerLoop = false; }
    // Not copyable: destroying a copy would clear the flag while the frame is still running.
    PlayerLoopRecursionGuard(const PlayerLoopRecursionGuard&) = delete;
    PlayerLoopRecursionGuard& operator=(const PlayerLoopRecursionGuard&) = delete;
};

// Runs the calls of the passes named in mask. Each delayed-call step differs only in the mask and
// in its place in the frame.
void RunDelayedCalls(int mask)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->Update(mask);
}

// For managers reached by their index. Outside play mode, or with an empty slot, nothing happens.
void UpdateGameManager(int index)
{
    if (!IsWorldPlaying())
        return;
    if (GameManager* manager = GetGameManager(index))
        manager->FrameUpdate();
}

// The steps go by the number: 0 means the picture is presented early in the next frame, 1 at the
// end of its own. The steps that present and those that reset the frame statistics all ask here,
// so they agree.
int GetPresentMode(GfxDevice& device)
{
    return device.IsPresentDeferred();
}

// Draws the GUI and then the splash screen, which therefore covers it. sRGB writing is off
// meanwhile, so their colours are stored without conversion, and the former setting is put back
// for whatever is drawn next, such as the next display's cameras.
void RenderDisplayGUIAndSplash(GfxDevice& device, int displayIndex)
{
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    InvokeDisplayGUIStep(displayIndex);
    if (SplashScreen* splash = GetSplashScreenPtr())
    {
        if (splash->IsShowing())
            splash->Draw();
    }
    device.SetSRGBWrite(sRGBWrite);
}
} // namespace

// Each slot is read immediately before its call: a step that installs or
// clears a later slot changes this frame.
#define DOROD_RUN_STEP(name)                                                                                       \
    do                                                                                                             \
    {                                                                                                              \
        if (PlayerLoopStep step = g_PlayerLoopCallbacks.name)                                                      \
            step();                                                                                                \
    } while (0)

// The order of the steps is the contract between them: time first, then input, the fixed steps,
// the script updates, late update, canvases and renderers, and only then drawing, presenting and
// the clean-up. Moving a step changes which frame's data the others see.
void PlayerLoop()
{
    // The inner call is logged and dropped, and the outer frame carries on. The guard is created
    // only below, so returning here does not clear the flag that the outer frame still holds.
    if (s_InPlayerLoop)
    {
        LogString(kRecursionMessage, __FILE__, __LINE__, kLogModeError);
        return;
    }
    PlayerLoopRecursionGuard guard;
    // Settled once before the first step, because the input, fixed-update, mouse-event and network
    // steps all ask IsWorldPlaying.
    SetIsWorldPlaying(IsPlayMode());

    DOROD_RUN_STEP(timeUpdate);
    DOROD_RUN_STEP(asyncUploadTimeSlice);
    DOROD_RUN_STEP(unused3);
    DOROD_RUN_STEP(unused2);
    DOROD_RUN_STEP(unused4);
    DOROD_RUN_STEP(unused5);
    DOROD_RUN_STEP(unused6);
    DOROD_RUN_STEP(emptyStep8);
    DOROD_RUN_STEP(analyticsClientUpdate);
    DOROD_RUN_STEP(cloudWebServicesUpdate);
    DOROD_RUN_STEP(unused11);
    DOROD_RUN_STEP(webRequestUpdate);
    DOROD_RUN_STEP(runMainThreadCallbacks);
    DOROD_RUN_STEP(updateScreenManager);
    DOROD_RUN_STEP(unused15);
    DOROD_RUN_STEP(emptyStep16);
    // In present mode 0 the previous frame's picture goes out here, before its statistics are
    // reset by the next step.
    DOROD_RUN_STEP(presentDeferredFrame);
    DOROD_RUN_STEP(resetFrameStatsDeferred);
    DOROD_RUN_STEP(releaseCompletedPlatformRequests);
    DOROD_RUN_STEP(updateRefCountedEntries);
    DOROD_RUN_STEP(updatePreloading);
    DOROD_RUN_STEP(notifyInvisibleRenderers);
    DOROD_RUN_STEP(releaseUnusedTempResources);
    DOROD_RUN_STEP(unused24);
    DOROD_RUN_STEP(canvasFitEarly);
    DOROD_RUN_STEP(inputUpdate);
    DOROD_RUN_STEP(unused27);
    DOROD_RUN_STEP(unused28);
    DOROD_RUN_STEP(unused37);
    DOROD_RUN_STEP(delayedCallsA);
    DOROD_RUN_STEP(unused30);
    DOROD_RUN_STEP(deliverPlatformEvents);
    DOROD_RUN_STEP(unused32);
    DOROD_RUN_STEP(playablesFrameBegin);
    DOROD_RUN_STEP(physicsPreStep);
    DOROD_RUN_STEP(unused35);
    DOROD_RUN_STEP(spriteAtlasUpdate);
    DOROD_RUN_STEP(unused38);

    // The fixed-update group, once for every fixed step that is due; when the
    // time manager answers false it has made the frame clock active again.
    for (;;)
    {
        // Looked up on every round, since a step of the group may have removed the manager. With
        // no fixed step due the group does not run at all in this frame; with three due it runs
        // three times, before the script update runs once.
        TimeManager* timeManager = GetTimeManager();
        if (timeManager == nullptr || !timeManager->StepFixedTime())
            break;
        DOROD_RUN_STEP(fixedGroupBegin);
        DOROD_RUN_STEP(unused52);
        DOROD_RUN_STEP(playablesFixedBegin);
        DOROD_RUN_STEP(audioFixedUpdate);
        // Scripts come before both physics steps, so what they change counts in the same fixed
        // step. The delayed calls after physics already see its result.
        DOROD_RUN_STEP(fixedUpdateScripts);
        DOROD_RUN_STEP(playablesGroup0);
        DOROD_RUN_STEP(unused44);
        DOROD_RUN_STEP(unused45);
        DOROD_RUN_STEP(physicsFixedStep);
        DOROD_RUN_STEP(physics2DFixedStep);
        DOROD_RUN_STEP(playablesGroup1);
        DOROD_RUN_STEP(delayedCallsFixed);
        DOROD_RUN_STEP(executeSynchronizationContextTasks);
        DOROD_RUN_STEP(unused51);
    }

    DOROD_RUN_STEP(physicsInterpolation);
    DOROD_RUN_STEP(physics2DInterpolation);
    // Has to come before the GUI events are dispatched: the comparison at the end of the frame
    // looks for a text field that took the input in between.
    DOROD_RUN_STEP(sampleTextFieldInput);
    DOROD_RUN_STEP(guiEventDispatch);
    DOROD_RUN_STEP(unused61);
    DOROD_RUN_STEP(sendMouseEvents);
    DOROD_RUN_STEP(unused58);
    DOROD_RUN_STEP(windUpdate);
    DOROD_RUN_STEP(unused60);
    DOROD_RUN_STEP(updateScripts);
    DOROD_RUN_STEP(delayedCallsB);
    DOROD_RUN_STEP(playablesGroup2);
    DOROD_RUN_STEP(unused65);
    DOROD_RUN_STEP(playablesGroup3);
    DOROD_RUN_STEP(unused67);
    DOROD_RUN_STEP(playablesGroup4);
    DOROD_RUN_STEP(playablesPendingChanges);
    DOROD_RUN_STEP(networkManagerUpdate);
    DOROD_RUN_STEP(masterServerUpdate);
    DOROD_RUN_STEP(legacyNetworkUpdate);
    DOROD_RUN_STEP(deviceBufferFrameEnd);
    DOROD_RUN_STEP(particlesBeginUpdate);
    // Comes after the script update, the delayed calls and the playables, so late updates see
    // where those have left the objects.
    DOROD_RUN_STEP(lateUpdateScripts);
    DOROD_RUN_STEP(beforeRenderHooks);
    DOROD_RUN_STEP(playablesGroup5);
    DOROD_RUN_STEP(delayedCallsC);
    DOROD_RUN_STEP(unused114);
    DOROD_RUN_STEP(canvasFitLate);
    DOROD_RUN_STEP(updateCanvases);
    DOROD_RUN_STEP(audioUpdate);
    DOROD_RUN_STEP(legacyParticlesUpdate);
    DOROD_RUN_STEP(particlesEndUpdate);
    DOROD_RUN_STEP(substanceUpdate);
    DOROD_RUN_STEP(updateCustomRenderTextures);
    DOROD_RUN_STEP(updateAllRenderers);
    DOROD_RUN_STEP(globalIlluminationUpdate);
    DOROD_RUN_STEP(unused89);
    DOROD_RUN_STEP(processSendMessages);
    DOROD_RUN_STEP(sortingRecordsRefresh);
    DOROD_RUN_STEP(audioAfterRender);
    DOROD_RUN_STEP(unused80);
    DOROD_RUN_STEP(playablesGroup6);
    DOROD_RUN_STEP(unused94);
    DOROD_RUN_STEP(emitCanvasGeometry);
    DOROD_RUN_STEP(unused115);
    DOROD_RUN_STEP(renderFrame);
    DOROD_RUN_STEP(batchModeRenderUpdate);
    // Placed between drawing and presenting, so that end-of-frame calls and the screenshot step
    // find the finished picture while the frame is still open.
    DOROD_RUN_STEP(delayedCallsEndOfFrame);
    DOROD_RUN_STEP(screenshotCapture);
    DOROD_RUN_STEP(presentFrame);
    DOROD_RUN_STEP(clearIntermediateRenderers);
    DOROD_RUN_STEP(afterPresentHook);
    DOROD_RUN_STEP(updateResolution);
    // Comes after every step that reads this frame's input, scripts and GUI included.
    DOROD_RUN_STEP(inputEndFrame);
    DOROD_RUN_STEP(clearGUIEvents);
    DOROD_RUN_STEP(shaderMaintenance);
    DOROD_RUN_STEP(resetInputAfterTextField);
    DOROD_RUN_STEP(unused108);
    DOROD_RUN_STEP(unused109);
    DOROD_RUN_STEP(memoryFrameMaintenance);
    DOROD_RUN_STEP(gameCenterCallbacks);
    DOROD_RUN_STEP(resetFrameStats);
}

// Assigns only the slots named here and leaves the others as they are, so a module may install its
// own step in one of those before or after this call. A slot named here is overwritten, so a
// replacement for a default step has to be installed afterwards.
void InitializeDefaultPlayerLoopCallbacks()
{
    PlayerLoopCallbacks& slots = g_PlayerLoopCallbacks;
    slots.timeUpdate = &PlayerLoopTimeUpdate;
    slots.asyncUploadTimeSlice = &PlayerLoopAsyncUploadTimeSlice;
    slots.emptyStep8 = &PlayerLoopEmptyStep;
    slots.runMainThreadCallbacks = &PlayerLoopRunMainThreadCallbacks;
    slots.updateScreenManager = &PlayerLoopUpdateScreenManager;
    slots.emptyStep16 = &PlayerLoopEmptyStep;
    slots.presentDeferredFrame = &PlayerLoopPresentDeferredFrame;
    slots.resetFrameStatsDeferred = &PlayerLoopResetFrameStatsDeferred;
    slots.releaseCompletedPlatformRequests = &PlayerLoopReleaseCompletedPlatformRequests;
    slots.updateRefCountedEntries = &PlayerLoopUpdateRefCountedEntries;
    slots.updatePreloading = &PlayerLoopUpdatePreloading;
    slots.notifyInvisibleRenderers = &PlayerLoopNotifyInvisibleRenderers;
    slots.releaseUnusedTempResources = &PlayerLoopReleaseUnusedTempResources;
    slots.inputUpdate = &PlayerLoopInputUpdate;
    slots.delayedCallsA = &PlayerLoopDelayedCallsA;
    slots.deliverPlatformEvents = &PlayerLoopDeliverPlatformEvents;
    slots.fixedGroupBegin = &PlayerLoopEmptyStep;
    slots.fixedUpdateScripts = &PlayerLoopFixedUpdateScripts;
    slots.delayedCallsFixed = &PlayerLoopDelayedCallsFixed;
    slots.executeSynchronizationContextTasks = &PlayerLoopExecuteSynchronizationContextTasks;
    slots.sampleTextFieldInput = &PlayerLoopSampleTextFieldInput;
    slots.sendMouseEvents = &PlayerLoopSendMouseEvents;
    slots.updateScripts = &PlayerLoopUpdateScripts;
    slots.delayedCallsB = &PlayerLoopDelayedCallsB;
    slots.networkManagerUpdate = &PlayerLoopNetworkManagerUpdate;
    slots.masterServerUpdate = &PlayerLoopMasterServerUpdate;
    slots.lateUpdateScripts = &PlayerLoopLateUpdateScripts;
    slots.beforeRenderHooks = &PlayerLoopBeforeRenderHooks;
    slots.delayedCallsC = &PlayerLoopDelayedCallsC;
    slots.updateCanvases = &PlayerLoopUpdateCanvases;
    slots.substanceUpdate = &PlayerLoopSubstanceUpdate;
    slots.updateCustomRenderTextures = &PlayerLoopUpdateCustomRenderTextures;
    slots.updateAllRenderers = &PlayerLoopUpdateAllRenderers;
    slots.processSendMessages = &PlayerLoopProcessSendMessages;
    slots.emitCanvasGeometry = &PlayerLoopEmitCanvasGeometry;
    slots.renderFrame = &PlayerLoopRenderFrame;
    slots.batchModeRenderUpdate = &PlayerLoopBatchModeRenderUpdate;
    slots.delayedCallsEndOfFrame = &PlayerLoopDelayedCallsEndOfFrame;
    slots.presentFrame = &PlayerLoopPresentFrame;
    slots.clearIntermediateRenderers = &PlayerLoopClearIntermediateRenderers;
    slots.afterPresentHook = &PlayerLoopAfterPresentHook;
    slots.updateResolution = &PlayerLoopUpdateResolution;
    slots.inputEndFrame = &PlayerLoopInputEndFrame;
    slots.clearGUIEvents = &PlayerLoopClearGUIEvents;
    slots.shaderMaintenance = &PlayerLoopShaderMaintenance;
    slots.resetInputAfterTextField = &PlayerLoopResetInputAfterTextField;
    slots.memoryFrameMaintenance = &PlayerLoopMemoryFrameMaintenance;
    slots.resetFrameStats = &PlayerLoopResetFrameStats;
    // PlayerLoop does not run this slot itself; PlayerLoopBeforeRenderHooks does.
    slots.invokeOnBeforeRender = &PlayerLoopInvokeOnBeforeRender;
}

// Stores the rate as given, without a range check, and passes the same value on to the platform.
void SetTargetFrameRate(int32_t frameRate)
{
    s_TargetFrameRate = frameRate;
    DorodFramerateChange(frameRate);
}

int32_t GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

bool IsFrameAwaitingPresentation()
{
    return s_FrameAwaitingPresentation;
}

bool IsPresentationForced()
{
    return s_PresentationForced;
}

void SleepTenMilliseconds()
{
    // The time is in seconds. The float 0.01 widened to double is about 0.0099999998, a little
    // under ten milliseconds.
    Thread::Sleep(static_cast<double>(0.01f));
}

// Null puts an empty table in place, which turns the scripting steps into steps that do nothing.
void SetPlayerLoopScriptingCalls(const PlayerLoopScriptingCalls* calls)
{
    s_ScriptingCalls = calls ? *calls : PlayerLoopScriptingCalls();
}

// Draws the off-screen cameras, then every active display with its cameras, canvases, GUI and
// splash screen. With presentNow false, as the loop calls it, the frame stays open and
// PlayerLoopPresentFrame ends and presents it; with true both happen here.
void RenderAllDisplays(bool presentNow)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // One attempt at recovery, checked again: a device that claims to
    // recover but stays invalid must not keep the frame waiting.
    if (!device->IsValidState() && (!device->HandleInvalidState() || !device->IsValidState()))
    {
        // The skipped frame leaves s_FrameAwaitingPresentation as it was.
        LogString(kDeviceLostMessage, __FILE__, __LINE__, kLogModePlain);
        return;
    }

    RenderManager* renderManager = GetRenderManagerPtr();
    // Off-screen cameras go first, since the cameras of the displays may use the textures they
    // fill.
    if (renderManager)
        renderManager->RenderOffscreenCameras();
    // An off-screen camera may have left its own texture as the target; null returns to the
    // screen.
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    // A frame may be open already, and opening it only when it is not keeps BeginFrame and
    // EndFrame in pairs.
    if (!device->IsInsideFrame())
        device->BeginFrame();

    for (int displayIndex = 0; displayIndex < DorodDisplayManagerDisplayCount(); ++displayIndex)
    {
        if (!DorodIsDisplayActive(displayIndex))
            continue;
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->WillRenderDisplay(displayIndex);
        device->SetActiveDisplay(displayIndex);
        // Fetched again for each display, because the drawing and GUI steps of the one before may
        // have changed what exists.
        if ((renderManager = GetRenderManagerPtr()) != nullptr)
            renderManager->RenderCameras(displayIndex);
        InvokeDisplayCanvasStep(displayIndex);
        RenderDisplayGUIAndSplash(*device, displayIndex);
    }
    // Every camera of the frame has rendered: the reflection probes refresh.
    UpdateReflectionProbesAfterCameras();

    device->EndGeometryJobFrame();
    // Such a device starts the next dynamic vertex buffer frame here, after the last draw of this
    // one. With graphics jobs the fences of the frame's jobs are released first.
    if (device->FinishesFrameInRenderStep())
    {
        if (device->UsesGraphicsJobs())
            device->ReleaseFrameJobFences();
        device->NewDynamicVBOFrame(GetNextDynamicVBOFrameNumber());
    }
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    // Set before the test below, because PresentRenderedFrame clears it again when the picture is
    // presented at once.
    s_FrameAwaitingPresentation = true;
    if (presentNow)
    {
        device->EndFrame();
        PresentRenderedFrame();
    }
}

namespace
{
// The cameras of the super-sampled screenshot being taken, as its first
// sub-sample found them.
struct ScreenshotCameraRecord
{
    // An ID and not a pointer: drawing a sub-sample may destroy a camera, and a stale ID can be
    // noticed where a stale pointer cannot.
    InstanceID camera;
    Rectf viewport;
};
std::vector<ScreenshotCameraRecord> s_ScreenshotCameras;

// Null for no ID, for a camera that has been destroyed, and for an ID that belongs to an object of
// another type.
Camera* ResolveScreenshotCamera(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? FindObjectInRegistry(id) : nullptr;
    return object != nullptr && object->Is<Camera>() ? static_cast<Camera*>(object) : nullptr;
}
} // namespace

// Draws display 0 once more with each camera shifted by part of a pixel, row i and column j of an
// n by n grid. The call with i and j both 0 must come first, since it records the cameras, and a
// call with a negative index must come last, since it puts them back. For n = 4 that makes 16
// drawings and one closing call.
void RenderScreenshotSubsample(int i, int j, int n)
{
    RenderManager* renderManager = GetRenderManagerPtr();
    if (i < 0 || j < 0)
    {
        for (const ScreenshotCameraRecord& record : s_ScreenshotCameras)
            if (Camera* camera = ResolveScreenshotCamera(record.camera))
            {
                camera->SetNormalizedViewportRect(record.viewport);
                camera->ResetProjectionMatrix();
            }
        s_ScreenshotCameras.clear();
        return;
    }
    // n divides below, so a grid without cells ends here.
    if (n < 1)
        return;
    if (i == 0 && j == 0)
    {
        // Drops what an earlier screenshot may have left behind if it never made its closing call.
        s_ScreenshotCameras.clear();
        if (renderManager != nullptr)
            for (InstanceID id : renderManager->GetOnscreenCameras())
                if (Camera* camera = ResolveScreenshotCamera(id))
                    s_ScreenshotCameras.push_back({id, camera->GetNormalizedViewportRect()});
    }
    // The shift in clip space of a fraction of the camera's pixel: half the
    // clip range is half the pixel width or height.
    for (const ScreenshotCameraRecord& record : s_ScreenshotCameras)
    {
        Camera* camera = ResolveScreenshotCamera(record.camera);
        if (camera == nullptr)
            continue;
        // Starts again from the camera's own projection; otherwise the shifts of the sub-samples
        // would add up.
        camera->ResetProjectionMatrix();
        const Rectf pixels = camera->GetScreenViewportRect();
        // An empty viewport would make the divisions below divide by zero. The camera keeps its
        // unshifted projection.
        if (pixels.width <= 0.0f || pixels.height <= 0.0f)
            continue;
        Matrix4x4f projection = camera->GetProjectionMatrix();
        // For a viewport 200 pixels wide and n = 4, one pixel is 0.01 of clip space. j = 0 gives
        // -0.5 / 100 = -0.005, half a pixel to one side; j = 2 gives 0, and j = 3 gives 0.0025.
        // The shifts thus spread over one pixel around its centre.
        const float dx = (float(j) / float(n) - 0.5f) / (pixels.width * 0.5f);
        const float dy = (float(i) / float(n) - 0.5f) / (pixels.height * 0.5f);
        if (camera->GetOrthographic())
        {
            // Elements 12 and 13 are the translation. In an orthographic projection w is 1, so the
            // shift reaches the picture unchanged.
            projection[12] -= dx;
            projection[13] -= dy;
        }
        else
        {
            // Elements 8 and 9 are multiplied by the view-space z, and w is -z, so the division by
            // w turns +dx into -dx. The picture moves the same way as in the orthographic case, by
            // the same amount at every depth.
            projection[8] += dx;
            projection[9] += dy;
        }
        camera->SetProjectionMatrix(projection);
    }

    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Every sub-sample goes to the screen, whatever target was active before.
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    if (renderManager != nullptr)
        renderManager->RenderCameras(0);
    InvokeDisplayCanvasStep(0);
    RenderDisplayGUIAndSplash(*device, 0);
}

namespace
{
void InstallScreenshotSubsampleRenderer(void*)
{
    SetScreenshotSubsampleRenderer(&RenderScreenshotSubsample);
}
// The records go too, so that no camera IDs last beyond the shutdown.
void RemoveScreenshotSubsampleRenderer(void*)
{
    SetScreenshotSubsampleRenderer(nullptr);
    s_ScreenshotCameras.clear();
}
} // namespace

// Super-sampled screenshots render the frame again through the render
// manager's cameras, once per sub-sample. Referenced by the library's link
// options so that the registration stays in every program.
extern RegisterRuntimeInitializeAndCleanup g_ScreenshotSubsampleRegistration;
RegisterRuntimeInitializeAndCleanup g_ScreenshotSubsampleRegistration(&InstallScreenshotSubsampleRenderer,
                                                                      &RemoveScreenshotSubsampleRenderer, 0);

// Hands the finished picture to the display. Without a device nothing is presented and the mark
// stays set. A caller with an open frame must end it first, as RenderAllDisplays and
// PlayerLoopPresentFrame do.
void PresentRenderedFrame()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    device->SetInvertProjectionMatrix(false);
    device->PresentFrame(-1);
    s_FrameAwaitingPresentation = false;
}

void PlayerLoopTimeUpdate()
{
    if (RenderManager* renderManager = GetRenderManagerPtr())
    {
        // Saved before anything moves in the new frame, while the matrices are still those of the
        // last one. The work is only done when some camera uses motion vectors.
        if (renderManager->HasCameraWithMotionVectors())
            renderManager->UpdatePreviousFrameMatrices();
    }
    if (TimeManager* timeManager = GetTimeManager())
        timeManager->Update();
}

// Spends at most the time slice of the current quality settings on uploads, so that a large
// resource is spread over several frames.
void PlayerLoopAsyncUploadTimeSlice()
{
    GfxDevice* device = GetGfxDevicePtr();
    QualitySettings* quality = GetQualitySettingsPtr();
    if (device == nullptr || quality == nullptr)
        return;
    device->AsyncResourceUpload(quality->GetCurrentAsyncUploadTimeSlice(), quality->GetCurrentAsyncUploadBufferSize(),
                                kAsyncUploadModeTimeSlice);
}

// Fills slots that have a place in the order but no work. For the loop the result is the same as a
// null slot.
void PlayerLoopEmptyStep()
{
}

void PlayerLoopRunMainThreadCallbacks()
{
    if (BackgroundWorker* worker = GetBackgroundWorker())
        worker->RunMainThreadCallbacks();
}

// Runs before the input step, so the mouse position is the one from the last time input was
// processed.
void PlayerLoopUpdateScreenManager()
{
    if (IsBatchmode())
        return;
    ScreenManager* screen = GetScreenManagerPtr();
    InputManager* input = GetInputManager();
    if (screen == nullptr || input == nullptr)
        return;
    const Vector2f& mouse = input->GetMousePosition();
    screen->UpdateCursorInsideWindow(mouse.x, mouse.y);
}

// The present of mode 0, one frame after the drawing. The mark prevents a second present of a
// picture that went out at once because it was forced.
void PlayerLoopPresentDeferredFrame()
{
    if (IsBatchmode())
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device && GetPresentMode(*device) == 0 && s_FrameAwaitingPresentation)
        PresentRenderedFrame();
}

// The reset for mode 0, right after the deferred present; PlayerLoopResetFrameStats does it for
// mode 1 at the end of the frame. Testing for opposite modes keeps it to one reset per frame.
void PlayerLoopResetFrameStatsDeferred()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device && GetPresentMode(*device) == 0)
        device->ResetFrameStats();
}

void PlayerLoopReleaseCompletedPlatformRequests()
{
    DorodReleaseCompletedPlatformRequests();
}

void PlayerLoopUpdatePreloading()
{
    // The first step creates the manager; the loading thread starts with the
    // first queued operation.
    GetPreloadManager().IntegrateWithinBudget();
}

void PlayerLoopNotifyInvisibleRenderers()
{
    if (!IsFrameRenderingEnabled())
        return;
    if (RendererScene* scene = GetRendererScenePtr())
        scene->NotifyInvisible();
}

void PlayerLoopReleaseUnusedTempResources()
{
    if (RenderBufferManager* buffers = GetRenderBufferManagerPtr())
        buffers->GarbageCollect(kTempRenderTextureFramesUnused);
    // Another slot that the loop does not run itself; this is its place in the frame.
    DOROD_RUN_STEP(textCacheCleanup);
}

void PlayerLoopInputUpdate()
{
    if (!IsWorldPlaying())
        return;
    if (InputManager* input = GetInputManager())
        input->ProcessInput();
}

void PlayerLoopDeliverPlatformEvents()
{
    DorodDeliverPlatformEvents();
}

void PlayerLoopExecuteSynchronizationContextTasks()
{
    if (s_ScriptingCalls.executeSynchronizationContextTasks)
        s_ScriptingCalls.executeSynchronizationContextTasks();
}

void PlayerLoopSampleTextFieldInput()
{
    InputManager* input = GetInputManager();
    s_TextFieldInputSample = input != nullptr && input->GetTextFieldInput();
}

// Calls into managed code only when the build says that it uses mouse events, which spares other
// games the call in every frame.
void PlayerLoopSendMouseEvents()
{
    if (!IsWorldPlaying() || s_ScriptingCalls.doSendMouseEvents == nullptr)
        return;
    BuildSettings* buildSettings = GetBuildSettings();
    if (buildSettings && buildSettings->GetUsesOnMouseEvents())
        s_ScriptingCalls.doSendMouseEvents(1);
}

void PlayerLoopNetworkManagerUpdate()
{
    UpdateGameManager(kNetworkManager);
}

void PlayerLoopMasterServerUpdate()
{
    UpdateGameManager(kMasterServerInterface);
}

void PlayerLoopBeforeRenderHooks()
{
    // The order is 123, 127, 125 and not that of the numbers. The managed callbacks come last, so
    // they see what the three hooks did.
    DOROD_RUN_STEP(beforeRender123);
    DOROD_RUN_STEP(beforeRender127);
    DOROD_RUN_STEP(beforeRender125);
    DOROD_RUN_STEP(invokeOnBeforeRender);
}

void PlayerLoopUpdateCanvases()
{
    InvokeCanvasUpdateSteps();
}

void PlayerLoopSubstanceUpdate()
{
    if (SubstanceSystem* substance = GetSubstanceSystem())
        substance->Update(false);
}

// Updating these textures draws, so it is skipped when frame rendering is off or the device is
// lost.
void PlayerLoopUpdateCustomRenderTextures()
{
    if (!IsFrameRenderingEnabled())
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || !device->IsValidState())
        return;
    if (CustomRenderTextureManager* textures = GetCustomRenderTextureManagerPtr())
        textures->UpdateForFrame();
}

// Waits for the particle jobs first, so that none of them is still writing when the scene brings
// its renderers up to date. Renderers and lights must both be ready before the cameras cull.
void PlayerLoopUpdateAllRenderers()
{
    if (IParticleSystem* particles = GetParticleSystemModule())
        particles->SyncAllJobs();
    if (RendererScene* scene = GetRendererScenePtr())
        scene->UpdateRenderersBeforeCulling();
    if (LightManager* lights = GetLightManagerPtr())
        lights->UpdateBeforeCulling();
}

void PlayerLoopProcessSendMessages()
{
    DeliverNativeMessages();
}

void PlayerLoopUpdateRefCountedEntries()
{
    RefCountedEntryList::Update();
}

void PlayerLoopEmitCanvasGeometry()
{
    InvokeCanvasEmitSteps();
}

void SetFrameTimeShaderParameters()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        SetTimeShaderParametersFromTimeManager(*device);
}

void PlayerLoopRenderFrame()
{
    // Every camera writes the time again before it renders
    // (Camera::RenderCulled); a frame that renders no camera (the batch-mode
    // player's) still gets the frame's time.
    SetFrameTimeShaderParameters();
    // False leaves the frame open, so the end-of-frame calls and the screenshot step can still
    // work on it.
    if (IsFrameRenderingEnabled() && !IsBatchmode())
        RenderAllDisplays(false);
}

// In batch mode RenderAllDisplays does not run, so what was queued for the cameras is cleared here
// instead of being drawn.
void PlayerLoopBatchModeRenderUpdate()
{
    if (!IsFrameRenderingEnabled() || !IsBatchmode())
        return;
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->ClearCameraIntermediateRenderers();
}

// The hook follows the delayed calls. With frame rendering off, neither runs.
void PlayerLoopDelayedCallsEndOfFrame()
{
    if (!IsFrameRenderingEnabled())
        return;
    RunDelayedCalls(DelayedCallEndOfFrame);
    DOROD_RUN_STEP(endOfFrameHook);
}

void PlayerLoopPresentFrame()
{
    if (!IsFrameRenderingEnabled() || IsBatchmode())
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Whether this frame was rendered does not matter: a frame skipped for a
    // lost device is presented all the same.
    const int presentMode = GetPresentMode(*device);
    // The frame is closed in both modes, even when its picture is presented only in the next
    // frame.
    if (device->IsInsideFrame())
        device->EndFrame();
    // Mode 1 presents every frame here. Mode 0 does so only when forced, and otherwise leaves the
    // picture to PlayerLoopPresentDeferredFrame. A forced present clears the mark, so that step
    // then does nothing.
    if (presentMode == 1 || (presentMode == 0 && s_PresentationForced))
        PresentRenderedFrame();
    // The returns above leave the flag alone, so a forced present waits until a frame gets this
    // far.
    s_PresentationForced = false;
}

void PlayerLoopClearIntermediateRenderers()
{
    // What was queued for a camera that did not render this frame goes too.
    if (IntermediateRendererManager* store = GetIntermediateRendererManager())
        store->ClearAllIntermediateRenderers();
    // There are two stores to empty, the manager's queue and the scene's own list.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ClearIntermediateRenderers();
}

void PlayerLoopAfterPresentHook()
{
    if (IsFrameRenderingEnabled())
        DOROD_RUN_STEP(afterPresent);
}

// After a change of size, a picture still waiting in mode 0 has the old size. Clearing the mark
// keeps it from being presented, and the force makes the next frame present in its own turn
// instead of one frame later.
void PlayerLoopUpdateResolution()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen && screen->ApplyPendingResolution())
    {
        s_FrameAwaitingPresentation = false;
        s_PresentationForced = true;
    }
}

void PlayerLoopInputEndFrame()
{
    if (InputManager* input = GetInputManager())
        input->InputEndFrame();
}

void PlayerLoopClearGUIEvents()
{
    if (GUIEventManager* events = GetGUIEventManager())
        events->Clear();
}

void PlayerLoopShaderMaintenance()
{
    Shader::FrameMaintenance();
}

// Resets the input only when a text field took it over after the sample, that is from false to
// true within this frame. A field that already had it at the sample, or has given it up since,
// changes nothing.
void PlayerLoopResetInputAfterTextField()
{
    InputManager* input = GetInputManager();
    if (input && input->GetTextFieldInput() && !s_TextFieldInputSample)
        input->ResetInput();
}

void PlayerLoopMemoryFrameMaintenance()
{
    // Finalisers of collected managed objects run here, on the main thread,
    // since native finalisers may touch main-thread-only state.
    if (vo::IsInitialized())
        vo::RunPendingFinalizers();
    // Comes after the finalisers, so memory they give back is already free when the memory manager
    // does its upkeep.
    GetMemoryManager().FrameMaintenance(false);
}

void PlayerLoopResetFrameStats()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device && GetPresentMode(*device) == 1)
        device->ResetFrameStats();
}

void PlayerLoopInvokeOnBeforeRender()
{
    if (s_ScriptingCalls.invokeOnBeforeRender)
        s_ScriptingCalls.invokeOnBeforeRender();
}

// Unlike the fixed update, this step and the late update do not ask whether the world is playing;
// the manager is updated whenever it exists.
void PlayerLoopUpdateScripts()
{
    if (BehaviourManager* manager = GetBehaviourManagerPtr())
        manager->Update();
}

void PlayerLoopFixedUpdateScripts()
{
    if (!IsWorldPlaying())
        return;
    if (FixedBehaviourManager* manager = GetFixedBehaviourManagerPtr())
        manager->Update();
}

void PlayerLoopLateUpdateScripts()
{
    if (LateBehaviourManager* manager = GetLateBehaviourManagerPtr())
        manager->Update();
}

void PlayerLoopDelayedCallsA()
{
    RunDelayedCalls(DelayedCallEarlyPass);
}

// Runs once per fixed step, so several times in a frame that has to catch up and not at all in one
// without a fixed step.
void PlayerLoopDelayedCallsFixed()
{
    if (!IsWorldPlaying())
        return;
    RunDelayedCalls(DelayedCallFixedPass);
}

void PlayerLoopDelayedCallsB()
{
    RunDelayedCalls(DelayedCallFramePass);
}

// The same mask as PlayerLoopDelayedCallsB. Calls of the frame pass so get a second turn after
// late update, still ahead of the canvases and the drawing of this frame.
void PlayerLoopDelayedCallsC()
{
    RunDelayedCalls(DelayedCallFramePass);
}
