// ImageEffects.CameraMotionBlur ("Image Effects/Camera/Camera Motion Blur"):
// blurs the image along the apparent motion of what is seen, from the change
// of the camera's view-projection between frames and its depth: a
// whole-screen camera-motion blur, a local blur, and reconstruction filters
// over a per-pixel velocity buffer reduced into tiles. Layers of
// excludeLayers are kept sharp by re-rendering them into the velocity buffer
// with a hidden exclusion camera.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void CameraMotionBlur_Hook(vo::ClassInfo* klass);

using MotionMatrixPair = vo::Array<DorodEngine::Matrix4x4_v>*;

// The exclusion camera's object is named after the camera it serves:
// prefix, the camera's name, suffix.
constexpr const char* kMotionBlurExclusionPrefix = "Motion Blur Exclusion of ";
constexpr const char* kMotionBlurExclusionSuffix = " (hidden)";

// (x + d - 1) / d with integer division, 0 when d is 0; worked in 64 bits so
// that a huge divisor does not wrap.
int32_t MotionBlurDivideRoundingUp(int32_t x, int32_t d);

VO_MANAGED_CLASS(CameraMotionBlur, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, int32_t, filterType, 2),
    FIELD(Public, bool, preview, false),
    FIELD(Public, DorodEngine::Vector3_v, previewScale, {1.0f, 1.0f, 1.0f}),
    FIELD(Public, float, movementScale, 0.0f),
    FIELD(Public, float, rotationScale, 1.0f),
    FIELD(Public, float, maxVelocity, 8.0f),
    FIELD(Public, float, minVelocity, 0.1f),
    FIELD(Public, float, velocityScale, 0.375f),
    FIELD(Public, float, softZDistance, 0.005f),
    FIELD(Public, int32_t, velocityDownsample, 1),
    FIELD(Public, DorodEngine::LayerMask_v, excludeLayers),
    FIELD(Private, DorodEngine::GameObject_o*, excludeCameraObject),
    FIELD(Public, DorodEngine::Shader_o*, motionShader),
    FIELD(Public, DorodEngine::Shader_o*, computeMotionShader),
    FIELD(Public, DorodEngine::Shader_o*, clearReplacementShader),
    FIELD(Private, DorodEngine::Material_o*, motionMaterial),
    FIELD(Private, DorodEngine::Material_o*, computeMotionMaterial),
    FIELD(Public, DorodEngine::Texture_o*, noiseTexture),
    FIELD(Public, float, jitter, 0.05f),
    FIELD(Public, bool, showVelocity, false),
    FIELD(Public, float, showVelocityScale, 1.0f),
    FIELD(Private, DorodEngine::Matrix4x4_v, currentViewProjection),
    FIELD(Private, MotionMatrixPair, currentStereoViewProjection),
    FIELD(Private, DorodEngine::Matrix4x4_v, previousViewProjection),
    FIELD(Private, MotionMatrixPair, previousStereoViewProjection),
    FIELD(Private, int32_t, previousFrameCount, 0),
    FIELD(Private, bool, wasActive, false),
    FIELD(Private, DorodEngine::Vector3_v, previousForward, {0.0f, 0.0f, 1.0f}),
    FIELD(Private, DorodEngine::Vector3_v, previousUp, {0.0f, 1.0f, 0.0f}),
    FIELD(Private, DorodEngine::Vector3_v, previousPosition, {0.0f, 0.0f, 0.0f}),
    FIELD(Private, DorodEngine::Camera_o*, viewCamera),
    STATIC_FIELD(Private | InitOnly, float, maxRadius, 10.0f),
    METHOD(Private, void, UpdateViewProjection, ()),
    METHOD(Protected, void, Start, ()),
    METHOD(Protected, void, OnEnable, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    METHOD(Private, void, StorePreviousFrame, ()),
    METHOD(Private, void, EaseCameraPosition, ()),
    METHOD(Private, int32_t, DivideRoundingUp, (int32_t x, int32_t d)),
    METHOD(Private, DorodEngine::Camera_o*, ExcludeCamera, ()),
    HOOK(CameraMotionBlur_Hook));
} // namespace ImageEffects
