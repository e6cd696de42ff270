// The process-wide store of the transient renderers queued for one camera
// (Graphics.DrawMesh with a camera, canvas batches): one list per camera
// instance ID, read by the camera when it renders and cleared afterwards.
#pragma once

#include "Runtime/Allocator/MemLabel.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// A renderer made for one rendering only; deleted through its virtual
// destructor when its list is cleared.
class IntermediateRenderer
{
public:
    IntermediateRenderer() = default;
    virtual ~IntermediateRenderer() = default;
    IntermediateRenderer(const IntermediateRenderer&) = delete;
    IntermediateRenderer& operator=(const IntermediateRenderer&) = delete;

    int32_t layer = 0;
    uint64_t cullingMask = ~uint64_t(0);
};

// What the render loop reads of each renderer without touching it.
struct IntermediateRendererData
{
    int32_t layer = 0;
    uint64_t cullingMask = 0;
};

// A camera's list: the renderers it owns and their data, in parallel.
class IntermediateRenderers
{
public:
    IntermediateRenderers() = default;
    // Deletes every renderer still held.
    ~IntermediateRenderers();
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    // Takes ownership of renderer (null is ignored).
    void Add(IntermediateRenderer* renderer);
    // Deletes the renderers from start on and shortens both arrays to start
    // (nothing when start is at or past the end; a negative start counts as 0).
    void ClearFrom(int start);

    int GetCount() const { return int(m_Renderers.size()); }
    IntermediateRenderer* GetRenderer(int index) const { return m_Renderers[size_t(index)]; }
    const IntermediateRendererData& GetData(int index) const { return m_Data[size_t(index)]; }

private:
    std::vector<IntermediateRenderer*> m_Renderers;
    std::vector<IntermediateRendererData> m_Data;
};

class IntermediateRendererManager
{
public:
    explicit IntermediateRendererManager(MemLabel label);
    // Removes every camera's data.
    ~IntermediateRendererManager();
    IntermediateRendererManager(const IntermediateRendererManager&) = delete;
    IntermediateRendererManager& operator=(const IntermediateRendererManager&) = delete;

    // The camera's list, created empty when missing.
    IntermediateRenderers& GetIntermediateRenderers(int32_t cameraID);
    // Deletes the camera's renderers from start on; the entry stays. Nothing
    // for a camera without a list.
    void ClearIntermediateRenderers(int32_t cameraID, int start = 0);
    void ClearAllIntermediateRenderers();
    // Clears and frees the camera's list and drops its entry; nothing when
    // absent.
    void RemoveCameraData(int32_t cameraID);

    bool HasCameraData(int32_t cameraID) const { return m_Cameras.count(cameraID) != 0; }
    size_t GetCameraCount() const { return m_Cameras.size(); }
    uint32_t GetManagerIndex() const { return m_ManagerIndex; }
    MemLabel GetMemLabel() const { return m_Label; }

private:
    std::unordered_map<int32_t, IntermediateRenderers*> m_Cameras;
    MemLabel m_Label;
    // The index from the process's list, stored minus 1.
    uint32_t m_ManagerIndex = 0;
};

// The scene-wide list of renderers queued for every camera; made and deleted
// with the store (null outside). Main thread.
IntermediateRenderers* GetSceneIntermediateRenderers();

// The store: made at runtime initialisation, deleted (with every renderer
// still queued) at its clean-up; null outside. Main thread.
IntermediateRendererManager* GetIntermediateRendererManager();
// What the runtime initialise and clean-up callbacks run; callable directly
// (a second create or destroy does nothing).
void CreateIntermediateRendererManager();
void DestroyIntermediateRendererManager();
