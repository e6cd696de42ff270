/*
 * Forwards each service to a hook in one file-wide set, testing every hook on its own so that a
 * partly filled set works.
 */
#include "Classes/Dorod/DorodPlayerLoopServices.h"

namespace
{
DorodPlayerLoopHooks g_Hooks;
} // namespace

void SetDorodPlayerLoopHooks(const DorodPlayerLoopHooks* hooks)
{
    // Copied by value, so the caller's struct need not outlive the call; null resets every hook to
    // its default.
    g_Hooks = hooks ? *hooks : DorodPlayerLoopHooks();
}

int DorodDisplayManagerDisplayCount()
{
    return g_Hooks.displayCount ? g_Hooks.displayCount() : 1;
}

bool DorodIsDisplayActive(int displayIndex)
{
    return displayIndex == 0;
}

void DorodDeliverPlatformEvents()
{
    if (g_Hooks.deliverPlatformEvents)
        g_Hooks.deliverPlatformEvents();
}

void DorodReleaseCompletedPlatformRequests()
{
    if (g_Hooks.releaseCompletedPlatformRequests)
        g_Hooks.releaseCompletedPlatformRequests();
}

void DorodFramerateChange(int targetFrameRate)
{
    if (g_Hooks.framerateChange)
        g_Hooks.framerateChange(targetFrameRate);
}
