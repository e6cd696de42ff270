/*
 * Keeps one process-wide record of the view's size, the screen size, the orientation and the
 * outstanding requests, and answers the engine's screen queries from it. The class methods forward
 * to the free functions or read the record directly. Requests only store values: a resolution
 * becomes the screen size at the next DorodResizeView with a defined orientation, while an
 * orientation stays pending until the caller commits it. The idle timer stands apart, behind a
 * pair of hooks with a plain flag as the fallback.
 */
#include "Classes/Dorod/ScreenManagerIPhone.h"

#include "Classes/Dorod/DorodDeviceQueries.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// The view size is the last one reported. The screen size is what the engine reads, and can differ
// from it under a request, after DorodResizeScreenTargets or after a report with orientation 0.
struct ScreenIPhoneState
{
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    DorodScreenRect safeArea = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t currentOrientation = 0;
    int32_t requestedScreenWidth = -1;
    int32_t requestedScreenHeight = -1;
    int32_t requestedScreenOrientation = 0;
    bool orientationRequestPending = false;
    bool autorotationRequested = false;
};

ScreenIPhoneState g_ScreenIPhone;
bool (*g_ScreenIdleTimerIsDisabled)() = nullptr;
void (*g_ScreenSetIdleTimerDisabled)(bool) = nullptr;
bool g_ScreenIdleTimerDisabledFallback = false;
void (*g_ScreenTargetsResized)() = nullptr;
} // namespace

void DorodAdjustRequestedResolution(int32_t orientation)
{
    ScreenIPhoneState& s = g_ScreenIPhone;
    // With one side missing there is no shape to compare, and a swap would move the request to the
    // other side.
    if (s.requestedScreenWidth <= 0 || s.requestedScreenHeight <= 0)
        return;
    // Orientations 0 and 5 count as neither, so the request keeps the shape it has.
    const bool portrait = orientation == 1 || orientation == 2;
    const bool landscape = orientation == 3 || orientation == 4;
    // The strict comparisons leave squares alone and make a repeated call harmless: 1280 x 720 in
    // portrait becomes 720 x 1280, which no longer matches.
    if ((portrait && s.requestedScreenHeight < s.requestedScreenWidth) ||
        (landscape && s.requestedScreenWidth < s.requestedScreenHeight))
    {
        const int32_t width = s.requestedScreenWidth;
        s.requestedScreenWidth = s.requestedScreenHeight;
        s.requestedScreenHeight = width;
    }
}

int32_t DorodResizeView(int32_t width, int32_t height, int32_t orientation)
{
    ScreenIPhoneState& s = g_ScreenIPhone;
    s.viewWidth = width;
    s.viewHeight = height;
    s.currentOrientation = orientation;
    // The view size and the 0 are already stored; the screen size and the request stay as they
    // were.
    if (orientation == 0)
        return 0;
    // The sizes compare as unsigned, as the view reports them.
    const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    int32_t corrected = orientation;
    // The two corrections are not inverses: orientation 1 on a wide view gives 3, and that 3 on a
    // tall view gives 2, not 1. Squares and orientation 5 pass unchanged.
    if (h < w && (orientation == 1 || orientation == 2))
        corrected = orientation == 1 ? 3 : 4;
    else if (w < h && (orientation == 3 || orientation == 4))
        corrected = orientation == 3 ? 2 : 1;
    s.currentOrientation = corrected;
    DorodAdjustRequestedResolution(corrected);
    // Must follow the adjustment, which may have swapped the sides. Each side falls back alone: a
    // request of 1280 x 0 over a 750 x 1334 view gives 1280 x 1334.
    s.screenWidth = s.requestedScreenWidth > 0 ? s.requestedScreenWidth : width;
    s.screenHeight = s.requestedScreenHeight > 0 ? s.requestedScreenHeight : height;
    return s.currentOrientation;
}

void DorodGetRenderingResolution(int32_t* width, int32_t* height)
{
    // Falls back to the view size, not the screen size, and shows a new request at once, before
    // any resize has applied it.
    const ScreenIPhoneState& s = g_ScreenIPhone;
    if (width != nullptr)
        *width = s.requestedScreenWidth > 0 ? s.requestedScreenWidth : s.viewWidth;
    if (height != nullptr)
        *height = s.requestedScreenHeight > 0 ? s.requestedScreenHeight : s.viewHeight;
}

int32_t DorodReportResizeView(int32_t width, int32_t height, int32_t orientation)
{
    return DorodResizeView(width, height, orientation);
}

void DorodReportSafeAreaChange(float x, float y, float width, float height)
{
    g_ScreenIPhone.safeArea = DorodScreenRect{x, y, width, height};
}

void DorodResizeScreenTargets(int32_t width, int32_t height)
{
    g_ScreenIPhone.screenWidth = width;
    g_ScreenIPhone.screenHeight = height;
    // Both sides are stored first, so a hook that asks for the size gets the new one.
    if (g_ScreenTargetsResized != nullptr)
        g_ScreenTargetsResized();
}

void SetDorodScreenTargetsResizedHook(void (*hook)())
{
    g_ScreenTargetsResized = hook;
}

