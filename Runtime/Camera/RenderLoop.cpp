#include "Runtime/Camera/RenderLoop.h"

#include "Runtime/Camera/Camera.h"

RenderLoop* CreateRenderLoop(Camera& camera)
{
    return new RenderLoop(camera);
}

void DeleteRenderLoop(RenderLoop* loop)
{
    delete loop;
}

// Until the scene render loops come, the scene is the camera's clear and
// skybox alone.
void RenderCameraScene(RenderLoop& loop, int renderPath, CullResults& results, ShadowMapTable* shadowMaps,
                       uint8_t callerFlag)
{
    (void)renderPath;
    (void)results;
    (void)shadowMaps;
    (void)callerFlag;
    loop.GetCamera().ClearTarget(false);
    loop.GetCamera().RenderSkybox();
}
