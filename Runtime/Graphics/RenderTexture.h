// RenderTexture (ClassID 84): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture.h"

#include <cstdint>

struct RenderTargetSetup;
struct RenderSurfaceBase;
class ShaderPropertySheet;
struct TexturePropertyName;

// Creation flags of a render texture (its description's flags word).
enum RenderTextureCreationFlags : uint32_t
{
    kRTFlagMipMap = 0x1,
    kRTFlagAutoGenerateMips = 0x2,
    kRTFlagSRGB = 0x4,
    kRTFlagNoAniso = 0x8,
    kRTFlagRandomWrite = 0x10,
    kRTFlagCreatedByScript = 0x20,
    kRTFlagDepthSurface20 = 0x40,
    kRTFlagFlipped = 0x80,
    kRTFlagNoResolvedColor = 0x100,
    kRTFlagKeepDepthTextureWithAA = 0x200,
    kRTFlagsDefault = 0x82,
};

// Memoryless bits (RenderTextureMemoryless).
enum RenderTextureMemorylessBits : uint32_t
{
    kRTMemorylessColor = 0x1,
    kRTMemorylessDepth = 0x2,
    kRTMemorylessMSAA = 0x4,
};

// Surface creation flags that Create computes for the device.
enum RenderTextureSurfaceFlags : uint32_t
{
    kRTSurfaceMipMap = 0x2,
    kRTSurfaceSRGB = 0x4,
    kRTSurfaceShadowMap = 0x8,
    kRTSurfaceRandomWrite = 0x10,
    kRTSurfaceDepth20 = 0x20,
    kRTSurfaceNoStorage = 0x40,
    kRTSurfaceAutoMips = 0x80,
    kRTSurfaceVR = 0x200,
    kRTSurfaceNoDepth = 0x1000,
    kRTSurfaceMemoryless = 0x2000,
};

class RenderTexture : public Texture
{
    DOROD_DECLARE_OBJECT(RenderTexture, Texture)
    DOROD_DECLARE_SERIALIZE(RenderTexture)
public:
    // Constructed by the class factory (or a subclass) under label with the
    // default description (256 x 256, one sample, format 0, 24-bit depth, 2D,
    // flags 0x82) and a second id for the depth texture; not registered.
    // Main thread, or the loading thread for mode 1.
    RenderTexture(MemLabel label, ObjectCreationMode mode);
    ~RenderTexture() override;

    // ---- Object overrides -------------------------------------------------
    // Clamps the description, joins the list of every render texture and
    // refreshes the texel size and mip count.
    void AwakeAfterLoad(int awakeMode) override;
    // Releases the surfaces, leaves the list and the lookup.
    void CleanupBeforeDestroy() override;
    uint64_t GetRuntimeMemoryBytes() const override { return GetRuntimeMemorySize(); }
    // The estimate of the GPU bytes the description asks for.
    uint64_t GetRuntimeMemorySize() const;

    // ---- Texture overrides ------------------------------------------------
    void ApplySamplerSettings() override;
    int GetDepthSamplingMode() const override { return m_Desc.samplingMode; }
    bool IsDepthFormat() const override;
    bool GetRenderTextureFlag() const override { return (m_Desc.memorylessMode & kRTMemorylessColor) != 0; }
    int GetDataWidth() const override { return m_Desc.width; }
    int GetDataHeight() const override { return m_Desc.height; }
    int GetSliceCount() const override;
    int GetDimension() const override { return m_Desc.dimension; }
    int GetRenderTextureValue() const override { return m_Desc.usage; }
    void UnloadFromDevice(bool force) override { (void)force; }
    void ReloadToDevice() override {}
    bool ExtractImage(const ImageReference& destination, BlitMode mode, bool nearestLevel, int image) const override
    {
        (void)destination, (void)mode, (void)nearestLevel, (void)image;
        return false;
    }

