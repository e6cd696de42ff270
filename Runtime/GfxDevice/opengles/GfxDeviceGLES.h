// The OpenGL ES device: the GfxDevice of renderers 8, 11 and 17 over the
// back end's layers (the call wrapper and its state cache, the capability
// record, textures, buffers, vertex declarations, GLSL programs and the
// render-state cache). It is made by the factory InstallGfxDeviceFactoryGLES
// installs, at a context level chosen from the renderer and the shell's
// rendering API, in the main display's context that the shell makes current
// (Platform/EAGL/GLESShellHooks.h).
//
// The device owns the table of the native contexts it has worked in, each
// with its framebuffer cache (the shell's display framebuffer is the master
// context's default framebuffer, published as the back-buffer surfaces) and
// its default vertex array; the frame cycle presents through the shell;
// texture records live in the process-wide texture id map under its lock.
//
// Used by one thread at a time (the one the GL context is current on; the
// OpenGL ES renderers always run direct, on the main thread). The texture
// id map is changed under its writer lock and searched under its reader
// lock; which of its records are this device's is known on that thread.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBufferGLES.h"
#include "Runtime/GfxDevice/opengles/ContextTableGLES.h"
#include "Runtime/GfxDevice/opengles/ProgramSeamsGLES.h"
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/StereoGLES.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

class BufferGLES;
class ComputeGLES;
class ComputeSideGLES;
class ImageReference;
class GlslGpuProgramGLES;

// Where the compute side of the device joins the draws (null until it is
// wired): the argument buffer of an indirect draw, and the random-write
// targets and memory barriers at the end of BeforeDrawCall.
class DrawComputeHooksGLES
{
public:
    virtual ~DrawComputeHooksGLES() {}
    // The GL name of the compute buffer id, 0 when it is not one.
    virtual uint32_t FindArgumentBuffer(ComputeBufferID id) = 0;
    // boundProgram: the bound program's parameters (may be null); indirect:
    // the draw reads its arguments from a buffer (the command barrier).
    virtual void BeforeDrawCall(const GpuProgramParameters* boundProgram, bool indirect) = 0;
};

// The device's record behind a TextureID (kept in the texture id map).
struct TextureRecordGLES
{
    uint32_t name = 0;
    uint32_t target = 0x0DE1; // GL_TEXTURE_2D
    int32_t format = 8;       // RGBA8 UNorm
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t mipCount = 0;
    // A view of the texture in a linear format made for random-write
    // access (0: none).
    uint32_t linearView = 0;
    // The last random-write counter that wrote the texture, and the barrier
    // counters it is compared with.
    uint64_t lastWriteCounter = 0;
    bool hasMipmaps = false;
    // A shadow map's depth texture: samplers compare against it.
    bool shadowCompare = false;
};

// What a native plug-in's texture update exchanges with the device: the
// device fills in the texture's format, size and row size and clears data;
// the plug-in's callback(7, record) may point data at new level-0 texels,
// callback(8, record) lets it free them.
struct PluginTextureUpdateGLES
{
    TextureID textureID;
    int32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerRow = 0;
    void* data = nullptr;
};
typedef void (*PluginTextureUpdateCallbackGLES)(int eventID, void* record);

// The level for a renderer: 8 -> ES 2.0; 17 -> desktop 4.5; 11 -> from the
// shell's API (2..5 give API - 1, anything else ES 3.1 AEP); else none.
int ChooseContextLevelGLES(GfxDeviceRenderer renderer, int shellAPI);
// The renderer a level reports: 1 -> 8, 2..4 -> 11, 5..12 -> 17, else 0.
GfxDeviceRenderer GetRendererForContextLevelGLES(int level);
// The level the last device Init was given (0 before).
int GetCurrentContextLevelGLES();
// The render-state cache of the device that started last; null before and
// after it is destroyed.
RenderStateCacheGLES* GetCurrentRenderStateCacheGLES();
// Whether the device's creation line names its context by the context's
// ordinal in the device's table (1 for the first) instead of its native
// handle, an address that differs from run to run. Off by default; the
// player turns it on for a stepped run, which must log the same bytes each
// time. Main thread, before the device starts.
void SetRepeatableContextHandleInLogGLES(bool repeatable);

