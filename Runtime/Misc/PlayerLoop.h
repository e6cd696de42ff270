// The player loop: one engine frame, a fixed sequence of the step slots of
// PlayerLoopCallbacks (Runtime/Misc/PlayerLoopCallbacks.h), with the fixed-
// update group repeated while the time manager has a fixed step due; and the
// player's own default steps, which InitializeDefaultPlayerLoopCallbacks
// installs into 48 of the slots. Other modules install their steps into
// their own slots; the loop skips every empty slot.
//
// Everything here runs on the main thread.
#pragma once

#include "Runtime/Misc/PlayerLoopCallbacks.h"

#include <cstdint>

// Runs one frame. A call made while a frame runs (from inside a step) logs
// "An abnormal situation has occurred: the PlayerLoop internal function has
// been called recursively. ..." as an error and returns without running a
// step. The world-playing flag is captured from the play mode first. When a
// step throws (a managed exception travels as a C++ exception), the frame
// ends there and the guard is released before the exception continues, so
// the next frame runs.
void PlayerLoop();

// Stores the 48 default steps into their slots (the other slots are left as
// they are). The last action of engine start-up without graphics.
void InitializeDefaultPlayerLoopCallbacks();

// The target frame rate (-1 at load): storing it tells the shell to re-time
// its display link (DorodFramerateChange).
void SetTargetFrameRate(int32_t frameRate);
int32_t GetTargetFrameRate();

// The body of the render step: renders every active display and marks the
// frame as awaiting presentation; presentNow also ends the frame and
// presents it. Without a device nothing is rendered. A device in an invalid
// state that does not recover skips the frame with "Skipped rendering frame
// because GfxDevice is in invalid state (device lost)".
void RenderAllDisplays(bool presentNow);
// Presents the back buffer and clears the frame-awaiting-presentation flag.
// Nothing without a device.
void PresentRenderedFrame();
// The re-render of one sub-sample (row i, column j) of an n x n
// super-sampled screenshot (the screen capture's subsample renderer,
// installed from the runtime initialise-and-cleanup table): every on-screen camera of the render
// manager gets its implicit projection shifted by the sub-sample's sub-pixel
// offset, then display 0 is rendered as the render step renders it (its
// cameras, its overlay canvases, its GUI and splash with sRGB write off).
// The first sub-sample (0, 0) records the cameras and their viewports;
// (-1, -1) puts the viewports back and the cameras on their implicit
// projections. Main thread.
void RenderScreenshotSubsample(int i, int j, int n);
// Both true at load. Awaiting presentation: set when a frame was rendered,
// cleared when it is presented and when a resolution change is applied.
// Presentation forced: set when a resolution change is applied, cleared after
// every present decision.
bool IsFrameAwaitingPresentation();
bool IsPresentationForced();

// Sleeps 0.01 s (the single-precision value widened), for loops that wait on
// the loading thread.
void SleepTenMilliseconds();

// The managed methods that default steps call. The scripting bridge fills
// them when it has loaded the core assembly and clears them at shutdown; a
// missing method is skipped. A managed exception thrown by one leaves the
// step as a C++ exception.
struct PlayerLoopScriptingCalls
{
    // DorodEngine.DorodSynchronizationContext.ExecuteTasks
    void (*executeSynchronizationContextTasks)() = nullptr;
    // DorodEngine.SendMouseEvents.DoSendMouseEvents (mouse-used argument)
    void (*doSendMouseEvents)(int mouseUsed) = nullptr;
    // DorodEngine.Application.InvokeOnBeforeRender
    void (*invokeOnBeforeRender)() = nullptr;
};
// Copies calls (null: none).
void SetPlayerLoopScriptingCalls(const PlayerLoopScriptingCalls* calls);

