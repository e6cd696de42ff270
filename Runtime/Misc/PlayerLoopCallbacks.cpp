/*
 * Defines the process-wide table of step slots and two frame flags, and calls the canvas and
 * display sub-steps for code inside or outside the loop. Compile-time checks tie each field to its
 * index. The Invoke functions read their slots at the moment of the call and skip empty ones, so
 * installing or clearing a slot takes effect at once.
 */
#include "Runtime/Misc/PlayerLoopCallbacks.h"

// Every slot sits at its index: modules and the loop agree only on that.
#define DOROD_PLAYER_LOOP_CHECK_SLOT(index, name)                                                                  \
    static_assert(offsetof(PlayerLoopCallbacks, name) == (index) * sizeof(PlayerLoopStep), "slot " #name);
// Both macro parameters get the same check, because a display slot must keep its index too:
// canvasRenderDisplay has to start at 121 * sizeof(PlayerLoopStep).
DOROD_PLAYER_LOOP_SLOTS(DOROD_PLAYER_LOOP_CHECK_SLOT, DOROD_PLAYER_LOOP_CHECK_SLOT)
#undef DOROD_PLAYER_LOOP_CHECK_SLOT
static_assert(sizeof(PlayerLoopDisplayStep) == sizeof(PlayerLoopStep), "slots share one size");
static_assert(sizeof(PlayerLoopCallbacks) == PlayerLoopCallbacks::kSlotCount * sizeof(PlayerLoopStep),
              "129 slots, nothing else");

constinit PlayerLoopCallbacks g_PlayerLoopCallbacks = {};

namespace
{
bool g_IsWorldPlaying = false;
bool g_FrameRenderingEnabled = true;
} // namespace

void ClearPlayerLoopCallbacks()
{
    // Empties the slots only; the two flags keep their values.
    g_PlayerLoopCallbacks = PlayerLoopCallbacks{};
}

bool IsWorldPlaying()
{
    return g_IsWorldPlaying;
}

void SetIsWorldPlaying(bool playing)
{
    g_IsWorldPlaying = playing;
}

void SetFrameRenderingEnabled(bool enabled)
{
    g_FrameRenderingEnabled = enabled;
}

bool IsFrameRenderingEnabled()
{
    return g_FrameRenderingEnabled;
}

void InvokeCanvasUpdateSteps()
{
    // The local copy makes the pointer that is tested the one that is called.
    if (PlayerLoopStep step = g_PlayerLoopCallbacks.canvasUpdateCameraSpace)
        step();
    if (PlayerLoopStep step = g_PlayerLoopCallbacks.canvasWillRenderAndBatch)
        step();
}

void InvokeCanvasEmitSteps()
{
    if (PlayerLoopStep step = g_PlayerLoopCallbacks.canvasEmitOffScreen)
        step();
    if (PlayerLoopStep step = g_PlayerLoopCallbacks.canvasEmitOnScreen)
        step();
}

void InvokeDisplayCanvasStep(int displayIndex)
{
    if (PlayerLoopDisplayStep step = g_PlayerLoopCallbacks.canvasRenderDisplay)
        step(displayIndex);
}

void InvokeDisplayGUIStep(int displayIndex)
{
    if (PlayerLoopDisplayStep step = g_PlayerLoopCallbacks.guiRepaintDisplay)
        step(displayIndex);
}
