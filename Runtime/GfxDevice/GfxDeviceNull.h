// The null device (renderer 4): a complete device that keeps everything in
// memory and draws nothing. Batch-mode players run on it, and tests use it
// as a device with real state: buffers, textures and render surfaces hold
// their bytes, Clear fills the active colour surface, read-backs return what
// is there, draws are counted in the frame statistics.
//
// Faults can be injected: platform surface creation that fails (the surface
// then carries flag 0x40, as on a real device), and an invalid (lost) state
// that HandleInvalidState may or may not recover from.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

#include <unordered_map>

class GfxDeviceNull : public GfxThreadableDevice
{
public:
    // caps, when given, replace the process-wide capabilities (a test's
    // configuration); otherwise the null device's own defaults are written.
    // The back buffer is backBufferWidth x backBufferHeight RGBA8 pixels with
    // a 32-bit depth surface.
    explicit GfxDeviceNull(const GraphicsCaps* caps = nullptr, int backBufferWidth = 64, int backBufferHeight = 64);
    ~GfxDeviceNull() override;

    // The capabilities the null device reports unless told otherwise.
    static GraphicsCaps GetDefaultCaps();

    // ---- Fault injection -------------------------------------------------
    // The next count platform surface creations fail (-1: all of them, 0:
    // none).
    void SetFailSurfaceCreation(int count) { m_FailSurfaceCreations = count; }
    // While invalid, IsValidState is false; HandleInvalidState makes the
    // device valid again when recovers is set and answers whether it did.
    void SetInvalidState(bool invalid, bool recovers);

    // ---- What a test can look at ----------------------------------------
    int GetPresentCount() const { return m_PresentCount; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetLiveBufferCount() const;
    // A texture's bytes as last uploaded, or null for an unknown id.
    const dynamic_array<uint8_t>* GetTextureBytes(TextureID texture) const;
    // The bytes of a surface (RGBA8 colour or 32-bit depth per pixel), or
    // null when its platform creation failed.
    static const uint8_t* GetSurfaceBytes(const RenderSurfaceBase* surface, size_t* size = nullptr);
    static const dynamic_array<uint8_t>& GetBufferBytes(const GfxBuffer& buffer);
    const GfxTextureParam* GetBoundTextures(ShaderType stage, int& count) const;

    // ---- The device ---------------------------------------------------------
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override { m_BlendState = state; }
    void SetRasterState(const DeviceRasterState* state) override { m_RasterState = state; }
    void SetDepthState(const DeviceDepthState* state) override { m_DepthState = state; }
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetCullModeOverride(int cullMode) override;
    void SetWireframe(bool wireframe) override { m_Wireframe = wireframe; }
    bool GetWireframe() const override { return m_Wireframe; }

    void SetOddNegativeScale(bool negative) override { m_OddNegativeScale = negative; }
    bool GetOddNegativeScale() const { return m_OddNegativeScale; }
    void SetViewport(const RectInt& rect) override { m_Viewport = rect; }
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    void SetTextures(ShaderType stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension,
                          const GfxTextureSamplingParams& params) override;
    void ApplyShaderProperties(const ShaderPropertySheet& properties) override;
    void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const ShaderPropertySheet* localProperties,
                              const ShaderPropertySheet* globalProperties) override;
    // Prepared values, as a threadable device takes them: the programs are
    // bound as SetShadersMainThread binds them.
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const uint8_t* const parameterData[kShaderTypeCount]) override;
    bool Init() override { return true; }
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(ShaderLab::SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, size_t size) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;
    void DrawBuffersCached(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                           const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;

    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    int GetActiveRenderTargetCount() const override { return m_ActiveColorCount; }
    void SetBackBufferColorDepthSurface(const RenderSurfaceBase* color, const RenderSurfaceBase* depth) override;
    size_t RenderSurfaceStructMemorySize(bool colorSurface) const override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void AliasRenderSurfacePlatform(RenderSurfaceBase* surface, TextureID sourceTexture) override;
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;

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
    void* GetNativeTexturePointer(TextureID texture) override;

    int IsPresentDeferred() override { return 1; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override { ++m_PresentCount; }
    bool IsValidState() override { return !m_Invalid; }
    bool HandleInvalidState() override;
    void FinishRendering() override {}

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(uint8_t* destination, int stride, int left, int bottom, int width, int height,
                       int format) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall() override { ClearBuiltinsDirty(); }
    void ReloadResources() override {}
    DynamicVBO* CreateDynamicVBO() override;

private:
    struct TextureRecord
    {
        TextureDimension dimension = kTexDim2D;
        int width = 0, height = 0, depth = 0, format = 0, mipCount = 0;
        GfxTextureSamplingParams sampling;
        dynamic_array<uint8_t> bytes{kMemGfxDevice};
    };
    bool CreateSurfacePixels(RenderSurfaceBase* surface, bool injectFaults);
    bool TakeSurfaceFailure();
    bool ReadPixels(const RenderSurfaceBase* surface, int left, int bottom, int width, int height, uint8_t* out,
                    int stride);

    int m_FailSurfaceCreations = 0;
    bool m_Invalid = false;
    bool m_Recovers = false;
    int m_PresentCount = 0;
    int m_FrameCount = 0;

    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_OddNegativeScale = false;
    bool m_ScissorEnabled = false;
    RectInt m_Viewport;
    RectInt m_Scissor;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    dynamic_array<DeviceBlendState*> m_BlendStates{kMemGfxDevice};
    dynamic_array<DeviceDepthState*> m_DepthStates{kMemGfxDevice};
    dynamic_array<DeviceStencilState*> m_StencilStates{kMemGfxDevice};
    dynamic_array<DeviceRasterState*> m_RasterStates{kMemGfxDevice};

    RenderSurfaceBase* m_ActiveColor[RenderTargetSetup::kMaxColorSurfaces] = {};
    RenderSurfaceBase* m_ActiveDepth = nullptr;
    int m_ActiveColorCount = 0;

    dynamic_array<GfxTextureParam> m_BoundTextures[kShaderTypeCount];
    GpuProgram* m_ActivePrograms[kShaderTypeCount] = {};
    std::unordered_map<uint32_t, TextureRecord> m_Textures;
};
