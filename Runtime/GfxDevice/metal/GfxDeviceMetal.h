// The Metal device (renderer 16) over the Metal layer: creation with its
// capabilities, the frame with four command buffers in flight, flush and
// finish, the command context, the scratch pool, buffers and vertex
// declarations.
//
// One thread at a time uses the device (the main thread, or the render thread
// in threaded mode); only command-buffer completion handlers run elsewhere,
// and they touch only the last completed frame and the frame semaphore.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SinglePassStereoState.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"
#include "Runtime/GfxDevice/metal/MetalCompute.h"
#include "Runtime/GfxDevice/metal/MetalConstantRing.h"
#include "Runtime/GfxDevice/metal/MetalProgramData.h"
#include "Runtime/GfxDevice/metal/MetalPipelineCache.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"

#include <map>
#include <vector>

// What the capability detection records beyond the shared record (the
// Metal section of the device, read by the other Metal parts).
struct GraphicsCapsMetal
{
    bool isAMD = false, isApple = false, isIntel = false, isNVIDIA = false;
    bool gpuFamily2 = false;
    bool memorylessAllowed = false;
    bool hasDepthResolve = false;
    bool hasStoreAndMultisampleResolve = false;
    bool hasIndirectDraws = false;
    bool hasDeferredStoreActions = false;
    bool neitherFamily3 = false;
    bool stencilFacesSwappedByWinding = false;
    bool hasSetVertexBufferOffset = false;
    bool hasTextureViewLevelsSlices = false;
    bool hasTextureUsage = false;
    // The device's sample-count mask (bit n: n samples).
    uint64_t sampleCountMask = 0;
    int32_t fixedPair[2] = {};
};

// The Metal section, written by InitCaps.
GraphicsCapsMetal& GetGraphicsCapsMetal();

// Creates the device: looks the classes up, makes the main display's Metal
// surface, takes the shell's device (null without one, and null when a class
// is missing), fills the capabilities and constructs the device under the
// graphics-device label.
GfxDevice* CreateGfxDeviceMetal();
// Installs (or removes) the factory for renderer 16.
void InstallGfxDeviceFactoryMetal();
void RemoveGfxDeviceFactoryMetal();

// The device's current command buffer, retained and autoreleased (null when
// there is none or no Metal device exists). The shell schedules presents on it.
mtl::CommandBuffer* GetMetalCurrentCommandBuffer();

// A native plug-in's texture update: the device fills in the texture's
// format (the engine's texture format of its pixel format), size and bytes
// per pixel (the row bytes of width 1) and clears data; the plug-in's
// callback(7, record) may point data at new level-0 texels, which are
// written over the whole level, and callback(8, record) lets it free them.
struct PluginTextureUpdateMetal
{
    TextureID textureID;
    int32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerPixel = 0;
    void* data = nullptr;
};
typedef void (*PluginTextureUpdateCallbackMetal)(int eventID, void* record);

// What a prepared draw binds with.
struct MetalClearShader;

struct MetalDrawSetup
{
    // Vertex streams are bound from this buffer index on, after the vertex
    // program's own buffers.
    uint32_t firstVertexBuffer = 0;
    // A channel the program reads is missing from the layout: stream 4 is
    // the constant-colour buffer.
    bool missingChannel = false;
    uint16_t strides[4] = {};
    int32_t formatSetIndex = -1;
};

// A draw waiting for the single-pass stereo state to issue it once, once per
// eye or with doubled instances (DrawStereo).
struct MetalPendingDraw
{
    enum Kind
    {
        kNone,
        kBuffers,
        kProcedural,
        kIndexedProcedural,
        kProceduralIndirect,
        kIndexedProceduralIndirect
    };
    Kind kind = kNone;
    GfxBuffer* indexBuffer = nullptr;
    const VertexStreamSource* streams = nullptr;
    int streamCount = 0;
    const DrawBuffersRange* ranges = nullptr;
    int rangeCount = 0;
    VertexDeclaration* declaration = nullptr;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t count = 0;
    uint32_t instanceCount = 0;
    BufferMetal* arguments = nullptr;
    uint32_t argumentsOffset = 0;
};

// The device is its own single-pass stereo implementation: eye viewports and
// scissors go to the encoder, the eye's constants into the bound programs'
// stereo constant buffers, and stereo draws come back through DrawStereo.
class GfxDeviceMetal : public GfxThreadableDevice, public ISinglePassStereoImpl, private MetalProgramTargets
{
public:
    // Writes GetGraphicsCaps() and the Metal section from the device's
    // answers. Before the device is constructed.
    static void InitCaps(mtl::Device* device);

