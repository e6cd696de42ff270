// ImageEffects.Tonemapping ("Image Effects/Color Adjustments/Tonemapping"):
// maps the camera's high-dynamic-range image to displayable range with one
// of seven operators: five fixed curves (one a user curve baked into a
// 256 x 1 texture) and two adaptive ones that measure the image's average
// luminance through a chain of halving half-float targets and adapt a 1 x 1
// luminance over time. The camera treats its output as low dynamic range.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void Tonemapping_Hook(vo::ClassInfo* klass);

// The chain's first side, held where the chain has at least one step and
// the device can make it.
int32_t TonemappingSquareSide(int32_t requested, int32_t deviceMax);

VO_MANAGED_CLASS(Tonemapping, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, int32_t, tonemapperType, 3),
    FIELD(Public, int32_t, adaptiveTextureSize, 256),
    FIELD(Public, DorodEngine::AnimationCurve_o*, remapCurve),
    FIELD(Private, DorodEngine::Texture2D_o*, curveTexture),
    FIELD(Public, float, exposureAdjustment, 1.5f),
    FIELD(Public, float, middleGrey, 0.4f),
    FIELD(Public, float, whitePoint, 2.0f),
    FIELD(Public, float, adaptionSpeed, 1.5f),
    FIELD(Public, DorodEngine::Shader_o*, tonemapShader),
    FIELD(Private, DorodEngine::Material_o*, tonemapMaterial),
    FIELD(Private, DorodEngine::RenderTexture_o*, adaptedLuminance),
    FIELD(Private, int32_t, luminanceFormat, 2),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, float, BakeCurveTexture, ()),
    METHOD(Private, bool, EnsureAdaptedLuminance, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(Tonemapping_Hook));
} // namespace ImageEffects
