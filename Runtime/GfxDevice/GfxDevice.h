// The graphics device: the one interface every renderer, the GUI and the
// shell drive the GPU through. The base keeps the state shared by every back
// end (matrices and built-in shader values, frame and target bookkeeping,
// statistics, default vertex streams, the buffer list, texture ids) and
// implements the operations that do not touch a graphics API; the back ends
// (and the null device, renderer 4) implement the rest.
//
// Two process-wide devices exist: the main-thread device that engine code
// uses, and the real device, the back end that executes. Without a threaded
// client they are the same object. Until start-up with graphics creates one,
// the main-thread slot is empty and every caller treats that as "no device".
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SinglePassStereoState.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <atomic>
#include <cstdint>

struct ColorRGBAf;

typedef void (*GfxRenderEventFunc)(int eventID);
typedef void (*GfxRenderEventAndDataFunc)(int eventID, void* data);
// A render job's body: called with the job's scratch (whose device is the one
// running it) and the command's argument, the loop record.
typedef void (*GfxDeviceAsyncFunction)(GfxDeviceAsyncCommand::ArgScratch* scratch, GfxDeviceAsyncCommand::Arg* argument);

struct AsyncUploadRequest;
struct BatchVertexSource;
class SharedMeshData;
class SharedTextureData;
struct SkinPoseRecord;
struct DynamicVBOChunkHandle;
struct DynamicVBOGeometryJobInstruction;
struct GeometryJobInstruction;
struct ImmediateModeState;
struct DynamicBatchingState;
struct GeometryJobManager;
struct GpuProgramCreateInfo;

class GfxDevice
{
public:
    // Allocations the device makes go under label (the graphics-device label
    // for the engine's devices).
    explicit GfxDevice(MemLabel label = kMemGfxDevice);
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // Waits for geometry jobs still running, frees the dynamic vertex buffer
    // and the buffer list head. Back ends call EndGeometryJobFrame in their
    // own destructors, while their buffers can still be unmapped. The buffers themselves and the default streams belong to
    // the back end, which deletes them in its own destructor.
    virtual ~GfxDevice();

