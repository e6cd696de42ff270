// The pool of temporary render textures as the player loop reaches it. The
// renderer subsystem creates its manager at start-up and destroys it at
// clean-up; until then the slot is empty and nothing is pooled. This base
// pools nothing.
#pragma once

class RenderBufferManager
{
public:
    RenderBufferManager() = default;
    virtual ~RenderBufferManager() {}
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    // Advances the pool's frame counter and releases the pooled textures not
    // used for more than framesUnused frames.
    virtual void GarbageCollect(int framesUnused) { (void)framesUnused; }
};

// The installed manager, or null. The slot does not own it. Main thread.
RenderBufferManager* GetRenderBufferManagerPtr();
void SetRenderBufferManager(RenderBufferManager* manager);
