#include "Runtime/Camera/RenderManager.h"

namespace
{
RenderManager* g_RenderManager = nullptr;
} // namespace

RenderManager* GetRenderManagerPtr()
{
    return g_RenderManager;
}

void SetRenderManager(RenderManager* manager)
{
    g_RenderManager = manager;
}

RenderManager* CreateRenderManager()
{
    return new RenderManager();
}