// The default steps, each in the slot named after it. Each does nothing
// while what it drives does not exist (no time or input manager, no device,
// no render manager, ...).
// Slot 0: camera bookkeeping for motion vectors, then TimeManager::Update.
void PlayerLoopTimeUpdate();
// Slot 1: one asynchronous-upload time slice on the device with the current
// quality level's settings.
void PlayerLoopAsyncUploadTimeSlice();
// Slots 8, 16 and 39 (the first of the fixed group): nothing.
void PlayerLoopEmptyStep();
// Slot 13: the background worker's main-thread callbacks.
void PlayerLoopRunMainThreadCallbacks();
// Slot 14, unless batch mode: tells the screen whether the mouse is inside.
void PlayerLoopUpdateScreenManager();
// Slot 17, unless batch mode: with present mode 0, presents a frame that
// awaits presentation (the previous frame's).
void PlayerLoopPresentDeferredFrame();
// Slot 18: with present mode 0, resets the device's frame statistics.
void PlayerLoopResetFrameStatsDeferred();
// Slot 19: drops the completed platform requests.
void PlayerLoopReleaseCompletedPlatformRequests();
// Slot 20: retires the finished entries of the reference-counted entry list.
void PlayerLoopUpdateRefCountedEntries();
// Slot 21: the preload manager's integration within the frame's budget.
void PlayerLoopUpdatePreloading();
// Slot 22, when rendering: became-invisible notifications.
void PlayerLoopNotifyInvisibleRenderers();
// Slot 23: releases temporary render textures unused for 15 frames, then
// calls slot 128.
void PlayerLoopReleaseUnusedTempResources();
// Slot 26, while the world plays: InputManager::ProcessInput.
void PlayerLoopInputUpdate();
// Slot 31: the shell's platform events.
void PlayerLoopDeliverPlatformEvents();
// Slot 42, while the world plays: FixedUpdate of scripts.
void PlayerLoopFixedUpdateScripts();
// Slot 50: the managed synchronization context's queued tasks.
void PlayerLoopExecuteSynchronizationContextTasks();
// Slot 55: samples the input manager's text-field-input flag.
void PlayerLoopSampleTextFieldInput();
// Slot 57, while the world plays and the build settings use mouse events:
// the managed mouse-event dispatch with argument 1.
void PlayerLoopSendMouseEvents();
// Slot 62: Update of scripts and coroutines.
void PlayerLoopUpdateScripts();
// Slots 70 and 71, while the world plays: the frame update of the network
// manager (game manager 13) and of the master server interface (14).
void PlayerLoopNetworkManagerUpdate();
void PlayerLoopMasterServerUpdate();
// Slot 75: LateUpdate of scripts.
void PlayerLoopLateUpdateScripts();
// Slot 76: slots 123, 127, 125 and 126, in that order.
void PlayerLoopBeforeRenderHooks();
// Slot 78: InvokeCanvasUpdateSteps.
void PlayerLoopUpdateCanvases();
// Slot 85: the procedural-material system's update.
void PlayerLoopSubstanceUpdate();
// Slot 86, when rendering with a valid device: custom render textures.
void PlayerLoopUpdateCustomRenderTextures();
// Slot 87: prepares the renderers for culling (particles, renderer types,
// lights).
void PlayerLoopUpdateAllRenderers();
// Slot 90: the messages queued by DorodSendMessage.
void PlayerLoopProcessSendMessages();
// Slot 95: InvokeCanvasEmitSteps.
void PlayerLoopEmitCanvasGeometry();
// Slot 96: the frame's time vectors for the shaders
// (SetFrameTimeShaderParameters), in every frame, rendered or not; then,
// when rendering and not in batch mode, RenderAllDisplays (false), whose
// cameras each write the time again before they render.
void PlayerLoopRenderFrame();
// Writes the shaders' time vectors into the device from the time manager's
// time since the level load, delta time and smoothed delta time (zeros
// without a time manager); nothing without a device.
void SetFrameTimeShaderParameters();
// Slot 97, when rendering in batch mode: clears the cameras' intermediate
// renderers.
void PlayerLoopBatchModeRenderUpdate();
// Slot 98, when rendering: end-of-frame delayed calls (mask 32), then slot
// 124.
void PlayerLoopDelayedCallsEndOfFrame();
// Slot 100, when rendering and not in batch mode: the present decision.
void PlayerLoopPresentFrame();
// Slot 101: clears this frame's intermediate renderers, those of every
// camera's list and the shared ones.
void PlayerLoopClearIntermediateRenderers();
// Slot 113, when rendering: slot 102.
void PlayerLoopAfterPresentHook();
// Slot 103: applies a pending resolution change; when one was applied the
// next present decision presents.
void PlayerLoopUpdateResolution();
// Slot 104: InputManager::InputEndFrame.
void PlayerLoopInputEndFrame();
// Slot 105: empties the GUI event queue.
void PlayerLoopClearGUIEvents();
// Slot 106: the shaders' per-frame maintenance.
void PlayerLoopShaderMaintenance();
// Slot 107: resets all input when the text-field-input flag rose since slot
// 55 of this frame.
void PlayerLoopResetInputAfterTextField();
// Slot 110: pending managed finalisers, then the memory manager's per-frame
// maintenance.
void PlayerLoopMemoryFrameMaintenance();
// Slot 112: with present mode 1, resets the device's frame statistics.
void PlayerLoopResetFrameStats();
// Slot 126: the managed Application.InvokeOnBeforeRender.
void PlayerLoopInvokeOnBeforeRender();

// The delayed-call passes (DelayedCallManager::Update with a mode mask):
// A early in the frame after input (slot 29, mask 4); Fixed after the
// fixed-update scripts of each fixed step, only while IsWorldPlaying is true
// (slot 49, mask 1); B after the Update scripts (slot 64) and C after the
// LateUpdate scripts (slot 82), mask 2 both.
void PlayerLoopDelayedCallsA();
void PlayerLoopDelayedCallsFixed();
void PlayerLoopDelayedCallsB();
void PlayerLoopDelayedCallsC();
