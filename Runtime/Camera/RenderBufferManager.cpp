#include "Runtime/Camera/RenderBufferManager.h"

namespace
{
RenderBufferManager* g_RenderBufferManager = nullptr;
} // namespace

RenderBufferManager* GetRenderBufferManagerPtr()
{
    return g_RenderBufferManager;
}

void SetRenderBufferManager(RenderBufferManager* manager)
{
    g_RenderBufferManager = manager;
}
