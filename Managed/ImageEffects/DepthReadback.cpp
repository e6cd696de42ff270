/*
 * Draws each frame through one pass of a material that is built from depthShader on first use and
 * kept between frames. Enabling adds the depth-texture request to the camera, and disabling
 * destroys the material, so the next frame with a shader builds a new one.
 */
#include "Managed/ImageEffects/DepthReadback.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/ImageEffects/CameraEffectBase.h"
#include "Managed/ImageEffects/EffectAttributes.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* DepthReadback_Attributes()
{
    return MakeEffectAttributes("Image Effects/Other/Depth Readback", true);
}
} // namespace

void DepthReadback_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &DepthReadback_Attributes);
}

void DepthReadback_o::OnEnable()
{
    DorodEngine::Camera_o* camera = DorodEngine::Component_GetComponentOf<DorodEngine::Camera_o>(this);
    if (camera == nullptr)
        return;
    DorodEngine::DepthTextureMode_v mode = camera->depthTextureMode();
    // Or-ing keeps the bits other effects have already asked for: a camera at 2 with
    // cameraTextures 1 ends at 3.
    mode.value__ |= cameraTextures;
    camera->set_depthTextureMode(mode);
}

void DepthReadback_o::OnDisable()
{
    if (EffectObjectAlive(depthMaterial))
        DorodEngine::Object_o::DestroyImmediate(depthMaterial);
    depthMaterial = nullptr;
}

void DepthReadback_o::OnRenderImage(DorodEngine::RenderTexture_o* source, DorodEngine::RenderTexture_o* destination)
{
    // Tested on each frame before the material, since a material can only be built from a living
    // shader.
    if (!EffectObjectAlive(depthShader))
    {
        DorodEngine::Graphics_o::Blit(source, destination);
        return;
    }
    if (!EffectObjectAlive(depthMaterial))
    {
        depthMaterial = vo::New<DorodEngine::Material_o>(depthShader);
        depthMaterial->set_hideFlags(kSimpleMaterialHideFlags);
    }
    DorodEngine::Graphics_o::Blit(source, destination, depthMaterial, shaderPass);
}
} // namespace ImageEffects
