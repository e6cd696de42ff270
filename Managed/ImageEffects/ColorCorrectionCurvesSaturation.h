// ImageEffects.ColorCorrectionCurvesSaturation ("Image Effects/Color
// Adjustments/Color Correction (Curves, Saturation)"): remaps each channel
// through a curve baked into lookup textures, adjusts saturation, can blend
// a second set of curves in by depth, and can replace one key colour by
// another afterwards.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
// Declares a camera effect whose colour mapping is edited as curves but drawn from lookup
// textures. RebuildCurveTextures bakes the curve fields into the three private textures, so
// assigning a new curve changes no texture until that bake runs again. OnRenderImage draws through
// the simple or the depth material according to useDepth, and selective adds a second pass through
// the selective material. The shaders are public inputs, while the materials and textures are
// private working state.
void ColorCorrectionCurvesSaturation_Hook(vo::ClassInfo* klass);
// A curve of two keys, (0, 0) and (1, 1), both with tangents 0.
DorodEngine::AnimationCurve_o* NewDefaultCorrectionCurve();

// The default curves are not an identity. With both tangents 0 the cubic between the keys is 3t^2
// - 2t^3, so an input of 0.25 maps to 0.15625 and 0.75 to 0.84375: dark values get darker and
// bright ones brighter until straighter curves are assigned. The two selective colours both start
// as white, so both have to be chosen before that pass has a real replacement to make.
VO_MANAGED_CLASS(ColorCorrectionCurvesSaturation, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, DorodEngine::AnimationCurve_o*, redCurve, NewDefaultCorrectionCurve()),
    FIELD(Public, DorodEngine::AnimationCurve_o*, greenCurve, NewDefaultCorrectionCurve()),
    FIELD(Public, DorodEngine::AnimationCurve_o*, blueCurve, NewDefaultCorrectionCurve()),
    FIELD(Public, bool, useDepth, false),
    FIELD(Public, DorodEngine::AnimationCurve_o*, depthCurve, NewDefaultCorrectionCurve()),
    FIELD(Public, DorodEngine::AnimationCurve_o*, depthRedCurve, NewDefaultCorrectionCurve()),
    FIELD(Public, DorodEngine::AnimationCurve_o*, depthGreenCurve, NewDefaultCorrectionCurve()),
    FIELD(Public, DorodEngine::AnimationCurve_o*, depthBlueCurve, NewDefaultCorrectionCurve()),
    FIELD(Private, DorodEngine::Material_o*, simpleMaterial),
    FIELD(Private, DorodEngine::Material_o*, depthMaterial),
    FIELD(Private, DorodEngine::Material_o*, selectiveMaterial),
    FIELD(Private, DorodEngine::Texture2D_o*, rgbCurveTexture),
    FIELD(Private, DorodEngine::Texture2D_o*, rgbDepthCurveTexture),
    FIELD(Private, DorodEngine::Texture2D_o*, depthCurveTexture),
    FIELD(Public, float, saturation, 1.0f),
    FIELD(Public, bool, selective, false),
    FIELD(Public, DorodEngine::Color_v, selectiveFromColor, {1.0f, 1.0f, 1.0f, 1.0f}),
    FIELD(Public, DorodEngine::Color_v, selectiveToColor, {1.0f, 1.0f, 1.0f, 1.0f}),
    FIELD(Public, int32_t, curveMode, 0),
    FIELD(Public, DorodEngine::Shader_o*, depthShader),
    FIELD(Public, DorodEngine::Shader_o*, simpleShader),
    FIELD(Public, DorodEngine::Shader_o*, selectiveShader),
    FIELD(Private, bool, refreshOnStart, true),
    METHOD(Protected, void, Start, ()),
    METHOD(Protected, void, Awake, ()),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, RebuildCurveTextures, ()),
    METHOD(Public, void, RefreshTextures, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(ColorCorrectionCurvesSaturation_Hook));
} // namespace ImageEffects
