#include "Runtime/Graphics/GraphicsReload.h"

#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Graphics/Texture.h"

namespace
{
// Render textures add their re-creation when they can make themselves
// again.
const GraphicsReloadHooks kGraphicsReloadHooks = {&ReloadAllTexturesAndMeshes, nullptr};
} // namespace

void ReloadAllTexturesAndMeshes()
{
    // The device has lost every texture object: each record goes, then each
    // texture that can comes back. Meshes join here once they can upload
    // themselves again.
    Texture::ReloadAllTextures(true, true, true);
}

void InstallGraphicsReloadHooks()
{
    SetGraphicsReloadHooks(&kGraphicsReloadHooks);
}

void RemoveGraphicsReloadHooks()
{
    SetGraphicsReloadHooks(nullptr);
}
