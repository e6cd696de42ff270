// ImageEffects.EdgeDetection ("Image Effects/Edge Detection/Edge
// Detection"): outlines edges found from depth and normals (modes 0 and 1),
// depth (2 and 3) or colour (4) with one blit, the mode being the pass. It
// runs after opaque geometry. Depth-texture bits a mode asked for are never
// taken back.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void EdgeDetection_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(EdgeDetection, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, int32_t, edgeMode, 3),
    FIELD(Public, float, depthSensitivity, 1.0f),
    FIELD(Public, float, normalSensitivity, 1.0f),
    FIELD(Public, float, luminanceThreshold, 0.2f),
    FIELD(Public, float, edgeExponent, 1.0f),
    FIELD(Public, float, sampleDistance, 1.0f),
    FIELD(Public, float, edgesOnly, 0.0f),
    FIELD(Public, DorodEngine::Color_v, edgesOnlyBackground, (DorodEngine::Color_v{1.0f, 1.0f, 1.0f, 1.0f})),
    FIELD(Public, DorodEngine::Shader_o*, edgeShader),
    FIELD(Private, DorodEngine::Material_o*, edgeMaterial),
    FIELD(Private, int32_t, previousMode, 3),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Private, void, ApplyDepthModeFlag, ()),
    METHOD(Protected, void, Start, ()),
    METHOD(Protected, void, OnEnable, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(EdgeDetection_Hook));
} // namespace ImageEffects