    // ---- Lifetime, plug-ins, capabilities -------------------------------
    virtual void InvalidateState();
    virtual void BeginPluginRendering();
    virtual void EndPluginRendering();
    virtual int GetRendererLevel() const;
    virtual void SetActiveGraphicsTier(int tier);
    virtual void SetMaxBufferedFrames(int frames);
    virtual void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool invert);
    virtual void BlendBarrier();
    virtual int GetRenderJobCount() const;
    virtual int GetMinRenderNodesPerJob() const;
    // The least number of records a render job is given: 128.
    int GetMinimumItemsPerRenderJob() const { return GetMinRenderNodesPerJob(); }

    // ---- Render state objects -------------------------------------------
    virtual DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetCurrentStencilRef(int stencilRef);
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetCullModeOverride(int cullMode) = 0;
    virtual void SetWireframe(bool wireframe) = 0;
    virtual bool GetWireframe() const = 0;

    // ---- Transforms ------------------------------------------------------
    // Transform type bit 2 is the odd-negative-scale winding flip.
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix);
    // Also resets the world matrix to identity and recomputes view-projection.
    virtual void SetViewMatrix(const Matrix4x4f& matrix);
    // Keeps the matrix as given and its API-adapted form as built-in 0;
    // view-projection is left for UpdateViewProjectionMatrix or SetViewMatrix.
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix);
    virtual void UpdateViewProjectionMatrix();

    // ---- Stereo ---------------------------------------------------------
    virtual void UpdateStereoViewProjectionMatrix();
    // eye 0 left, 1 right; kind a built-in matrix id (0 projection, 1 view,
    // ...). A bad eye or kind is logged and ignored.
    virtual void SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix);
    virtual bool GetStereoMatrix(int eye, int kind, Matrix4x4f& out) const;
    virtual void SetStereoViewport(int eye, const RectInt& viewport);
    virtual void SetStereoScissorRects(const RectInt rects[2]);
    // The size-byte constant buffer named combinedNameID is served by the
    // one named leftNameID for the left eye and rightNameID for the right
    // (all three name ids of buffers of that size). Base: nothing.
    virtual void SetStereoConstantBuffers(int leftNameID, int rightNameID, int combinedNameID, int size);
    virtual void SetStereoActiveEyeMask(int mask);
    virtual void SaveStereoEyeConstants();
    virtual void RestoreStereoEyeConstants();

    // ---- Matrix queries -------------------------------------------------
    virtual const Matrix4x4f& GetWorldViewMatrix() const;
    virtual const Matrix4x4f& GetWorldMatrix() const;
    virtual const Matrix4x4f& GetViewMatrix() const;
    virtual const Matrix4x4f& GetProjectionMatrix() const;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const;
    // Adapts a projection in place to the API's clip space: reversed depth on
    // the OpenGL depth range; else the Y flip and the -w..w to 0..w depth map.
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLDepth, bool invertY) const;

    // ---- Viewport and scissor -------------------------------------------
    virtual void SetOddNegativeScale(bool negative) = 0;
    virtual void SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    virtual RectInt GetRenderViewport() const;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;

    // ---- Textures and GPU programs --------------------------------------
    virtual void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) = 0;
    virtual void SetTextureSamplerHandles(ShaderType stage, int count, const uint64_t* handles);
    virtual void SetTextureParams(TextureID texture, TextureDimension dimension,
                                  const GfxTextureSamplingParams& params) = 0;
    virtual void ApplyShaderProperties(const ShaderPropertySheet& properties) = 0;
    virtual void SetShaderProperties(const ShaderPropertySheet& properties);
    // A program for a serialized sub-program (its type and codeSize bytes of
    // code) through the shared factory (GpuProgram.h), which decides by the
    // real device's renderer. info carries the creation inputs (shader name,
    // serialized parameters, stage words, name list) and receives what the
    // back end reports (built parameters, the result word). Null when the
    // type is not for the device. Free it with DestroyGpuProgram.
    virtual GpuProgram* CreateGpuProgram(int programType, const uint8_t* code, size_t codeSize,
                                         GpuProgramCreateInfo& info);
    virtual void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount],
                                      const GpuProgramParameters* const parameters[kShaderTypeCount],
                                      const ShaderPropertySheet* localProperties,
                                      const ShaderPropertySheet* globalProperties) = 0;
    virtual bool IsShaderActive(ShaderType stage) const = 0;
    // The sub-program's owner frees it right after this call, and behind a
    // render thread the device gets the call later: the address names the
    // sub-program and is never read through.
    virtual void DestroySubProgram(ShaderLab::SubProgram* subProgram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    // Creates or fills the size-byte constant buffer keyed by nameID (and
    // size) with data, or with zeros when data is null. Base: nothing.
    virtual void UpdateConstantBuffer(int nameID, const void* data, size_t size);

    // ---- Buffers and drawing --------------------------------------------
    // Back ends link every buffer they make into the buffer list.
    virtual GfxBuffer* CreateBuffer(const GfxBufferDesc& desc) = 0;
    // Replaces the buffer's contents from data (size bytes, at most its size).
    virtual void UpdateBuffer(GfxBuffer* buffer, const void* data, size_t size) = 0;
    virtual void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) = 0;
    virtual void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) = 0;
    virtual void DeleteBuffer(GfxBuffer* buffer) = 0;
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout);
    virtual void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                             const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration);
    virtual void DrawBuffersCached(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                   const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration);

    // ---- Geometry jobs (GfxDeviceGeometryJobs.cpp) -------------------------
    // For each instruction: maps its vertex and index buffer ranges, writes
    // the pointers and sizes into its output record and schedules job with
    // that output record as its data. The buffers stay mapped until the
    // instruction's fence is put or the frame ends.
    virtual void ScheduleGeometryJobs(JobFunc* job, const GeometryJobInstruction* instructions, int count);
    // Lays the instructions out back to back in one dynamic-VBO chunk of the
    // least common stride, fills in their write pointers and runs job over
    // them as one parallel group; completion (may be null) runs once after
    // the group, and is where the caller frees the instructions. chunk
    // receives the chunk (reset when nothing was reserved). The previous
    // chunk is released first; this one by FinishPendingDynamicChunk, which
    // the caller runs before drawing it, or else by the next call or at the
    // end of the frame.
    virtual void ScheduleDynamicVBOGeometryJobs(JobForEachFunc* job, JobCompletionFunc* completion,
                                                DynamicVBOGeometryJobInstruction* instructions, int count,
                                                GfxPrimitiveType topology, DynamicVBOChunkHandle* chunk);
    // Waits for the jobs of a live fence, unmaps its buffers and frees it;
    // a fence that is no longer live is ignored.
    virtual void PutGeometryJobFence(uint32_t fence);
    // Finishes every fence, then releases the pending dynamic-VBO chunk.
    virtual void EndGeometryJobFrame();
    // Waits for the jobs of the pending dynamic-VBO chunk and releases it
    // (nothing when none is pending). A chunk of ScheduleDynamicVBOGeometry-
    // Jobs is drawn only after this: before it, its jobs may still be
    // writing and its counts are not final.
    virtual void FinishPendingDynamicChunk();
    // Waits for the frame's job fences, the last collected first, and clears
    // them; with graphics jobs then runs EndOfFrameMaintenance.
    virtual void ReleaseFrameJobFences();

    // ---- Dynamic batching (GfxDeviceImmediate.cpp) ------------------------
    // Reserves a chunk for a batch of at most maxVertices vertices of stride
    // bytes and maxIndices indices (quads counted as given, 4 a quad).
    virtual void BeginDynamicBatching(uint32_t drawChannels, uint32_t sourceChannels, uint32_t stride,
                                      VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                                      GfxPrimitiveType topology);
    // Appends one mesh, transformed by matrix. A mesh that does not fit into
    // what Begin reserved, or whose vertices do not have Begin's stride, is
    // refused with an error. Non-zero transformFlags (TransformVertices-
    // ForBatching.h) lay the vertices out as that routine does, with colour
    // the word flag 0x02 writes (GetFlaggedBatchVertexSize).
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const BatchVertexSource& vertices, uint32_t firstVertex,
                                  uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                  uint32_t transformFlags = 0, uint32_t colour = 0);
    // Draws the batch with the identity world matrix and transformType.
    virtual void EndDynamicBatching(uint32_t transformType);
    virtual void CountSetPassCall();

    // ---- Shared data released where rendering runs -----------------------
    // Drop one reference; the last one destroys the object.
    virtual void ReleaseThreadSharedObject(SharedObjectBase* object);
    // The same for the mesh and texture data the main thread hands over: the
    // last reference destroys the record's arrays and buffers and frees it
    // under its label. Null is ignored.
    virtual void ReleaseSharedMeshData(SharedMeshData* data);
    virtual void ReleaseSharedTextureData(SharedTextureData* data);

    // ---- GPU skinning -----------------------------------------------------
    // The next id of the process-wide counter (never 0), for buffers that GPU
    // skinning writes (kGfxBufferFlagSkinWritable). Any thread.
    static uint32_t NewBufferID();
    virtual GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer();
    virtual void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer);
    virtual void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount);
    virtual void SkinOnGPU(GfxBuffer* sourceVertices, GfxBuffer* destinationVertices, int vertexCount,
                           GPUSkinPoseBuffer* poses, int bonesPerVertex);
    // Waits for the record's pose job when it has one, writes its bone count
    // x 64 bytes of matrices to the start of buffer and frees the record,
    // which the caller must not touch again. Null is ignored.
    virtual void UploadSkinPoseComputeBuffer(ComputeBufferID buffer, SkinPoseRecord* poses);

    // ---- Render surfaces and targets -------------------------------------
    // Allocates and fills a surface and creates it on the platform with the
    // texture dimension (TextureDimension; the platform argument, which the
    // back end keeps in its own part of the record). A failed platform
    // creation is recorded in the surface's flags (0x40); the surface is
    // returned either way.
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                         int depth, int format, int dimension, uint32_t flags);
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                         int depth, int format, int dimension, uint32_t flags);
    // Back-buffer surfaces and empty handles are left alone; otherwise the
    // surface is destroyed and the handle cleared.
    virtual void DestroyRenderSurface(RenderSurfaceHandle& handle);
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle);
    virtual void DiscardContents(RenderSurfaceHandle& handle) = 0;
    virtual void ResetActiveSurfaceFlags();
    virtual void ResetSurfaceFlag(RenderSurfaceBase* surface);
    virtual RenderSurfaceBase* GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceBase* GetActiveRenderDepthSurface() const = 0;
    virtual int GetActiveRenderTargetCount() const = 0;
    // Fills colors[0..count-1] and depth; returns the count (0 with no colour
    // target, the depth still reported).
    virtual int GetActiveRenderTargets(RenderSurfaceBase** colors, RenderSurfaceBase** depth) const;
    virtual int GetActiveRenderTargetWidth() const;
    virtual int GetActiveRenderTargetHeight() const;
    virtual bool IsActiveRenderTargetBackBuffer() const;
    virtual RenderSurfaceBase* GetBackBufferColorSurface();
    virtual RenderSurfaceBase* GetBackBufferDepthSurface();
    virtual void SetBackBufferColorDepthSurface(const RenderSurfaceBase* color, const RenderSurfaceBase* depth);
    virtual size_t RenderSurfaceStructMemorySize(bool colorSurface) const = 0;
    virtual RenderSurfaceBase* AllocRenderSurface(bool colorSurface);
    virtual void DeallocRenderSurface(RenderSurfaceBase* surface);
    // dimension: the TextureDimension the surface is made as (2D, cube,
    // array, 3D); back ends with one kind of surface ignore it.
    virtual bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension) = 0;
    virtual bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension) = 0;
    virtual void SetColorSurfaceOption(RenderSurfaceBase* surface, uint8_t option);
    virtual void SetDepthSurfaceOption(RenderSurfaceBase* surface, uint8_t option);
    virtual void SetColorSurfaceSampling(RenderSurfaceBase* surface, const GfxTextureSamplingParams& params);
    virtual void SetDepthSurfaceSampling(RenderSurfaceBase* surface, const GfxTextureSamplingParams& params);
    virtual void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) = 0;
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source);
    virtual void AliasRenderSurfacePlatform(RenderSurfaceBase* surface, TextureID sourceTexture);
    // Both sides within the capability record's maximum renderbuffer size
    // (the OpenGL ES section's, where the back end filled it in; else the
    // maximum render-texture size).
    virtual bool IsRenderTargetSizeSupported(int width, int height) const;
    virtual void SetSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags);

    // ---- Textures ---------------------------------------------------------
    // Ids come from one process-wide counter (first id 11, never reused);
    // any thread.
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID texture);
    // The texture id map from ids to the back end's native textures.
    virtual void RegisterNativeTexture(TextureID texture, void* nativeTexture);
    virtual void UnregisterNativeTexture(TextureID texture);
    virtual void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, size_t dataSize,
                                 int width, int height, int format, int mipCount, uint32_t uploadFlags,
                                 int colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t dataSize, int mipLevel, int x,
                                        int y, int width, int height, int format, int colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, size_t dataSize, int faceDataSize,
                                   int size, int format, int mipCount, uint32_t uploadFlags, int colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height,
                                 int depth, int format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    virtual void UploadTexture2DArray(TextureID texture, const uint8_t* data, size_t dataSize, int width,
                                      int height, int depth, int format, int mipCount, uint32_t uploadFlags,
                                      int colorSpace);
    virtual void UploadTextureCubeArray(TextureID texture, const uint8_t* data, size_t dataSize, int width,
                                        int count, int format, int mipCount, uint32_t uploadFlags, int colorSpace);
    virtual void GenerateMips(TextureID texture);
    virtual void CopyTexture(TextureID source, TextureID destination);
    virtual void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination,
                                    int destinationElement, int destinationMip);
    virtual void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY,
                                   int width, int height, TextureID destination, int destinationElement,
                                   int destinationMip, int destinationX, int destinationY);
    virtual void GetSparseTextureTileSize(int format, int& tileWidth, int& tileHeight) const;
    virtual void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data,
                                         int dataSize, int dataPitch);

    // ---- Frame, presentation, fences and thread ownership ----------------
    // 1: the player loop presents at the end of the frame; 0: right after
    // rendering, followed by ResetFrameStats.
    virtual int IsPresentDeferred() = 0;
    virtual void EndOfFrameMaintenance();
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentBackBuffer() = 0;
    // Presents the back buffer (-1: the device's own choice of interval).
    virtual void PresentFrame(int presentInterval = -1);
    // Calls NewFrame on the dynamic vertex buffer with the main-thread frame
    // that ended (GetNextDynamicVBOFrameNumber).
    virtual void NewDynamicVBOFrame(uint32_t frameNumber);
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState();
    virtual void ResetDynamicResources();
    virtual void Flush();
    virtual void FinishRendering() = 0;
    virtual uint32_t InsertCPUFence();
    virtual uint32_t GetNextCPUFence();
    virtual void WaitOnCPUFence(uint32_t fence);
    virtual void AcquireThreadOwnership();
    virtual void ReleaseThreadOwnership();

    // ---- Immediate mode ---------------------------------------------------
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);
    // channelMask: the shader channels the draw supplies (~0: channels 0-6).
    virtual void ImmediateBegin(GfxPrimitiveType type, uint32_t channelMask = 0xFFFFFFFFu);
    virtual void ImmediateEnd();

    // ---- Read-back ------------------------------------------------------
    // RGBA32 pixels of a rectangle of the back buffer into rgba32
    // (width x height x 4 bytes).
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    // Pixels of the active target into destination (stride bytes per row).
    virtual bool ReadbackImage(uint8_t* destination, int stride, int left, int bottom, int width, int height,
                               int format) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                       int height) = 0;

    // ---- Draw-call hooks ------------------------------------------------
    virtual void BeforeDrawCall() = 0;
    virtual void AfterDrawCall();
    virtual void SetBackBufferFromDisplaySurface(void* displaySurface);

    // ---- Statistics -------------------------------------------------------
    virtual void ResetFrameStats();
    virtual void GetFrameStats();
    virtual void GetFrameStatsTiming();
    virtual void SaveFrameStats();
    virtual void RestoreFrameStats();
    virtual void SynchronizeStats();

    // ---- Depth bias ---------------------------------------------------------
    virtual void SetGlobalDepthBias(float bias, float slopeBias);
    virtual void GetGlobalDepthBias(float& bias, float& slopeBias) const;

    // ---- Debug names and markers -------------------------------------------
    virtual void SetTextureName(TextureID texture, const char* name);
    virtual void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name);
    virtual void SetBufferName(GfxBuffer* buffer, const char* name);
    virtual void SetGpuProgramName(GpuProgram* program, const char* name);
    virtual void InsertNamedMarker(const void* object, const char* text);
    // 1 before a static batch, 2 before a dynamic batch, 0 after either.
    virtual void SetBatchingScope(int scope);
    virtual void ReservedOperation();

    // ---- Lost context and default formats --------------------------------
    virtual void ReloadResources() = 0;
    virtual int GetDefaultRTFormat() const;
    virtual int GetDefaultHDRRTFormat() const;

    // ---- Native access ------------------------------------------------------
    virtual void* GetNativeGfxDevice();
    virtual void* GetNativeTexturePointer(TextureID texture);
    virtual void* GetNativeVertexBufferPointer(GfxBuffer* buffer);
    virtual void* GetNativeIndexBufferPointer(GfxBuffer* buffer);
    virtual void* GetNativeComputeBufferPointer(ComputeBufferID buffer);
    virtual RenderSurfaceBase* GetRealRenderSurface(RenderSurfaceBase* surface);

    // ---- Native plug-in callbacks ---------------------------------------
    virtual void InvokeRenderCallback(GfxRenderEventAndDataFunc callback, int eventID, void* data);
    virtual void InvokePluginCustomBlit(void* callback, void* commandData);
    virtual void UpdateTextureByPlugin(void* callback, int eventID, void* data);
    // While a main-thread device exists: every registered plug-in's render
    // event function hears eventID, bracketed by Begin/EndPluginRendering on
    // the real device (SetPluginRenderEventIssuer, GfxDeviceServices.h).
    virtual void SendPluginRenderEvent(int eventID);
    // callback(eventID, data) between BeginPluginRendering and
    // EndPluginRendering.
    virtual void RunPluginCallback(GfxRenderEventAndDataFunc callback, int eventID, void* data);

    // ---- Compute -----------------------------------------------------------
    // Ids come from one process-wide counter (first id 1); any thread.
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID buffer);
    virtual void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset);
    virtual void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset);
    virtual void SetComputeBufferCounterValue(ComputeBufferID buffer, uint32_t value);
    virtual void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset);
    virtual void SetRandomWriteTargetTexture(int index, TextureID texture);
    virtual void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer);
    virtual void ClearRandomWriteTargets();
    virtual bool HasRandomWriteTargets() const;
    virtual ComputeProgram* CreateComputeProgram(const uint8_t* code, size_t codeSize);
    virtual void DestroyComputeProgram(ComputeProgram*& program);
    virtual void ResolveComputeProgramResources(ComputeProgram* program);
    virtual void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outBuffers);
    virtual void DestroyComputeConstantBuffers(int count, ComputeBufferID* buffers);
    virtual void SetComputeUniform(ComputeProgram* program, int nameID, int offset, int size, const void* data);
    virtual void UpdateComputeConstantBuffers(int count, ComputeBufferID* buffers, uint32_t dirtyMask);
    virtual void UpdateComputeResources(ComputeProgram* program);
    virtual void SetComputeProgram(ComputeProgram* program);
    virtual void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z);
    virtual void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID argsBuffer,
                                                uint32_t argsOffset);

    // ---- Procedural draws --------------------------------------------------
    virtual void DrawProceduralInstanced(GfxPrimitiveType topology, int vertexCount, int instanceCount);
    virtual void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset);
    virtual void DrawIndexedProceduralInstanced(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount,
                                                int instanceCount);
    virtual void DrawIndexedProceduralIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer,
                                               ComputeBufferID argsBuffer, uint32_t argsOffset);

    // ---- Stereo targets and displays --------------------------------------
    virtual void SetStereoTarget(int eye);
    virtual void StereoRenderingDone();
    // 0 off, 1 one draw per eye, 2 one instanced draw, 3 one draw for both.
    virtual void SetSinglePassStereo(int mode);
    virtual void SetStereoEyeTexture(int eye, TextureID texture);
    virtual bool SupportsStereoInstancing() const;
    virtual intptr_t GetStereoDeviceHandle() const;
    virtual bool IsDisplayBackBufferHDR() const;
    virtual void SetActiveDisplay(int displayIndex);

    // ---- Asynchronous work and state transfer -----------------------------
    // One step of the asynchronous upload manager on this device: a time
    // slice of timeSliceMs milliseconds with a ring of bufferSizeMB megabytes
    // (mode 0 the per-frame slice, kAsyncUploadModeSync while a caller waits).
    // Nothing without an installed manager (SetAsyncUploadDeviceHooks).
    virtual void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB, int mode);
    // Runs upload steps (AsyncResourceUpload in kAsyncUploadModeSync), each
    // followed by the manager's advance, until the request reports
    // requestStep as done. Stops with an error when the manager can no longer
    // move the request on.
    virtual void SyncAsyncResourceUpload(int timeSliceMs, AsyncUploadRequest* request, uint32_t requestStep,
                                         int bufferSizeMB);
    virtual bool UsesGraphicsJobs() const;
    // True: the render step starts the next dynamic-VBO frame itself.
    virtual bool FinishesFrameInRenderStep() const;
    virtual void SaveTransformState(GfxDeviceTransformState& block) const;
    virtual void RestoreTransformState(const GfxDeviceTransformState& block);
    virtual void CopyTransformStateFrom(const GfxDevice& other);
    // Waits for the dependency job group, then for each of count scratches
    // in array order, on the calling thread: the scratch's device becomes
    // this one, function(scratch, argument) runs, then the scratch's
    // ReleaseScratch. Render jobs therefore run one after another on the
    // thread that calls it. Null scratches are skipped.
    virtual void ExecuteAsync(int count, GfxDeviceAsyncFunction function, GfxDeviceAsyncCommand::ArgScratch** scratches,
                              GfxDeviceAsyncCommand::Arg* argument, const JobGroupHandle& dependency);
    virtual RenderSurfaceBase* CreateRenderSurfaceProxy();
    virtual void InitRenderSurfaceProxy(RenderSurfaceHandle& handle, RenderSurfaceBase* surface);
    virtual void FreeRenderSurfaceProxy(RenderSurfaceHandle& handle);
    // The device's dynamic vertex buffer (GetDynamicVBO makes it once):
    // back ends over ordinary buffers return CreateGenericDynamicVBO(*this)
    // (GenericDynamicVBO.h), the null device a CPUDynamicVBO.
    virtual DynamicVBO* CreateDynamicVBO() = 0;

    // ---- Render targets and passes -------------------------------------------
    virtual void SetRenderTargetsImpl(const RenderTargetSetup& setup) = 0;
    // The base emulates passes with SetRenderTargets, Clear and the input
    // attachments bound as global textures; back ends with native passes
    // override these.
    virtual void BeginRenderPassImpl(const RenderPassSetup& setup);
    virtual void NextSubPassImpl();
    virtual void EndRenderPassImpl();

    // ---- Defaults the back ends keep unless they have work to do --------------
    // Each body is one step; the comment says what it is. Back ends override
    // only the rows they act on (the threaded client forwards most of them).

    // The API context level of the device (the OpenGL ES back end's level
    // from the capability record). Base: 0, no level.
    virtual int GetContextLevel() const;
    // Stores value into the capability record's device value word.
    virtual void SetCapsValue(uint32_t value);
    // The number of frames the back end may keep resources for; stored here,
    // read when a back end creates its frame resources.
    virtual void SetFrameResourceCount(int count);
    int GetFrameResourceCount() const { return m_FrameResourceCount; }
    // Bits that callers OR into the reference they give SetStencilState.
    virtual void SetStencilReferenceBits(uint32_t bits);
    uint32_t GetStencilReferenceBits() const { return m_StencilReferenceBits; }
    // Base: GetViewport.
    virtual RectInt GetCurrentViewport() const;
    // Per-stage resource bindings of a program's parameter stream (count
    // 8-byte entries). Base: ignored, as both back ends bind through
    // SetTextures and the program's own buffers.
    virtual void SetStageBindings(ShaderType stage, int count, const uint64_t* entries);
    // Announces the size-byte constant buffer named nameID that GPU programs
    // use; data (optional) is its initial contents. The back end finds or
    // makes its storage. Base: nothing.
    virtual void SetConstantBufferInfo(int nameID, int size, const void* data = nullptr);
    // A surface's option words. Base: nothing.
    virtual void SetSurfaceOption(RenderSurfaceBase* surface, uint32_t value);
    virtual void SetSurfaceOptionSecondary(RenderSurfaceBase* surface, uint32_t value);
    // A surface's update rectangle (x, y, one more word) and box (four
    // words). Base: nothing.
    virtual void SetSurfaceRect(RenderSurfaceBase* surface, int x, int y, int z);
    virtual void SetSurfaceBox(RenderSurfaceBase* surface, int x, int y, int width, int height);
    // Creates a sparse texture and answers its tile size in texels. Base: a
    // 1 x 1 tile, no sparse storage.
    virtual void CreateSparseTexture(TextureID texture, int width, int height, int format, int mipCount,
                                     int& tileWidth, int& tileHeight);
    // Forgets the vertex declarations made so far. Base: nothing.
    virtual void FlushVertexDeclarationCache();
    // A hook the real device runs where the client would forward. Base:
    // nothing.
    virtual void RealDeviceHook();
    // The API context of the device moves with it between threads (the
    // OpenGL ES back end); SetActiveContext selects the context of a native
    // handle. Base: nothing.
    virtual void AttachContextToThread();
    virtual void DetachContextFromThread();
    virtual void SetActiveContext(void* nativeContext);
    // A device event with its data and text for the back end. Base: nothing.
    virtual void SendDeviceEvent(const void* data, const char* text);
    // Run at the start of device work of a frame. Base: nothing.
    virtual void BeginDeviceHook();
    // Before each dispatch (the compute shader's instance id, its kernel
    // record, the group counts). Base: nothing.
    virtual void NotifyComputeDispatch(int shaderInstanceID, const void* kernel, int x, int y, int z);
    // Maps a handle value to the back end's object name. Base: the value.
    virtual intptr_t ResolveObjectName(intptr_t value);
    // InvokeRenderCallback(callback, 6, data).
    virtual void InvokeRenderEvent(GfxRenderEventAndDataFunc callback, void* data);
    // Discards the default framebuffer's contents. Base: nothing.
    virtual void DiscardDefaultFramebuffer();
    // Feature and readiness queries. Base: true, true, 0 and 0.
    virtual bool IsDeviceFeatureEnabled() const;
    virtual bool IsDeviceReady() const;
    virtual uint32_t GetDeviceCounter() const;
    virtual uint64_t GetDeviceValue() const;
    // The device's record slots: CreateDeviceRecord makes a record (base:
    // null), FillDeviceRecord keeps record in slot, FreeDeviceRecord clears
    // the slot. A slot outside 0..kDeviceRecordSlotCount-1 is refused with an
    // error and changes nothing. value is the back end's; the base ignores it.
    static const int kDeviceRecordSlotCount = 16;
    virtual void* CreateDeviceRecord();
    virtual void FillDeviceRecord(int slot, void* record, uint64_t value);
    virtual void FreeDeviceRecord(int slot);
    // The record in slot, or null (also for a slot out of range).
    void* GetDeviceRecord(int slot) const;

    // ---- Non-virtual entries and shared services ---------------------------

    // Validates the colour and depth kinds (errors through the log, no
    // change on failure), records face, mip and slice, sets the state dirty
    // flag and calls SetRenderTargetsImpl.
    void SetRenderTargets(const RenderTargetSetup& setup);
    // Validate (errors through the log, the pass state unchanged on failure),
    // record and call the virtual part.
    void BeginRenderPass(const RenderPassSetup& setup);
    void NextSubPass();
    void EndRenderPass();
    int GetCurrentSubpass() const { return m_CurrentSubpass; }
    const RenderPassSetup& GetRenderPass() const { return m_RenderPass; }

    // A new geometry-job fence for ScheduleGeometryJobs' instructions (0
    // when none is left). Main thread.
    uint32_t CreateGeometryJobFence();
    bool IsGeometryJobFenceLive(uint32_t fence) const;
    // For a device client in front of this device: the fences are the
    // client's (it checked them), so the jobs are kept by their fences'
    // indices without asking this device's own fence list; a fence is put
    // by its index.
    void ScheduleClientGeometryJobs(JobFunc* job, const GeometryJobInstruction* instructions, int count);
    void PutClientGeometryJobFence(uint32_t index);
    // A job group the frame waits for in ReleaseFrameJobFences.
    void AddFrameJobFence(const JobGroupHandle& fence);
    // Chunks scheduled by ScheduleDynamicVBOGeometryJobs and released so far.
    uint32_t GetGeometryChunksReserved() const;
    uint32_t GetGeometryChunksReleased() const;

    // The device's dynamic vertex buffer, created on first use (any thread;
    // exactly one is created when threads race).
    DynamicVBO& GetDynamicVBO();
    void ReleaseDynamicVBO();

    // Switching stereo on is a first use of it (AttachStereoConstantBuffers).
    void SetStereoEnabled(bool enabled);
    // Creates the eye-index constant buffers ("DorodStereoEyeIndex" zero,
    // "DorodEyeIndex_Left" 0, "DorodEyeIndex_Right" 1, 16 bytes each) and
    // pairs the per-eye buffers with the ones shaders bind ("DorodStereo-
    // Globals_LeftRight" for "DorodStereoGlobals", 1,088 bytes; the two eye
    // indices for "DorodStereoEyeIndex"), through this device's
    // UpdateConstantBuffer and SetStereoConstantBuffers; once per device. The
    // constructor cannot do it (its virtual calls would not reach the back
    // end), so the first use of stereo does (SetStereoEnabled(true), a
    // single-pass mode other than 0); a back end may call it as soon as it is
    // constructed.
    void AttachStereoConstantBuffers();
    bool AreStereoConstantBuffersAttached() const { return m_StereoConstantBuffersAttached; }
    int GetStereoActiveEyeMask() const { return m_Stereo.GetStereoActiveEyeMask(); }
    SinglePassStereoState& GetSinglePassStereoState() { return m_Stereo; }

    // The device's list of live buffers. Linking a buffer that is in a list
    // unlinks it first.
    void LinkBuffer(GfxBuffer* buffer);
    void UnlinkBuffer(GfxBuffer* buffer);
    template<class Func>
    void ForEachLinkedBuffer(Func func) const
    {
        for (GfxBuffer* b = m_BufferListHead->m_ListNext; b != m_BufferListHead; b = b->m_ListNext)
            func(b);
    }

    // A constant stream for vertex channels a mesh lacks, holding at least
    // max(vertexCount, 1) vertices; stride receives the vertex size (28 bytes
    // for kind 2, 8 otherwise). Null for a kind out of range (logged) or
    // when the buffer cannot be made.
    GfxBuffer* GetDefaultVertexBuffer(GfxDefaultVertexBufferType type, size_t vertexCount, uint32_t& stride);
    // The same as a stream: (buffer, stride) of kind (0 to 2).
    VertexStreamSource GetDefaultVertexStream(int kind, size_t vertexCount)
    {
        VertexStreamSource stream;
        stream.buffer = GetDefaultVertexBuffer(static_cast<GfxDefaultVertexBufferType>(kind), vertexCount, stream.stride);
        return stream;
    }

    bool IsInsideFrame() const { return m_Transforms.GetFrameState().insideFrame; }
    void SetInsideFrame(bool inside) { m_Transforms.GetFrameState().insideFrame = inside; }
    bool GetInvertProjectionMatrix() const { return m_Transforms.GetInvertProjectionMatrix(); }
    bool IsStateDirty() const { return m_Transforms.GetFrameState().stateDirty; }
    void ClearStateDirty() { m_Transforms.GetFrameState().stateDirty = false; }
    bool AreBuiltinsDirty() const { return m_Transforms.GetBuiltins().dirty; }
    void ClearBuiltinsDirty() { m_Transforms.GetBuiltins().dirty = false; }
    const BuiltinShaderValues& GetBuiltinParamValues() const { return m_Transforms.GetBuiltins(); }
    BuiltinShaderValues& GetBuiltinParamValues() { return m_Transforms.GetBuiltins(); }
    const GfxDeviceFrameState& GetFrameFlags() const { return m_Transforms.GetFrameState(); }
    GfxDeviceTransforms& GetTransforms() { return m_Transforms; }
    uint32_t GetTransformChangeBits() const { return m_Transforms.GetTransformChangeBits(); }
    void ClearTransformChangeBits() { m_Transforms.ClearTransformChangeBits(); }
    int GetCurrentStencilRef() const { return m_CurrentStencilRef; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    int GetSinglePassStereo() const { return m_Transforms.GetFrameState().singlePassStereoMode; }
    int GetActiveCubeFace() const { return m_Transforms.GetFrameState().activeCubeFace; }
    int GetActiveMipLevel() const { return m_Transforms.GetFrameState().activeMipLevel; }
    int GetActiveDepthSlice() const { return m_Transforms.GetFrameState().activeDepthSlice; }

    // ---- The player's names (GfxDeviceAliases.h) ---------------------------
    // 1: the loop presents at the end of the frame; 0 right after rendering.
    int GetPresentMode() { return IsPresentDeferred(); }
    // After the render pass: the geometry-job frame ends and, with graphics
    // jobs, the frame's job fences are released.
    void EndRenderBookkeeping();
    bool EndsDynamicVBOFrameAtRender() const { return FinishesFrameInRenderStep(); }
    void EndDynamicVBOFrame(uint32_t frameNumber) { NewDynamicVBOFrame(frameNumber); }

    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    int GetRendererVariant() const { return m_RendererVariant; }
    bool IsThreadable() const { return m_IsThreadable; }
    MemLabel GetMemoryLabel() const { return m_MemLabel; }

    GfxDeviceStats& GetFrameStatsRecord() { return m_Stats; }
    const GfxDeviceStats& GetFrameStatsRecord() const { return m_Stats; }
    const GfxDeviceStats& GetSavedFrameStatsRecord() const { return m_SavedStats; }

protected:
    // For back ends: drop the three default streams (their destructors call
    // it while the device can still delete buffers).
    void DeleteDefaultVertexBuffers();

    SinglePassStereoState m_Stereo;
    MemLabel m_MemLabel;
    GfxDeviceTransforms m_Transforms;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_IsThreadable = false;
    GfxDeviceRenderer m_Renderer = kGfxRendererNull;
    int32_t m_RendererVariant = 0;
    GfxBuffer* m_DefaultVertexBuffers[kDefaultVertexBufferTypeCount] = {};
    int32_t m_CurrentStencilRef = 0;
    int32_t m_MaxBufferedFrames = 1;
    int32_t m_FrameResourceCount = 0;
    uint32_t m_StencilReferenceBits = 0;
    void* m_DeviceRecords[kDeviceRecordSlotCount] = {};
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;
    dynamic_array<JobGroupHandle> m_FrameJobFences;
    int32_t m_CurrentSubpass = -1;
    RenderPassSetup m_RenderPass;
    // The actions the emulation gives each subpass's targets.
    struct SubpassActions
    {
        uint8_t colorLoad[RenderTargetSetup::kMaxColorSurfaces] = {};
        uint8_t colorStore[RenderTargetSetup::kMaxColorSurfaces] = {};
        uint8_t depthLoad = 0;
        uint8_t depthStore = 0;
    };
    std::vector<SubpassActions> m_SubpassActions;

    // Immediate mode, dynamic batching and geometry jobs keep their state in
    // records of their own, allocated under the device label.
    ImmediateModeState* m_Immediate = nullptr;
    DynamicBatchingState* m_DynamicBatching = nullptr;
    GeometryJobManager* m_GeometryJobs = nullptr;

private:
    void ResetImmediateVertex();
    bool ReserveImmediateChunk();
    void DrawImmediateChunk();
    void ReleasePendingGeometryChunk();
    void FinishGeometryJobEntry(uint32_t index);
    void AbandonGeometryJobs();
    void ScheduleGeometryJobsOf(JobFunc* job, const GeometryJobInstruction* instructions, int count, bool ownFences);

private:
    std::atomic<DynamicVBO*> m_DynamicVBO{nullptr};
    bool m_StereoConstantBuffersAttached = false;
    // Ring head of the buffer list, allocated under the device label.
    GfxBuffer* m_BufferListHead = nullptr;
};

