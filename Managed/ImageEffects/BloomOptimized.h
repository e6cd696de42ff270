// ImageEffects.BloomOptimized ("Image Effects/Bloom and Glow/Bloom
// (Optimized)"): a blurred bright pass of the image added back onto it, on
// one material: one thresholded downsample, two-pass blur iterations whose
// tap distance grows by one each, one composite.
#pragma once

#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void BloomOptimized_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(BloomOptimized, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, float, threshold, 0.25f),
    FIELD(Public, float, intensity, 0.75f),
    FIELD(Public, float, blurSize, 1.0f),
    FIELD(Public, int32_t, resolution, 0),
    FIELD(Public, int32_t, blurIterations, 1),
    FIELD(Public, int32_t, blurType, 0),
    FIELD(Public, DorodEngine::Shader_o*, bloomShader),
    FIELD(Private, DorodEngine::Material_o*, bloomMaterial),
    FIELD(Private | NonSerialized, bool, iterationCapWarned),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(BloomOptimized_Hook));
} // namespace ImageEffects
