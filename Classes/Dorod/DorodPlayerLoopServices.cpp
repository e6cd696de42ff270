#include "Classes/Dorod/DorodPlayerLoopServices.h"

#include "Classes/Dorod/ScreenManager.h"

namespace
{
DorodPlayerLoopHooks g_Hooks;
} // namespace

void SetDorodPlayerLoopHooks(const DorodPlayerLoopHooks* hooks)
{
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

bool DorodGetDisplaySystemRenderingSize(int displayIndex, int& width, int& height)
{
    if (displayIndex < 0 || displayIndex >= DorodDisplayManagerDisplayCount())
        return false;
    if (g_Hooks.displayRenderingSize)
        return g_Hooks.displayRenderingSize(displayIndex, width, height);
    const ScreenManager* screen = displayIndex == 0 ? GetScreenManagerPtr() : nullptr;
    if (screen == nullptr)
        return false;
    width = screen->GetWidth();
    height = screen->GetHeight();
    return true;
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
