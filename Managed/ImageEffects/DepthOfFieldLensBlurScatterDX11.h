// ImageEffects.DepthOfFieldLensBlurScatterDX11 ("Image Effects/Camera/Depth
// of Field (Lens Blur, Scatter, DX11)"): blurs what lies off the focal plane
// by a circle of confusion from the camera's depth, kept in the image's
// alpha. A disc blur at full or half size, or on compute-level devices
// bright out-of-focus pixels appended into a point buffer and drawn as
// bokeh sprites through an indirect point draw; optionally the foreground
// spread over its surroundings.
//
// A bokeh point in pointBuffer is 28 bytes: its position in the target's
// texture coordinates (two floats), its colour (three floats), its circle of
// confusion and its brightness (a float each).
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/ComputeBuffer.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void DepthOfFieldLensBlurScatterDX11_Hook(vo::ClassInfo* klass);

// The point buffer's elements and their size in bytes.
constexpr int32_t kBokehPointCapacity = 90000;
constexpr int32_t kBokehPointStride = 28;

VO_MANAGED_CLASS(DepthOfFieldLensBlurScatterDX11, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, bool, showFocus, false),
    FIELD(Public, float, focalDistance, 10.0f),
    FIELD(Public, float, focalSize, 0.05f),
    FIELD(Public, float, aperture, 0.5f),
    FIELD(Public, DorodEngine::Transform_o*, focusTarget),
    FIELD(Public, float, maxBlurSize, 2.0f),
    FIELD(Public, bool, highResolution, false),
    FIELD(Public, int32_t, blurType, 0),
    FIELD(Public, int32_t, blurSampleCount, 2),
    FIELD(Public, bool, nearBlur, false),
    FIELD(Public, float, foregroundOverlap, 1.0f),
    FIELD(Public, DorodEngine::Shader_o*, dofShader),
    FIELD(Private, DorodEngine::Material_o*, dofMaterial),
    FIELD(Public, DorodEngine::Shader_o*, bokehShader),
    FIELD(Private, DorodEngine::Material_o*, bokehMaterial),
    FIELD(Public, float, bokehThreshold, 0.5f),
    FIELD(Public, float, spawnHeuristic, 0.0875f),
    FIELD(Public, DorodEngine::Texture_o*, bokehTexture),
    FIELD(Public, float, bokehScale, 1.2f),
    FIELD(Public, float, bokehIntensity, 2.5f),
    FIELD(Private, float, focalDepth01, 10.0f),
    FIELD(Private | NonSerialized, DorodEngine::ComputeBuffer_o*, drawArgsBuffer),
    FIELD(Private | NonSerialized, DorodEngine::ComputeBuffer_o*, pointBuffer),
    FIELD(Private, float, blurWidth, 1.0f),
    FIELD(Private, DorodEngine::Camera_o*, viewCamera),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Private, void, CreateBokehBuffers, ()),
    METHOD(Private, void, ReleaseBokehBuffers, ()),
    METHOD(Protected, void, OnEnable, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Private, float, FocalDepth01Of, (float worldDistance)),
    METHOD(Private, void, WriteCircleOfConfusion, (DorodEngine::RenderTexture_o * target, bool allowForeground)),
    METHOD(Private, void, ScatterBokeh, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(DepthOfFieldLensBlurScatterDX11_Hook));
} // namespace ImageEffects