// The base of back ends that can run on a render thread behind a client.
class GfxThreadableDevice : public GfxDevice
{
public:
    explicit GfxThreadableDevice(MemLabel label = kMemGfxDevice) : GfxDevice(label) { m_IsThreadable = true; }

    // Called with false by client creation on the main thread, with true by
    // the render thread once it owns the device.
    virtual void OnCreate(bool onRenderThread);
    // Programs of a threadable device are bound through SetShadersThreadable;
    // this only logs an error and binds nothing.
    void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const ShaderPropertySheet* localProperties,
                              const ShaderPropertySheet* globalProperties) override;
    // Binds GPU programs (and their prepared parameter values) of one pass;
    // null for absent stages.
    virtual void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                      const GpuProgramParameters* const parameters[kShaderTypeCount],
                                      const uint8_t* const parameterData[kShaderTypeCount]) = 0;
    // Creates the API context; false when it cannot.
    virtual bool Init() = 0;
};

// ---- The process-wide devices -----------------------------------------------
// None of these takes a lock; they are set and cleared on the main thread.

// The main-thread device, or null before creation.
GfxDevice* GetGfxDevice();
bool IsGfxDevice();
// Installs the main-thread device. The slot does not own it: whoever
// installs a device clears the slot before freeing it, or frees it with
// DestroyGfxDevice.
void SetGfxDevice(GfxDevice* device);
// Runs the main-thread device's destructor, frees it under the device label
// and clears the slot (and the real slot when it held the same device).
// Then forgets the texture id map. The device must have been made with
// NewGfxDevice (or the label's allocator).
void DestroyGfxDevice();

