#include "Runtime/Graphics/CustomRenderTextureManager.h"

namespace
{
CustomRenderTextureManager* g_CustomRenderTextureManager = nullptr;
} // namespace

CustomRenderTextureManager* GetCustomRenderTextureManagerPtr()
{
    return g_CustomRenderTextureManager;
}

void SetCustomRenderTextureManager(CustomRenderTextureManager* manager)
{
    g_CustomRenderTextureManager = manager;
}
