// ImageEffects.Grayscale ("Image Effects/Color Adjustments/Grayscale"): the
// image's luminance, shifted by rampOffset, tinted by rampTexture at that
// luminance (plain grey without one).
#pragma once

#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/ImageEffects/SimpleEffectBase.h"

namespace ImageEffects
{
void Grayscale_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(Grayscale, SimpleEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, DorodEngine::Texture_o*, rampTexture),
    FIELD(Public, float, rampOffset, 0.0f),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(Grayscale_Hook));
} // namespace ImageEffects
