// The loader of queued asset operations and its loading thread, as far as the
// rest of the engine reaches it: a process-wide slot that holds the manager
// once loading exists, and the stop at quit.
#pragma once

class PreloadManager
{
public:
    PreloadManager() = default;
    virtual ~PreloadManager() {}
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Wakes the loading thread, integrates every queued operation (forced, no
    // time limit), ends the thread and waits for it, then completes and
    // releases whatever is still listed. This seed runs no loading thread and
    // queues nothing, so it has nothing to do. Main thread, at quit.
    virtual void Stop() {}

    // The player loop's per-frame step: integrates finished operations on the
    // main thread within the frame's time budget. This seed has nothing to
    // integrate. Main thread.
    virtual void IntegrateWithinBudget() {}
};

// The installed manager, or null while none exists. The slot does not own
// it: whoever installs it frees it after clearing the slot with null. Main
// thread, at start-up and shutdown.
PreloadManager* GetPreloadManagerPtr();
void SetPreloadManager(PreloadManager* manager);