    GfxDeviceMetal();
    ~GfxDeviceMetal() override;

    // ---- Frames and command buffers --------------------------------------
    void InvalidateState() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override;
    int IsPresentDeferred() override { return 0; }
    bool IsValidState() override { return true; }
    void Flush() override;
    void FinishRendering() override;
    bool Init() override { return true; }
    void SetBackBufferColorDepthSurface(const RenderSurfaceBase* color, const RenderSurfaceBase* depth) override;
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override { return 2; }
    void* GetNativeGfxDevice() override { return GetMetalDevice(); }

    // The frame's end after the present: waits for a free frame slot and
    // commits the command buffer with a handler that records its frame.
    void CommitFrame();
    // The next frame: frame number, command buffer, back buffer targeted.
    void BeginNextFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // Ends the open render pass (generating the mips that targets ask for);
    // without keepTargets the back buffer becomes the target again. The
    // applied viewport and scissor return to the whole colour target 0.
    void CloseRenderPass(bool keepTargets = true);
    // Opens a render pass on the active targets: the clear flags (1 colour,
    // 2 depth, 4 stencil) clear with the values given, the rest follows the
    // stored load actions and clear values.
    void OpenRenderPass(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil);
    // Opens a pass without clears when none is open.
    void EnsureRenderPass();
    bool IsRenderPassOpen() const { return m_RenderPassOpen; }
    // Targets setup; clear colours (setup.colorCount of them) and depth and
    // stencil clear values may be null (zero).
    void SetActiveRenderTargets(const RenderTargetSetup& setup, const ColorRGBAf* clearColors,
                                const float* clearDepth, const uint32_t* clearStencil);
    void SetViewportDirect(const RectInt& rect);
    void SetScissorRectDirect(const RectInt& rect);
    void EnableScissorDirect() { m_ScissorEnabled = true; }
    RectInt GetAppliedViewport() const { return m_AppliedViewport; }
    RectInt GetAppliedScissor() const { return m_AppliedScissor; }

    MetalCommandContext& GetCommandContext() { return m_Context; }
    MetalFrameSemaphore& GetFrameSemaphore() { return m_FrameSemaphore; }
    MetalScratchBuffer& GetScratchBuffer() { return *m_ScratchBuffer; }
    int GetFramesInFlight() const { return m_FramesInFlight; }

