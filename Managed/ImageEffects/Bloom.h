// ImageEffects.Bloom ("Image Effects/Bloom and Glow/Bloom"): bright parts of
// the image glow, with optional lens flares (ghosts, streaks or both), all
// worked on quarter-resolution temporaries and composited over the source.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
// Declared ahead of the class because its HOOK entry names this function. The hook only registers
// the attribute generator that carries the component's menu path.
void Bloom_Hook(vo::ClassInfo* klass);

// hdrMode 0 decides from the source and camera, 1 requests HDR, and other values turn it off.
// flareMode 0 draws ghosts, 1 streaks, and other values both; flareIntensity starts at 0, which
// skips the flares altogether. Any quality of 1 or more takes the finer path. blurIterations is
// clamped to 1..10 and rewritten during rendering, whereas streakBlurIterations keeps its value
// and only the count used is capped. flareColorA tints the streaks as well as the first ghost, and
// flareMask may stay empty. useHdr is recomputed per frame, so setting it elsewhere has no lasting
// effect.
VO_MANAGED_CLASS(Bloom, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, int32_t, blendMode, 1),
    FIELD(Public, int32_t, hdrMode, 0),
    FIELD(Private, bool, useHdr, false),
    FIELD(Public, float, blurSpread, 2.5f),
    FIELD(Public, int32_t, quality, 1),
    FIELD(Public, float, intensity, 0.5f),
    FIELD(Public, float, threshold, 0.5f),
    FIELD(Public, DorodEngine::Color_v, thresholdColor, {1.0f, 1.0f, 1.0f, 1.0f}),
    FIELD(Public, int32_t, blurIterations, 2),
    FIELD(Public, int32_t, streakBlurIterations, 2),
    FIELD(Public, float, flareRotation, 0.0f),
    FIELD(Public, int32_t, flareMode, 1),
    FIELD(Public, float, streakWidth, 2.5f),
    FIELD(Public, float, flareIntensity, 0.0f),
    FIELD(Public, float, flareThreshold, 0.3f),
    FIELD(Public, float, flareSaturation, 0.75f),
    FIELD(Public, DorodEngine::Color_v, flareColorA, {0.4f, 0.4f, 0.8f, 0.75f}),
    FIELD(Public, DorodEngine::Color_v, flareColorB, {0.4f, 0.8f, 0.8f, 0.75f}),
    FIELD(Public, DorodEngine::Color_v, flareColorC, {0.8f, 0.4f, 0.8f, 0.75f}),
    FIELD(Public, DorodEngine::Color_v, flareColorD, {0.8f, 0.4f, 0.0f, 0.75f}),
    FIELD(Public, DorodEngine::Texture_o*, flareMask),
    FIELD(Public, DorodEngine::Shader_o*, ghostShader),
    FIELD(Private, DorodEngine::Material_o*, ghostMaterial),
    FIELD(Public, DorodEngine::Shader_o*, compositeShader),
    FIELD(Private, DorodEngine::Material_o*, compositeMaterial),
    FIELD(Public, DorodEngine::Shader_o*, flareBlurShader),
    FIELD(Private, DorodEngine::Material_o*, flareBlurMaterial),
    FIELD(Public, DorodEngine::Shader_o*, brightPassShader),
    FIELD(Private, DorodEngine::Material_o*, brightPassMaterial),
    FIELD(Private | NonSerialized, bool, streakCapWarned),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    METHOD(Private, void, BrightPass, (DorodEngine::Color_v thresholdValue, DorodEngine::RenderTexture_o* from,
                                       DorodEngine::RenderTexture_o* to)),
    METHOD(Private, void, BrightPass, (float thresholdValue, DorodEngine::RenderTexture_o* from,
                                       DorodEngine::RenderTexture_o* to)),
    METHOD(Private, void, ApplyFlareMask, (DorodEngine::RenderTexture_o * from, DorodEngine::RenderTexture_o* to)),
    METHOD(Private, void, DrawGhosts, (DorodEngine::RenderTexture_o * from, DorodEngine::RenderTexture_o* to)),
    METHOD(Private, void, AddInto, (float amount, DorodEngine::RenderTexture_o* from,
                                    DorodEngine::RenderTexture_o* to)),
    HOOK(Bloom_Hook));
} // namespace ImageEffects
