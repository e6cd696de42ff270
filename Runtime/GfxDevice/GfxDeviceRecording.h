// A device that stands in front of another one and writes every call into a
// log, one line per call with its arguments resolved to readable values, then
// forwards the call. Tests of everything above the device (renderers, render
// loops, the GUI, the player loop) install it over a null device and compare
// the log of a frame with what they expect.
//
// Arguments are written as values: matrices as their sixteen numbers row by
// row, buffers, surfaces and state objects by the order in which this device
// handed them out ("buffer#1", "surface#2", "blend#1"), textures by id.
//
// The wrapper's own base state (transforms and frame flags, statistics,
// stencil reference) follows the inner device's after every call, so the
// base class's non-virtual getters answer as the inner device would. The
// transform change bits and the stereo state are the inner device's alone.
//
// It answers IsThreadable as the inner device does, so it derives from the
// threadable base: SetShadersThreadable is recorded and forwarded to a
// threadable inner device (and only recorded otherwise).
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// Works as a layer in which an override turns its arguments into text through NameOf and
// NameOfSurface, hands the line to Record, passes the call to m_Inner and lets Sync bring the base
// state back. The order depends on the call: a creation can only be logged once it has been
// forwarded, because its line ends with the name of the result, while a destruction needs the name
// before the object is gone. Calls which the base class validates first, such as SetRenderTargets
// and BeginRenderPass, arrive here only through their Impl methods, so a rejected one leaves no
// line. Names outlive a cleared log.
class GfxDeviceRecording : public GfxThreadableDevice
{
public:
    // The inner device must outlive this one.
    explicit GfxDeviceRecording(GfxDevice& inner);
    ~GfxDeviceRecording() override;

    // Gives out the live vector and takes no lock, so read it while no other thread is making
    // calls that log. The reference stays good as long as the device does, but its contents change
    // with the next logged call or ClearLog; copy it to compare two frames.
    const std::vector<std::string>& GetLog() const { return m_Log; }
    // Empties the lines only. Names and counters stay, so an object made before the call keeps its
    // name: with surface#1 created, then the log cleared, the next surface is still surface#2.
    // Like GetLog, it takes no lock.
    void ClearLog() { m_Log.clear(); }
    // While paused, calls are forwarded without being logged.
    void SetRecording(bool recording) { m_Recording = recording; }
    // Calls made directly on the inner device leave no line here. This wrapper's base state
    // doesn't see them either until a later call through the wrapper brings it up to date.
    GfxDevice& GetInner() { return m_Inner; }

    // The log joined with newlines (each line ends with one).
    std::string GetLogText() const;

    // A virtual method added to the base device needs its own override here. Otherwise the base
    // version would run on the wrapper's mirrored state, and neither the log nor the inner device
    // would hear of the call. The override keyword on each of these turns a changed base signature
    // into a compile error instead of a silently separate method.
    void InvalidateState() override;
    void BeginPluginRendering() override;
    void EndPluginRendering() override;
    // Const queries can add lines because the log, its lock and the name tables are mutable. They
    // can't call Sync, which is not const, so a const override must not count on refreshing the
    // mirrored state.
    int GetRendererLevel() const override;
    void SetActiveGraphicsTier(int tier) override;
    void SetMaxBufferedFrames(int frames) override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    void BlendBarrier() override;
    int GetRenderJobCount() const override;
    int GetMinRenderNodesPerJob() const override;

    // Each kind of object counts from 1 on its own, so the first blend state is blend#1 whatever
    // else was created before it. Names are looked up by pointer: an object that turns up again in
    // a later call is written with the name it already has.
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    // The reference value comes along with the state object, so the mirrored stencil reference has
    // to be refreshed after this call just as after SetCurrentStencilRef.
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetCurrentStencilRef(int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool enable) override;
    void SetCullModeOverride(int cullMode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override;

    void SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType) override;
    // Rows are separated by semicolons and the translation stands last in each row: a move by (1,
    // 2, 3) is logged as [1 0 0 1; 0 1 0 2; 0 0 1 3; 0 0 0 1].
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;