    // ---- Buffers and vertex declarations ----------------------------------
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc) override;
    // CreateBuffer with initial contents (desc.size bytes) and the back end's
    // target bits and compute id.
    BufferMetal* CreateBufferMetal(const GfxBufferDesc& desc, uint32_t targetBits, uint32_t computeID,
                                   const void* data);
    void UpdateBuffer(GfxBuffer* buffer, const void* data, size_t size) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void* GetNativeVertexBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeIndexBufferPointer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    DynamicVBO* CreateDynamicVBO() override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;
    // One draw of the ranges with instance counts shifted left by
    // instanceShift (1: both eyes instanced); nothing when the pipeline
    // cannot be prepared.
    void DrawBuffersStereoInstanced(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                    const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                    int instanceShift);
    void AfterDrawCall() override;
    void DrawProceduralInstanced(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawIndexedProceduralInstanced(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount,
                                        int instanceCount) override;
    void SetSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags) override;
    void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawIndexedProceduralIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer,
                                       uint32_t argsOffset) override;
    // An indirect draw from arguments at offset of the buffer: on the GPU
    // with indirect draws, else read from the buffer's bytes now (their
    // instance count then shifted left by instanceShift).
    void DrawIndirectArgs(mtl::RenderCommandEncoder* encoder, GfxPrimitiveType topology, BufferMetal* indexBuffer,
                          BufferMetal* arguments, uint32_t offset, int instanceShift = 0);
    void ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    // The sub-pass remap words (eight 4-bit slots; 0x01234567 outside an
    // engine render pass).
    uint32_t GetInputRemap() const { return m_InputRemap; }
    uint32_t GetOutputRemap() const { return m_OutputRemap; }
    // The compute buffers by id.
    BufferMetal* FindComputeBuffer(uint32_t id) const;
    void RegisterComputeBuffer(uint32_t id, BufferMetal* buffer) { m_ComputeBuffers[id] = buffer; }
    void UnregisterComputeBuffer(uint32_t id) { m_ComputeBuffers.erase(id); }
    // Bytes counted as vertex and index uploads (dynamic geometry).
    void CountVertexUpload(uint32_t bytes);
    void CountIndexUpload(uint32_t bytes);

    // ---- State (what the render-state and pass parts build on) ------------
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override { m_BlendState = state; }
    void SetInvertProjectionMatrix(bool invert) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetCullModeOverride(int cullMode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetOddNegativeScale(bool negative) override;
    using ISinglePassStereoImpl::SetViewport;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    bool IsRasterStateDirty() const { return m_RasterStateDirty; }

    // ---- Pipelines ----------------------------------------------------------
    // Before every draw on the open render pass: finds or builds the pipeline
    // for the bound programs, the layout (null for procedural draws), the
    // blend state, the active targets and the stream strides, and sends the
    // pipeline, depth-stencil and raster settings that changed. False (the
    // draw is skipped) without a pass, a bound program pair or a pipeline.
    bool PrepareDraw(const VertexChannelsLayout* layout, const uint32_t* strides, int streamCount,
                     uint32_t channelMask, MetalDrawSetup* setup = nullptr);
    mtl::RenderPipelineState* GetRenderPipelineState(const MetalPipelineKey& key);
    mtl::DepthStencilState* GetDepthStencilState(const MetalDepthStencilKey& key);
    // The index of the active targets' format set (computed on first use
    // after a target change); -1 when the list is full.
    int32_t GetActiveFormatSetIndex();
    const MetalTargetFormatSet* GetFormatSet(int32_t index) const;
    size_t GetPipelineCount() const { return m_PipelineCache.Size(); }
    // Opens a render encoder on descriptor; the new encoder gets every
    // setting again.
    mtl::RenderCommandEncoder* OpenRenderEncoder(mtl::RenderPassDescriptor* descriptor);
    bool IsDepthStencilStateDirty() const { return m_DepthStencilStateDirty; }

    // ---- Textures, programs and surfaces: the basic forms -----------------
    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension,
                          const GfxTextureSamplingParams& params) override;
    void ApplyShaderProperties(const ShaderPropertySheet& properties) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(ShaderLab::SubProgram* subProgram) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const uint8_t* const parameterData[kShaderTypeCount]) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    size_t RenderSurfaceStructMemorySize(bool colorSurface) const override;
    // Releases the surface's textures, then frees the record.
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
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
    // The id's Metal texture, retained and autoreleased (null without one).
    void* GetNativeTexturePointer(TextureID texture) override;
    // nativeTexture is an mtl::Texture, kept in the id's Metal record.
    void RegisterNativeTexture(TextureID texture, void* nativeTexture) override;
    void UnregisterNativeTexture(TextureID texture) override;
    // Nothing for an id without a Metal texture or a null callback.
    void IssuePluginTextureUpdate(PluginTextureUpdateCallbackMetal callback, PluginTextureUpdateMetal& record);
    // The texture is labelled with the name, " MSAA" added when it is
    // multisampled, and its resolve texture with that label and " resolved".
    void SetTextureName(TextureID texture, const char* name) override;
    // The same for the main texture with the resolve texture of a colour
    // surface, and for a depth surface's depth and stencil textures with
    // their resolve textures; placeholders have none to label.
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    MetalTextureBindings& GetTextureBindings() { return m_TextureBindings; }
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(uint8_t* destination, int stride, int left, int bottom, int width, int height,
                       int format) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    // Binds the constant buffers of the bound programs again when their group
    // moved since they were bound.
    void BeforeDrawCall() override;
    MetalConstantRing& GetConstantRing() { return *m_Constants; }
    // Writes (first instance, max(count, 1)) into every bound
    // "DorodDrawCallInfo" constant buffer, binding what moved.
    void SetDrawCallInfo(uint32_t firstInstance, uint32_t instanceCount);
    // Writes the stereo constants of eye (kStereoEyeBoth: the mono block, eye
    // index 0) into every bound device-supplied "DorodStereoGlobals" and
    // "DorodStereoEyeIndex" buffer, binding what moved.
    void SetStereoEyeConstants(int eye);
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    void ReloadResources() override {}

    // ---- Copies and mips (blit work between render passes) ---------------
    void GenerateMips(TextureID texture) override;
    // Mips of a render surface that asks for them.
    void GenerateSurfaceMips(const RenderSurfaceBase* surface);
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination,
                            int destinationElement, int destinationMip) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width,
                           int height, TextureID destination, int destinationElement, int destinationMip,
                           int destinationX, int destinationY) override;

    // ---- Compute ----------------------------------------------------------
    // Programs handed out are MetalComputePrograms.
    ComputeProgram* CreateComputeProgram(const uint8_t* code, size_t codeSize) override;
    void DestroyComputeProgram(ComputeProgram*& program) override;
    // Kernel constants live in the constant ring: nothing to make.
    void CreateComputeConstantBuffers(int, const uint32_t*, ComputeBufferID*) override {}
    void DestroyComputeConstantBuffers(int, ComputeBufferID*) override {}
    // The interface form carries no constant bytes: the kernel's constants
    // come through UpdateComputeConstants.
    void UpdateComputeConstantBuffers(int, ComputeBufferID*, uint32_t) override {}
    // Sets the current program's pipeline on the compute encoder; the
    // resources come through UpdateComputeResourcesMetal.
    void UpdateComputeResources(ComputeProgram* program) override;
    void SetComputeProgram(ComputeProgram* program) override;
    void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override;
    void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID argsBuffer,
                                        uint32_t argsOffset) override;
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset) override;
    void SetComputeBufferCounterValue(ComputeBufferID buffer, uint32_t value) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() const override;
    void* GetNativeComputeBufferPointer(ComputeBufferID buffer) override;
    // Kernel constant buffers: count buffers of sizes[i] bytes at data +
    // offsets[i], bound to the compute stage at bindIndices[i] (negative:
    // not bound) from a new group of the constant ring. A buffer whose bytes
    // lie outside dataSize is refused with an error.
    void UpdateComputeConstants(int count, const uint8_t* data, size_t dataSize, const uint32_t* sizes,
                                const uint32_t* offsets, const int32_t* bindIndices);
    void UpdateComputeResourcesMetal(const MetalComputeResources& resources);
    MetalComputeState& GetComputeState() { return m_Compute; }

    // ---- Clears inside an open pass -----------------------------------------
    // Draws the clear quad over the viewport, within the scissor, with the flagged
    // buffers written (colour, depth 1 - depth as the load actions clear it,
    // stencil replaced by stencil), every state put back afterwards.
    void ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil);
    const MetalClearShader* GetClearShader() const { return m_ClearShader; }

    // ---- Single-pass stereo implementation ----------------------------------
    void SetViewport(const StereoRect& rect) override;
    void SetScissorRects(const StereoRect& left, const StereoRect& right) override;
    void ApplyScissorRect(const StereoRect& rect) override;
    void SetActiveEye(int eye, bool switching) override;
    // The stereo state keeps its blocks; the device reads them when it writes
    // an eye's constants, so these four do nothing.
    void RegisterConstantBlock(int, const char*, size_t, const void*, float, float) override {}
    void UploadConstantBlock(int, const void*) override {}
    void SetConstantMatrix(int, int, const Matrix4x4f&) override {}
    void SetConstantVector(int, int, const Vector4f&) override {}
    void DrawStereo(const StereoDrawArguments& draw, bool instanced) override;

    // The back-buffer surface records the device keeps for the program's
    // life.
    RenderSurfaceBase* GetBackBufferColorRecord() const { return m_BackBufferColorRecord; }
    RenderSurfaceBase* GetBackBufferDepthRecord() const { return m_BackBufferDepthRecord; }
    // The constant-colour vertex buffer (four 1.0 floats).
    mtl::Buffer* GetConstantColorBuffer() const { return m_ConstantColorBuffer.Get(); }

