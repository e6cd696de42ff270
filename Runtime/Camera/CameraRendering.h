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
class RenderTexture;
class Shader;
struct RectInt;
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
    // No per-camera script callbacks (OnPreRender, OnPostRender and the
    // managed pre-render and post-render slots, GUI layer).
    kCameraRenderNoScriptCallbacks = 1u << 6
};

// The camera events its own rendering runs command buffers at; the render
// loops run the others (10 to 19, 21 and 22 and the deferred ones).
enum CameraCommandBufferEvent : int
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventAfterEverything = 20,
    kCameraEventBeforeFlares = 23,
    kCameraEventAfterFlares = 24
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

// The depth textures (bit 0 depth, bit 1 depth and normals) a camera renders
// from its depth-texture mode: deferred paths add depth where the device has
// no native depth texture, drop it where it has, and never render depth and
// normals.
uint32_t CameraWantedDepthTextures(uint32_t depthTextureMode, bool deferred, bool deviceHasNativeDepth);

// Writes the shaders' time vectors ("_Time" to "dorod_DeltaTime") into the
// device from the time manager's time since the level load, delta time and
// smoothed delta time (zeros without a time manager). Every camera calls it
// before it renders; the player at start-up and in each frame. Main thread.
void SetTimeShaderParametersFromTimeManager(GfxDevice& device);

// What the camera reaches above its layer; each unfilled entry answers as
// if the service were absent.
struct CameraRenderHooks
{
    // Binds the render texture texture, or (texture none) count colour
    // surfaces and depth. Without it the active target is left as it is.
    void (*activateTargets)(InstanceID texture, int count, RenderSurfaceBase* const* colors,
                            RenderSurfaceBase* depth) = nullptr;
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
    // Culls camera into results in place of the camera's own culling
    // (Camera::StandaloneCull for explicit renders, Camera::Cull for the
    // render manager's).
    void (*cull)(Camera& camera, CullResults& results, InstanceID replacementShader, const char* tag) = nullptr;
    // Names a temporary depth texture, gives it point filtering, makes it the
    // active target and clears its colour, depth and stencil (colour
    // clearColor, depth 1, stencil 0).
    void (*prepareDepthTexture)(RenderTexture* texture, const char* name, const ColorRGBAf& clearColor) = nullptr;
    // Draws the depth pass of the results' render nodes into the active
    // target, and publishes texture under the camera-depth texture names of
    // context. Without it the texture stays cleared and unpublished.
    void (*renderDepthPass)(Camera& camera, CullResults& results, RenderTexture* texture,
                            GlobalShaderState& context) = nullptr;
    // Draws the depth-and-normals replacement pass of shader (tag
    // "RenderType") into the active target and publishes texture under the
    // camera depth-normals names of context. Without it the texture stays
    // cleared and unpublished.
    void (*renderDepthNormalsPass)(Camera& camera, CullResults& results, Shader* shader, RenderTexture* texture,
                                   GlobalShaderState& context) = nullptr;
    // The instance id of a render texture (none for null); unfilled, the
    // camera stacks' targets are not followed and every camera renders into
    // its own target texture.
    InstanceID (*getRenderTextureID)(RenderTexture* texture) = nullptr;
    // The active render texture (none for the back buffer), and its
    // re-binding (none: the back buffer) with the target's viewport, for the
    // state an explicit render puts back.
    InstanceID (*getActiveRenderTexture)() = nullptr;
    void (*setActiveRenderTexture)(InstanceID texture) = nullptr;
    // Copies rect of the final target (texture finalTexture, none: the back
    // buffer) into the intermediate texture, through a temporary when their
    // anti-aliasing differs; clearDepth then clears the intermediate's depth
    // and stencil. The active target is put back afterwards.
    void (*grabFinalTarget)(InstanceID finalTexture, InstanceID intermediate, const RectInt& rect,
                            bool clearDepth) = nullptr;
    // Drops the intermediate renderers queued for camera alone.
    void (*clearCameraIntermediateRenderers)(Camera& camera) = nullptr;
    // Draws the GI debug view over what camera rendered (after its image
    // effects); filled by lighting, unfilled nothing is drawn.
    void (*drawGIDebugView)(Camera& camera) = nullptr;
};
void SetCameraRenderHooks(const CameraRenderHooks* hooks);
const CameraRenderHooks& GetCameraRenderHooks();

// The texture the current camera stack renders camera into (none: the back
// buffer); the camera's own target texture outside a stack of it.
InstanceID GetStackTargetForCamera(Camera& camera);

// What an explicit camera render saves (viewport, scissor, the active render
// texture, sRGB writing, the device's transforms and the camera depth
// textures of context) and puts back when the scope ends, after setting the
// render manager's current camera up again; for renders that run cameras
// outside Camera::Render, such as cubemap faces.
class CameraRenderStateScope
{
public:
    CameraRenderStateScope(GfxDevice& device, GlobalShaderState& context);
    ~CameraRenderStateScope();
    CameraRenderStateScope(const CameraRenderStateScope&) = delete;
    CameraRenderStateScope& operator=(const CameraRenderStateScope&) = delete;

private:
    struct Saved;
    GfxDevice& m_Device;
    GlobalShaderState& m_Context;
    Saved* m_Saved;
};
