// The render manager: the registry of enabled cameras and the driver of each
// frame's camera rendering. It keeps the cameras in two lists ordered by
// depth (those rendering into a target texture and those rendering to a
// display), knows the current camera, renders the off-screen cameras and
// then, per display, the on-screen ones, and queues camera registration
// changes made while it renders. Beside that it holds the behaviours that
// receive OnRenderObject after each camera, the projector registry, and the
// whole-frame services (renderer updates before culling, previous-frame
// matrices for motion vectors, aspect resets after a resize).
//
// The player loop reaches it through the slot below; the graphics settings'
// class set-up installs the one instance. The passes are virtual so that
// tests of the player loop can count them. Main thread.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>

class Camera;
class CameraStackRenderingState;
class CullResults;

class RenderManager
{
public:
    RenderManager();
    virtual ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    // ---- the player loop's passes
    // Whether any enabled camera of either list asks for motion vectors (bit
    // 4 of its depth-texture mode).
    virtual bool HasCameraWithMotionVectors();
    // Advances the renderer-update frame counter of motion vectors and lets
    // every camera of both lists keep its current view-projection as the
    // previous frame's.
    virtual void UpdatePreviousFrameMatrices();
    // Renders the cameras that target render textures.
    virtual void RenderOffscreenCameras();
    // Renders the on-screen cameras of one display.
    virtual void RenderCameras(int displayIndex) { RenderCameras(displayIndex, nullptr); }
    // Clears the intermediate renderers of every camera as rendering would.
    virtual void ClearCameraIntermediateRenderers();
    // The camera rendering now, or null.
    virtual Camera* GetCurrentCamera() const;

    // ---- registration
    // Called by a camera when it is enabled and disabled. While rendering the
    // change is queued; RemoveCamera answers the previous current camera.
    void AddCamera(Camera* camera);
    Camera* RemoveCamera(Camera* camera);
    // Queued removals first, then queued additions; both lists emptied.
    void ApplyPendingCameraChanges();

    Camera* GetCurrentCameraPtr() const { return GetCurrentCamera(); }
    InstanceID GetCurrentCameraID() const { return m_CurrentCamera; }
    CameraStackRenderingState* GetCurrentStackState() const { return m_CurrentStackState; }
    void SetCurrentCamera(Camera* camera, CameraStackRenderingState* stack);
    void SetCurrentCameraID(InstanceID camera, CameraStackRenderingState* stack);

    // The on-screen cameras of display; the callback runs before each
    // camera's image effects.
    typedef void (*PreImageEffectsCallback)(Camera& camera);
    void RenderCameras(int displayIndex, PreImageEffectsCallback callback);

    // Brings every renderer's transform and bounds up to date before
    // culling: the per-type updates of the renderer scene and its pass over
    // changed transforms (there is no particle module, light or probe volume
    // update here).
    void UpdateAllRenderers();
    void StorePreviousViewProjectionMatrices();
    // Every on-screen camera with an implicit aspect recomputes it.
    void ResetAspectOfScreenCameras();
    void InvokeOnRenderObjectCallbacks();

    // The behaviours that implement OnRenderObject, kept by the scripting
    // bridge; the sender delivers the message (none: nothing is sent).
    typedef void (*RenderObjectSender)(InstanceID behaviour);
    void AddOnRenderObjectBehaviour(InstanceID behaviour);
    void RemoveOnRenderObjectBehaviour(InstanceID behaviour);
    static void SetRenderObjectSender(RenderObjectSender sender);

    // Projectors by key; their count reserves render nodes.
    void AddProjector(int32_t key, void* projector) { m_Projectors[key] = projector; }
    void RemoveProjector(int32_t key) { m_Projectors.erase(key); }
    size_t GetProjectorCount() const { return m_Projectors.size(); }
    // The projector at position index in key order and its key; null past
    // the end.
    void* GetProjectorAt(size_t index, int32_t* key) const
    {
        if (index >= m_Projectors.size())
            return nullptr;
        auto it = std::next(m_Projectors.begin(), std::ptrdiff_t(index));
        if (key != nullptr)
            *key = it->first;
        return it->second;
    }

    const dynamic_array<InstanceID>& GetOnscreenCameras() const { return m_OnscreenCameras; }
    const dynamic_array<InstanceID>& GetOffscreenCameras() const { return m_OffscreenCameras; }
    bool IsInsideRenderLoop() const { return m_InsideRenderLoop; }

private:
    // The stacks of a list, each inside its own stack state; on-screen
    // passes render only the cameras of display.
    void RenderStacks(const dynamic_array<InstanceID>& list, bool onscreen, int displayIndex,
                      PreImageEffectsCallback callback);
    // One camera of a pass: scene step, culling, the render proper, clean-up.
    void RenderOneCamera(Camera& camera, CameraStackRenderingState& stack, PreImageEffectsCallback callback);

    InstanceID m_CurrentCamera = kInstanceIDNone;
    CameraStackRenderingState* m_CurrentStackState = nullptr;
    dynamic_array<InstanceID> m_OnscreenCameras;
    dynamic_array<InstanceID> m_OffscreenCameras;
    dynamic_array<InstanceID> m_PendingAdds;
    dynamic_array<InstanceID> m_PendingRemovals;
    bool m_InsideRenderLoop = false;
    std::map<int32_t, void*> m_Projectors;
    dynamic_array<InstanceID> m_OnRenderObjectBehaviours;
};

// A new manager, owned by the caller. Main thread.
RenderManager* CreateRenderManager();

// The installed manager, or null. The slot does not own it. Main thread.
RenderManager* GetRenderManagerPtr();
void SetRenderManager(RenderManager* manager);

// The internal calls that read the camera lists ("allCameras" and the rest).
void RegisterInternalCalls_RenderManager();
