// ImageEffects.NoiseAndScratches ("Image Effects/Noise/Noise and Scratches"):
// animated film grain and scratches from two tiling textures. It manages its
// two materials itself: the mono one always, the colour one unless the
// colour shader is unsupported (rgbFallback). Every random number comes from
// the engine's seeded generator, so frames repeat under a fixed step.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace ImageEffects
{
void NoiseAndScratches_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(NoiseAndScratches, DorodEngine::MonoBehaviour_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, bool, monochromeGrain, true),
    FIELD(Public, bool, rgbFallback, false),
    FIELD(Public, float, grainIntensityMin, 0.1f),
    FIELD(Public, float, grainIntensityMax, 0.2f),
    FIELD(Public, float, grainSize, 2.0f),
    FIELD(Public, float, scratchIntensityMin, 0.05f),
    FIELD(Public, float, scratchIntensityMax, 0.25f),
    FIELD(Public, float, scratchFrameRate, 10.0f),
    FIELD(Public, float, scratchJitter, 0.01f),
    FIELD(Public, DorodEngine::Texture_o*, grainTexture),
    FIELD(Public, DorodEngine::Texture_o*, scratchTexture),
    FIELD(Public, DorodEngine::Shader_o*, monoShader),
    FIELD(Public, DorodEngine::Shader_o*, colorShader),
    FIELD(Private, DorodEngine::Material_o*, monoMaterial),
    FIELD(Private, DorodEngine::Material_o*, colorMaterial),
    FIELD(Private, float, scratchTimeLeft, 0.0f),
    FIELD(Private, float, scratchX, 0.0f),
    FIELD(Private, float, scratchY, 0.0f),
    // Set once the missing-texture warning is given, until both are back.
    FIELD(Private, bool, missingTextureReported, false),
    METHOD(Protected, void, Start, ()),
    METHOD(Protected | SpecialName, DorodEngine::Material_o*, get_ActiveMaterial, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Private, void, SanitizeParameters, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(NoiseAndScratches_Hook));
} // namespace ImageEffects
