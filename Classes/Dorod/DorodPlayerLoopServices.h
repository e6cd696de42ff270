// The shell's services that the player loop calls each frame: the display
// list, the platform events, the platform request list and the frame-rate
// notice. The shell that runs the player installs its hooks at start-up; until
// then each service answers as a shell without them: one display, no events,
// no requests. (The messages queued by DorodSendMessage are delivered by the
// player loop itself: Runtime/Misc/NativeMessageDelivery.h.)
#pragma once

struct DorodPlayerLoopHooks
{
    // The number of displays (null: one).
    int (*displayCount)() = nullptr;
    // Delivers display-list changes, completed asynchronous operations and
    // queued pause and resume notices.
    void (*deliverPlatformEvents)() = nullptr;
    // Under the platform glue's mutex, drops the list's reference to every
    // completed platform request.
    void (*releaseCompletedPlatformRequests)() = nullptr;
    // The target frame rate changed: re-time the display link.
    void (*framerateChange)(int targetFrameRate) = nullptr;
    // The rendering size of display displayIndex (below the display count);
    // false when the display is not in use. Null: display 0 has the screen's
    // size and the others are not in use.
    bool (*displayRenderingSize)(int displayIndex, int& width, int& height) = nullptr;
};

// Copies hooks (null: none). Main thread, at start-up and shutdown.
void SetDorodPlayerLoopHooks(const DorodPlayerLoopHooks* hooks);

// The services, each through its hook when one is installed. Main thread.
int DorodDisplayManagerDisplayCount();
// True for display 0 only.
bool DorodIsDisplayActive(int displayIndex);
// The rendering size of display displayIndex; false (width and height
// unchanged) when there is no such display in use.
bool DorodGetDisplaySystemRenderingSize(int displayIndex, int& width, int& height);
void DorodDeliverPlatformEvents();
void DorodReleaseCompletedPlatformRequests();
void DorodFramerateChange(int targetFrameRate);
