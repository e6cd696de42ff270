// The device client: the graphics device the main thread sees when a client
// stands in front of the back end. In client mode (no render thread) every
// operation reaches the real device at once on the calling thread; the
// client answers the state callers read back from its own mirrors
// (viewport, scissor, bound targets, wireframe, sRGB write, the random-write
// flag) and keeps the base state (matrices, frame flags, statistics) equal
// to the real device's after every forwarded call, so the base getters
// answer on the main thread.
//
// In client mode the client hands out the real device's buffers, render
// surfaces and pose buffers; render state objects are the client's records
// (ClientProxies.h), one per distinct description, and vertex declarations
// come from the shared ThreadedVertexDeclarationCache, resolved to the real
// device's at once.
//
// Threaded mode (creation mode 1) writes commands into an 8 MiB ring, which
// the render thread (GfxDeviceWorker) runs on the real device. Buffers,
// render surfaces and pose buffers are then the client's proxies
// (ThreadedBuffer, ClientRenderSurface, ThreadedGPUSkinPoseBuffer), handed
// out at once; the render thread makes the real objects behind them. With
// creation flag 8 no worker is made and nothing waits, so the ring can be
// read back with CmdReader.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/threaded/ClientProxies.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceCommand.h"

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <memory>
#include <pthread.h>

class GfxDeviceWorker;
class ThreadedDisplayList;
class ThreadedStreamBuffer;
struct GfxDeviceClientFactory;

class GfxDeviceClient : public GfxDevice
{
public:
    // Creation flags (DeviceCreationFlags): 4 threaded, 8 no worker, no
    // stall timer, no waits.
    static const uint32_t kFlagThreaded = 4;
    static const uint32_t kFlagNoWorker = 8;
    static const size_t kRingSize = 8u * 1024u * 1024u;

    // Reads the device-creation mode word: threaded unless it is 2.
    GfxDeviceClient(uint32_t flags, size_t ringSize = kRingSize);
    ~GfxDeviceClient() override;

    // The back end behind the client (null detaches it). With ownsDevice the
    // client destroys it after its own teardown, as the worker would.
    void SetRealDevice(GfxDevice* device, bool ownsDevice = false);
    GfxDevice* GetRealDevice() const { return m_Real; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serializing; }
    uint32_t GetCreationFlags() const { return m_Flags; }
    // The live ring (threaded mode), or null.
    ThreadedStreamBuffer* GetRing() const { return m_Ring.get(); }
    const ClientStateCaches& GetStateCaches() const { return m_StateCaches; }
    // Makes every command written so far visible to the reader.
    void SubmitCommands();
    // The render thread (threaded mode, unless flag 8): null otherwise.
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    // Tests: the number of the last fence inserted, to reach the wrap.
    void SetLastFenceForTests(uint32_t fence) { m_LastFence = fence; }
    // Starts the render thread over the ring; the calling thread gives the
    // real device up. False when it cannot start.
    bool StartWorkerThread();

