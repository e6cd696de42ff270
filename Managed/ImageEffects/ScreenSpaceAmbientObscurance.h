// ImageEffects.ScreenSpaceAmbientObscurance ("Image Effects/Rendering/Screen
// Space Ambient Obscurance"): darkens creases and contact areas from the
// camera's depth, reconstructing view-space positions from the projection,
// then blurs the obscurance and multiplies it into the image. The camera runs
// it after opaque geometry.
#pragma once

#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void ScreenSpaceAmbientObscurance_Hook(vo::ClassInfo* klass);

// (−2 / P00, −2 / P11, (1 − P02) / P00, (1 + P12) / P11): how the shader
// turns a screen position and a depth into a view-space position.
DorodEngine::Vector4_v ObscuranceProjectionInfo(const DorodEngine::Matrix4x4_v& p);

VO_MANAGED_CLASS(ScreenSpaceAmbientObscurance, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, float, obscuranceIntensity, 0.5f),
    FIELD(Public, float, obscuranceRadius, 0.2f),
    FIELD(Public, int32_t, obscuranceBlurIterations, 1),
    FIELD(Public, float, blurFilterDistance, 1.25f),
    FIELD(Public, int32_t, obscuranceDownsample, 0),
    FIELD(Public, DorodEngine::Texture2D_o*, obscuranceNoise),
    FIELD(Public, DorodEngine::Shader_o*, obscuranceShader),
    FIELD(Private, DorodEngine::Material_o*, obscuranceMaterial),
    FIELD(Private | NonSerialized, bool, iterationCapWarned),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(ScreenSpaceAmbientObscurance_Hook));
} // namespace ImageEffects
