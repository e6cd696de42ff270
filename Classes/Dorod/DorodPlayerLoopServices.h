// The shell's services that the player loop calls each frame: the display
// count, the platform events, the platform request list and the frame-rate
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
};

// Copies hooks (null: none). Main thread, at start-up and shutdown.
void SetDorodPlayerLoopHooks(const DorodPlayerLoopHooks* hooks);

// The services, each through its hook when one is installed. Main thread.
int DorodDisplayManagerDisplayCount();
// True for display 0 only.
bool DorodIsDisplayActive(int displayIndex);
// A display's rendering size is read from the display table
// (DorodGetDisplaySystemRenderingSize, DorodDisplayList.h).
void DorodDeliverPlatformEvents();
void DorodReleaseCompletedPlatformRequests();
void DorodFramerateChange(int targetFrameRate);
