// The render manager as the player loop reaches it: the lists of on-screen
// and off-screen cameras and the passes over them. The camera subsystem
// installs its manager into the slot at start-up with graphics; until then
// the slot is empty and the loop renders no camera. This base has no cameras
// and does nothing.
#pragma once

class Camera;

class RenderManager
{
public:
    RenderManager() = default;
    virtual ~RenderManager() {}
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    // Whether any enabled camera of either list asks for motion vectors (bit
    // 4 of its depth-texture mode).
    virtual bool HasCameraWithMotionVectors() { return false; }
    // Advances the renderer-update frame counter of motion vectors and lets
    // every camera of both lists keep its current view and projection
    // matrices as the previous frame's.
    virtual void UpdatePreviousFrameMatrices() {}
    // Renders the cameras that target render textures.
    virtual void RenderOffscreenCameras() {}
    // Renders the on-screen cameras of one display.
    virtual void RenderCameras(int displayIndex) { (void)displayIndex; }
    // In batch mode, clears the intermediate renderers of every camera as
    // rendering would.
    virtual void ClearCameraIntermediateRenderers() {}
    // The camera rendering now, or null.
    virtual Camera* GetCurrentCamera() const { return nullptr; }
};

// A new manager, owned by the caller: the empty base until the camera
// subsystem makes its own here. Main thread.
RenderManager* CreateRenderManager();

// The installed manager, or null. The slot does not own it. Main thread.
RenderManager* GetRenderManagerPtr();
void SetRenderManager(RenderManager* manager);
