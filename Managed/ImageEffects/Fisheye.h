// ImageEffects.Fisheye ("Image Effects/Displacement/Fisheye"): bulges the
// image like a wide lens, by strengths across and up.
#pragma once

#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void Fisheye_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(Fisheye, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, float, strengthX, 0.05f),
    FIELD(Public, float, strengthY, 0.05f),
    FIELD(Public, DorodEngine::Shader_o*, fisheyeShader),
    FIELD(Private, DorodEngine::Material_o*, fisheyeMaterial),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(Fisheye_Hook));
} // namespace ImageEffects
