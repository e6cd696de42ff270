// The player loop's table of step slots and the per-frame flags that steps of
// every subsystem read. The table sits in the core so that any module, the
// graphics device included, can install its steps without linking the
// player: a module stores its step function into its own slot when it
// initialises and stores null when it shuts down. The slot index is the only
// contract between the loop and a module; the loop (Runtime/Misc/PlayerLoop.h)
// decides the order.
//
// Main thread only, no lock: the table is written by module start-up and
// clean-up and read by the loop.
#pragma once

#include <cstddef>

// A step takes no arguments and returns nothing; it tests its own conditions.
typedef void (*PlayerLoopStep)();
// The two per-display sub-steps (121 and 122) receive the display index.
typedef void (*PlayerLoopDisplayStep)(int displayIndex);

// Every slot, 0 to 128, with its field name. Slots installed by the player
// are named after its default step (field timeUpdate holds
// PlayerLoopTimeUpdate); the others after the role of the module step that
// goes there; unusedN slots are installed by nothing in this configuration.
// The loop calls 0 to 115 except 7 and 102; the rest are sub-steps called
// from inside steps.
#define DOROD_PLAYER_LOOP_SLOTS(STEP, DISPLAY_STEP)                                                               \
    STEP(0, timeUpdate)                                                                                            \
    STEP(1, asyncUploadTimeSlice)                                                                                  \
    STEP(2, unused2)                                                                                               \
    STEP(3, unused3)                                                                                               \
    STEP(4, unused4)                                                                                               \
    STEP(5, unused5)                                                                                               \
    STEP(6, unused6)                                                                                               \
    STEP(7, unused7)                                                                                               \
    STEP(8, emptyStep8)                                                                                            \
    STEP(9, analyticsClientUpdate)                                                                                 \
    STEP(10, cloudWebServicesUpdate)                                                                               \
    STEP(11, unused11)                                                                                             \
    STEP(12, webRequestUpdate)                                                                                     \
    STEP(13, runMainThreadCallbacks)                                                                               \
    STEP(14, updateScreenManager)                                                                                  \
    STEP(15, unused15)                                                                                             \
    STEP(16, emptyStep16)                                                                                          \
    STEP(17, presentDeferredFrame)                                                                                 \
    STEP(18, resetFrameStatsDeferred)                                                                              \
    STEP(19, releaseCompletedPlatformRequests)                                                                     \
    STEP(20, updateRefCountedEntries)                                                                              \
    STEP(21, updatePreloading)                                                                                     \
    STEP(22, notifyInvisibleRenderers)                                                                             \
    STEP(23, releaseUnusedTempResources)                                                                           \
    STEP(24, unused24)                                                                                             \
    STEP(25, canvasFitEarly)                                                                                       \
    STEP(26, inputUpdate)                                                                                          \
    STEP(27, unused27)                                                                                             \
    STEP(28, unused28)                                                                                             \
    STEP(29, delayedCallsA)                                                                                        \
    STEP(30, unused30)                                                                                             \
    STEP(31, deliverPlatformEvents)                                                                                \
    STEP(32, unused32)                                                                                             \
    STEP(33, playablesFrameBegin)                                                                                  \
    STEP(34, physicsPreStep)                                                                                       \
    STEP(35, unused35)                                                                                             \
    STEP(36, spriteAtlasUpdate)                                                                                    \
    STEP(37, unused37)                                                                                             \
    STEP(38, unused38)                                                                                             \
    STEP(39, fixedGroupBegin)                                                                                      \
    STEP(40, playablesFixedBegin)                                                                                  \
    STEP(41, audioFixedUpdate)                                                                                     \
    STEP(42, fixedUpdateScripts)                                                                                   \
    STEP(43, playablesGroup0)                                                                                      \
    STEP(44, unused44)                                                                                             \
    STEP(45, unused45)                                                                                             \
    STEP(46, physicsFixedStep)                                                                                     \
    STEP(47, physics2DFixedStep)                                                                                   \
    STEP(48, playablesGroup1)                                                                                      \
    STEP(49, delayedCallsFixed)                                                                                    \
    STEP(50, executeSynchronizationContextTasks)                                                                   \
    STEP(51, unused51)                                                                                             \
    STEP(52, unused52)                                                                                             \
    STEP(53, physicsInterpolation)                                                                                 \
    STEP(54, physics2DInterpolation)                                                                               \
    STEP(55, sampleTextFieldInput)                                                                                 \
    STEP(56, guiEventDispatch)                                                                                     \
    STEP(57, sendMouseEvents)                                                                                      \
    STEP(58, unused58)                                                                                             \
    STEP(59, windUpdate)                                                                                           \
    STEP(60, unused60)                                                                                             \
    STEP(61, unused61)                                                                                             \
    STEP(62, updateScripts)                                                                                        \
    STEP(63, playablesGroup2)                                                                                      \
    STEP(64, delayedCallsB)                                                                                        \
    STEP(65, unused65)                                                                                             \
    STEP(66, playablesGroup3)                                                                                      \
    STEP(67, unused67)                                                                                             \
    STEP(68, playablesGroup4)                                                                                      \
    STEP(69, playablesPendingChanges)                                                                              \
    STEP(70, networkManagerUpdate)                                                                                 \
    STEP(71, masterServerUpdate)                                                                                   \
    STEP(72, legacyNetworkUpdate)                                                                                  \
    STEP(73, deviceBufferFrameEnd)                                                                                 \
    STEP(74, particlesBeginUpdate)                                                                                 \
    STEP(75, lateUpdateScripts)                                                                                    \
    STEP(76, beforeRenderHooks)                                                                                    \
    STEP(77, canvasFitLate)                                                                                        \
    STEP(78, updateCanvases)                                                                                       \
    STEP(79, audioUpdate)                                                                                          \
    STEP(80, unused80)                                                                                             \
    STEP(81, playablesGroup5)                                                                                      \
    STEP(82, delayedCallsC)                                                                                        \
    STEP(83, legacyParticlesUpdate)                                                                                \
    STEP(84, particlesEndUpdate)                                                                                   \
    STEP(85, substanceUpdate)                                                                                      \
    STEP(86, updateCustomRenderTextures)                                                                           \
    STEP(87, updateAllRenderers)                                                                                   \
    STEP(88, globalIlluminationUpdate)                                                                             \
    STEP(89, unused89)                                                                                             \
    STEP(90, processSendMessages)                                                                                  \
    STEP(91, sortingRecordsRefresh)                                                                                \
    STEP(92, audioAfterRender)                                                                                     \
    STEP(93, playablesGroup6)                                                                                      \
    STEP(94, unused94)                                                                                             \
    STEP(95, emitCanvasGeometry)                                                                                   \
    STEP(96, renderFrame)                                                                                          \
    STEP(97, batchModeRenderUpdate)                                                                                \
    STEP(98, delayedCallsEndOfFrame)                                                                               \
    STEP(99, screenshotCapture)                                                                                    \
    STEP(100, presentFrame)                                                                                        \
    STEP(101, clearIntermediateRenderers)                                                                          \
    STEP(102, afterPresent)                                                                                        \
    STEP(103, updateResolution)                                                                                    \
    STEP(104, inputEndFrame)                                                                                       \
    STEP(105, clearGUIEvents)                                                                                      \
    STEP(106, shaderMaintenance)                                                                                   \
    STEP(107, resetInputAfterTextField)                                                                            \
    STEP(108, unused108)                                                                                           \
    STEP(109, unused109)                                                                                           \
    STEP(110, memoryFrameMaintenance)                                                                              \
    STEP(111, gameCenterCallbacks)                                                                                 \
    STEP(112, resetFrameStats)                                                                                     \
    STEP(113, afterPresentHook)                                                                                    \
    STEP(114, unused114)                                                                                           \
    STEP(115, unused115)                                                                                           \
    STEP(116, unused116)                                                                                           \
    STEP(117, canvasUpdateCameraSpace)                                                                             \
    STEP(118, canvasWillRenderAndBatch)                                                                            \
    STEP(119, canvasEmitOnScreen)                                                                                  \
    STEP(120, canvasEmitOffScreen)                                                                                 \
    DISPLAY_STEP(121, canvasRenderDisplay)                                                                         \
    DISPLAY_STEP(122, guiRepaintDisplay)                                                                           \
    STEP(123, beforeRender123)                                                                                     \
    STEP(124, endOfFrameHook)                                                                                      \
    STEP(125, beforeRender125)                                                                                     \
    STEP(126, invokeOnBeforeRender)                                                                                \
    STEP(127, beforeRender127)                                                                                     \
    STEP(128, textCacheCleanup)

