// ImageEffects.CreaseShading ("Image Effects/Edge Detection/Crease
// Shading"): darkens where the depth changes sharply, against a blurred
// half-size copy of the camera's depth.
#pragma once

#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
// Named by the HOOK entry of the class; it attaches the generator of the class attributes.
void CreaseShading_Hook(vo::ClassInfo* klass);

// Each public shader is paired with a private material that EnsureResources fills. OnRenderImage
// passes blurIterations through a cap before looping, with iterationCapWarned as the cap's flag,
// which is not serialized. blurSpread counts in 1/512 of the target, so the blur's reach on screen
// does not depend on the resolution.
VO_MANAGED_CLASS(CreaseShading, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, float, intensity, 0.5f),
    FIELD(Public, int32_t, blurIterations, 1),
    FIELD(Public, float, blurSpread, 1.0f),
    FIELD(Public, DorodEngine::Shader_o*, blurShader),
    FIELD(Private, DorodEngine::Material_o*, blurMaterial),
    FIELD(Public, DorodEngine::Shader_o*, depthShader),
    FIELD(Private, DorodEngine::Material_o*, depthMaterial),
    FIELD(Public, DorodEngine::Shader_o*, applyShader),
    FIELD(Private, DorodEngine::Material_o*, applyMaterial),
    FIELD(Private | NonSerialized, bool, iterationCapWarned),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(CreaseShading_Hook));
} // namespace ImageEffects
