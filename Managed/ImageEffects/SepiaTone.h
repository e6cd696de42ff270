// ImageEffects.SepiaTone ("Image Effects/Color Adjustments/Sepia Tone"):
// tints the image brown like an old photograph.
#pragma once

#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/ImageEffects/SimpleEffectBase.h"

namespace ImageEffects
{
void SepiaTone_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(SepiaTone, SimpleEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(SepiaTone_Hook));
} // namespace ImageEffects