// Installs the factory for renderers 8, 11 and 17 (SetGfxDeviceFactory):
// the device at the level chosen from the renderer and the shell's API, or
// null when it cannot start. Removing puts none back.
void InstallGfxDeviceFactoryGLES();
void RemoveGfxDeviceFactoryGLES();
GfxDevice* CreateGfxDeviceGLES(GfxDeviceRenderer renderer);

class GfxDeviceGLES : public GfxThreadableDevice,
                      private TextureRecordsGLES,
                      private FramebufferBindingGLES,
                      private FramebufferDeviceGLES
{
public:
    // Empty containers only; no GL call.
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // Starts the device at level in the context the shell makes current.
    // False when the shell has no context for it or the driver answers no
    // version string; the device must then be destroyed unused.
    bool Init(int level);
    // GfxThreadableDevice: at the level the shell's API chooses.
    bool Init() override;

    // ---- What tests and the other parts of the back end reach ------------
    CallWrapperGLES& GetCallWrapper() { return m_Api; }
    RenderStateCacheGLES& GetRenderStateCache() { return *m_RenderState; }
    ContextTableGLES& GetContextTable() { return *m_Contexts; }
    ConstantBufferSetGLES& GetConstantBuffers() { return m_ConstantBuffers; }
    // The texture's record, or null (under the map's reader lock).
    TextureRecordGLES* FindTextureRecord(TextureID texture) const;
    int GetCurrentEye() const { return m_Stereo.GetCurrentEye(); }
    int GetActiveEyeMask() const { return GetStereoActiveEyeMask(); }

    // Plug-in texture update (see PluginTextureUpdateGLES).
    void IssuePluginTextureUpdate(PluginTextureUpdateCallbackGLES callback, PluginTextureUpdateGLES& record);
    // Records an existing GL texture of dimension under texture.
    void RegisterNativeTextureGLES(TextureID texture, uint32_t name, int dimension);

    // ---- GfxDevice -------------------------------------------------------
    void InvalidateState() override;
    void BeginPluginRendering() override;
    void EndPluginRendering() override;
    int GetContextLevel() const override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    void BlendBarrier() override;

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
    void SetUserBackfaceMode(bool enable) override;
    void SetCullModeOverride(int cullMode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;

    void SetStereoConstantBuffers(int leftNameID, int rightNameID, int combinedNameID, int size) override;
    void UpdateConstantBuffer(int nameID, const void* data, size_t size) override;
    void SetConstantBufferInfo(int nameID, int size, const void* data = nullptr) override;

    void SetOddNegativeScale(bool negative) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    RectInt GetScissorRect() const override;

    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension,
                          const GfxTextureSamplingParams& params) override;
    void ApplyShaderProperties(const ShaderPropertySheet& properties) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const uint8_t* const parameterData[kShaderTypeCount]) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(ShaderLab::SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, size_t size) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;

    // ---- Framebuffers and render targets (the framebuffer cache) --------
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    void SetBackBufferColorDepthSurface(const RenderSurfaceBase* color, const RenderSurfaceBase* depth) override;
    size_t RenderSurfaceStructMemorySize(bool colorSurface) const override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;
    // ---- (end of the framebuffer block) ----------------------------------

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

    int IsPresentDeferred() override { return 1; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override;
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override;
    void Flush() override;
    void FinishRendering() override;
    void AttachContextToThread() override;
    void DetachContextFromThread() override;
    // Behind a threaded client the context moves with the device: the giving
    // thread releases it (its commands flushed) before the taking thread
    // makes it current.
    void AcquireThreadOwnership() override { AttachContextToThread(); }
    void ReleaseThreadOwnership() override { DetachContextFromThread(); }
    void SetActiveContext(void* nativeContext) override;

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(uint8_t* destination, int stride, int left, int bottom, int width, int height,
                       int format) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall() override;

    void SetTextureName(TextureID texture, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    void ReloadResources() override {}
    void OnDeviceReset();
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void* GetNativeVertexBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeIndexBufferPointer(GfxBuffer* buffer) override;
    void SetStereoTarget(int eye) override;
    void DiscardDefaultFramebuffer() override;
    DynamicVBO* CreateDynamicVBO() override;

    // ---- Compute (GfxDeviceGLESCompute.cpp): forwarded to the compute
    // object of the device's context (ComputeGLES) --------------------------
    // The compute object; null before Init.
    ComputeGLES* GetCompute() const;
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset) override;
    void SetComputeBufferCounterValue(ComputeBufferID buffer, uint32_t value) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() const override;
    ComputeProgram* CreateComputeProgram(const uint8_t* code, size_t codeSize) override;
    void DestroyComputeProgram(ComputeProgram*& program) override;
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outBuffers) override;
    void DestroyComputeConstantBuffers(int count, ComputeBufferID* buffers) override;
    void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override;
    void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID argsBuffer,
                                        uint32_t argsOffset) override;
    void* GetNativeComputeBufferPointer(ComputeBufferID buffer) override;
    // ---- Render surfaces: storage, sharing, resolves, readbacks, grabs,
    // uploads and sparse textures (RenderSurfaceGLES.cpp) ------------------
    void AliasRenderSurfacePlatform(RenderSurfaceBase* surface, TextureID sourceTexture) override;
    void CreateSparseTexture(TextureID texture, int width, int height, int format, int mipCount, int& tileWidth,
                             int& tileHeight) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize,
                                 int dataPitch) override;
    // Shares the surface's GL objects under texture (0: a reference only).
    void RegisterSurfaceTextureGLES(RenderSurfaceGLES& surface, TextureID texture);
    // The pixels of the rectangle at (x, y) of the active colour target into
    // image at (destinationX, destinationY). False (logged) when either
    // rectangle leaves its image.
    bool ReadbackImageGLES(const ImageReference& image, int x, int y, int width, int height, int destinationX,
                           int destinationY);
    // The texture's record, made when missing (the display surfaces').
    TextureRecordGLES* GetOrCreateTextureRecordGLES(TextureID texture) { return GetOrCreateTextureRecord(texture); }
    // The framebuffer a surface is read, resolved and grabbed through: the
    // framebuffer cache's for the surface alone (the default one for the
    // back buffer, none without storage).
    ContextObjectGLES GetSurfaceFramebufferGLES(RenderSurfaceGLES& surface);
    // The shell's framebuffer behind a pair of its display surfaces (depth
    // may be null), in the current context. The shell keeps the framebuffer
    // and deletes it; the cache only finds it for the pair.
    void RegisterDisplayFramebufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
    // DestroyRenderSurfacePlatform for a display surface the shell takes
    // down or re-creates in place between frames: the same, without the
    // warning when it is the active target.
    void ForgetDisplaySurfaceGLES(RenderSurfaceBase* surface);
    // ---- Draws, programs, built-in matrices and stereo -------------------
    // (GfxDeviceGLESDraws.cpp, StereoGLES.cpp)
    // One of the six built-in matrices of the bound program: object-to-
    // world, world-to-object, view, inverse view, projection and view-
    // projection, in that order.
    struct BuiltinMatrixSlotGLES
    {
        bool enabled = false;
        // The uniform location, or the byte offset in its constant buffer.
        int32_t index = -1;
        // Sent as four vectors (an hlslcc matrix) rather than one matrix.
        bool asVectors = false;
        // The constant buffer's index in the device's set; -1: a uniform.
        int32_t bufferIndex = -1;
    };
    // The bits of the matrices-dirty byte.
    enum : uint8_t
    {
        kWorldMatricesDirtyGLES = 1,
        // After a program change: view, inverse view, projection and view-
        // projection too, as uniforms belong to each program.
        kCameraMatricesDirtyGLES = 2,
        kAllMatricesDirtyGLES = 3
    };

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    void SetSinglePassStereo(int mode) override;
    void AfterDrawCall() override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;
    // The draw's arguments come from the compute buffer argsBuffer at
    // argsOffset; single-pass stereo is not applied.
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                             VertexDeclaration* declaration, GfxPrimitiveType topology, ComputeBufferID argsBuffer,
                             uint32_t argsOffset);
    void DrawProceduralInstanced(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawIndexedProceduralInstanced(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount,
                                        int instanceCount) override;
    void DrawIndexedProceduralIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer,
                                       uint32_t argsOffset) override;

    void SetDrawComputeHooks(DrawComputeHooksGLES* hooks) { m_DrawCompute = hooks; }
    GlslGpuProgramGLES* GetBoundProgram() const { return m_BoundProgram; }
    const GpuProgramParameters* GetBoundParameters() const { return m_BoundParameters; }
    const BuiltinMatrixSlotGLES& GetBuiltinMatrixSlot(int slot) const { return m_BuiltinMatrices[slot]; }
    uint8_t GetMatricesDirty() const { return m_MatricesDirty; }