protected:
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;
    void BeginRenderPassImpl(const RenderPassSetup& setup) override;
    void NextSubPassImpl() override;
    void EndRenderPassImpl() override;

private:
    struct BufferBinding
    {
        mtl::Buffer* buffer = nullptr;
        int32_t offset = -1;
    };

    MetalCommandContext m_Context;
    MetalFrameSemaphore m_FrameSemaphore;
    int m_FramesInFlight = 4;
    RenderSurfaceBase* m_BackBufferColorRecord = nullptr;
    RenderSurfaceBase* m_BackBufferDepthRecord = nullptr;
    RenderTargetSetup m_ActiveTargets;
    bool m_RenderPassOpen = false;
    mtl::Ref<mtl::Buffer> m_ConstantColorBuffer;
    MetalScratchBuffer* m_ScratchBuffer = nullptr;
    BufferBinding m_BufferBindings[3][31];
    bool m_RasterStateDirty = true;
    bool m_DepthStencilStateDirty = true;
    int32_t m_RenderTargetFormatSetIndex = -1;
    const void* m_LastRenderPipeline = nullptr;
    const void* m_LastComputePipeline = nullptr;
    bool m_FullBufferBinding = true;
    int32_t m_StencilRef = -1;
    bool m_Wireframe = false;
    bool m_OddNegativeScale = false;
    bool m_SRGBWrite = false;
    bool m_UserBackface = false;
    int m_CullOverride = -1;
    RectInt m_Viewport{};
    RectInt m_Scissor{};
    bool m_ScissorEnabled = false;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    VertexDeclarationCacheMetal m_VertexDeclarations;
    MetalTextureBindings m_TextureBindings;
    std::map<uint32_t, BufferMetal*> m_ComputeBuffers;
    // The state records, made once per description and kept for the
    // device's life.
    dynamic_array<DeviceBlendState*> m_BlendStates{kMemGfxDevice};
    dynamic_array<DeviceDepthState*> m_DepthStates{kMemGfxDevice};
    dynamic_array<DeviceStencilState*> m_StencilStates{kMemGfxDevice};
    dynamic_array<DeviceRasterState*> m_RasterStates{kMemGfxDevice};
    GpuProgram* m_BoundPrograms[kShaderTypeCount] = {};
    const GpuProgramParameters* m_BoundParameters[kShaderTypeCount] = {};
    MetalPipelineCache m_PipelineCache;
    struct FormatSetLess
    {
        bool operator()(const MetalTargetFormatSet& a, const MetalTargetFormatSet& b) const
        {
            return std::memcmp(&a, &b, sizeof a) < 0;
        }
    };
    std::vector<MetalTargetFormatSet> m_FormatSets;
    std::map<MetalTargetFormatSet, int32_t, FormatSetLess> m_FormatSetIndices;
    std::map<MetalDepthStencilKey, mtl::Ref<mtl::DepthStencilState>> m_DepthStencilStates;
    float m_ClearColors[8][4] = {};
    float m_ClearDepth = 0.0f;
    uint32_t m_ClearStencil = 0;
    RectInt m_AppliedViewport{};
    RectInt m_AppliedScissor{};
    MetalConstantRing* m_Constants = nullptr;
    uint32_t m_BoundConstantGeneration = ~0u;
    uint8_t* GetConstantDestination(int stage, int bindIndex, int size) override;
    void BindComputeBuffer(int stage, int bindPoint, uint32_t bufferId) override;
    void BindConstantBuffers();
    // Copies a built-in matrix (kShaderInstanceMat*) into the constant
    // buffers of the bound programs that declare it.
    void WriteBuiltinMatrix(int kind, const Matrix4x4f& matrix);
    // The bound programs' constant buffers that the device fills itself,
    // found when programs are bound.
    struct DeviceSuppliedSlot
    {
        enum Kind : uint8_t
        {
            kDrawCallInfo,
            kStereoGlobals,
            kStereoEyeIndex
        };
        Kind kind;
        uint8_t stage; // ring stage
        uint8_t bindIndex;
        uint32_t size;
    };
    void FindDeviceSuppliedSlots();
    // Copies bytes into the slot unless it holds them already.
    void WriteConstantSlot(const DeviceSuppliedSlot& slot, const void* bytes, uint32_t size);
    // Issues the pending draw (DrawStereo) with instance counts shifted.
    void DrawPending(int instanceShift);
    // Hands the pending draw to the stereo state and clears it after.
    void DrawThroughStereo(const MetalPendingDraw& draw);
    DeviceSuppliedSlot m_DeviceSuppliedSlots[MetalConstantRing::kStageCount * 3];
    int m_DeviceSuppliedSlotCount = 0;
    bool m_HasStereoSlots = false;
    MetalPendingDraw m_PendingDraw;
    bool m_BuiltinMatricesStale = true;
    // Bit k: a bound program reads built-in matrix kind k.
    uint32_t m_BuiltinMatrixMask = 0;
    uint32_t m_InputRemap = 0x01234567u;
    uint32_t m_OutputRemap = 0x01234567u;
    int32_t m_RenderPassDepthIndex = -1;
    MetalComputeState m_Compute{*this};
    MetalClearShader* m_ClearShader = nullptr;
};
