// ImageEffects.ColorCorrectionRamp ("Image Effects/Color Adjustments/Color
// Correction (Ramp)"): every pixel's colour looked up in a ramp texture, on
// SimpleEffectBase's one material.
#pragma once

#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/ImageEffects/SimpleEffectBase.h"

namespace ImageEffects
{
void ColorCorrectionRamp_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(ColorCorrectionRamp, SimpleEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, DorodEngine::Texture_o*, rampTexture),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(ColorCorrectionRamp_Hook));
} // namespace ImageEffects