private:
    friend class StereoGLES;
    // Gives the stereo state this device's side (at Init).
    void AttachStereoGLES();
    void WriteBuiltinMatrix(int slot, const Matrix4x4f& matrix);
    // An index buffer of 32-bit indices is refused (logged): indices are
    // sent as 16-bit.
    bool CheckIndexBufferGLES(GfxBuffer* indexBuffer, const char* operation);
    void SetVertexInput(const VertexStreamSource* streams, int streamCount, VertexDeclaration* declaration,
                        uint32_t baseVertex, uint32_t vertexCount);
    void DrawRanges(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                    const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                    uint32_t vertexCount, bool doubleInstances);
    void CheckGeometryTopology(int topology);
    void MarkDrawBuffersUsed(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount);
    // The GL name of an indirect argument buffer; 0 when it is not found.
    uint32_t FindArgumentBufferGLES(ComputeBufferID argsBuffer);

    GlslGpuProgramGLES* m_BoundProgram = nullptr;
    const GpuProgramParameters* m_BoundParameters = nullptr;
    BuiltinMatrixSlotGLES m_BuiltinMatrices[6];
    StereoGLES m_StereoGLES{*this};
    DrawComputeHooksGLES* m_DrawCompute = nullptr;
    bool m_IndirectDraw = false;
    // The values ApplyShaderProperties writes for the bound program.
    dynamic_array<uint8_t> m_ParameterValues{kMemGfxDevice};

