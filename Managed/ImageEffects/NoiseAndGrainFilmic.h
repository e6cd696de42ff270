// ImageEffects.NoiseAndGrainFilmic ("Image Effects/Noise/Noise And Grain
// (Filmic)"): film grain from a tiling noise texture, with separate strength
// in the blacks, the mid-tones and the whites. The grain is drawn as a grid
// of quads 64 source pixels wide, each showing one random texel-sized tile of
// the noise (from the engine's seeded generator); under softness it is drawn
// into a smaller target and blurred in. On compute-level devices
// computeGrain picks a material that animates by the frame count.
#pragma once

#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void NoiseAndGrainFilmic_Hook(vo::ClassInfo* klass);

// Source pixels covered by one grain quad.
constexpr float kGrainTileCount = 64.0f;
// The margin midGrey is held inside for its two reciprocals.
constexpr float kGrainMidGreyEpsilon = 1e-4f;

VO_MANAGED_CLASS(NoiseAndGrainFilmic, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, float, intensityMultiplier, 0.25f),
    FIELD(Public, float, generalIntensity, 0.5f),
    FIELD(Public, float, blackIntensity, 1.0f),
    FIELD(Public, float, whiteIntensity, 1.0f),
    FIELD(Public, float, midGrey, 0.2f),
    FIELD(Public, bool, computeGrain, false),
    FIELD(Public, float, softness, 0.0f),
    FIELD(Public, bool, monochrome, false),
    FIELD(Public, DorodEngine::Vector3_v, channelIntensities, (DorodEngine::Vector3_v{1.0f, 1.0f, 1.0f})),
    FIELD(Public, DorodEngine::Vector3_v, channelTiling, (DorodEngine::Vector3_v{64.0f, 64.0f, 64.0f})),
    FIELD(Public, float, monochromeTiling, 64.0f),
    FIELD(Public, int32_t, noiseFilterMode, 1),
    FIELD(Public, DorodEngine::Texture2D_o*, noiseTexture),
    FIELD(Public, DorodEngine::Shader_o*, grainShader),
    FIELD(Private, DorodEngine::Material_o*, grainMaterial),
    FIELD(Public, DorodEngine::Shader_o*, computeGrainShader),
    FIELD(Private, DorodEngine::Material_o*, computeGrainMaterial),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    STATIC_METHOD(Public, void, DrawNoiseQuadGrid,
                  (DorodEngine::RenderTexture_o * source, DorodEngine::RenderTexture_o* destination,
                   DorodEngine::Material_o* material, DorodEngine::Texture2D_o* noise, int32_t pass)),
    HOOK(NoiseAndGrainFilmic_Hook));
} // namespace ImageEffects
