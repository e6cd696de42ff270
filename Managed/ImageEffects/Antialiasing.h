// ImageEffects.Antialiasing ("Image Effects/Other/Antialiasing"): smooths
// the edges of the image with one of seven screen-space methods, each its own
// shader; one blit (two for method 6) through the selected method's
// material, a plain copy when that material is missing.
#pragma once

#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void Antialiasing_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(Antialiasing, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, int32_t, mode, 1),
    FIELD(Public, bool, mode4AltPass, false),
    FIELD(Public, float, mode4Param1, 0.2f),
    FIELD(Public, float, mode4Param2, 18.0f),
    FIELD(Public, float, mode1Param1, 0.05f),
    FIELD(Public, float, mode1Param2, 0.2f),
    FIELD(Public, float, mode1Param3, 4.0f),
    FIELD(Public, bool, mode6AltPass, false),
    FIELD(Public, DorodEngine::Shader_o*, mode5Shader),
    FIELD(Private, DorodEngine::Material_o*, mode5Material),
    FIELD(Public, DorodEngine::Shader_o*, mode6Shader),
    FIELD(Private, DorodEngine::Material_o*, mode6Material),
    FIELD(Public, DorodEngine::Shader_o*, mode4Shader),
    FIELD(Private, DorodEngine::Material_o*, mode4Material),
    FIELD(Public, DorodEngine::Shader_o*, mode2Shader),
    FIELD(Private, DorodEngine::Material_o*, mode2Material),
    FIELD(Public, DorodEngine::Shader_o*, mode3Shader),
    FIELD(Private, DorodEngine::Material_o*, mode3Material),
    FIELD(Public, DorodEngine::Shader_o*, mode0Shader),
    FIELD(Private, DorodEngine::Material_o*, mode0Material),
    FIELD(Public, DorodEngine::Shader_o*, mode1Shader),
    FIELD(Private, DorodEngine::Material_o*, mode1Material),
    METHOD(Public, DorodEngine::Material_o*, ModeMaterial, ()),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(Antialiasing_Hook));
} // namespace ImageEffects
