// Services the device base shares with every back end: the plug-in render
// event hand-off, skinning meshes with the built-in compute shader, the
// asynchronous upload manager's hooks, skin pose records, and the
// Y flip of viewport and scissor rectangles.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxDevice;
struct AsyncUploadRequest;

// ---- Native plug-in render events ------------------------------------------------
// The player's plug-in registry lies above the device: it installs the
// function that walks its plug-ins (each render-event function in
// registration order, bracketed by Begin/EndPluginRendering on the real
// device). Unfilled, render events reach nobody. Main thread.
typedef void (*GfxPluginRenderEventIssuer)(int eventID);
void SetPluginRenderEventIssuer(GfxPluginRenderEventIssuer issuer);
// Calls the installed issuer (nothing without one).
void IssueGfxPluginRenderEvent(int eventID);

// The device events a back end sends its plug-ins (0 initialise, 1
// shutdown) with its native device (or null) and its renderer id. The
// player's plug-in registry installs the sender; unfilled, nobody hears
// them. Main thread (or the thread that owns the device).
typedef void (*GfxDeviceEventSender)(void* nativeDevice, int renderer, int event);
void SetGfxDeviceEventSender(GfxDeviceEventSender sender);
// Calls the installed sender (nothing without one).
void SendGfxDeviceEvent(void* nativeDevice, int renderer, int event);

// ---- GPU skinning with the compute shader --------------------------------------
// Vertex channel bits the skinning kernels handle.
enum SkinningChannelBits : uint32_t
{
    kSkinningChannelPosition = 1u << 0,
    kSkinningChannelNormal = 1u << 1,
    kSkinningChannelTangent = 1u << 7,
};

// The kernel of "internalskinning.compute" for a vertex format: 0 to 3 for
// one bone per vertex, 4 to 7 for two, 8 to 11 for four, plus 1 with normals
// and 2 with tangents. -1 when the channels are not position with optional
// normal and tangent, or the bone count is not 1, 2 or 4.
int GetSkinningComputeKernel(int bonesPerVertex, uint32_t channels);

// What skinning needs of the shader runtime, which lies above the device: the
// built-in compute shader and its kernel bindings. Installed by the shader
// code; unfilled (or when the shader cannot be found) skinning does nothing.
struct SkinningComputeServices
{
    // The built-in "internalskinning.compute", or null when it cannot be
    // found (asked again on the next skin).
    void* (*loadShader)();
    void (*setInt)(void* shader, int kernel, int32_t nameId, int32_t value);
    void (*setBuffer)(void* shader, int kernel, int32_t nameId, ComputeBufferID buffer);
    void (*dispatch)(void* shader, int kernel, int groupsX, int groupsY, int groupsZ);
};
// The record must outlive its installation; null removes it (and forgets
// the loaded shader).
void SetSkinningComputeServices(const SkinningComputeServices* services);

// Skins vertexCount vertices from the source vertex buffer into the
// destination with the bone poses: binds "g_mBones", "g_SourceVBO",
// "g_SourceSkin", "g_MeshVertsOut" and "g_VertCount" on the format's kernel
// and dispatches ceil(vertexCount / 64) groups. A bone count other than 1, 2
// or 4, or a negative vertex count, is logged and skipped; an unsupported
// channel mask does nothing.
void SkinOnGPUCompute(ComputeBufferID sourceVertices, ComputeBufferID skin, ComputeBufferID bonePoses,
                      ComputeBufferID destinationVertices, int vertexCount, int bonesPerVertex, uint32_t channels);

// ---- Asynchronous uploads --------------------------------------------------------
// The upload manager lies above the device (graphics): it installs these, and
// GfxDevice::AsyncResourceUpload and SyncAsyncResourceUpload run it on the
// device they are called on. Unfilled, uploads have nothing to do.
enum AsyncUploadMode : int32_t
{
    kAsyncUploadModeTimeSlice = 0,
    // The step a caller that waits for one request runs.
    kAsyncUploadModeSync = 2,
};

struct AsyncUploadDeviceHooks
{
    // One time-sliced upload step on device.
    void (*uploadStep)(GfxDevice& device, int timeSliceMs, int bufferSizeMB, int mode);
    // True once request has completed step.
    bool (*isRequestStepDone)(const AsyncUploadRequest* request, uint32_t step);
    // Moves the manager's queue on after a step; false when nothing is left
    // that could still move (a request not done by then never will be).
    bool (*advance)();
};
// The record must outlive its installation; null removes it. Main thread,
// before rendering starts or after it stops.
void SetAsyncUploadDeviceHooks(const AsyncUploadDeviceHooks* hooks);
const AsyncUploadDeviceHooks* GetAsyncUploadDeviceHooks();

// ---- Lost context ---------------------------------------------------------------
enum GraphicsReloadFlags : uint32_t
{
    kReloadRenderTextures = 1u << 0,
    kReloadShaders = 1u << 1,
    kReloadTexturesAndMeshes = 1u << 2,
};

// What a reload asks of the texture and mesh code above the device: unload
// and upload again every texture and mesh; unbind the active render texture
// and create every render texture again. Each may be null; the record must
// outlive its installation (null removes it).
struct GraphicsReloadHooks
{
    void (*reloadTexturesAndMeshes)() = nullptr;
    void (*recreateRenderTextures)() = nullptr;
};
void SetGraphicsReloadHooks(const GraphicsReloadHooks* hooks);

// Reloads what a lost context took with it, in this order: textures and
// meshes (bit 2); shaders, which this platform cannot (bit 1: logged as
// "Cannot reload shaders on this platform"); render textures (bit 0). The
// OpenGL ES back end passes all three after a context loss. Main thread.
void ReloadGraphicsResources(uint32_t flags);

// ---- Rectangles ----------------------------------------------------------------
// rect converted between bottom-left and top-left origin in a target of
// targetHeight: y' = targetHeight - y - height, moved up to start at 0 at the
// least while keeping its far edge; the height never goes negative.
RectInt FlipRectY(const RectInt& rect, int targetHeight);
