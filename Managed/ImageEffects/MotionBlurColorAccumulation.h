// ImageEffects.MotionBlurColorAccumulation ("Image Effects/Blur/Motion Blur
// (Color Accumulation)"): smears motion by blending each frame into a
// persistent accumulation image and showing that image. The accumulation has
// the source's size and is rebuilt, seeded with the frame, when it is missing
// or the view is resized.
#pragma once

#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/ImageEffects/SimpleEffectBase.h"

namespace ImageEffects
{
void MotionBlurColorAccumulation_Hook(vo::ClassInfo* klass);

// The largest share of the previous image kept per frame.
constexpr float kAccumulationMaxBlur = 0.92f;

VO_MANAGED_CLASS(MotionBlurColorAccumulation, SimpleEffectBase_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, float, blurAmount, 0.8f),
    FIELD(Public, bool, extraBlur, false),
    FIELD(Private, DorodEngine::RenderTexture_o*, accumulation),
    METHOD(Protected, void, Start, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(MotionBlurColorAccumulation_Hook));
} // namespace ImageEffects
