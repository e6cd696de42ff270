// ImageEffects.DepthOfFieldDeprecated ("Image Effects/Camera/Depth of Field
// (deprecated)"): blurs what lies outside a focal range of the camera's
// depth, the background and optionally the foreground, at reduced size
// through a chain of temporaries and three materials (blur, focus, bokeh),
// and can splat a bokeh sprite over bright out-of-focus pixels with the
// quad batches.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
// Named by the HOOK entry at the end of the class; it attaches the generator of the class
// attributes.
void DepthOfFieldDeprecated_Hook(vo::ClassInfo* klass);

// Pass of the focus material that Downsample draws with. The other pass numbers are written where
// they are used, so a change to the pass order in the shader has to be followed here and in the
// .cpp.
constexpr int32_t kDofDownsamplePass = 6;
// Used in two places: with bokeh on it widens the low blur, so a spread of 1.75 becomes 3.5, and
// AddBokeh uses it in the size of the splats.
constexpr float kDofBokehExtraBlur = 2.0f;

// The six render textures belong to one frame: AllocateWorkTargets fills them and
// ReleaseWorkTargets returns them to the pool. The private curves, focal depth, aspect and
// baseTexel are set anew in each rendered frame, so their defaults matter only before the first. A
// blurScope of 2 or more allows the foreground stage. The default workResolution of 4 gives
// dividers 2 and 4. Splats need bit 2 of bokehTargets, so the default of 1 draws none even with
// bokehEnabled set. Rendering can change two public fields, falloffSmoothness and bokehEnabled.
VO_MANAGED_CLASS(DepthOfFieldDeprecated, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, int32_t, blurScope, 1),
    FIELD(Public, int32_t, workResolution, 4),
    FIELD(Public, bool, simpleMode, true),
    FIELD(Public, float, focalDistance, 1.0f),
    FIELD(Public, float, falloffSmoothness, 0.5f),
    FIELD(Public, float, advancedFocalDistance, 0.0f),
    FIELD(Public, float, advancedNearCurve, 1.0f),
    FIELD(Public, float, advancedFarCurve, 1.0f),
    FIELD(Private, float, nearCurve, 2.0f),
    FIELD(Private, float, farCurve, 2.0f),
    FIELD(Private, float, focalDepth01, 0.1f),
    FIELD(Public, DorodEngine::Transform_o*, focusTarget),
    FIELD(Public, float, focalRange, 0.0f),
    FIELD(Public, int32_t, blurIterations, 2),
    FIELD(Public, float, blurSpread, 1.75f),
    FIELD(Public, float, foregroundExtrude, 1.15f),
    FIELD(Public, DorodEngine::Shader_o*, blurShader),
    FIELD(Private, DorodEngine::Material_o*, blurMaterial),
    FIELD(Public, DorodEngine::Shader_o*, focusShader),
    FIELD(Private, DorodEngine::Material_o*, focusMaterial),
    FIELD(Public, bool, showFocus, false),
    FIELD(Public, int32_t, bokehTargets, 1),
    FIELD(Private, float, aspect, 1.25f),
    FIELD(Private, float, baseTexel, 1.0f / 512.0f),
    FIELD(Public, bool, bokehEnabled, false),
    FIELD(Private, bool, bokehSupported, true),
    FIELD(Public, DorodEngine::Shader_o*, bokehShader),
    FIELD(Public, DorodEngine::Texture2D_o*, bokehShape),
    FIELD(Public, float, bokehSize, 2.4f),
    FIELD(Public, float, bokehStrength, 0.15f),
    FIELD(Public, float, bokehContrastThreshold, 0.1f),
    FIELD(Public, float, bokehLuminanceThreshold, 0.55f),
    FIELD(Public, int32_t, bokehDownsampling, 1),
    FIELD(Private, DorodEngine::Material_o*, bokehMaterial),
    FIELD(Private, DorodEngine::Camera_o*, viewCamera),
    FIELD(Private | NonSerialized, DorodEngine::RenderTexture_o*, foregroundTarget),
    FIELD(Private | NonSerialized, DorodEngine::RenderTexture_o*, mediumWork),
    FIELD(Private | NonSerialized, DorodEngine::RenderTexture_o*, defocusTarget),
    FIELD(Private | NonSerialized, DorodEngine::RenderTexture_o*, lowWork),
    FIELD(Private | NonSerialized, DorodEngine::RenderTexture_o*, bokehAccum),
    FIELD(Private | NonSerialized, DorodEngine::RenderTexture_o*, bokehPoints),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Protected, void, OnEnable, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Private, float, FocalDepth01, (float worldDistance)),
    METHOD(Private, int32_t, WorkDivider, ()),
    METHOD(Private, int32_t, LowWorkDivider, (int32_t baseDivider)),
    METHOD(Private, void, AllocateWorkTargets, (bool blurForeground, DorodEngine::RenderTexture_o* source,
                                                int32_t divider, int32_t lowDivider)),
    METHOD(Private, void, ReleaseWorkTargets, ()),
    METHOD(Private, void, Downsample, (DorodEngine::RenderTexture_o * from, DorodEngine::RenderTexture_o* to)),
    METHOD(Private, void, BlurHex, (DorodEngine::RenderTexture_o * from, DorodEngine::RenderTexture_o* to,
                                    int32_t pass, float spread, DorodEngine::RenderTexture_o* temp)),
    METHOD(Private, void, BlurBackground, (DorodEngine::RenderTexture_o * from, DorodEngine::RenderTexture_o* to,
                                           int32_t iterations, int32_t pass, float spread)),
    METHOD(Private, void, BlurForeground, (DorodEngine::RenderTexture_o * from, DorodEngine::RenderTexture_o* to,
                                           int32_t iterations, int32_t pass, float spread)),
    METHOD(Private, void, AddBokeh, (DorodEngine::RenderTexture_o * points, DorodEngine::RenderTexture_o* accum,
                                     DorodEngine::RenderTexture_o* target)),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(DepthOfFieldDeprecated_Hook));
} // namespace ImageEffects
