// The device screen's state as the shell reports it and the engine asks for
// it: the rendering view's pixel size and orientation, the safe area, the
// screen size the engine reads, a requested resolution (always kept in the
// orientation's shape) and a requested orientation that the application
// controller applies before a frame and then commits. Process-wide, main
// thread only.
//
// Screen orientations: 0 undefined, 1 portrait, 2 portrait upside down,
// 3 landscape left, 4 landscape right, 5 auto rotation. The enabled mask has
// bit (o - 1) for orientation o.
#pragma once

#include "Classes/Dorod/ScreenManager.h"

#include <cstdint>

typedef ScreenRect DorodScreenRect;

// The engine's screen manager on this shell: every answer comes from the
// process-wide state below, which the shell's view reports to.
class ScreenManagerIPhone : public ScreenManager
{
public:
    ScreenManagerIPhone() = default;
    // Over a fresh state with a view of width x height pixels reported in
    // the orientation of its shape (portrait, or landscape left when wider
    // than tall): for tools and tests that have no view of their own.
    ScreenManagerIPhone(int width, int height);

    void RequestResolution(int width, int height, int fullscreen, int refreshRate) override;
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override;
    ScreenResolution GetCurrentResolution() const override;
    // 15 while the application's idle timer runs, -1 while it is disabled.
    int GetSleepTimeout() const override;
    // -1 disables the idle timer, any other value enables it.
    void SetSleepTimeout(int timeout) override;
    int GetWidth() const override;
    int GetHeight() const override;
    ScreenRect GetSafeArea() const override;
    // The device's density.
    float GetDPI() const override;
    // Held as a pending request that the application controller applies and
    // commits; 5 turns auto rotation on until another is requested.
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() const override;
    // Only prints that it must not be called: orientations change through
    // RequestOrientation.
    void SetScreenOrientation(int orientation) override;
};

// The view's size and orientation, reported whenever its surface size
// changes: an orientation that contradicts the size's shape is corrected (a
// wide view in portrait becomes landscape left, upside down landscape right;
// a tall view in landscape left becomes upside down, landscape right
// portrait), the requested resolution takes the orientation's shape, and the
// screen size becomes the requested one where given, else the view's. The
// orientation kept (0, changing nothing else, for an undefined one).
int32_t DorodResizeView(int32_t width, int32_t height, int32_t orientation);
int32_t DorodReportResizeView(int32_t width, int32_t height, int32_t orientation);
void DorodReportSafeAreaChange(float x, float y, float width, float height);
// The screen size after the rendering surface was recreated; then the
// resize hook runs (the player layer's: the screen cameras whose aspect
// follows their viewport recompute it).
void DorodResizeScreenTargets(int32_t width, int32_t height);
// The hook DorodResizeScreenTargets calls after taking the new size; null
// (the default) for none.
void SetDorodScreenTargetsResizedHook(void (*hook)());

// Swaps the requested width and height when both are given and their shape
// contradicts orientation.
void DorodAdjustRequestedResolution(int32_t orientation);
// The process-wide half of the screen manager's requests: a resolution (a
// value of 0 or below: none), shaped by the pending orientation request,
// else the current orientation; an orientation, pending until committed.
void DorodRequestScreenResolution(int32_t width, int32_t height);
void DorodRequestScreenOrientation(int32_t orientation);

// The requested orientation while a request is pending, else the current.
int32_t DorodRequestedScreenOrientation();
bool DorodHasOrientationRequest();
bool DorodShouldAutorotate();
// The controller applied the request.
void DorodOrientationRequestWasCommitted();
// Bit (o - 1) of the installed screen manager's enabled mask (false
// without one).
bool DorodIsOrientationEnabled(int32_t orientation);

// The size the main display renders at: each side of a script's resolution
// request when given, else the view's (the system size). A null output is
// left alone.
void DorodGetRenderingResolution(int32_t* width, int32_t* height);

int32_t DorodScreenWidth();
int32_t DorodScreenHeight();
int32_t DorodCurrentScreenOrientation();
DorodScreenRect DorodScreenSafeArea();
// The refresh rate the current resolution reports.
inline int32_t DorodScreenRefreshRate()
{
    return 60;
}

// The sleep timeout over the application's idle timer: 15 while the timer
// runs, -1 while it is disabled; setting -1 disables it, any other value
// enables it. The idle timer is the shell's (SetDorodIdleTimerHooks); without
// hooks it runs.
int32_t DorodGetSleepTimeout();
void DorodSetSleepTimeout(int32_t timeout);
void SetDorodIdleTimerHooks(bool (*isDisabled)(), void (*setDisabled)(bool disabled));

// Forgets everything reported and requested (tests).
void ResetDorodScreenState();