    // Display lists (ThreadedDisplayList.h). Between BeginRecording and
    // EndRecording every operation the client writes when serializing goes
    // into a recording instead (in client mode the operations written only
    // when threaded, draws among them, still reach the device at once).
    // Recordings do not nest: BeginRecording answers false while recording.
    bool BeginRecording();
    // Ends the recording and calls the list once with sheet, so that what was
    // recorded takes effect now. False and no list when the recording holds
    // something a list cannot replay (uploads, copies, names, a call of
    // another list, ...); it has still happened once.
    bool EndRecording(ThreadedDisplayList** list, const ShaderPropertySheet* sheet);
    bool IsRecording() const { return m_Recording; }
    // ThreadedDisplayList::Call through this client.
    void CallDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet* sheet);

    void InvalidateState() override;
    void BeginPluginRendering() override;
    void EndPluginRendering() override;
    void ReloadResources() override;
    int GetRendererLevel() const override;
    bool IsValidState() override;
    void ResetDynamicResources() override;
    void SetMaxBufferedFrames(int frames) override;
    void SetInvertProjectionMatrix(bool invert) override;
    void SetStereoActiveEyeMask(int mask) override;
    void SetSinglePassStereo(int mode) override;

    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;

    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    RectInt GetScissorRect() const override;
    // -1 not yet known, 0 disabled, 1 enabled.
    int GetScissorState() const { return m_ScissorState; }

    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    bool IsShaderActive(ShaderType stage) const override;

    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    int GetActiveRenderTargetWidth() const override;
    int GetActiveRenderTargetHeight() const override;
    bool IsActiveRenderTargetBackBuffer() const override;
    void BeginRenderPassImpl(const RenderPassSetup& setup) override;
    void NextSubPassImpl() override;
    void EndRenderPassImpl() override;

    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() const override;

    intptr_t GetStereoDeviceHandle() const override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void SynchronizeStats() override;
    bool FinishesFrameInRenderStep() const override;
    void SaveTransformState(GfxDeviceTransformState& block) const override;
    void RestoreTransformState(const GfxDeviceTransformState& block) override;
    void CopyTransformStateFrom(const GfxDevice& other) override;

    // Called on the real device with the same arguments (client mode).
    void SetActiveGraphicsTier(int tier) override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void BlendBarrier() override;
    int GetRenderJobCount() const override;
    int GetMinRenderNodesPerJob() const override;
    void SetCurrentStencilRef(int stencilRef) override;
    void SetUserBackfaceMode(bool enable) override;
    void SetCullModeOverride(int cullMode) override;
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType) override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    void UpdateStereoViewProjectionMatrix() override;
    void SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix) override;
    bool GetStereoMatrix(int eye, int kind, Matrix4x4f& out) const override;
    void SetStereoViewport(int eye, const RectInt& viewport) override;
    void SetStereoScissorRects(const RectInt rects[2]) override;
    void SetStereoConstantBuffers(int leftNameID, int rightNameID, int combinedNameID, int size) override;
    void SaveStereoEyeConstants() override;
    void RestoreStereoEyeConstants() override;
    void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLDepth, bool invertY) const override;
    void SetOddNegativeScale(bool negative) override;
    RectInt GetRenderViewport() const override;
    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureSamplerHandles(ShaderType stage, int count, const uint64_t* handles) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension, const GfxTextureSamplingParams& params) override;
    void ApplyShaderProperties(const ShaderPropertySheet& properties) override;
    void SetShaderProperties(const ShaderPropertySheet& properties) override;
    GpuProgram* CreateGpuProgram(int programType, const uint8_t* code, size_t codeSize, GpuProgramCreateInfo& info) override;
    void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const parameters[kShaderTypeCount], const ShaderPropertySheet* localProperties, const ShaderPropertySheet* globalProperties) override;
    void DestroySubProgram(ShaderLab::SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void UpdateConstantBuffer(int nameID, const void* data, size_t size) override;
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, size_t size) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;
    void DrawBuffersCached(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;
    void ScheduleGeometryJobs(JobFunc* job, const GeometryJobInstruction* instructions, int count) override;
    void ScheduleDynamicVBOGeometryJobs(JobForEachFunc* job, JobCompletionFunc* completion, DynamicVBOGeometryJobInstruction* instructions, int count, GfxPrimitiveType topology, DynamicVBOChunkHandle* chunk) override;
    void PutGeometryJobFence(uint32_t fence) override;
    void BeginDynamicBatching(uint32_t drawChannels, uint32_t sourceChannels, uint32_t stride, VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const BatchVertexSource& vertices, uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags, uint32_t colour) override;
    void EndDynamicBatching(uint32_t transformType) override;
    void EndGeometryJobFrame() override;
    void FinishPendingDynamicChunk() override;
    void ReleaseFrameJobFences() override;
    void CountSetPassCall() override;
    void ReleaseThreadSharedObject(SharedObjectBase* object) override;
    void ReleaseSharedMeshData(SharedMeshData* data) override;
    void ReleaseSharedTextureData(SharedTextureData* data) override;
    void UploadSkinPoseComputeBuffer(ComputeBufferID buffer, SkinPoseRecord* poses) override;
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount) override;
    void SkinOnGPU(GfxBuffer* sourceVertices, GfxBuffer* destinationVertices, int vertexCount, GPUSkinPoseBuffer* poses, int bonesPerVertex) override;
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth, int format, int dimension, uint32_t flags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, int depth, int format, int dimension, uint32_t flags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& handle) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    void ResetActiveSurfaceFlags() override;
    void ResetSurfaceFlag(RenderSurfaceBase* surface) override;
    int GetActiveRenderTargets(RenderSurfaceBase** colors, RenderSurfaceBase** depth) const override;
    RenderSurfaceBase* GetBackBufferColorSurface() override;
    RenderSurfaceBase* GetBackBufferDepthSurface() override;
    void SetBackBufferColorDepthSurface(const RenderSurfaceBase* color, const RenderSurfaceBase* depth) override;
    size_t RenderSurfaceStructMemorySize(bool colorSurface) const override;
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension) override;
    void SetColorSurfaceOption(RenderSurfaceBase* surface, uint8_t option) override;
    void SetDepthSurfaceOption(RenderSurfaceBase* surface, uint8_t option) override;
    void SetColorSurfaceSampling(RenderSurfaceBase* surface, const GfxTextureSamplingParams& params) override;
    void SetDepthSurfaceSampling(RenderSurfaceBase* surface, const GfxTextureSamplingParams& params) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void AliasRenderSurfacePlatform(RenderSurfaceBase* surface, TextureID sourceTexture) override;
    bool IsRenderTargetSizeSupported(int width, int height) const override;
    void SetSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags) override;
    TextureID CreateTextureID() override;
    void FreeTextureID(TextureID texture) override;
    void RegisterNativeTexture(TextureID texture, void* nativeTexture) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, size_t dataSize, int width, int height, int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y, int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, size_t dataSize, int faceDataSize, int size, int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height, int depth, int format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    void UploadTexture2DArray(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height, int depth, int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTextureCubeArray(TextureID texture, const uint8_t* data, size_t dataSize, int width, int count, int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void GenerateMips(TextureID texture) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination, int destinationElement, int destinationMip) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width, int height, TextureID destination, int destinationElement, int destinationMip, int destinationX, int destinationY) override;
    void GetSparseTextureTileSize(int format, int& tileWidth, int& tileHeight) const override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize, int dataPitch) override;
    int IsPresentDeferred() override;
    void EndOfFrameMaintenance() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override;
    void PresentFrame(int presentInterval) override;
    void NewDynamicVBOFrame(uint32_t frameNumber) override;
    bool HandleInvalidState() override;
    void Flush() override;
    void FinishRendering() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type, uint32_t channelMask) override;
    void ImmediateEnd() override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(uint8_t* destination, int stride, int left, int bottom, int width, int height, int format) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override;
    void AfterDrawCall() override;
    void SetBackBufferFromDisplaySurface(void* displaySurface) override;
    void ResetFrameStats() override;
    void GetFrameStats() override;
    void GetFrameStatsTiming() override;
    void SaveFrameStats() override;
    void RestoreFrameStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void GetGlobalDepthBias(float& bias, float& slopeBias) const override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void InsertNamedMarker(const void* object, const char* text) override;
    void SetBatchingScope(int scope) override;
    void ReservedOperation() override;
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override;
    void* GetNativeGfxDevice() override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void* GetNativeVertexBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeIndexBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeComputeBufferPointer(ComputeBufferID buffer) override;
    RenderSurfaceBase* GetRealRenderSurface(RenderSurfaceBase* surface) override;
    void InvokeRenderCallback(GfxRenderEventAndDataFunc callback, int eventID, void* data) override;
    void InvokePluginCustomBlit(void* callback, void* commandData) override;
    void UpdateTextureByPlugin(void* callback, int eventID, void* data) override;
    void SendPluginRenderEvent(int eventID) override;
    void RunPluginCallback(GfxRenderEventAndDataFunc callback, int eventID, void* data) override;
    ComputeBufferID CreateComputeBufferID() override;
    void FreeComputeBufferID(ComputeBufferID buffer) override;
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset) override;
    void SetComputeBufferCounterValue(ComputeBufferID buffer, uint32_t value) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    ComputeProgram* CreateComputeProgram(const uint8_t* code, size_t codeSize) override;
    void DestroyComputeProgram(ComputeProgram*& program) override;
    void ResolveComputeProgramResources(ComputeProgram* program) override;
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outBuffers) override;
    void DestroyComputeConstantBuffers(int count, ComputeBufferID* buffers) override;
    void SetComputeUniform(ComputeProgram* program, int nameID, int offset, int size, const void* data) override;
    void UpdateComputeConstantBuffers(int count, ComputeBufferID* buffers, uint32_t dirtyMask) override;
    void UpdateComputeResources(ComputeProgram* program) override;
    void SetComputeProgram(ComputeProgram* program) override;
    void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override;
    void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawProceduralInstanced(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawIndexedProceduralInstanced(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount) override;
    void DrawIndexedProceduralIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void SetStereoTarget(int eye) override;
    void StereoRenderingDone() override;
    void SetStereoEyeTexture(int eye, TextureID texture) override;
    bool SupportsStereoInstancing() const override;
    bool IsDisplayBackBufferHDR() const override;
    void SetActiveDisplay(int displayIndex) override;
    void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB, int mode) override;
    void SyncAsyncResourceUpload(int timeSliceMs, AsyncUploadRequest* request, uint32_t requestStep, int bufferSizeMB) override;
    bool UsesGraphicsJobs() const override;
    void ExecuteAsync(int count, GfxDeviceAsyncFunction function, GfxDeviceAsyncCommand::ArgScratch** scratches, GfxDeviceAsyncCommand::Arg* argument, const JobGroupHandle& dependency) override;
    RenderSurfaceBase* CreateRenderSurfaceProxy() override;
    void InitRenderSurfaceProxy(RenderSurfaceHandle& handle, RenderSurfaceBase* surface) override;
    void FreeRenderSurfaceProxy(RenderSurfaceHandle& handle) override;
    DynamicVBO* CreateDynamicVBO() override;
    int GetContextLevel() const override;
    void SetCapsValue(uint32_t value) override;
    void SetFrameResourceCount(int count) override;
    void SetStencilReferenceBits(uint32_t bits) override;
    RectInt GetCurrentViewport() const override;
    void SetStageBindings(ShaderType stage, int count, const uint64_t* entries) override;
    void SetConstantBufferInfo(int nameID, int size, const void* data) override;
    void SetSurfaceOption(RenderSurfaceBase* surface, uint32_t value) override;
    void SetSurfaceOptionSecondary(RenderSurfaceBase* surface, uint32_t value) override;
    void SetSurfaceRect(RenderSurfaceBase* surface, int x, int y, int z) override;
    void SetSurfaceBox(RenderSurfaceBase* surface, int x, int y, int width, int height) override;
    void CreateSparseTexture(TextureID texture, int width, int height, int format, int mipCount, int& tileWidth, int& tileHeight) override;
    void FlushVertexDeclarationCache() override;
    void RealDeviceHook() override;
    void AttachContextToThread() override;
    void DetachContextFromThread() override;
    void SetActiveContext(void* nativeContext) override;
    void SendDeviceEvent(const void* data, const char* text) override;
    void BeginDeviceHook() override;
    void NotifyComputeDispatch(int shaderInstanceID, const void* kernel, int x, int y, int z) override;
    intptr_t ResolveObjectName(intptr_t value) override;
    void InvokeRenderEvent(GfxRenderEventAndDataFunc callback, void* data) override;
    void DiscardDefaultFramebuffer() override;
    bool IsDeviceFeatureEnabled() const override;
    bool IsDeviceReady() const override;
    uint32_t GetDeviceCounter() const override;
    uint64_t GetDeviceValue() const override;
    void* CreateDeviceRecord() override;
    void FillDeviceRecord(int slot, void* record, uint64_t value) override;
    void FreeDeviceRecord(int slot) override;