GfxDevice* GetRealGfxDevice();
void SetRealGfxDevice(GfxDevice* device);
void DestroyRealGfxDevice();
void SetRealGfxDeviceThreadOwner();
bool IsRealGfxDeviceThreadOwner();

// 0 no client, 1 threaded client, 2 non-threaded client.
void SetGfxDeviceCreationMode(int mode);
int GetGfxDeviceCreationMode();

// Allocates a device of type T under the graphics-device label.
template<class T, class... Args>
T* NewGfxDevice(Args&&... args);

void ReleaseGfxDeviceFrameJobFences();
// The body of the device's own player-loop step: unless the render step
// finishes the frame, releases the job fences and starts the next
// dynamic-VBO frame.
void FinishGfxDeviceFrameWithoutRender();
// Ends the main thread's dynamic-VBO frame (DynamicVBO::AdvanceMainThreadFrame)
// and answers the frame that ended, which NewDynamicVBOFrame takes.
uint32_t GetNextDynamicVBOFrameNumber();

// The texture id map: the back end's native texture for an id, or null.
// Made empty by device creation and emptied by DestroyGfxDevice. Any thread.
void* FindNativeTexture(TextureID texture);
void CreateTextureIdMap();
void DestroyTextureIdMap();

// A new surface record of the source's kind with the source's description
// and the new texture id, sharing the source's native object. An empty
// handle (and an error in the log) for a null source.
RenderSurfaceHandle CreateRenderSurfaceAlias(GfxDevice& device, TextureID texture, const RenderSurfaceBase* source);

// Binds input attachment index (0..7) of an emulated render pass as the
// global 2D texture "_DorodFBInput<index>"; the shader subsystem installs it
// (null removes it; without it input attachments are not bound).
typedef void (*RenderPassInputBinder)(int index, const char* name, TextureID texture);
void SetRenderPassInputBinder(RenderPassInputBinder binder);

#include "Runtime/GfxDevice/GfxDeviceAliases.h"
#include "Runtime/GfxDevice/Internal/GfxDeviceNew.h"
