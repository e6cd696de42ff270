// ImageEffects.SunShafts ("Image Effects/Rendering/Sun Shafts"): light shafts
// radiating from the sun's place on screen. Bright sky pixels (from the depth
// texture, or from a skybox render) are blurred radially at reduced size,
// then screened or added over the image.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void SunShafts_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(SunShafts, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, int32_t, shaftResolution, 1),
    FIELD(Public, int32_t, shaftBlendMode, 0),
    FIELD(Public, DorodEngine::Transform_o*, sunTransform),
    FIELD(Public, int32_t, radialBlurIterations, 2),
    FIELD(Public, DorodEngine::Color_v, sunColor, (DorodEngine::Color_v{1.0f, 1.0f, 1.0f, 1.0f})),
    FIELD(Public, DorodEngine::Color_v, sunThreshold, (DorodEngine::Color_v{0.87f, 0.74f, 0.65f, 1.0f})),
    FIELD(Public, float, shaftBlurRadius, 2.5f),
    FIELD(Public, float, shaftIntensity, 1.15f),
    FIELD(Public, float, shaftMaxRadius, 0.75f),
    FIELD(Public, bool, useDepthTexture, true),
    FIELD(Public, DorodEngine::Shader_o*, shaftsShader),
    FIELD(Private, DorodEngine::Material_o*, shaftsMaterial),
    FIELD(Public, DorodEngine::Shader_o*, clearShader),
    FIELD(Private, DorodEngine::Material_o*, clearMaterial),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(SunShafts_Hook));
} // namespace ImageEffects