    void UpdateStereoViewProjectionMatrix() override;
    void SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix) override;
    bool GetStereoMatrix(int eye, int kind, Matrix4x4f& out) const override;
    void SetStereoViewport(int eye, const RectInt& viewport) override;
    // The 2 in the parameter is not checked by the language, which passes a plain pointer. The
    // caller must supply two rectangles, one per eye, even if they are equal.
    void SetStereoScissorRects(const RectInt rects[2]) override;
    void SetStereoConstantBuffers(int leftNameID, int rightNameID, int combinedNameID, int size) override;
    void SetStereoActiveEyeMask(int mask) override;
    void SaveStereoEyeConstants() override;
    void RestoreStereoEyeConstants() override;

    // This and the matrix getters below that return references must refer to a matrix that lives
    // on after the call. A local copy made for logging can't be what they return.
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override;
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override;
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;
    // The matrix is converted in place, being both input and result. Its incoming value is lost
    // once the call has been forwarded, so a line that is to show it must be put together before
    // that.
    void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLDepth, bool invertY) const override;

    void SetOddNegativeScale(bool negative) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override;
    RectInt GetRenderViewport() const override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    RectInt GetScissorRect() const override;

    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureSamplerHandles(ShaderType stage, int count, const uint64_t* handles) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension,
                          const GfxTextureSamplingParams& params) override;
    void ApplyShaderProperties(const ShaderPropertySheet& properties) override;
    void SetShaderProperties(const ShaderPropertySheet& properties) override;
    // The info argument is a non-const reference which the callee may fill in, so the caller's own
    // object has to be passed on rather than a copy. The code bytes are described by pointer and
    // size together.
    GpuProgram* CreateGpuProgram(int programType, const uint8_t* code, size_t codeSize,
                                 GpuProgramCreateInfo& info) override;
    // The arrays hold one entry per shader type and are indexed by it, though the language passes
    // them as plain pointers and checks no length. This variant takes property sheets, whereas
    // SetShadersThreadable takes the parameter values already laid out as bytes, one block per
    // stage.
    void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const ShaderPropertySheet* localProperties,
                              const ShaderPropertySheet* globalProperties) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const uint8_t* const parameterData[kShaderTypeCount]) override;
    // Nothing to create: the inner device has its context.
    bool Init() override { return true; }
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(ShaderLab::SubProgram* subProgram) override;
    // Once the program is destroyed its address may be given to another object. The name must
    // therefore be read for the log before forwarding, and dropped with Forget so that a newcomer
    // doesn't inherit it.
    void DestroyGpuProgram(GpuProgram* program) override;
    void UpdateConstantBuffer(int nameID, const void* data, size_t size) override;

    // The description is logged field by field with the new name at the end. An index buffer with
    // size 12 and stride 2 gives CreateBuffer(index 12 bytes, stride 2, mode 0 -> buffer#1), which
    // needs the returned pointer and so can be written only after the inner device has answered.
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc) override;
    // The data address is written as the word ptr, since a real address would differ between runs
    // and make the log impossible to compare. Only the byte count tells uploads apart: two updates
    // of equal size with different contents give the same line.
    void UpdateBuffer(GfxBuffer* buffer, const void* data, size_t size) override;
    // The caller fills the returned memory after this call has returned and reports the amount
    // through EndBufferWrite. The two calls belong together for the same buffer, and the size
    // given here is what was asked for, not what was written.
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    // The line carries the name the buffer had, for example DeleteBuffer(buffer#1), so it is
    // looked up while the pointer still identifies that buffer.
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    // The line gives the index buffer, the number of streams, then the topology, first index,
    // index count and vertex count of a range. Six indices over four vertices without streams
    // read: buffer#1, 0 streams, triangles first 0 indices 6 vertices 4.
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;
    void DrawBuffersCached(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                           const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;

    void ScheduleGeometryJobs(JobFunc* job, const GeometryJobInstruction* instructions, int count) override;
    void ScheduleDynamicVBOGeometryJobs(JobForEachFunc* job, JobCompletionFunc* completion,
                                        DynamicVBOGeometryJobInstruction* instructions, int count,
                                        GfxPrimitiveType topology, DynamicVBOChunkHandle* chunk) override;
    void PutGeometryJobFence(uint32_t fence) override;
    void BeginDynamicBatching(uint32_t drawChannels, uint32_t sourceChannels, uint32_t stride,
                              VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                              GfxPrimitiveType topology) override;
    // Default arguments are picked by the static type a call is made through, not by the object
    // behind it. Keep these equal to the base declaration, or the same call would pass different
    // values through a GfxDevice reference and through this class.
    void DynamicBatchMesh(const Matrix4x4f& matrix, const BatchVertexSource& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags = 0,
                          uint32_t colour = 0) override;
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
    void SkinOnGPU(GfxBuffer* sourceVertices, GfxBuffer* destinationVertices, int vertexCount,
                   GPUSkinPoseBuffer* poses, int bonesPerVertex) override;

    // A failed creation still yields a surface object, with kSurfaceCreateFailed in its flags, and
    // still uses up a number. If the first of two creations fails, the log shows surface#1
    // (failed) and then surface#2. The failed one has to be destroyed like any other.
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 int format, int dimension, uint32_t flags) override;
    // Depth surfaces share the counter of the colour surfaces: a colour surface followed by a
    // depth surface are surface#1 and surface#2.
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 int format, int dimension, uint32_t flags) override;
    // The handle is taken by reference because it is invalid afterwards. The name, including the
    // mark of a failed surface, has to be resolved from its object before the call is forwarded.
    void DestroyRenderSurface(RenderSurfaceHandle& handle) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    void ResetActiveSurfaceFlags() override;
    void ResetSurfaceFlag(RenderSurfaceBase* surface) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    int GetActiveRenderTargets(RenderSurfaceBase** colors, RenderSurfaceBase** depth) const override;
    int GetActiveRenderTargetWidth() const override;
    int GetActiveRenderTargetHeight() const override;
    bool IsActiveRenderTargetBackBuffer() const override;
    RenderSurfaceBase* GetBackBufferColorSurface() override;
    RenderSurfaceBase* GetBackBufferDepthSurface() override;
    void SetBackBufferColorDepthSurface(const RenderSurfaceBase* color, const RenderSurfaceBase* depth) override;
    size_t RenderSurfaceStructMemorySize(bool colorSurface) const override;
    // First of the three calls CreateRenderSurfaceAlias makes: allocate, copy the description,
    // then share the pixels. An empty surface is named here, from the same counter as the created
    // ones, because the next two calls already refer to it.
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension) override;
    void SetColorSurfaceOption(RenderSurfaceBase* surface, uint8_t option) override;
    void SetDepthSurfaceOption(RenderSurfaceBase* surface, uint8_t option) override;
    void SetColorSurfaceSampling(RenderSurfaceBase* surface, const GfxTextureSamplingParams& params) override;
    void SetDepthSurfaceSampling(RenderSurfaceBase* surface, const GfxTextureSamplingParams& params) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    // The destination comes first, in the log too: CopyRenderSurfaceDesc(surface#2, surface#1)
    // fills surface#2 from surface#1. For an alias this must come before
    // AliasRenderSurfacePlatform, so that the surface has its size and format when it is attached
    // to the pixels.
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    // The texture given is that of the source. An alias with texture id 9 of a surface with id 8
    // is logged with tex 8, while the surface itself ends up with id 9.
    void AliasRenderSurfacePlatform(RenderSurfaceBase* surface, TextureID sourceTexture) override;
    bool IsRenderTargetSizeSupported(int width, int height) const override;
    void SetSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags) override;

    // May be called from loading threads while the main thread is logging, which is why lines are
    // added under m_LogMutex. Texture ids are logged by their number, so they need no entry in
    // m_Names.
    TextureID CreateTextureID() override;
    void FreeTextureID(TextureID texture) override;
    void RegisterNativeTexture(TextureID texture, void* nativeTexture) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, size_t dataSize,
                         int width, int height, int format, int mipCount, uint32_t uploadFlags,
                         int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, size_t dataSize, int faceDataSize, int size,
                           int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height, int depth,
                         int format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    void UploadTexture2DArray(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height,
                              int depth, int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTextureCubeArray(TextureID texture, const uint8_t* data, size_t dataSize, int width, int count,
                                int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void GenerateMips(TextureID texture) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination,
                            int destinationElement, int destinationMip) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width,
                           int height, TextureID destination, int destinationElement, int destinationMip,
                           int destinationX, int destinationY) override;
    // The results come back through the two references, so they are known only after the inner
    // device has been asked.
    void GetSparseTextureTileSize(int format, int& tileWidth, int& tileHeight) const override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize,
                                 int dataPitch) override;

    int IsPresentDeferred() override;
    void EndOfFrameMaintenance() override;
    void BeginFrame() override;
    // IsInsideFrame is a base method answered from the mirrored frame flags. Without copying them
    // back after BeginFrame and EndFrame, the wrapper wouldn't notice that a frame had opened or
    // closed.
    void EndFrame() override;
    void PresentBackBuffer() override;
    void PresentFrame(int presentInterval) override;
    void NewDynamicVBOFrame(uint32_t frameNumber) override;
    // A query puts its answer after the closing parenthesis, as in IsValidState() -> false,
    // whereas a creation puts the name of its result inside. Tests compare whole lines, so both
    // forms have to stay as they are.
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void ResetDynamicResources() override;
    void Flush() override;
    void FinishRendering() override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    // Fence values are issued by the inner device. Pass back only what InsertCPUFence or
    // GetNextCPUFence of this same pair of devices returned.
    void WaitOnCPUFence(uint32_t fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type, uint32_t channelMask = 0xFFFFFFFFu) override;
    void ImmediateEnd() override;

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(uint8_t* destination, int stride, int left, int bottom, int width, int height,
                       int format) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall() override;
    void AfterDrawCall() override;
    void SetBackBufferFromDisplaySurface(void* displaySurface) override;

    void ResetFrameStats() override;
    // Returns nothing in spite of its name. The figures are read from the record behind
    // GetFrameStatsRecord, which this wrapper keeps equal to the inner device's: after one draw of
    // 6 triangle indices both report 2 triangles.
    void GetFrameStats() override;
    void GetFrameStatsTiming() override;
    void SaveFrameStats() override;
    void RestoreFrameStats() override;
    void SynchronizeStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void GetGlobalDepthBias(float& bias, float& slopeBias) const override;

    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void InsertNamedMarker(const void* object, const char* text) override;
    void SetBatchingScope(int scope) override;
    void ReservedOperation() override;
    void ReloadResources() override;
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
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() const override;
    ComputeProgram* CreateComputeProgram(const uint8_t* code, size_t codeSize) override;
    // The pointer itself is passed by reference, so the callee can change the caller's variable.
    // The name for the log must be taken from it before forwarding.
    void DestroyComputeProgram(ComputeProgram*& program) override;
    void ResolveComputeProgramResources(ComputeProgram* program) override;
    // Both arrays need count entries: one size is read and one buffer id is written per constant
    // buffer.
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outBuffers) override;
    void DestroyComputeConstantBuffers(int count, ComputeBufferID* buffers) override;
    void SetComputeUniform(ComputeProgram* program, int nameID, int offset, int size, const void* data) override;
    void UpdateComputeConstantBuffers(int count, ComputeBufferID* buffers, uint32_t dirtyMask) override;
    void UpdateComputeResources(ComputeProgram* program) override;
    void SetComputeProgram(ComputeProgram* program) override;
    void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override;
    void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID argsBuffer,
                                        uint32_t argsOffset) override;

    void DrawProceduralInstanced(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawIndexedProceduralInstanced(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount,
                                        int instanceCount) override;
    void DrawIndexedProceduralIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer,
                                       uint32_t argsOffset) override;

    void SetStereoTarget(int eye) override;
    void StereoRenderingDone() override;
    void SetSinglePassStereo(int mode) override;
    void SetStereoEyeTexture(int eye, TextureID texture) override;
    bool SupportsStereoInstancing() const override;
    intptr_t GetStereoDeviceHandle() const override;
    bool IsDisplayBackBufferHDR() const override;
    void SetActiveDisplay(int displayIndex) override;

    void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB, int mode) override;
    void SyncAsyncResourceUpload(int timeSliceMs, AsyncUploadRequest* request, uint32_t requestStep,
                                 int bufferSizeMB) override;
    bool UsesGraphicsJobs() const override;
    bool FinishesFrameInRenderStep() const override;
    // The transform change bits exist only in the inner device, so a block filled from this
    // wrapper's base state would lack them. Saving and restoring therefore both have to go to the
    // inner device, and after a restore the mirrored transforms need refreshing.
    void SaveTransformState(GfxDeviceTransformState& block) const override;
    void RestoreTransformState(const GfxDeviceTransformState& block) override;
    void CopyTransformStateFrom(const GfxDevice& other) override;
    void ExecuteAsync(int count, GfxDeviceAsyncFunction function, GfxDeviceAsyncCommand::ArgScratch** scratches,
                      GfxDeviceAsyncCommand::Arg* argument, const JobGroupHandle& dependency) override;
    RenderSurfaceBase* CreateRenderSurfaceProxy() override;
    void InitRenderSurfaceProxy(RenderSurfaceHandle& handle, RenderSurfaceBase* surface) override;
    void FreeRenderSurfaceProxy(RenderSurfaceHandle& handle) override;
    // The one object that is wrapped instead of passed through. Its chunk calls go straight to the
    // vertex buffer and not through a device method, so they would be missing from the log if the
    // inner device's own object were returned.
    DynamicVBO* CreateDynamicVBO() override;
    // Reached from the base's SetRenderTargets after validation. A depth surface in a colour slot
    // is turned down there and leaves no line; an accepted setup is logged with its surfaces, mip,
    // face and slice.
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;
    // Passes validated here are run on the inner device through its own
    // validating entries.
    void BeginRenderPassImpl(const RenderPassSetup& setup) override;
    // Takes no argument, but the line shows the index of the subpass being entered:
    // NextSubPassImpl(1) for the move from the first to the second. A step past the last subpass,
    // or outside a pass, is rejected by the base and doesn't get here.
    void NextSubPassImpl() override;
    // Runs once per accepted pass. Wrapper and inner device each track the pass for themselves, so
    // the end has to be forwarded for both to return to subpass -1.
    void EndRenderPassImpl() override;

    int GetContextLevel() const override;
    void SetCapsValue(uint32_t value) override;
    void SetFrameResourceCount(int count) override;
    void SetStencilReferenceBits(uint32_t bits) override;
    RectInt GetCurrentViewport() const override;
    void SetStageBindings(ShaderType stage, int count, const uint64_t* entries) override;
    // As with the other defaults, null applies only to calls made through this type; a call
    // through the base uses the default declared there.
    void SetConstantBufferInfo(int nameID, int size, const void* data = nullptr) override;
    void SetSurfaceOption(RenderSurfaceBase* surface, uint32_t value) override;
    void SetSurfaceOptionSecondary(RenderSurfaceBase* surface, uint32_t value) override;
    void SetSurfaceRect(RenderSurfaceBase* surface, int x, int y, int z) override;
    void SetSurfaceBox(RenderSurfaceBase* surface, int x, int y, int width, int height) override;
    // The tile size is an output, written through the last two references by the inner device.
    void CreateSparseTexture(TextureID texture, int width, int height, int format, int mipCount, int& tileWidth,
                             int& tileHeight) override;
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
    // The dynamic vertex buffer this device hands out forwards to the inner
    // device's and logs its chunk calls here.
    friend class RecordingDynamicVBO;

    // Appends one line (with the call's name first) when recording.
    void Record(const char* name, const std::string& arguments) const;
    // The base state of this device := that of the inner device.
    void Sync();
    // Const although it may have to register a new object, because const queries name what they
    // return; hence the mutable tables. The kind selects the counter and becomes the front part of
    // the name, as in buffer#1.
    std::string NameOf(const void* object, const char* kind) const;
    // Adds the mark (failed) to the name of a surface whose creation failed, at its creation and
    // at its destruction alike. Call it while the surface still exists.
    std::string NameOfSurface(const RenderSurfaceBase* surface) const;
    // Needed because names are keyed by address: memory released by one object can be handed out
    // for the next, which would then appear in the log under the old name.
    void Forget(const void* object) const;

    // A reference and not an owner: whoever created the inner device destroys it, after this one.
    // It can't be pointed at another device later.
    GfxDevice& m_Inner;
    // On from the start, so that setup calls are logged too; tests which don't want them clear the
    // log afterwards.
    bool m_Recording = true;
    // Lines in the order they were added, without newlines of their own; GetLogText supplies
    // those.
    mutable std::vector<std::string> m_Log;
    // Texture IDs are made on loading threads too: their lines go in under
    // this lock.
    mutable std::mutex m_LogMutex;
    // Names of what the inner device handed out, by pointer; the counter of
    // each kind.
    mutable std::unordered_map<const void*, std::string> m_Names;
    // Last number given out per kind, with the kind's text as key. A kind not seen before starts
    // from the map's zero value, which makes its first object number 1.
    mutable std::unordered_map<std::string, int> m_Counters;
};