// The table: one pointer per slot, null when empty, in index order.
struct PlayerLoopCallbacks
{
#define DOROD_PLAYER_LOOP_STEP_FIELD(index, name) PlayerLoopStep name;
#define DOROD_PLAYER_LOOP_DISPLAY_STEP_FIELD(index, name) PlayerLoopDisplayStep name;
    DOROD_PLAYER_LOOP_SLOTS(DOROD_PLAYER_LOOP_STEP_FIELD, DOROD_PLAYER_LOOP_DISPLAY_STEP_FIELD)
#undef DOROD_PLAYER_LOOP_STEP_FIELD
#undef DOROD_PLAYER_LOOP_DISPLAY_STEP_FIELD

    static constexpr int kSlotCount = 129;
};

// The process's one table, zero-filled by static initialisation before any
// start-up code runs. Read it as a plain global so that every slot is read
// just before its call.
extern PlayerLoopCallbacks g_PlayerLoopCallbacks;

inline PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    return g_PlayerLoopCallbacks;
}

// Empties every slot (engine clean-up, tests). Main thread.
void ClearPlayerLoopCallbacks();

// The world-playing flag: the loop copies the engine's play-mode flag into it
// at the start of every frame; false until the first frame (or a synchronous
// load of the first scene). Steps of every subsystem test it. Main thread.
bool IsWorldPlaying();
void SetIsWorldPlaying(bool playing);

// Whether this frame renders: true at load, written once a frame by the
// shell's frame entry (the negation of its batch-mode argument). Main thread.
void SetFrameRenderingEnabled(bool enabled);
bool IsFrameRenderingEnabled();

// Sub-steps that run canvas and GUI slots outside the loop too (cameras and
// the screenshot capture). Each calls its slots only when set.
// Slot 117, then slot 118.
void InvokeCanvasUpdateSteps();
// Slot 120, then slot 119.
void InvokeCanvasEmitSteps();
// Slot 121 with displayIndex.
void InvokeDisplayCanvasStep(int displayIndex);
// Slot 122 with displayIndex.
void InvokeDisplayGUIStep(int displayIndex);
