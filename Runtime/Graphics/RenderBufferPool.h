// The temporary render-texture pool that the player installs into the
// render-buffer slot: free textures are kept with their release frame and
// handed out again for a matching request; textures nobody took for longer
// than the collection age are destroyed. Main thread only; no lock.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Camera/RenderBufferManager.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>

class RenderBufferPool : public RenderBufferManager
{
public:
    RenderBufferPool() = default;
    ~RenderBufferPool() override;

    RenderTexture* GetTempBuffer(RenderTextureDescriptor& descriptor) override;
    using RenderBufferManager::GetTempBuffer;
    void ReleaseTempBuffer(RenderTexture* texture) override;
    void GarbageCollect(int framesUnused) override;
    void Cleanup() override;

    int GetCreatedCount() const { return m_CreatedCount; }
    int GetFrameCounter() const { return m_FrameCounter; }
    size_t GetFreeCount() const { return m_Free.size(); }
    size_t GetTakenCount() const { return m_Taken.size(); }

private:
    struct FreeEntry
    {
        int32_t releaseFrame;
        InstanceID texture;
        RenderTextureDescriptor desc;
    };

    std::list<FreeEntry> m_Free; // oldest first
    std::map<InstanceID, RenderTextureDescriptor> m_Taken;
    int32_t m_CreatedCount = 0;
    int32_t m_FrameCounter = 0;
};

// Makes the pool and installs it into the render-buffer slot (player start-up
// with graphics); nothing when one is installed.
void InstallRenderBufferPool();
// Destroys every pooled texture, empties the slot and deletes the pool
// (shutdown, before the objects are cleaned up).
void RemoveRenderBufferPool();
