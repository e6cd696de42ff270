// ImageEffects.VignetteAndChromaticAberration ("Image Effects/Camera/Vignette
// and Chromatic Aberration"): darkens and optionally blurs the image towards
// its corners and splits its colours towards the edges, like a cheap lens.
// Three materials: the vignette, the separable blur and the aberration.
#pragma once

#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void VignetteAndChromaticAberration_Hook(vo::ClassInfo* klass);

// How close to 1 the intensity and blur are taken for their reciprocals.
constexpr float kVignetteEpsilon = 1e-4f;
// 1 / (1 − v) − 1 with v at most 1 − kVignetteEpsilon (a NaN counts as 0).
float VignetteStrength(float v);

VO_MANAGED_CLASS(VignetteAndChromaticAberration, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, int32_t, aberrationMode, 0),
    FIELD(Public, float, vignetteIntensity, 0.036f),
    FIELD(Public, float, chromaticAberration, 0.2f),
    FIELD(Public, float, axialAberration, 0.5f),
    FIELD(Public, float, vignetteBlur, 0.0f),
    FIELD(Public, float, vignetteBlurSpread, 0.75f),
    FIELD(Public, float, luminanceDependency, 0.25f),
    FIELD(Public, float, blurDistance, 2.5f),
    FIELD(Public, DorodEngine::Shader_o*, vignetteShader),
    FIELD(Public, DorodEngine::Shader_o*, separableBlurShader),
    FIELD(Public, DorodEngine::Shader_o*, aberrationShader),
    FIELD(Private, DorodEngine::Material_o*, vignetteMaterial),
    FIELD(Private, DorodEngine::Material_o*, separableBlurMaterial),
    FIELD(Private, DorodEngine::Material_o*, aberrationMaterial),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(VignetteAndChromaticAberration_Hook));
} // namespace ImageEffects
