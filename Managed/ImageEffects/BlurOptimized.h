// ImageEffects.BlurOptimized ("Image Effects/Blur/Blur (Optimized)"): blurs
// the whole image on one material: one downsample by a power of two,
// two-pass blur iterations whose tap distance grows by one each, one copy.
#pragma once

#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void BlurOptimized_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(BlurOptimized, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, int32_t, downsample, 1),
    FIELD(Public, float, blurSize, 3.0f),
    FIELD(Public, int32_t, blurIterations, 2),
    FIELD(Public, int32_t, blurType, 0),
    FIELD(Public, DorodEngine::Shader_o*, blurShader),
    FIELD(Private, DorodEngine::Material_o*, blurMaterial),
    FIELD(Private | NonSerialized, bool, iterationCapWarned),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(BlurOptimized_Hook));
} // namespace ImageEffects