private:
    friend class ComputeSideGLES;
    void CreateComputeSide();
    void DestroyComputeSide();

    // The uniform blocks the GLSL programs announce and write live in the
    // device's constant-buffer set (installed while the device is started).
    class UniformBlocksGLES : public UniformBlockCacheSeamGLES
    {
    public:
        UniformBlocksGLES(GfxDeviceGLES& device, ConstantBufferSetGLES& set) : m_Device(device), m_Set(set) {}
        void SetConstantBufferInfo(int nameId, int size) override;
        void ForgetBindings() override { m_Set.ResetBindings(); }
        void* FindBlock(int nameId, int size) override;
        void SetBlockBinding(void* block, int binding) override;
        void WriteBlock(void* block, int offset, const void* data, int size) override;
        // A draw program's buffer parameter: the compute side binds the
        // buffer (handle: its ComputeBufferID) for reading.
        void BindComputeBuffer(int binding, uint32_t handle, int counterBinding, int counterOffset) override;

    private:
        GfxDeviceGLES& m_Device;
        ConstantBufferSetGLES& m_Set;
    };

    // TextureRecordsGLES, for the render-state cache.
    bool FindTexture(TextureID texture, TextureBindingGLES& binding) override;
    TextureBindingGLES GetOrCreateTexture(TextureID texture, uint32_t target) override;
    // FramebufferBindingGLES, for the render-state cache: the current
    // context's framebuffer cache.
    void ApplyViewport(const RectInt& rect) override;
    void ApplyScissor(const RectInt& rect) override;
    void ForgetAppliedRectangles() override;

    // ---- Framebuffers and render targets ----------------------------------
    // FramebufferDeviceGLES, for the framebuffer caches.
    bool FindFramebufferTexture(TextureID texture, FramebufferTextureGLES& result) override;
    void ClearForLoadAction(uint32_t clearFlags) override;
    // The render-state cache learns the requested binding's buffers.
    void TellRequestedTargets();
    // glMemoryBarrier(GL_FRAMEBUFFER_BARRIER_BIT) when the texture was
    // written by a random-write operation since the last such barrier.
    void IssueFramebufferBarrierIfWritten(const TextureRecordGLES* record);
    // Clears what the bound binding has of the asked buffers.
    void ClearBoundTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil);
    // ---- (end of the framebuffer block) ----------------------------------

    TextureRecordGLES* GetOrCreateTextureRecord(TextureID texture);
    // Names the record (a new GL texture of target) when it has none; the
    // first-upload work-around and the texture-update barrier.
    void PrepareTextureUpload(TextureRecordGLES& record, uint32_t target);
    void UploadTextureGLES(TextureID texture, uint32_t target, const uint8_t* data, size_t dataSize, int width,
                           int height, int depth, int faces, int format, int mipCount);
    // Both records with GL names and of one block size, else logged and
    // false.
    bool FindCopyRecords(TextureID source, TextureID destination, TextureRecordGLES*& sourceRecord,
                         TextureRecordGLES*& destinationRecord);
    void RemoveTextureRecord(TextureID texture, TextureRecordGLES* record);
    FramebufferCacheGLES* CurrentFramebuffers() const;
    void DestroySurfaceAndFramebuffersGLES(RenderSurfaceBase* surface, bool warnWhenActive);
    void PublishBackBufferSurfaces();
    void CreateStereoConstantBuffers();

    // ---- Render surfaces (RenderSurfaceGLES.cpp) -------------------------
    struct SparseTextureGLES
    {
        int width;
        int height;
        int tileWidth;
        int tileHeight;
        int tiledLevels;
        int format;
    };
    void InitSurfaceGLES(RenderSurfaceGLES& surface);
    TextureRecordGLES* GetOrCreateSurfaceTextureRecord(RenderSurfaceGLES& surface);
    bool CreateSurfaceStorageGLES(RenderSurfaceGLES& surface);
    bool CreateColorSurfaceGLES(RenderSurfaceGLES& surface, int graphicsFormat);
    bool CreateDepthSurfaceGLES(RenderSurfaceGLES& surface, int graphicsFormat);
    void DestroySurfaceGLES(RenderSurfaceGLES& surface);
    int GetSurfaceGraphicsFormat(const RenderSurfaceGLES& surface) const;
    bool NeedsResolveGLES(const RenderSurfaceGLES& surface, const RenderSurfaceGLES* other) const;
    void ResolveSurfaceGLES(RenderSurfaceGLES& destination, RenderSurfaceGLES& source);
    RenderSurfaceGLES* ResolveToTemporaryGLES(RenderSurfaceGLES& surface, const RenderSurfaceGLES* other);
    void DestroyTemporarySurfaceGLES(RenderSurfaceGLES* surface);
    // Blits the active framebuffer's depth into the destination's.
    void ResolveDepthGLES(RenderSurfaceGLES& destination);
    void GrabIntoTextureGLES(RenderSurfaceGLES& destination, int x, int y, int width, int height);
    // A rectangle of one level of a 2D texture, converted to the fallback
    // format when the device cannot sample the given one.
    void UploadTextureRectGLES(TextureRecordGLES& record, int format, const uint8_t* data, size_t dataSize,
                               int mipLevel, int x, int y, int width, int height);
    void CreateSparseTextureGLES(TextureID texture, int width, int height, int format, int mipCount,
                                 int& tileWidth, int& tileHeight);
    void UploadSparseTileGLES(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize);
    void ForgetSparseTexture(TextureID texture);
    // The device's sparse textures by TextureID (emptied with the device).
    std::map<uint32_t, SparseTextureGLES> m_SparseTextures;

    CallWrapperGLES m_Api;
    std::unique_ptr<ContextTableGLES> m_Contexts;
    std::unique_ptr<RenderStateCacheGLES> m_RenderState;
    ConstantBufferSetGLES m_ConstantBuffers;
    UniformBlocksGLES m_UniformBlocks{*this, m_ConstantBuffers};
    VertexDeclarationCacheGLES m_VertexDeclarations;
    // The records this device put into the texture id map, by texture id.
    std::unordered_map<uint32_t, TextureRecordGLES*> m_TextureRecords;

    bool m_Initialized = false;
    bool m_OddNegativeScale = false;
    bool m_UserBackface = false;
    uint8_t m_MatricesDirty = kAllMatricesDirtyGLES;
    // The first texture upload of a frame finishes the GL work first where
    // the capability record asks for it; re-armed at EndFrame.
    bool m_FinishBeforeUpload = false;
    bool m_FinishBeforeUploadArmed = false;
    // Before present only the alpha channel is cleared to 1 where the
    // capability record asks for it.
    bool m_ClearAlphaBeforePresent = false;

    // The random-write targets, the shared counter buffer and the barrier
    // bookkeeping are the compute side's (ComputeGLES).

    bool m_StereoConstantsSaved = false;
    int32_t m_StereoGlobalsID = -1;
    int32_t m_StereoGlobalsLeftRightID = -1;

    // The compute object with the texture source it reads the device's
    // texture records through.
    ComputeSideGLES* m_ComputeSide = nullptr;
};