    // ---- Surfaces -----------------------------------------------------------
    // Validates the description against the device, adjusts what it cannot
    // do, and creates the surfaces (aliasing the shared ones when given).
    // True at once when created; a failure logs, destroys what was made and
    // answers false, keeping the adjustments.
    bool Create(RenderSurfaceBase* sharedColor = nullptr, RenderSurfaceBase* sharedDepth = nullptr);
    bool IsCreated() const { return m_ColorSurface.IsValid() || m_DepthSurface.IsValid(); }
    bool HasColorOrDepthSurface() const { return IsCreated(); }
    // Makes the back buffer active first when this texture is (logged), then
    // destroys the surfaces.
    void Release();
    void DestroySurfaces();
    // Makes the back buffer active and releases every render texture.
    static void ReleaseAll();
    // Discards the colour (and resolved colour) and/or depth contents; a null
    // texture discards the back buffer's.
    static void DiscardContents(RenderTexture* texture, bool color, bool depth);
    void DiscardContents(bool color, bool depth) { DiscardContents(this, color, depth); }
    void DiscardContents() { DiscardContents(this, true, true); }
    void MarkRestoreExpected();
    // Resolves the own colour surface into target's colour surface.
    void ResolveAntiAliasedSurface(RenderTexture* target);
    // Resolves the multisampled colour surface into the resolved one, when
    // there is one.
    void ResolveAntiAliasedSurface();
    // Creates the surfaces when needed and grabs the clipped rectangle of the
    // active target into them.
    void GrabPixels(int x, int y, int width, int height);
    void ClampRect(int& x, int& y, int& width, int& height) const;
    static void GrabIntoSurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                 int height);
    // Binds the texture under name with scale (1, 1) and offset (0, 0).
    void SetToPropertySheet(ShaderPropertySheet& sheet, const TexturePropertyName& name) const;

    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorSurface; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorSurface; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthSurface; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }
    bool GetDepthHasTexture() const { return m_DepthHasTexture; }
    uint64_t GetGPUMemorySize() const { return m_GPUMemorySize; }
    // The bytes of every created render texture together.
    static uint64_t GetTotalGPUMemory();
    // Whether the colour surface reads and writes in sRGB (linear projects,
    // flag bit 2, a format other than the default HDR one).
    bool UsesSRGBReadWrite() const;

    // ---- Description setters: refused (logged) while created ---------------
    void SetWidth(int width);
    void SetHeight(int height);
    void SetAntiAliasing(int samples);
    void SetVolumeDepth(int depth);
    void SetDimension(int dimension);
    void SetColorFormat(int format);
    void SetDepthFormat(int format);
    void SetMipMap(bool mipMap);
    void SetAutoGenerateMips(bool generate);
    void SetSRGBReadWrite(bool srgb);
    void SetShadowSamplingMode(int mode);
    void SetVRUsage(int usage) { m_Desc.usage = usage; }
    void SetMemorylessMode(int mode) { m_Desc.memorylessMode = mode; }
    void SetCreationFlags(uint32_t flags) { m_Desc.flags = static_cast<int32_t>(flags); }
    int GetAntiAliasing() const { return m_Desc.antiAliasing; }
    int GetVolumeDepth() const { return m_Desc.volumeDepth; }
    int GetColorFormat() const { return m_Desc.colorFormat; }
    int GetDepthFormat() const { return m_Desc.depthFormat; }
    int GetMemorylessMode() const { return m_Desc.memorylessMode; }
    uint32_t GetCreationFlags() const { return static_cast<uint32_t>(m_Desc.flags); }
    // Texel size (1/width, 1/height, written positive) and the mip count.
    void UpdateTexelSizeAndMipCount();

    // Makes texture (null: the back buffer) the active render target at the
    // given mip level and cube face (-1: none), through the installed
    // activator; without one nothing changes. Main thread.
    static void SetActive(RenderTexture* texture, int mipLevel, int face, uint32_t flags);
    // Makes setup the active render targets; textures[i] is the render
    // texture behind colour surface i (null for the screen). Through the
    // installed setup activator; without one the setup is bound on the
    // device directly and the viewport covers its first surface at the mip
    // level. Main thread.
    static void SetActiveSetup(const RenderTargetSetup& setup, RenderTexture* const* textures, uint32_t flags);

    // Binds texture (null: the back buffer) as the render target and answers
    // true; the texture is created first when needed, and one that still has
    // no surfaces binds the back buffer. flags: bit 0 keeps the viewport,
    // bits 2 and 3 do not load the colour and depth contents, bits 4 and 5
    // pass on to the device (0x20: no resolve of the targets left), bit 1
    // resolves the bound targets even when bound again. Ends with the
    // projection flipped for a render texture whose flags ask for it. Main
    // thread.
    static bool SetActive(RenderTexture* texture, int mipLevel, int face, int depthSlice, uint32_t flags);
    // The same for count colour surfaces (null: the back buffer's), a depth
    // surface (null: the back buffer's) and the textures they belong to; the
    // first texture decides the mip levels and the flip.
    static bool SetActive(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                          RenderTexture* const* textures, int mipLevel, int face, int depthSlice, uint32_t flags);
    // The texture whose colour surface is bound at index (without one there,
    // the one whose depth surface is bound); null for the back buffer and
    // surfaces no texture registered.
    static RenderTexture* GetActive(int index);
    // The map from a surface to its texture that GetActive reads.
    static void RegisterSurface(const RenderSurfaceBase* surface, RenderTexture* texture);
    static void UnregisterSurface(const RenderSurfaceBase* surface);
    static RenderTexture* FindBySurface(const RenderSurfaceBase* surface);

    // ---- The description the temporary pool applies ----------------------------
    // Copies the whole descriptor into a texture that has no surfaces yet and
    // applies it through the setters; a texture with surfaces logs the error
    // and keeps its description.
    void SetRenderTextureDesc(const RenderTextureDescriptor& desc);
    const RenderTextureDescriptor& GetRenderTextureDesc() const { return m_Desc; }
    int GetWidth() const { return m_Desc.width; }
    int GetHeight() const { return m_Desc.height; }
    // Sets or clears one flag bit of the description (RenderTextureDescriptorFlags).
    void SetDescFlag(int32_t flag, bool on) { m_Desc.flags = on ? (m_Desc.flags | flag) : (m_Desc.flags & ~flag); }

    // Stores the vertical flip in the sign of the vertical texel size; with
    // the OpenGL texture-coordinate convention nothing changes.
    void SetFlippedState(bool flipped);
    bool IsFlipped() const { return m_TexelSizeY < 0.0f; }