private:
    friend class ThreadedDynamicVBO;
    // Calls the real device from the client's thread: with a render thread
    // running and the client serializing, inside an ownership window (the
    // operations the client does not write as commands).
    struct RealDeviceCall
    {
        explicit RealDeviceCall(const GfxDeviceClient& client);
        ~RealDeviceCall();
        GfxDeviceClient& client;
        bool window;
    };
    // Waits for the worker's completion signal (nothing without a running
    // worker, or once it has failed).
    void WaitForWorker();
    // True on a thread other than the client's own that owns the real device
    // (the render thread): it calls the device directly.
    bool CallerOwnsRealDevice() const;
    bool HasRunningWorker() const;
    // After an unknown command the worker executes nothing: nothing more is written.
    bool WorkerFailed() const;
    // Where a command goes: the recording, or the ring; the commands that
    // are waited for or number something always go to the ring.
    ThreadedStreamBuffer& QueueFor(uint32_t id) const;
    // Moves the patches of a recorded pass to where its values landed.
    void NoteRecordedPatches(const GpuProgramPatchLists (&stagePatches)[kShaderTypeCount],
                             GpuProgram* const programs[kShaderTypeCount],
                             const size_t (&offsets)[kShaderTypeCount + 1]);
    bool WriteNameCommand(uint32_t id, const void* object, const char* text);
    bool WritesCopiedUploads(uint32_t uploadFlags, size_t dataSize) const;
    // Threaded clients hand out proxies for buffers and render surfaces
    // (ClientProxies.h); these give the real object behind one (null for
    // null, or while the render thread has not made it). Client mode hands
    // out the real objects, which pass unchanged.
    RenderSurfaceBase* RealSurface(const RenderSurfaceBase* surface) const;
    GfxBuffer* RealBuffer(const GfxBuffer* buffer) const;
    GPUSkinPoseBuffer* RealPoseBuffer(const GPUSkinPoseBuffer* buffer) const;
    ComputeProgram* RealComputeProgram(ComputeProgram* program) const;
    bool WritesWhenThreaded() const;
    // The first count stream records (at most 16) with their real buffers.
    int ResolveStreams(const VertexStreamSource* streams, int count, VertexStreamSource (&out)[16]) const;
    bool CreatePlatformSurface(RenderSurfaceBase* surface, int dimension, bool color);
    static void AttachBackBufferProxy(ClientRenderSurface& proxy, RenderSurfaceBase* real);
    void RememberBackBufferSize();
    // Usage marks (ClientRenderTargets::UsageMark) on the active proxies;
    // kUnused leaves that side as it is.
    void MarkActiveSurfaces(uint32_t colorMark, uint32_t depthMark);
    static void ResolvePluginBlitSurface(uint8_t* record, const GfxDeviceClient& client);
    // A proxy's real object and the proxy go together: the command written
    // (the render thread deletes both), or deleted here, the real object in
    // an ownership window. After a render-thread failure the real object is
    // left to the device.
    template <class Proxy, class Payload, class DeleteReal>
    void DeleteProxy(Proxy* proxy, bool write, uint32_t id, Payload& payload, DeleteReal deleteReal)
    {
        if (write && !WorkerFailed())
            return WriteCommand(id, payload);
        if (!WorkerFailed())
        {
            RealDeviceCall call(*this);
            if (proxy->real != nullptr)
                deleteReal(proxy->real);
            SyncFromReal();
        }
        delete proxy;
    }
    void MarkRecordFailed()
    {
        if (m_Recording)
            m_RecordFailed = true;
    }
    // The base state follows the real device's (transforms and frame flags,
    // statistics, stencil reference), read through its non-virtual accessors.
    void SyncFromReal();
    bool InNativePass() const;
    // The forwarding of a device operation that is one command. With write
    // (serializing, and whatever else the operation asks) fill sets the
    // payload of command id (GfxCmdPayloadOf, from Commands.def) and does the
    // client's own serializing work, the command is written, and the writer
    // waits for the worker where the command's marks say so. Otherwise direct
    // calls the real device on this thread (in an ownership window where one
    // is needed) and the base state follows it. Without fill the payload is
    // the command's default one.
    template <uint32_t id, class Fill, class Direct>
    void Forward(bool write, Fill&& fill, Direct&& direct);
    template <uint32_t id, class Direct>
    void Forward(bool write, Direct&& direct);
    // Forward's real-device side, out of line so that the command side
    // keeps a small frame.
    template <class Direct>
    void ForwardDirect(Direct direct);
    // DrawBuffers on the real device (client mode, and a recording there),
    // out of line for the same reason.
    __attribute__((noinline)) void DrawBuffersDirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams,
                                                     int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                                     VertexDeclaration* declaration);
    // A state record of the client's caches: make(writer, real) is given the
    // ring's writer while serializing, the real device otherwise.
    template <class Record, class Make>
    Record* MakeStateRecord(Make&& make);
    // Writes a command into the ring and publishes it when its marks say so.
    void WriteCommand(uint32_t id);
    // Inline at each operation, so that its id (and with it the publish
    // mark) is a constant there; live, the queue is the ring.
    template <class Payload>
    __attribute__((always_inline)) void WriteCommand(uint32_t id, Payload& payload)
    {
        if (WorkerFailed())
            return;
        ThreadedStreamBuffer& queue = !m_Recording ? *m_Ring : QueueFor(id);
        CmdCommandWriter writer(queue);
        writer.Write(id, payload);
        if (GetGfxCommandMarks(id) & kGfxCommandPublish)
            queue.PublishWrites();
    }

    uint32_t m_Flags;
    // Proxies for buffers and surfaces (threaded clients), for the client's life.
    bool m_Proxies = false;
    ClientRenderSurface m_BackColorProxy;
    ClientRenderSurface m_BackDepthProxy;
    // The back buffer's size as the client last saw it.
    int m_BackBufferSize[2] = {0, 0};
    GfxDevice* m_Real = nullptr;
    bool m_OwnsReal = false;
    bool m_Threaded = false;
    bool m_Serializing = false;
    std::unique_ptr<ThreadedStreamBuffer> m_Ring;
    ClientStateCaches m_StateCaches;
    RectInt m_Viewport{0, 0, 0, 0};
    RectInt m_ScissorRect{0, 0, 0, 0};
    int m_ScissorState = -1;
    RenderSurfaceBase* m_ActiveColor[8] = {};
    RenderSurfaceBase* m_ActiveDepth = nullptr;
    int m_ActiveCount = 1;
    bool m_RandomWriteTargets = false;
    intptr_t m_StereoHandle = 0;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    uint32_t m_PresentCount = 0;
    GfxDeviceWorker* m_Worker = nullptr;
    int m_OwnershipCount = 0;
    uint32_t m_LastFence = 0;
    bool m_PresentPending = false;
    bool m_ActiveStages[kShaderTypeCount] = {};
    // The thread that writes the ring (the one that made the client).
    pthread_t m_WriterThread;

    // The recording context; the live one keeps its shader-activity flags
    // here while a recording runs.
    bool m_Recording = false;
    bool m_SerializingBeforeRecording = false;
    bool m_RecordFailed = false;
    bool m_RecordSetShaders = false;
    int m_RecordStencilRef = 0;
    bool m_LiveActiveStages[kShaderTypeCount] = {};
    GpuProgramPatchLists m_RecordPatches;
    std::unique_ptr<ThreadedStreamBuffer> m_RecordBuffer;
    // Replays lists on the calling thread (not serializing).
    GfxDeviceWorker* m_ReplayWorker = nullptr;

    // Program destructions and names asked for on a thread that neither
    // writes the ring nor owns the real device (a drawing thread that lost
    // the race to make a variant's program): that thread may not write the
    // ring nor take the device, so the calls wait here, in order, until the
    // ring's writer sends them (FlushDeferredProgramCalls).
    struct DeferredProgramCall
    {
        uint32_t id; // kGfxCmd_DestroyGpuProgram, kGfxCmd_DestroySubProgram or kGfxCmd_SetGpuProgramName
        void* object;
        core::string name;
    };
    // True on a threaded client's thread that must defer its program calls.
    bool DefersProgramCalls() const;
    void DeferProgramCall(uint32_t id, void* object, const char* name);
    // The ring's writer, live (not recording): runs the deferred calls as
    // its own. Called in BeginFrame, in FinishRendering (so that what it
    // waits for includes them) and before the stop.
    void FlushDeferredProgramCalls();
    Mutex m_DeferredLock;
    dynamic_array<DeferredProgramCall> m_Deferred{kMemGfxThread};
    std::atomic<bool> m_HasDeferred{false};
};

// The factory the creation path uses (GfxDeviceSetup.h): create, set the
// real device (which the client then owns), start the worker (refused: no
// render thread yet), destroy.
const GfxDeviceClientFactory& GetGfxDeviceClientFactory();
// Installs it (SetGfxDeviceClientFactory).
void InstallGfxDeviceClientFactory();
