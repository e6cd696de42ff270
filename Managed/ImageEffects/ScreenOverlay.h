// ImageEffects.ScreenOverlay ("Image Effects/Other/Screen Overlay"): blends
// a texture over the whole image; the blend mode (0 add, 1 screen, 2
// multiply, 3 overlay, 4 alpha blend) is the material's pass.
#pragma once

#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void ScreenOverlay_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(ScreenOverlay, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, int32_t, overlayBlendMode, 3),
    FIELD(Public, float, overlayIntensity, 1.0f),
    FIELD(Public, DorodEngine::Texture2D_o*, overlayTexture),
    FIELD(Public, DorodEngine::Shader_o*, overlayShader),
    FIELD(Private, DorodEngine::Material_o*, overlayMaterial),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(ScreenOverlay_Hook));
} // namespace ImageEffects