private:
    bool RefuseWhileCreated(const char* message) const;
    void JoinGlobalList();
    void LeaveGlobalList();

    // width, height, antiAliasing, volumeDepth, colorFormat, depthFormat,
    // dimension, shadowSamplingMode (samplingMode), vrUsage (usage), flags,
    // memoryless (memorylessMode).
    RenderTextureDescriptor m_Desc;
    TextureID m_SecondaryTexID;
    RenderSurfaceHandle m_ColorSurface;
    RenderSurfaceHandle m_ResolvedColorSurface;
    RenderSurfaceHandle m_DepthSurface;
    uint64_t m_GPUMemorySize = 0;
    bool m_InGlobalList = false;
    bool m_DepthHasTexture = false;
};

// Bytes per pixel of a render-texture format 0..27 (0 outside).
int GetRenderTextureFormatBytesPerPixel(int format);

// What render textures need of the camera code, which installs it at
// start-up; each unfilled entry does nothing (and no camera renders).
struct RenderTextureCameraHooks
{
    // While a current camera is in the middle of its own rendering: fills the
    // viewport for a binding of target (null: the back buffer) whose first
    // surface is width x height at the bound level, and answers true.
    // poolFree: the pool's camera target state is 0.
    bool (*viewportWhileRendering)(const RenderTexture* target, bool poolFree, int width, int height,
                                   RectInt& viewport) = nullptr;
    // Every camera drops surface from its target buffers (it is destroyed).
    void (*surfaceReleased)(const RenderSurfaceBase* surface) = nullptr;
    // Every camera whose target texture is texture drops it, and the render
    // manager forgets it as its current target (texture is destroyed).
    void (*textureReleased)(RenderTexture* texture) = nullptr;
};
void SetRenderTextureCameraHooks(const RenderTextureCameraHooks* hooks);
const RenderTextureCameraHooks& GetRenderTextureCameraHooks();

// What RenderTexture::SetActive does: the render-target code installs it once
// render textures have surfaces; unfilled (or null), no target changes. Main
// thread, at start-up.
typedef void (*RenderTextureActivator)(RenderTexture* texture, int mipLevel, int face, uint32_t flags);
void SetRenderTextureActivator(RenderTextureActivator activator);
typedef void (*RenderTextureSetupActivator)(const RenderTargetSetup& setup, RenderTexture* const* textures,
                                            uint32_t flags);
void SetRenderTextureSetupActivator(RenderTextureSetupActivator activator);
// The activator that binds through the device (the five-argument
// RenderTexture::SetActive at depth slice 0); the player's graphics start-up
// installs it.
void ActivateRenderTextureOnDevice(RenderTexture* texture, int mipLevel, int face, uint32_t flags);