void DorodRequestScreenResolution(int32_t width, int32_t height)
{
    ScreenIPhoneState& s = g_ScreenIPhone;
    s.requestedScreenWidth = width;
    s.requestedScreenHeight = height;
    DorodAdjustRequestedResolution(s.orientationRequestPending ? s.requestedScreenOrientation : s.currentOrientation);
}

void DorodRequestScreenOrientation(int32_t orientation)
{
    ScreenIPhoneState& s = g_ScreenIPhone;
    s.requestedScreenOrientation = orientation;
    s.autorotationRequested = orientation == 5;
    s.orientationRequestPending = true;
    // Turns an earlier resolution request at once, though the current orientation has not changed
    // yet.
    DorodAdjustRequestedResolution(orientation);
}

int32_t DorodRequestedScreenOrientation()
{
    const ScreenIPhoneState& s = g_ScreenIPhone;
    return s.orientationRequestPending ? s.requestedScreenOrientation : s.currentOrientation;
}

bool DorodHasOrientationRequest()
{
    return g_ScreenIPhone.orientationRequestPending;
}

bool DorodShouldAutorotate()
{
    return g_ScreenIPhone.autorotationRequested;
}

void DorodOrientationRequestWasCommitted()
{
    // autorotationRequested is left as it is, so auto rotation outlasts the commit. The current
    // orientation is not touched either; it follows the view's next report.
    g_ScreenIPhone.orientationRequestPending = false;
    g_ScreenIPhone.requestedScreenOrientation = 0;
}

bool DorodIsOrientationEnabled(int32_t orientation)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // The range keeps the shift between 0 and 31, as a negative count would be undefined. With
    // mask 8 and orientation 4, 8 >> 3 leaves 1: enabled.
    if (screen == nullptr || orientation < 1 || orientation > 32)
        return false;
    return (screen->GetEnabledOrientations() >> (orientation - 1)) & 1u;
}

int32_t DorodScreenWidth()
{
    return g_ScreenIPhone.screenWidth;
}

int32_t DorodScreenHeight()
{
    return g_ScreenIPhone.screenHeight;
}

int32_t DorodCurrentScreenOrientation()
{
    return g_ScreenIPhone.currentOrientation;
}

DorodScreenRect DorodScreenSafeArea()
{
    return g_ScreenIPhone.safeArea;
}

int32_t DorodGetSleepTimeout()
{
    const bool disabled =
        g_ScreenIdleTimerIsDisabled != nullptr ? g_ScreenIdleTimerIsDisabled() : g_ScreenIdleTimerDisabledFallback;
    return disabled ? -1 : 15;
}

void DorodSetSleepTimeout(int32_t timeout)
{
    // The number itself is not kept: a timeout of 30 reads back as 15.
    const bool disable = timeout == -1;
    if (g_ScreenSetIdleTimerDisabled != nullptr)
        g_ScreenSetIdleTimerDisabled(disable);
    else
        g_ScreenIdleTimerDisabledFallback = disable;
}

// Set or clear both together: the getter and the setter each test their own hook, so with only one
// installed a value set would not be the value read.
void SetDorodIdleTimerHooks(bool (*isDisabled)(), void (*setDisabled)(bool disabled))
{
    g_ScreenIdleTimerIsDisabled = isDisabled;
    g_ScreenSetIdleTimerDisabled = setDisabled;
}

void ResetDorodScreenState()
{
    // The hooks live outside the record and stay installed.
    g_ScreenIPhone = ScreenIPhoneState();
    g_ScreenIdleTimerDisabledFallback = false;
}

ScreenManagerIPhone::ScreenManagerIPhone(int width, int height)
{
    // The record is shared, so this wipes what any other instance reads. Without it an old
    // resolution request would replace the given size in the next call.
    ResetDorodScreenState();
    DorodResizeView(width, height, width > height ? 3 : 1);
}

void ScreenManagerIPhone::RequestResolution(int width, int height, int fullscreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullscreen, refreshRate);
    // A side of -1 is stored as not requested; fullscreen and refresh rate stay with the base
    // class.
    DorodRequestScreenResolution(width, height);
}

bool ScreenManagerIPhone::SetResolutionImmediate(int, int, bool, int)
{
    // The requested size takes effect as the view reports its size.
    return true;
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return ScreenResolution{g_ScreenIPhone.screenWidth, g_ScreenIPhone.screenHeight, DorodScreenRefreshRate()};
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    return DorodGetSleepTimeout();
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    DorodSetSleepTimeout(timeout);
}

int ScreenManagerIPhone::GetWidth() const
{
    return g_ScreenIPhone.screenWidth;
}

int ScreenManagerIPhone::GetHeight() const
{
    return g_ScreenIPhone.screenHeight;
}

ScreenRect ScreenManagerIPhone::GetSafeArea() const
{
    return g_ScreenIPhone.safeArea;
}

float ScreenManagerIPhone::GetDPI() const
{
    return static_cast<float>(DorodDeviceDPI());
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    DorodRequestScreenOrientation(orientation);
}

int ScreenManagerIPhone::GetScreenOrientation() const
{
    return g_ScreenIPhone.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    ConsolePrintf("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void CreateScreenManager()
{
    // The slot takes ownership. The default constructor leaves the record alone, so a size
    // reported before this call is kept.
    InstallOwnedScreenManager(new ScreenManagerIPhone());
}
