#include "Runtime/Camera/RendererScene.h"

namespace
{
RendererScene* g_RendererScene = nullptr;
} // namespace

RendererScene* GetRendererScenePtr()
{
    return g_RendererScene;
}

void SetRendererScene(RendererScene* scene)
{
    g_RendererScene = scene;
}
