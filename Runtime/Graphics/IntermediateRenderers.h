// The process-wide store of the transient renderers queued for one camera
// (Graphics.DrawMesh with a camera, canvas batches): one list per camera
// instance ID, read by the camera when it renders and cleared afterwards.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Camera/IntermediateRenderer.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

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

// The renderer scene's list of renderers queued for every camera while the
// store exists (null outside). Main thread.
IntermediateRenderers* GetSceneIntermediateRenderers();

// The store: made at runtime initialisation, deleted (with every renderer
// still queued) at its clean-up; null outside. While it exists it is where
// the camera layer finds each camera's list. Main thread.
IntermediateRendererManager* GetIntermediateRendererManager();
// What the runtime initialise and clean-up callbacks run; callable directly
// (a second create or destroy does nothing).
void CreateIntermediateRendererManager();
void DestroyIntermediateRendererManager();
