// ImageEffects.ScreenSpaceAmbientOcclusion ("Image Effects/Rendering/Screen
// Space Ambient Occlusion"): ambient occlusion from the camera's
// depth-and-normals texture at reduced size, optionally blurred, multiplied
// into the image. A MonoBehaviour that manages its one material itself; the
// camera runs it after opaque geometry.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace ImageEffects
{
void ScreenSpaceAmbientOcclusion_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(ScreenSpaceAmbientOcclusion, DorodEngine::MonoBehaviour_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, float, occlusionRadius, 0.4f),
    FIELD(Public, int32_t, sampleQuality, 1),
    FIELD(Public, float, occlusionIntensity, 1.5f),
    FIELD(Public, int32_t, occlusionBlur, 2),
    FIELD(Public, int32_t, occlusionDownsampling, 2),
    FIELD(Public, float, occlusionAttenuation, 1.0f),
    FIELD(Public, float, minimumDepth, 0.01f),
    FIELD(Public, DorodEngine::Shader_o*, occlusionShader),
    FIELD(Private, DorodEngine::Material_o*, occlusionMaterial),
    FIELD(Public, DorodEngine::Texture2D_o*, occlusionNoise),
    FIELD(Private, bool, occlusionSupported, false),
    STATIC_METHOD(Private, DorodEngine::Material_o*, MakeHiddenMaterial, (DorodEngine::Shader_o * shader)),
    STATIC_METHOD(Private, void, DestroyMaterialNow, (DorodEngine::Material_o * material)),
    METHOD(Private, void, PrepareOcclusionMaterial, ()),
    METHOD(Protected, void, Start, ()),
    METHOD(Protected, void, OnEnable, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(ScreenSpaceAmbientOcclusion_Hook));
} // namespace ImageEffects
