// ImageEffects.ContrastStretch ("Image Effects/Color Adjustments/Contrast
// Stretch"): stretches the contrast between limits that follow the scene's
// luminance over time. Each frame reduces the luminance to one pixel, blends
// it into one of two 1 x 1 adaptation textures (used in turn) and applies the
// adapted range. Derives from MonoBehaviour directly; four shaders, each
// with a material made on first use.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace ImageEffects
{
void ContrastStretch_Hook(vo::ClassInfo* klass);

using AdaptTargetPair = vo::Array<DorodEngine::RenderTexture_o*>*;

// The adaptation's blend factor for one frame: 1 - (1 - rate)^(30 dt), kept
// within 0.01..1.
float ContrastAdaptFactor(float adaptRate, float deltaTime);

VO_MANAGED_CLASS(ContrastStretch, DorodEngine::MonoBehaviour_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, float, adaptRate, 0.02f),
    FIELD(Public, float, minimumLimit, 0.2f),
    FIELD(Public, float, maximumLimit, 0.6f),
    FIELD(Private, AdaptTargetPair, adaptTargets, vo::Array<DorodEngine::RenderTexture_o*>::New(2)),
    FIELD(Private, int32_t, currentAdaptIndex, 0),
    FIELD(Public, DorodEngine::Shader_o*, luminanceShader),
    FIELD(Private, DorodEngine::Material_o*, luminanceMaterial),
    FIELD(Public, DorodEngine::Shader_o*, reduceShader),
    FIELD(Private, DorodEngine::Material_o*, reduceMaterial),
    FIELD(Public, DorodEngine::Shader_o*, adaptShader),
    FIELD(Private, DorodEngine::Material_o*, adaptMaterial),
    FIELD(Public, DorodEngine::Shader_o*, applyShader),
    FIELD(Private, DorodEngine::Material_o*, applyMaterial),
    METHOD(Protected | SpecialName, DorodEngine::Material_o*, get_LuminanceMaterial, ()),
    METHOD(Protected | SpecialName, DorodEngine::Material_o*, get_ReduceMaterial, ()),
    METHOD(Protected | SpecialName, DorodEngine::Material_o*, get_AdaptMaterial, ()),
    METHOD(Protected | SpecialName, DorodEngine::Material_o*, get_ApplyMaterial, ()),
    METHOD(Protected, void, Start, ()),
    METHOD(Protected, void, OnEnable, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    METHOD(Private, void, AdaptTowards, (DorodEngine::RenderTexture_o * luminance)),
    HOOK(ContrastStretch_Hook));
} // namespace ImageEffects
