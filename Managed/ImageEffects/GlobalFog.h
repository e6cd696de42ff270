// ImageEffects.GlobalFog ("Image Effects/Rendering/Global Fog"): distance
// and height fog from the camera's depth texture and the scene's fog
// settings. It runs after opaque geometry.
#pragma once

#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void GlobalFog_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(GlobalFog, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    // "Apply distance-based fog?"
    FIELD(Public, bool, distanceFog, true),
    // "Exclude far plane pixels from distance-based fog? (Skybox or clear color)"
    FIELD(Public, bool, excludeFarPixels, true),
    // "Distance fog is based on radial distance from camera when checked"
    FIELD(Public, bool, radialDistance, false),
    // "Apply height-based fog?"
    FIELD(Public, bool, heightFog, true),
    // "Fog top Y coordinate"
    FIELD(Public, float, height, 1.0f),
    FIELD(Public, float, heightDensity, 2.0f),
    // "Push fog away from the camera by this amount"
    FIELD(Public, float, startDistance, 0.0f),
    FIELD(Public, DorodEngine::Shader_o*, fogShader),
    FIELD(Private, DorodEngine::Material_o*, fogMaterial),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(GlobalFog_Hook));
} // namespace ImageEffects
