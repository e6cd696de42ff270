// Collecting a directional light's cascaded shadow map into the screen: one
// full-screen quad with the graphics settings' screen-space shadows shader
// writes each pixel's shadow attenuation into "Screenspace ShadowMap", which
// the lighting passes then sample with "SHADOWS_SCREEN". Main thread.
#pragma once

#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstdint>

class Camera;
class GlobalShaderState;
class RenderTexture;
class SharedLightData;
struct GraphicsCaps;
struct ShaderKeywordSet;
namespace ShaderLab
{
class SubShader;
}

// The message of disabled screen-space shadows, once a process.
void ReportScreenSpaceShadowsDisabled();
// Soft filtering of the collection: the build's shadows and soft shadows, a
// soft light, a quality level with shadows above 1 and a distance, a device
// that neither forces hard shadows nor lacks soft filtering.
bool ScreenSpaceSoftShadowFiltering(bool hasShadows, bool hasSoftShadows, int shadowType, int qualityShadows,
                                    float qualityShadowDistance, const GraphicsCaps& caps);
// Whether the pixel shader must rebuild positions through the inverse
// projection: never for the camera's own projection; for a custom one
// unless its bottom row is (0, 0, 0, 1).
bool ScreenSpaceShadowsNeedInverseProjection(bool implicitProjection, const Matrix4x4f& projection);
// The collection pass of sub (its passes tagged "ShadowmapFilter"): soft
// "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS" (with the inverse projection, when
// there is one) else "PCF_SOFT"; hard "HardShadow_FORCE_INV_PROJECTION_IN_PS"
// with the inverse projection; pass 0 otherwise and when none is found.
int ChooseScreenSpaceShadowPass(const ShaderLab::SubShader* sub, bool soft, bool inverseProjection);
// The keywords of the collection pass (only "SHADOWS_DEPTH" and, for stable
// fit, "SHADOWS_SPLIT_SPHERES" of the shadow keywords) and of the lighting
// passes afterwards ("SHADOWS_SCREEN", "SHADOWS_SOFT" for soft lights, and
// the split spheres as before).
void SetScreenSpaceCollectKeywords(ShaderKeywordSet& keywords, int shadowType, int shadowProjection);
void SetScreenSpaceLightingKeywords(ShaderKeywordSet& keywords, int shadowType, int shadowProjection);

// Collects shadowMap (which it releases to the render buffer manager in
// every case) into a temporary "Screenspace ShadowMap" of the camera's size
// cleared to (1, 0, 1, 0), running the light's events 2 and 3 around it;
// none when the setting is off (logged once), without its material, or
// without a screen-sized texture.
RenderTexture* RenderScreenSpaceShadowMap(Camera& camera, const SharedLightData& light, RenderTexture* shadowMap,
                                          int shadowType, int shadowProjection, GlobalShaderState& passContext,
                                          uint32_t renderTargetFlags);
// Forgets the cached material (runtime clean-up).
void CleanupScreenSpaceShadowMaterial();
