// ImageEffects.TiltShiftLensBlur ("Image Effects/Camera/Tilt Shift (Lens
// Blur)"): blurs the image away from a horizontal band (tilt shift) or away
// from the centre (iris blur) in one pass chosen by mode and quality,
// optionally at half size composed over the sharp image. Not run in edit
// mode.
#pragma once

#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void TiltShiftLensBlur_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(TiltShiftLensBlur, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, int32_t, tiltMode, 0),
    FIELD(Public, int32_t, tiltQuality, 2),
    FIELD(Public, float, blurArea, 1.0f),
    FIELD(Public, float, maxBlurSize, 5.0f),
    FIELD(Public, int32_t, tiltDownsample, 0),
    FIELD(Public, DorodEngine::Shader_o*, tiltShader),
    FIELD(Private, DorodEngine::Material_o*, tiltMaterial),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(TiltShiftLensBlur_Hook));
} // namespace ImageEffects
