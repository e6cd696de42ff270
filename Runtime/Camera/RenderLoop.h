// The per-camera render loop: made with its camera and destroyed with it.
// Today it only knows its camera; binding a culling result, rendering, image
// effects and temporaries come with the render loops.
#pragma once

#include <cstdint>

class Camera;
class CullResults;
struct ShadowMapTable;

class RenderLoop
{
public:
    explicit RenderLoop(Camera& camera) : m_Camera(&camera) {}
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    Camera& GetCamera() const { return *m_Camera; }

private:
    Camera* m_Camera;
};

// A new loop for camera, owned by the caller; DeleteRenderLoop frees it
// (null is ignored). Any thread that constructs the camera.
RenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(RenderLoop* loop);

// Renders the camera's culled scene through its render loop on the chosen
// rendering path, with the camera's shadow-map cache (or null).
void RenderCameraScene(RenderLoop& loop, int renderPath, CullResults& results, ShadowMapTable* shadowMaps,
                       uint8_t callerFlag);
