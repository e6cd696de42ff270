// ImageEffects.Vortex ("Image Effects/Displacement/Vortex"): swirls the image about a centre inside an ellipse, through EffectBlits.RenderDistortion on
// the simple base's material.
#pragma once

#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/ImageEffects/SimpleEffectBase.h"

namespace ImageEffects
{
void Vortex_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(Vortex, SimpleEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, DorodEngine::Vector2_v, radius, (DorodEngine::Vector2_v{0.4f, 0.4f})),
    FIELD(Public, float, angle, 50.0f),
    FIELD(Public, DorodEngine::Vector2_v, center, (DorodEngine::Vector2_v{0.5f, 0.5f})),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(Vortex_Hook));
} // namespace ImageEffects
