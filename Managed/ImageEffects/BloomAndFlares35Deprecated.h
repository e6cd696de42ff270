// ImageEffects.BloomAndFlares35Deprecated ("Image Effects/Bloom and
// Glow/BloomAndFlares (3.5, Deprecated)"): the older bloom with ghosts and
// streaks, on seven materials and three quarter-resolution temporaries.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
// Declared ahead of the class because the HOOK entry that closes VO_MANAGED_CLASS names it. It
// receives the ClassInfo of the class, which is where the sibling effects attach their field
// ranges and their attribute generator, as BloomOptimized_Hook does.
void BloomAndFlares35Deprecated_Hook(vo::ClassInfo* klass);

// The public Shader fields are the inputs, and the private Material after each is the component's
// own counterpart. A blurIterations below one is stored back as one, but a large count stays
// stored and is cut for the frame alone: 100 remains 100 and runs 64. A threshold t reaches the
// bright pass as (t, 1 / (1 - t)), so 0.5 gives 2, or as (t, 1) in HDR. At flareIntensity 1 the
// ghosts take the four flare colours unchanged, while the streaks take flareColorA times its
// alpha, 0.4 * 0.75 = 0.3. iterationCapWarned is NonSerialized, so it is not saved with the
// component.
VO_MANAGED_CLASS(BloomAndFlares35Deprecated, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, int32_t, blendMode, 1),
    FIELD(Public, int32_t, hdrMode, 0),
    FIELD(Private, bool, useHdr, false),
    FIELD(Public, float, blurSpread, 1.5f),
    FIELD(Public, float, alphaMaskWeight, 0.5f),
    FIELD(Public, float, intensity, 1.0f),
    FIELD(Public, float, threshold, 0.5f),
    FIELD(Public, int32_t, blurIterations, 2),
    FIELD(Public, bool, flaresEnabled, false),
    FIELD(Public, int32_t, streakBlurIterations, 2),
    FIELD(Public, int32_t, flareMode, 1),
    FIELD(Public, float, streakWidth, 3.5f),
    FIELD(Public, float, flareIntensity, 1.0f),
    FIELD(Public, float, flareThreshold, 0.3f),
    FIELD(Public, DorodEngine::Color_v, flareColorA, {0.4f, 0.4f, 0.8f, 0.75f}),
    FIELD(Public, DorodEngine::Color_v, flareColorB, {0.4f, 0.8f, 0.8f, 0.75f}),
    FIELD(Public, DorodEngine::Color_v, flareColorC, {0.8f, 0.4f, 0.8f, 0.75f}),
    FIELD(Public, DorodEngine::Color_v, flareColorD, {0.8f, 0.4f, 0.0f, 0.75f}),
    FIELD(Public, DorodEngine::Texture_o*, flareMask),
    FIELD(Public, DorodEngine::Shader_o*, ghostShader),
    FIELD(Private, DorodEngine::Material_o*, ghostMaterial),
    FIELD(Public, DorodEngine::Shader_o*, vignetteShader),
    FIELD(Private, DorodEngine::Material_o*, vignetteMaterial),
    FIELD(Public, DorodEngine::Shader_o*, separableBlurShader),
    FIELD(Private, DorodEngine::Material_o*, separableBlurMaterial),
    FIELD(Public, DorodEngine::Shader_o*, addShader),
    FIELD(Private, DorodEngine::Material_o*, addMaterial),
    FIELD(Public, DorodEngine::Shader_o*, compositeShader),
    FIELD(Private, DorodEngine::Material_o*, compositeMaterial),
    FIELD(Public, DorodEngine::Shader_o*, streakShader),
    FIELD(Private, DorodEngine::Material_o*, streakMaterial),
    FIELD(Public, DorodEngine::Shader_o*, brightPassShader),
    FIELD(Private, DorodEngine::Material_o*, brightPassMaterial),
    FIELD(Private | NonSerialized, bool, iterationCapWarned),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    METHOD(Private, void, BrightPass, (float thresholdValue, float alphaWeight, DorodEngine::RenderTexture_o* from,
                                       DorodEngine::RenderTexture_o* to)),
    METHOD(Private, void, ApplyFlareMask, (float amount, DorodEngine::RenderTexture_o* from,
                                           DorodEngine::RenderTexture_o* to)),
    METHOD(Private, void, DrawGhosts, (DorodEngine::RenderTexture_o * from, DorodEngine::RenderTexture_o* to)),
    METHOD(Private, void, AddInto, (float amount, DorodEngine::RenderTexture_o* from,
                                    DorodEngine::RenderTexture_o* to)),
    HOOK(BloomAndFlares35Deprecated_Hook));
} // namespace ImageEffects
