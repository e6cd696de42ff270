// What a camera needs to render a frame beyond its own state: the render
// flags, the background colour's linear form, the device's built-in camera
// values, and the hooks through which the layers above the camera (render
// textures, clearing, culling, the skybox) are reached. The bodies of the
// camera's render calls are in CameraRendering.cpp. Main thread.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstdint>

class Camera;
class CullResults;
class GfxDevice;
class GlobalShaderState;
struct RenderSurfaceBase;
struct Vector4f;

enum CameraRenderFlags : uint32_t
{
    // Render even when the camera is disabled (explicit renders).
    kCameraRenderExplicit = 1u << 0,
    // Apply the camera's viewport when the render is set up.
    kCameraRenderSetViewport = 1u << 2,
    // Do not save and restore the device state around an explicit render.
    kCameraRenderNoStateRestore = 1u << 4,
    // No per-camera script callbacks (OnPreRender, OnPostRender, GUI layer).
    kCameraRenderNoScriptCallbacks = 1u << 6
};

// The pass-context flags a camera render sets.
enum : uint32_t
{
    kPassContextSoftParticlesDepth = 0x200000u,
    kPassContextTargetIsHDR = 0x400000u
};

// The first of the six "dorod_CameraWorldClipPlanes" built-in vectors.
constexpr int kShaderVecCameraWorldClipPlanes0 = 87;

// The hide flag a camera carries while its OnPreRender runs.
constexpr int kCameraHideFlagDuringPreRender = 0x40;

// One channel from gamma to linear: c <= 0.04045 gives c / 12.92, c < 1
// gives ((c + 0.055) / 1.055) ^ 2.4, 1 stays 1, above 1 gives c ^ 2.2.
float CameraGammaToLinear(float c);
// The clear colour of a background colour: r, g, b converted when the
// active colour space is linear, alpha as it is.
ColorRGBAf CameraClearColor(const ColorRGBAf& background, bool linear);

// The device clear bits (1 colour, 2 depth, 4 stencil) of a clear kind (the
// camera's clear flags, 1 when a skybox clears): kind 1 with a skybox
// material 6 (7 when the device needs colour clears), kind 1 without one 7,
// kind 2 7, kind 3 6, kind 4 nothing; colourOnly keeps only bit 0.
uint32_t CameraClearBits(uint32_t kind, bool hasSkyboxMaterial, bool deviceRequiresColorClear, bool colorOnly);

// "_ZBufferParams" for near and far, normal or reversed depth.
Vector4f CameraZBufferParams(float nearPlane, float farPlane, bool reversedDepth);

// What the camera reaches above its layer; each unfilled entry answers as
// if the service were absent.
struct CameraRenderHooks
{
    // Binds count colour surfaces and depth for texture (none: the screen or
    // explicit buffers). Without it the active target is left as it is.
    void (*activateTargets)(InstanceID texture, int count, RenderSurfaceBase* const* colors,
                            RenderSurfaceBase* depth) = nullptr;
    // The colour and depth surfaces of a render texture, created on the GPU
    // first; false when texture is no render texture.
    bool (*getRenderTextureSurfaces)(InstanceID texture, RenderSurfaceBase*& color,
                                     RenderSurfaceBase*& depth) = nullptr;
    // The colour format of a render texture, -1 when none.
    int (*getRenderTextureColorFormat)(InstanceID texture) = nullptr;
    // Clears the active target (the device's clear or a quad). Without it
    // the device's own clear runs.
    void (*clearRenderTarget)(uint32_t clearBits, const ColorRGBAf& color, float depth, uint32_t stencil,
                              GlobalShaderState& context) = nullptr;
    // The skybox material of camera (its skybox component's, else the render
    // settings'), none without one; and its draw.
    InstanceID (*getSkyboxMaterial)(Camera& camera) = nullptr;
    void (*drawSkybox)(InstanceID material, Camera& camera) = nullptr;
    // Culls camera into results. Without it the results stay empty.
    void (*cull)(Camera& camera, CullResults& results, InstanceID replacementShader, const char* tag) = nullptr;
    // Drops the intermediate renderers queued for camera alone.
    void (*clearCameraIntermediateRenderers)(Camera& camera) = nullptr;
};
void SetCameraRenderHooks(const CameraRenderHooks* hooks);
const CameraRenderHooks& GetCameraRenderHooks();

// The seam of the camera stacks: the texture the current stack renders this
// camera into (returns the camera's target texture until the stacks come).
InstanceID GetStackTargetForCamera(Camera& camera);
