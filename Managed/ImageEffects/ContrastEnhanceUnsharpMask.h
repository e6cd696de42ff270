// ImageEffects.ContrastEnhanceUnsharpMask ("Image Effects/Color Adjustments/
// Contrast Enhance (Unsharp Mask)"): raises local contrast against a blurred
// quarter-size copy of the image.
#pragma once

#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void ContrastEnhanceUnsharpMask_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(ContrastEnhanceUnsharpMask, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, float, intensity, 0.5f),
    FIELD(Public, float, threshold, 0.0f),
    FIELD(Private, DorodEngine::Material_o*, blurMaterial),
    FIELD(Private, DorodEngine::Material_o*, compositeMaterial),
    FIELD(Public, float, blurSpread, 1.0f),
    FIELD(Public, DorodEngine::Shader_o*, blurShader),
    FIELD(Public, DorodEngine::Shader_o*, compositeShader),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(ContrastEnhanceUnsharpMask_Hook));
} // namespace ImageEffects
