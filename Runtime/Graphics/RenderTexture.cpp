/*
 * Turns a render texture description into device surfaces, binds them as render targets and gives
 * them back. The setters and the loader fill m_Desc; Create checks it against the graphics caps,
 * adjusts it and makes a colour surface, a depth surface and, for some anti-aliased textures, a
 * resolved colour surface. While surfaces exist the description setters refuse changes, apart from
 * the shadow sampling mode, so Release has to come first. Create enters both main surfaces in a
 * map from surface to texture, which GetActive uses to find the texture behind the bound target,
 * and DestroySurfaces takes them out again. The list of textures, the memory total and the camera
 * hooks are shared by all instances.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/Math/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

DOROD_IMPLEMENT_OBJECT(RenderTexture)

namespace
{
const int kFormatDepth = 1;
const int kFormatShadowMap = 3;
// Formats 7 and 9 are requests, not storage formats: ResolveColorFormat turns them into what the
// device prefers before a surface is made.
const int kFormatDefault = 7;
const int kFormatDefaultHDR = 9;
// Besides bounding the format tables this fixes the layout of the sample count masks: linear
// formats at 0 to 27, sRGB at 28 to 55, depth formats from 56.
const int kRenderTextureFormatCount = 28;

// A local static is built on first use, so the list is ready even if it is needed while other
// statics are still being initialised. The pointers do not own the textures.
std::vector<RenderTexture*>& AllRenderTextures()
{
    static std::vector<RenderTexture*> list;
    return list;
}

// Sum of m_GPUMemorySize over the textures that are created now. Create adds to it and
// DestroySurfaces subtracts.
uint64_t s_TotalGPUMemory = 0;
RenderTextureCameraHooks s_CameraHooks;

bool IsDepthOrShadowFormat(int format)
{
    return format == kFormatDepth || format == kFormatShadowMap;
}

// Counts how often the value can be halved: 256 gives 8, 300 also gives 8. Values of 1 or less
// give 0 and do not loop.
int FloorLog2(int value)
{
    int result = 0;
    while (value > 1)
    {
        value >>= 1;
        ++result;
    }
    return result;
}

// Passing the instance id ties the message to its object in the log; without a texture the id is
// 0.
void LogRT(const char* message, const RenderTexture* texture, int32_t mode = kLogModeError)
{
    LogString(message, __FILE__, __LINE__, mode, texture != nullptr ? texture->GetInstanceID() : 0);
}

// The device's default formats, or 0 and 2 without a device.
int DefaultRTFormat()
{
    GfxDevice* device = GetGfxDevice();
    return device != nullptr ? device->GetDefaultRTFormat() : 0;
}

int DefaultHDRRTFormat()
{
    GfxDevice* device = GetGfxDevice();
    return device != nullptr ? device->GetDefaultHDRRTFormat() : 2;
}

// A request for a default is answered by the current device, so the result can change when the
// device does. Other numbers pass through unchecked, and callers test the range.
int ResolveColorFormat(int format)
{
    if (format == kFormatDefaultHDR)
        return DefaultHDRRTFormat();
    if (format == kFormatDefault)
        return DefaultRTFormat();
    return format;
}

// Bit n of the mask says that n samples are supported. An index outside the table gives 0, which
// no sample count matches.
uint64_t SampleMask(int index)
{
    return index >= 0 && index < kGraphicsCapsSampleCountMaskCount ? GetGraphicsCaps().supportedSampleCounts[index] : 0;
}
} // namespace

int GetRenderTextureFormatBytesPerPixel(int format)
{
    // Indexed by format number. Formats outside the table count as 0 bytes, so the memory estimate
    // for such a texture covers only its depth part.
    static const int kBytes[kRenderTextureFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4,
                                                          4, 2, 1, 16, 8, 4, 4, 4, 4, 4, 8, 2, 8, 4};
    return format >= 0 && format < kRenderTextureFormatCount ? kBytes[format] : 0;
}

void SetRenderTextureCameraHooks(const RenderTextureCameraHooks* hooks)
{
    // The hooks are copied, so the caller's struct may go out of scope. Null puts back the default
    // hooks.
    s_CameraHooks = hooks != nullptr ? *hooks : RenderTextureCameraHooks();
}

const RenderTextureCameraHooks& GetRenderTextureCameraHooks()
{
    return s_CameraHooks;
}

// Starts with a 256 x 256 description and makes no surfaces. The second texture id is reserved
// here, if there is a device, so that Create can hand it to the depth surface later.
RenderTexture::RenderTexture(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_Desc.width = 256;
    m_Desc.height = 256;
    m_Desc.antiAliasing = 1;
    m_Desc.volumeDepth = 1;
    m_Desc.colorFormat = 0;
    m_Desc.depthFormat = 2;
    m_Desc.dimension = kTexDim2D;
    m_Desc.samplingMode = 2;
    m_Desc.usage = 0;
    m_Desc.flags = static_cast<int32_t>(kRTFlagsDefault);
    m_Desc.memorylessMode = 0;
    m_TextureSettings.m_WrapU = 1;
    m_TextureSettings.m_WrapV = 1;
    m_TextureSettings.m_WrapW = 1;
    if (GfxDevice* device = GetGfxDevice())
        m_SecondaryTexID = device->CreateTextureID();
}

RenderTexture::~RenderTexture()
{
    // After CleanupBeforeDestroy both steps find nothing left to do: the list flag is off and the
    // id has been reset, so it is not freed twice.
    LeaveGlobalList();
    if (m_SecondaryTexID.IsValid())
    {
        if (GfxDevice* device = GetGfxDevice())
            device->FreeTextureID(m_SecondaryTexID);
    }
}

// The flag makes joining repeatable, since AwakeAfterLoad may run more than once for the same
// object and a duplicate entry would release it twice in ReleaseAll.
void RenderTexture::JoinGlobalList()
{
    if (m_InGlobalList)
        return;
    AllRenderTextures().push_back(this);
    m_InGlobalList = true;
}

void RenderTexture::LeaveGlobalList()
{
    if (!m_InGlobalList)
        return;
    std::vector<RenderTexture*>& list = AllRenderTextures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_InGlobalList = false;
}

uint64_t RenderTexture::GetTotalGPUMemory()
{
    return s_TotalGPUMemory;
}

// ---- Object and Texture overrides ----------------------------------------------

void RenderTexture::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Loaded data can hold 0 or negative sizes. They become 1 here, before the texel size divides
    // by them.
    if (m_Desc.width < 2)
        m_Desc.width = 1;
    if (m_Desc.height < 2)
        m_Desc.height = 1;
    if (m_Desc.volumeDepth < 2)
        m_Desc.volumeDepth = 1;
    m_Desc.antiAliasing = std::clamp(m_Desc.antiAliasing, 1, 32);
    // Depth and shadow map textures lose their mip map flag and get wrap mode 1 on all three axes,
    // whatever the file says.
    if (IsDepthOrShadowFormat(m_Desc.colorFormat))
    {
        m_Desc.flags &= ~static_cast<int32_t>(kRTFlagMipMap);
        m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    }
    // The width decides, because Create refuses a cube map whose sides differ.
    if (m_Desc.dimension == kTexDimCUBE)
        m_Desc.height = m_Desc.width;
    JoinGlobalList();
    UpdateTexelSizeAndMipCount();
}

void RenderTexture::CleanupBeforeDestroy()
{
    // Surfaces go first, while the object can still be found as the active texture and reported.
    // The hook then hears about the texture as a whole.
    Release();
    if (s_CameraHooks.textureReleased != nullptr)
        s_CameraHooks.textureReleased(this);
    LeaveGlobalList();
    if (m_SecondaryTexID.IsValid())
    {
        // Unregistered before it is freed, so that the id table never leads from a freed id to
        // this object. The reset afterwards tells the destructor that the id is gone.
        UnregisterTextureID(m_SecondaryTexID);
        if (GfxDevice* device = GetGfxDevice())
            device->FreeTextureID(m_SecondaryTexID);
        m_SecondaryTexID = TextureID();
    }
    Super::CleanupBeforeDestroy();
}

// Estimates the size from the description, without asking the device. With 256 x 256, format 0 at
// 4 bytes and depth format 2 at 4 bytes, one sample gives 262144 + 262144 = 524288 bytes.
uint64_t RenderTexture::GetRuntimeMemorySize() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const uint64_t pixels = static_cast<uint64_t>(std::max(m_Desc.width, 0)) * std::max(m_Desc.height, 0);
    uint64_t color = pixels * GetRenderTextureFormatBytesPerPixel(m_Desc.colorFormat);
    // When the device renders these formats natively the depth surface is the texture, so counting
    // colour as well would count it twice.
    if ((m_Desc.colorFormat == kFormatDepth && caps.hasNativeDepthTexture) ||
        (m_Desc.colorFormat == kFormatShadowMap && caps.hasNativeShadowMap))
        color = 0;
    const int dimension = m_Desc.dimension;
    if (dimension == kTexDim3D || dimension == kTexDim2DArray || dimension == kTexDimCubeArray)
        color *= static_cast<uint64_t>(std::max(m_Desc.volumeDepth, 0));
    else if (dimension == kTexDimCUBE)
        color *= 6;
    // Each mip level has a quarter of the pixels of the one before, and 1/4 + 1/16 + ...
    // approaches 1/3.
    if ((m_Desc.flags & kRTFlagMipMap) != 0 && caps.hasMipmappedRenderTextures)
        color += color / 3;
    static const uint64_t kDepthBytes[3] = {0, 2, 4};
    const uint64_t depth =
        m_Desc.depthFormat >= 0 && m_Desc.depthFormat <= 2 ? pixels * kDepthBytes[m_Desc.depthFormat] : 0;
    // Anti-aliasing stores every sample, so 4 samples take four times the memory. The separate
    // resolved surface is not part of the estimate.
    return (color + depth) * static_cast<uint64_t>(std::max(m_Desc.antiAliasing, 1));
}

bool RenderTexture::IsDepthFormat() const
{
    return IsDepthOrShadowFormat(m_Desc.colorFormat);
}

int RenderTexture::GetSliceCount() const
{
    switch (m_Desc.dimension)
    {
    case kTexDim3D:
    case kTexDim2DArray:
    case kTexDimCubeArray:
        return m_Desc.volumeDepth;
    case kTexDimCUBE:
        return 6;
    default:
        return 1;
    }
}

// Pushes the filter and wrap settings to the texture ids. m_DepthHasTexture has to be settled
// before the call, because it switches off anisotropy and decides whether the second id gets the
// same settings.
void RenderTexture::ApplySamplerSettings()
{
    if (IsDepthOrShadowFormat(m_Desc.colorFormat) || m_DepthHasTexture || (m_Desc.flags & kRTFlagNoAniso) != 0)
        m_TextureSettings.m_Aniso = 0;
    m_TextureSettings.ApplyRenderTextureFormatFilterFallback(m_Desc.colorFormat);
    if (GetGfxDevice() == nullptr)
        return;
    const bool nonPowerOfTwo = !(IsPowerOfTwo(m_Desc.width) && IsPowerOfTwo(m_Desc.height));
    m_TextureSettings.Apply(GetTextureID(), m_Desc.dimension, HasMipMap(), nonPowerOfTwo);
    if (m_DepthHasTexture)
        m_TextureSettings.Apply(m_SecondaryTexID, m_Desc.dimension, HasMipMap(), nonPowerOfTwo);
}

// Keeps the values derived from the size in step with it. Without a positive size the texel size
// stays as it was, which avoids a division by zero.
void RenderTexture::UpdateTexelSizeAndMipCount()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool useMip = (m_Desc.flags & kRTFlagMipMap) != 0 && caps.hasMipmappedRenderTextures;
    if (m_Desc.width <= 0 || m_Desc.height <= 0)
    {
        m_MipCount = 1;
        return;
    }
    m_TexelSizeX = 1.0f / static_cast<float>(m_Desc.width);
    m_TexelSizeY = 1.0f / static_cast<float>(m_Desc.height);
    // The larger side sets the length of the chain: 256 x 64 has floor(log2(256)) + 1 = 9 levels.
    m_MipCount = useMip ? FloorLog2(std::max(m_Desc.width, m_Desc.height)) + 1 : 1;
}

// The flag alone is not enough: the active colour space must be 1, and the format must not resolve
// to the default HDR format. Resolving first means that a request for format 9 is recognised as
// HDR too.
bool RenderTexture::UsesSRGBReadWrite() const
{
    return (m_Desc.flags & kRTFlagSRGB) != 0 && GetActiveColorSpace() == 1 &&
           ResolveColorFormat(m_Desc.colorFormat) != DefaultHDRRTFormat();
}

// ---- Creation -----------------------------------------------------------------

bool RenderTexture::Create(RenderSurfaceBase* sharedColor, RenderSurfaceBase* sharedDepth)
{
    // Makes the call repeatable, which lets SetActive and GrabPixels create on demand.
    if (IsCreated())
        return true;
    // IsCreated said no, but single handles may still be set. Clearing them here keeps the
    // assignments below from dropping a live surface.
    DestroySurfaces();
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
    {
        LogRT("RenderTexture.Create failed", this);
        return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderTextureDescriptor& d = m_Desc;
    char message[256];

    if (d.width < 1 || d.height < 1)
    {
        LogRT("RenderTexture.Create failed: width & height must be larger than 0", this);
        return false;
    }
    // A loaded file may hold any depth format; the device only knows three.
    if (d.depthFormat < 0 || d.depthFormat > 2)
    {
        LogRT("Invalid DepthBufferFormat!", this);
        return false;
    }
    // This has to come before the shrinking loop, which halves both sides and so keeps a valid
    // cube square.
    if (d.dimension == kTexDimCUBE && (!IsPowerOfTwo(d.width) || !IsPowerOfTwo(d.height) || d.width != d.height))
    {
        LogRT("RenderTexture.Create failed: cube maps must be power of two and width must match height", this);
        return false;
    }
    // Shrinks the request until the device accepts it and writes the result into the description,
    // so width and height read back as the real size. On a device that stops at 2048, 8192 x 8192
    // becomes 4096 x 4096 and then 2048 x 2048. Sizes that are not powers of two fail at once.
    while (!device->IsRenderTargetSizeSupported(d.width, d.height))
    {
        // Halving stops at 4 x 4: a device that takes not even that fails
        // instead of halving forever.
        if (!IsPowerOfTwo(d.width) || !IsPowerOfTwo(d.height) || (d.width <= 4 && d.height <= 4))
        {
            LogRT("RenderTexture.Create failed: requested size is too large.", this);
            return false;
        }
        if (caps.maxRenderTextureSize < 4)
        {
            std::snprintf(message, sizeof(message), "RenderTexture.Create failed: maxRenderTextureSize(%d) is too small",
                          caps.maxRenderTextureSize);
            LogRT(message, this);
            return false;
        }
        // Held at 4 for each side on its own, so a long texture such as 8192 x 4 goes to 4096 x 4
        // and keeps its short side.
        d.width = std::max(d.width / 2, 4);
        d.height = std::max(d.height / 2, 4);
    }
    // The range test must stand first: the format indexes the caps table in the next condition,
    // and a loaded file can hold any number.
    const bool formatInRange = d.colorFormat >= 0 && d.colorFormat < kRenderTextureFormatCount;
    if (!formatInRange || !caps.supportsRenderTextureFormat[d.colorFormat])
    {
        std::snprintf(message, sizeof(message), "RenderTexture.Create failed: format unsupported - %d.", d.colorFormat);
        LogRT(message, this);
        return false;
    }
    // Only asked when the device has random write targets at all; otherwise the flag does not
    // block creation here.
    if (caps.maxRandomWriteTargets > 0 && (d.flags & kRTFlagRandomWrite) != 0 &&
        !caps.supportsRandomWriteFormat[d.colorFormat])
    {
        std::snprintf(message, sizeof(message), "RenderTexture.Create failed: format unsupported for random writes - %d.",
                      d.colorFormat);
        LogRT(message, this);
        return false;
    }
    // Worked out after the loop above, so it describes the size that will be created.
    const bool powerOfTwo = IsPowerOfTwo(d.width) && IsPowerOfTwo(d.height);
    if (!powerOfTwo && caps.npotRenderTextureSupport == 0)
    {
        LogRT("RenderTexture.Create failed: non-power-of-two sizes not supported.", this);
        return false;
    }
    const bool has2DArray = (caps.shaderCaps & 0x400u) != 0;
    const bool hasCubeArray = (caps.shaderCaps & 0x2000u) != 0;
    if (d.dimension == kTexDimCUBE && (!caps.hasRenderToCubemap || IsDepthOrShadowFormat(d.colorFormat)))
    {
        LogRT("RenderTexture.Create failed: cubemap not supported.", this);
        return false;
    }
    if (d.dimension == kTexDimCubeArray && !hasCubeArray)
    {
        LogRT("RenderTexture.Create failed: CubeArray textures are not supported.", this);
        return false;
    }
    if (d.dimension == kTexDim2DArray && !has2DArray)
    {
        LogRT("RenderTexture.Create failed: 2DArray textures are not supported.", this);
        return false;
    }
    // A volume can be filled in two ways, by rendering to its slices or by random writes, and one
    // of them is enough.
    if (d.dimension == kTexDim3D && !(caps.has3DTexture && (caps.hasRenderTo3D || (d.flags & kRTFlagRandomWrite) != 0)))
    {
        LogRT("RenderTexture.Create failed: volume texture not supported.", this);
        return false;
    }

    // Memoryless adjustments.
    if ((d.memorylessMode & kRTMemorylessColor) != 0 && (d.flags & kRTFlagRandomWrite) != 0)
    {
        LogRT("RenderTexture.Create: enableRandomWrite and RenderTextureMemoryless.Color are not compatible, "
              "excluding RenderTextureMemoryles.Color.",
              this, kLogModeWarning);
        d.memorylessMode &= ~static_cast<int32_t>(kRTMemorylessColor);
    }
    // With two or more samples a memoryless colour buffer is ruled out; with fewer, or on a device
    // without support, the multi-sample variant is. So at most one of the two bits is left after
    // these steps.
    if (d.antiAliasing >= 2)
        d.memorylessMode &= ~static_cast<int32_t>(kRTMemorylessColor);
    if (d.antiAliasing < 2 || !caps.hasMemorylessMultiSampleSurfaces)
        d.memorylessMode &= ~static_cast<int32_t>(kRTMemorylessMSAA);

    // A depth or shadow-map format the device renders natively has no colour
    // storage: the depth surface carries the texture.
    const bool nativeDepth = (d.colorFormat == kFormatDepth && caps.hasNativeDepthTexture) ||
                             (d.colorFormat == kFormatShadowMap && caps.hasNativeShadowMap);
    // Without this the texture would have no storage at all, as its colour surface holds none and
    // a depth format of 0 asks for no depth.
    if (nativeDepth && d.depthFormat == 0)
    {
        LogRT("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 "
              "bit depth buffer.",
              this, kLogModeWarning);
        d.depthFormat = 1;
    }

    // The wish for mip maps can be taken back several times: by the device, by a volume it cannot
    // mip, by a size that is not a power of two and, further down, by multi-sampling.
    bool useMip = (d.flags & kRTFlagMipMap) != 0 && caps.hasMipmappedRenderTextures;
    if (d.dimension == kTexDim3D && caps.noMipmapped3DRenderTextures)
        useMip = false;
    if (!powerOfTwo && caps.npotRenderTextureSupport < 2)
        useMip = false;

    // A local copy, so that the description keeps the request for a default format and a later
    // Create can resolve it against another device.
    const int colorFormat = ResolveColorFormat(d.colorFormat);
    const bool useSRGB = UsesSRGBReadWrite();

    int samples = std::clamp(d.antiAliasing, 1, 32);
    const bool aaPossible =
        caps.hasMultiSample && (d.dimension == kTexDim2D || (d.dimension == kTexDim2DArray && caps.hasMultiSample2DArray));
    if (!aaPossible)
        samples = 1;
    bool msaa = false;
    bool direct = false;
    if (samples >= 2)
    {
        // Colour and depth surfaces must share one sample count, so only bits set in both masks
        // count. An sRGB surface in format 0 looks at index 28, and depth format 2 looks at index
        // 58.
        const bool colorInRange = colorFormat >= 0 && colorFormat < kRenderTextureFormatCount;
        const uint64_t colorMask =
            colorInRange ? SampleMask((useSRGB ? kRenderTextureFormatCount : 0) + colorFormat) : 0;
        const uint64_t depthMask =
            d.depthFormat >= 0 && d.depthFormat <= 2 ? SampleMask(2 * kRenderTextureFormatCount + d.depthFormat) : 0;
        const uint64_t mask = colorMask & depthMask;
        // Steps down to the nearest count that both support. A request for 8 with bits 1, 2 and 4
        // set tries 8, 7, 6 and 5 and stops at 4. When nothing matches it ends at 1, which means
        // no anti-aliasing.
        while (samples > 1 && (mask & (uint64_t(1) << samples)) == 0)
            --samples;
        if (samples >= 2)
        {
            msaa = true;
            useMip = false;
            // A device that resolves by itself needs no second colour surface, and the texture id
            // can stay on the multi-sampled one.
            direct = d.dimension == kTexDim2DArray ? caps.hasMultiviewMultiSampleAutoResolve
                                                   : caps.hasMultiSampleAutoResolve;
        }
        else
            samples = 1;
    }

    // Which surface carries which texture id.
    TextureID colorID, resolvedID, depthID;
    m_DepthHasTexture = false;
    // The texture id moves to the depth surface, as that is where the data lives. With
    // multi-sampling it does so only when the description asks to keep it.
    if (nativeDepth)
    {
        if (!msaa || (d.flags & kRTFlagKeepDepthTextureWithAA) != 0)
            depthID = GetTextureID();
    }
    else
    {
        // Shaders read the main texture id. If a separate resolve is needed the id belongs to the
        // resolved surface, and the multi-sampled one goes without.
        if (msaa && !direct)
            resolvedID = GetTextureID();
        else
            colorID = GetTextureID();
        const bool depthTextures = caps.supportsRenderTextureFormat[kFormatDepth];
        // The depth buffer of a colour texture becomes readable under the second id. This is
        // limited to 2D textures without multi-sampling and to 2D arrays that are either not
        // multi-sampled or resolved by the device with a usage set.
        if (d.depthFormat != 0 && depthTextures &&
            ((d.dimension == kTexDim2D && !msaa) ||
             (d.dimension == kTexDim2DArray && (!msaa || (direct && d.usage != 0)))))
        {
            depthID = m_SecondaryTexID;
            m_DepthHasTexture = true;
        }
    }

    uint32_t colorFlags = 0;
    if (useMip)
        colorFlags |= kRTSurfaceMipMap;
    if ((d.flags & kRTFlagAutoGenerateMips) != 0)
        colorFlags |= kRTSurfaceAutoMips;
    if (useSRGB)
        colorFlags |= kRTSurfaceSRGB;
    if ((d.flags & kRTFlagRandomWrite) != 0)
        colorFlags |= kRTSurfaceRandomWrite;
    if ((d.memorylessMode & (kRTMemorylessColor | kRTMemorylessMSAA)) != 0)
        colorFlags |= kRTSurfaceMemoryless;
    // The colour surface is still created for a native depth format, only without storage, because
    // a texture counts as successfully created only with both handles valid.
    if (nativeDepth)
        colorFlags |= kRTSurfaceNoStorage;
    if (d.usage != 0)
        colorFlags |= kRTSurfaceVR;
    // A surface without storage has nothing to share, so in that case a surface of its own is
    // created.
    if (sharedColor != nullptr && (sharedColor->flags & kRTSurfaceNoStorage) == 0)
        m_ColorSurface = CreateRenderSurfaceAlias(*device, colorID, sharedColor);
    else
        m_ColorSurface = device->CreateRenderColorSurface(colorID, d.width, d.height, samples, d.volumeDepth,
                                                          colorFormat, d.dimension, colorFlags);

    // Receives the result of ResolveAntiAliasedSurface, so it has the same size and format but
    // only one sample.
    if (msaa && !direct && (d.flags & kRTFlagNoResolvedColor) == 0)
        m_ResolvedColorSurface = device->CreateRenderColorSurface(resolvedID, d.width, d.height, 1, d.volumeDepth,
                                                                  colorFormat, d.dimension, colorFlags);

    uint32_t depthFlags = 0;
    // Each Create puts a shadow map back to sampling mode 0. A different mode has to be set again
    // afterwards.
    if (d.colorFormat == kFormatShadowMap)
    {
        depthFlags |= kRTSurfaceShadowMap;
        d.samplingMode = 0;
    }
    if ((d.flags & kRTFlagDepthSurface20) != 0)
        depthFlags |= kRTSurfaceDepth20;
    if ((d.memorylessMode & kRTMemorylessDepth) != 0)
        depthFlags |= kRTSurfaceMemoryless;
    // Depth format 0 still gets a surface object, for the sake of the valid handle, but is marked
    // as having neither depth nor storage.
    if (d.depthFormat == 0)
    {
        depthFlags |= kRTSurfaceNoDepth;
        if (!depthID.IsValid())
            depthFlags |= kRTSurfaceNoStorage;
    }
    if (d.usage != 0)
        depthFlags |= kRTSurfaceVR;
    if (sharedDepth != nullptr && (sharedDepth->flags & kRTSurfaceNoStorage) == 0)
        m_DepthSurface = CreateRenderSurfaceAlias(*device, depthID, sharedDepth);
    else
        m_DepthSurface = device->CreateRenderDepthSurface(depthID, d.width, d.height, samples, d.volumeDepth,
                                                          d.depthFormat, d.dimension, depthFlags);

    // The device hands out a surface whose platform creation failed with
    // 0x40 added to the flags asked for: that is a failure too.
    const bool colorFailed = m_ColorSurface.IsValid() && !sharedColor && (colorFlags & kSurfaceCreateFailed) == 0 &&
                             (m_ColorSurface.object->flags & kSurfaceCreateFailed) != 0;
    const bool depthFailed = m_DepthSurface.IsValid() && !sharedDepth && (depthFlags & kSurfaceCreateFailed) == 0 &&
                             (m_DepthSurface.object->flags & kSurfaceCreateFailed) != 0;
    if (!m_ColorSurface.IsValid() || !m_DepthSurface.IsValid() || colorFailed || depthFailed)
    {
        LogRT("RenderTexture.Create failed", this);
        // Not yet counted or registered: destroy the surfaces directly.
        for (RenderSurfaceHandle* handle : {&m_ColorSurface, &m_ResolvedColorSurface, &m_DepthSurface})
            if (handle->IsValid())
                device->DestroyRenderSurface(*handle);
        // Empty handles let a later Create start from the beginning after the caller has changed
        // the description.
        m_ColorSurface = m_ResolvedColorSurface = m_DepthSurface = RenderSurfaceHandle();
        m_DepthHasTexture = false;
        return false;
    }

    // The figure is stored so that DestroySurfaces subtracts exactly what was added here, even if
    // caps or description give another result by then.
    m_GPUMemorySize = GetRuntimeMemorySize();
    s_TotalGPUMemory += m_GPUMemorySize;
    RegisterTextureID(GetTextureID(), this);
    if (m_DepthHasTexture)
        RegisterTextureID(m_SecondaryTexID, this);
    device->SetRenderSurfaceName(m_ColorSurface.object, GetName());
    device->SetRenderSurfaceName(m_DepthSurface.object, GetName());
    // From here on GetActive can lead from the bound surface back to this object. DestroySurfaces
    // has to remove both entries before the surfaces go.
    RegisterSurface(m_ColorSurface.object, this);
    RegisterSurface(m_DepthSurface.object, this);
    SetStoredColorSpaceNoApply(useSRGB ? 1 : 0);
    UpdateTexelSizeAndMipCount();
    // Overrides the count from the line above, which knows only the flag and one cap. A
    // multi-sampled texture with the flag set, for example, ends up with 1 level.
    m_MipCount = useMip ? FloorLog2(std::max(d.width, d.height)) + 1 : 1;
    // Comes last because it uses the texture ids, the size and m_DepthHasTexture as settled above.
    ApplySamplerSettings();
    return true;
}

void RenderTexture::Release()
{
    // Destroying a bound target would leave the device pointing at surfaces that no longer exist,
    // so the back buffer is bound first.
    if (IsCreated() && GetGfxDevice() != nullptr && GetActive(0) == this)
    {
        LogRT("Releasing render texture that is set to be RenderTexture.active!", this);
        SetActive(nullptr, 0, -1, 0, 0);
    }
    DestroySurfaces();
}

// Works on half-built textures too. The map and the memory total are touched only if the texture
// was created, while the handles are checked one by one. Without a device they are simply dropped.
void RenderTexture::DestroySurfaces()
{
    GfxDevice* device = GetGfxDevice();
    if (IsCreated())
    {
        UnregisterSurface(m_ColorSurface.object);
        UnregisterSurface(m_DepthSurface.object);
        // The total is unsigned, so subtracting more than it holds would wrap round to a huge
        // number. The minimum stops it at 0.
        s_TotalGPUMemory -= std::min(s_TotalGPUMemory, m_GPUMemorySize);
        m_GPUMemorySize = 0;
    }
    for (RenderSurfaceHandle* handle : {&m_ColorSurface, &m_ResolvedColorSurface, &m_DepthSurface})
    {
        if (!handle->IsValid())
            continue;
        // The hook runs before the device destroys the surface, while the object behind the
        // pointer can still be read.
        if (s_CameraHooks.surfaceReleased != nullptr)
            s_CameraHooks.surfaceReleased(handle->object);
        if (device != nullptr)
            device->DestroyRenderSurface(*handle);
        *handle = RenderSurfaceHandle();
    }
    m_DepthHasTexture = false;
}

void RenderTexture::ReleaseAll()
{
    // Binding the back buffer first keeps the loop from meeting an active texture, which Release
    // would report as an error.
    if (GetGfxDevice() != nullptr)
        SetActive(nullptr, 0, -1, 0, 0);
    // Release may not change the list, but copy it all the same.
    const std::vector<RenderTexture*> textures = AllRenderTextures();
    for (RenderTexture* texture : textures)
        texture->Release();
}

void RenderTexture::DiscardContents(RenderTexture* texture, bool color, bool depth)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // A null texture means the back buffer, as it does in SetActive.
    if (texture == nullptr)
    {
        RenderSurfaceHandle backColor(device->GetBackBufferColorSurface());
        RenderSurfaceHandle backDepth(device->GetBackBufferDepthSurface());
        if (color && backColor.IsValid())
            device->DiscardContents(backColor);
        if (depth && backDepth.IsValid())
            device->DiscardContents(backDepth);
        return;
    }
    if (!texture->IsCreated())
        return;
    if (color)
    {
        // An anti-aliased texture may hold its colour twice, and both copies are given up.
        if (texture->m_ColorSurface.IsValid())
            device->DiscardContents(texture->m_ColorSurface);
        if (texture->m_ResolvedColorSurface.IsValid())
            device->DiscardContents(texture->m_ResolvedColorSurface);
    }
    if (depth && texture->m_DepthSurface.IsValid())
        device->DiscardContents(texture->m_DepthSurface);
}

void RenderTexture::MarkRestoreExpected()
{
    // The devices of this engine keep their contents between frames: there
    // is no restore to announce.
}

// Resolves into another texture's colour surface. Nothing happens unless both textures have one,
// so the target must be created beforehand.
void RenderTexture::ResolveAntiAliasedSurface(RenderTexture* target)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || target == nullptr || !target->m_ColorSurface.IsValid() || !m_ColorSurface.IsValid())
        return;
    device->ResolveColorSurface(m_ColorSurface, target->m_ColorSurface);
}

// Has work to do only if Create made a separate resolved surface. For textures without
// anti-aliasing, or with a device that resolves by itself, the handle is empty and the call
// returns.
void RenderTexture::ResolveAntiAliasedSurface()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !m_ColorSurface.IsValid() || !m_ResolvedColorSurface.IsValid())
        return;
    device->ResolveColorSurface(m_ColorSurface, m_ResolvedColorSurface);
}

// Cutting off the part left of or above 0 shortens the rectangle by the same amount: x = -10 with
// width 100 becomes x = 0 with width 90. The size is limited to the texture's afterwards.
void RenderTexture::ClampRect(int& x, int& y, int& width, int& height) const
{
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Desc.width);
    height = std::min(height, m_Desc.height);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    // Creates the texture on demand. If that fails the handle below is invalid and the call ends
    // without copying.
    if (!IsCreated())
        Create();
    RenderSurfaceHandle surface = m_Desc.antiAliasing > 1 ? m_ResolvedColorSurface : m_ColorSurface;
    if (!surface.IsValid())
        return;
    ClampRect(x, y, width, height);
    GrabIntoSurfaces(surface, m_DepthSurface, x, y, width, height);
}

void RenderTexture::GrabIntoSurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                     int height)
{
    if (GfxDevice* device = GetGfxDevice())
        device->GrabIntoRenderTexture(color, depth, x, y, width, height);
}

void RenderTexture::SetToPropertySheet(ShaderPropertySheet& sheet, const TexturePropertyName& name) const
{
    // A memoryless colour buffer refuses binding through the source record.
    ShaderTextureSource source;
    FillShaderTextureSource(source);
    // Scale 1 and offset 0 leave the texture coordinates as they are.
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};
    sheet.SetTextureWithScaleOffset(name, &source, scale, offset);
}

// ---- Description setters -------------------------------------------------------

bool RenderTexture::RefuseWhileCreated(const char* message) const
{
    if (!IsCreated())
        return false;
    LogRT(message, this);
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (RefuseWhileCreated("Setting width of already created render texture is not supported!"))
        return;
    m_Desc.width = width;
    // Texel size and mip count follow from the size, so they are renewed with each change.
    UpdateTexelSizeAndMipCount();
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhileCreated("Setting height of already created render texture is not supported!"))
        return;
    m_Desc.height = height;
    UpdateTexelSizeAndMipCount();
}

void RenderTexture::SetAntiAliasing(int samples)
{
    // The value is judged before the created state, so a bad argument gets its own message in
    // either case. Upper limits are left to Create, which clamps to 32 and to what the device
    // supports.
    if (samples < 1)
    {
        LogRT("Invalid antiAliasing value (must be at least 1)", this);
        return;
    }
    if (RefuseWhileCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_Desc.antiAliasing = samples;
}

void RenderTexture::SetVolumeDepth(int depth)
{
    if (RefuseWhileCreated("Setting volume depth of already created render texture is not supported!"))
        return;
    m_Desc.volumeDepth = depth;
}

void RenderTexture::SetDimension(int dimension)
{
    if (dimension < kTexDim2D || dimension > kTexDimCubeArray)
    {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "Setting unsupported RenderTexture dimension %d (only 2D, Cube, 3D, 2DArray, CubeArray are "
                      "supported)",
                      dimension);
        LogRT(message, this);
        return;
    }
    if (RefuseWhileCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Desc.dimension = dimension;
}

void RenderTexture::SetColorFormat(int format)
{
    // A request for the default format is settled at once and stored as the device's format. The
    // HDR default, 9, is stored as it is and resolved in Create.
    if (format == kFormatDefault)
        format = DefaultRTFormat();
    if (format < 0 || format >= kRenderTextureFormatCount)
    {
        LogString("Invalid RenderTextureFormat!", __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (RefuseWhileCreated("Setting color format of already created render texture is not supported!"))
        return;
    m_Desc.colorFormat = format;
    // Anisotropy is dropped here already, so that the settings read back correctly before the
    // texture is created.
    if (IsDepthOrShadowFormat(format) || (m_Desc.flags & kRTFlagNoAniso) != 0)
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (format < 0 || format > 2)
    {
        LogString("Invalid DepthBufferFormat!", __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (RefuseWhileCreated("Setting depth format of already created render texture is not supported!"))
        return;
    m_Desc.depthFormat = format;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (RefuseWhileCreated("Setting mipmap mode of already created render texture is not supported!"))
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Stores what the device can do rather than what was asked for. The dimension is part of the
    // test, so it should be set before this call.
    const bool on = mipMap && caps.hasMipmappedRenderTextures &&
                    !(m_Desc.dimension == kTexDim3D && caps.noMipmapped3DRenderTextures);
    SetDescFlag(kRTFlagMipMap, on);
    UpdateTexelSizeAndMipCount();
}

void RenderTexture::SetAutoGenerateMips(bool generate)
{
    if (RefuseWhileCreated("Setting mipmap generation of already created render texture is not supported!"))
        return;
    SetDescFlag(kRTFlagAutoGenerateMips, generate);
}

void RenderTexture::SetSRGBReadWrite(bool srgb)
{
    if (RefuseWhileCreated("Setting sRGB mode of already created render texture is not supported!"))
        return;
    SetDescFlag(kRTFlagSRGB, srgb);
}

void RenderTexture::SetShadowSamplingMode(int mode)
{
    // The only description setter that works on a created texture, because it affects sampling and
    // not storage. Other formats than the shadow map ignore it, and an unchanged mode saves the
    // device calls.
    if (m_Desc.colorFormat != kFormatShadowMap || m_Desc.samplingMode == mode)
        return;
    m_Desc.samplingMode = mode;
    ApplySamplerSettings();
}

// ---- Serialized form -------------------------------------------------------------

template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // None of the fields below refers to another object, so there is nothing to remap.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        // The order of these calls is the order of the data in a stream. Moving one or adding one
        // in the middle changes how existing data is read.
        transfer.Transfer(m_Desc.width, "m_Width");
        transfer.Transfer(m_Desc.height, "m_Height");
        transfer.Transfer(m_Desc.antiAliasing, "m_AntiAliasing");
        transfer.Transfer(m_Desc.depthFormat, "m_DepthFormat");
        transfer.Transfer(m_Desc.colorFormat, "m_ColorFormat");
        // Three bits of the flags travel as separate bools. They are unpacked for reading and
        // writing alike, and packed again only after a read; the other flag bits are not stored
        // and keep their value.
        bool mipMap = (m_Desc.flags & kRTFlagMipMap) != 0;
        bool generateMips = (m_Desc.flags & kRTFlagAutoGenerateMips) != 0;
        bool srgb = (m_Desc.flags & kRTFlagSRGB) != 0;
        transfer.Transfer(mipMap, "m_MipMap");
        transfer.Transfer(generateMips, "m_GenerateMips");
        transfer.Transfer(srgb, "m_SRGB");
        // Three bools leave the stream at an odd position, so it is padded before the next larger
        // field.
        transfer.Align();
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_Desc.dimension, "m_Dimension");
        transfer.Transfer(m_Desc.volumeDepth, "m_VolumeDepth");
        if constexpr (TransferFunction::IsReading())
        {
            SetDescFlag(kRTFlagMipMap, mipMap);
            SetDescFlag(kRTFlagAutoGenerateMips, generateMips);
            SetDescFlag(kRTFlagSRGB, srgb);
        }
    }
}

namespace
{
// Set from outside. The SetActive overload with four parameters does nothing while this is null,
// whereas SetActiveSetup has its own path without the second one.
RenderTextureActivator s_RenderTextureActivator = nullptr;
RenderTextureSetupActivator s_RenderTextureSetupActivator = nullptr;

// Keyed by the address of the surface and owning neither side. An entry left behind after its
// surface is destroyed could match a new surface at the same address.
std::unordered_map<const RenderSurfaceBase*, RenderTexture*>& SurfaceMap()
{
    static std::unordered_map<const RenderSurfaceBase*, RenderTexture*> map;
    return map;
}
} // namespace

void RenderTexture::RegisterSurface(const RenderSurfaceBase* surface, RenderTexture* texture)
{
    if (surface != nullptr)
        SurfaceMap()[surface] = texture;
}

void RenderTexture::UnregisterSurface(const RenderSurfaceBase* surface)
{
    SurfaceMap().erase(surface);
}

RenderTexture* RenderTexture::FindBySurface(const RenderSurfaceBase* surface)
{
    auto it = SurfaceMap().find(surface);
    return it != SurfaceMap().end() ? it->second : nullptr;
}

RenderTexture* RenderTexture::GetActive(int index)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return nullptr;
    // Colour comes first; the depth surface is asked only when no colour surface is bound at that
    // index. A surface without an entry in the map gives null.
    if (const RenderSurfaceBase* color = device->GetActiveRenderColorSurface(index))
        return FindBySurface(color);
    return FindBySurface(device->GetActiveRenderDepthSurface());
}

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int face, int depthSlice, uint32_t flags)
{
    // Creates on demand. If that fails the texture is treated as null, so drawing goes to the back
    // buffer instead of to surfaces that do not exist.
    if (texture != nullptr && !texture->IsCreated())
        texture->Create();
    if (texture != nullptr && !texture->IsCreated())
        texture = nullptr;
    RenderSurfaceBase* color = texture != nullptr ? texture->m_ColorSurface.object : nullptr;
    RenderSurfaceBase* depth = texture != nullptr ? texture->m_DepthSurface.object : nullptr;
    return SetActive(1, &color, depth, &texture, mipLevel, face, depthSlice, flags);
}

bool RenderTexture::SetActive(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                              RenderTexture* const* textures, int mipLevel, int face, int depthSlice, uint32_t flags)
{
    // Binds up to kMaxColorSurfaces colour surfaces with one depth surface. The order matters:
    // fill the setup, resolve the old targets, switch, then set the viewport and projection for
    // the new ones. Without a device there is nothing to bind, and that counts as success.
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return true;
    if (count < 1)
        count = 1;
    if (count > RenderTargetSetup::kMaxColorSurfaces)
        count = RenderTargetSetup::kMaxColorSurfaces;
    RenderTexture* first = textures != nullptr ? textures[0] : nullptr;

    RenderTargetSetup setup;
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        // Null entries, or no array at all, fall back to the back buffer, which is how a null
        // texture selects the screen.
        RenderSurfaceBase* surface = colors != nullptr ? colors[i] : nullptr;
        if (surface == nullptr)
            surface = device->GetBackBufferColorSurface();
        setup.color[i] = surface;
        if (surface != nullptr)
        {
            // Flag 0x4 replaces the surface's own load action with 2 for colour, and 0x8 does the
            // same for depth further down.
            setup.colorLoadAction[i] = (flags & 0x4u) != 0 ? 2 : surface->loadAction;
            setup.colorStoreAction[i] = surface->storeAction;
        }
    }
    setup.depth = depth != nullptr ? depth : device->GetBackBufferDepthSurface();
    if (setup.depth != nullptr)
    {
        setup.depthLoadAction = (flags & 0x8u) != 0 ? 2 : setup.depth->loadAction;
        setup.depthStoreAction = setup.depth->storeAction;
    }
    const bool targetIsTexture = first != nullptr && setup.color[0] != nullptr && !setup.color[0]->backBuffer;
    // A back-buffer surface has one mip level; a texture keeps the level only
    // when it has mip maps.
    const int mipCount = targetIsTexture && first->HasMipMap() ? first->GetMipmapCount() : 1;
    // Keeps the level inside the chain: with 9 levels a request for 12 becomes 8, and without mip
    // maps the result is always 0.
    setup.mipLevel = std::clamp(mipLevel, 0, mipCount - 1);
    setup.cubemapFace = face;
    setup.depthSlice = depthSlice;
    // Translates the caller's flags into the setup's: 0x10 and 0x20 stay, 0x4 and 0x8 become 1 and
    // 2, and 0x2 becomes 8. So 0x2E turns into 0x20 + 3 + 8 = 0x2B.
    setup.flags = static_cast<int32_t>((flags & 0x30u) | ((flags >> 2) & 3u) | ((flags << 2) & 8u));

    // Resolves the anti-aliased targets that are about to be unbound. This must happen before
    // SetRenderTargets, since the loop asks the device what is bound now. The bit 0x20 skips it.
    if ((setup.flags & 0x20) == 0)
    {
        const int bound = device->GetActiveRenderTargetCount();
        for (int i = 0; i < bound; ++i)
        {
            RenderSurfaceBase* surface = device->GetActiveRenderColorSurface(i);
            const bool kept = std::find(setup.color, setup.color + setup.colorCount, surface) !=
                              setup.color + setup.colorCount;
            // A surface that stays bound will be drawn to further, so its resolve can wait, unless
            // the caller forces it with 0x2.
            if (kept && (setup.flags & 8) == 0)
                continue;
            RenderTexture* active = GetActive(i);
            if (active != nullptr && active->GetRenderTextureDesc().antiAliasing > 1 &&
                (active->GetRenderTextureDesc().flags & kRTDescNoAutoResolve) == 0)
                active->ResolveAntiAliasedSurface();
        }
    }

    device->SetRenderTargets(setup);

    // Flag 0x1 leaves the viewport as it is.
    if ((flags & 0x1u) == 0)
    {
        int width = 1, height = 1;
        if (setup.color[0] != nullptr)
        {
            // Size of the chosen mip level: 256 at level 3 gives 32. Very thin textures would
            // reach 0 and are held at 1.
            width = std::max(setup.color[0]->width >> setup.mipLevel, 1);
            height = std::max(setup.color[0]->height >> setup.mipLevel, 1);
        }
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        // Without a pool there is no camera target to respect, so that counts as free.
        const bool poolFree = pool == nullptr || pool->GetCameraTargetState() == 0;
        RectInt viewport{0, 0, width, height};
        // Kept apart from the real viewport, so that whatever the hook writes before returning
        // false has no effect.
        RectInt cameraViewport{0, 0, width, height};
        // The first match wins: the whole mip level for a texture while the pool is free, then the
        // rendering camera's viewport, then the screen size, then the full texture size. If none
        // applies, the size of the first colour surface remains.
        if (targetIsTexture && poolFree)
            viewport = RectInt{0, 0, width, height};
        else if (s_CameraHooks.viewportWhileRendering != nullptr &&
                 s_CameraHooks.viewportWhileRendering(targetIsTexture ? first : nullptr, poolFree, width, height,
                                                      cameraViewport))
            viewport = cameraViewport;
        else if (poolFree && GetScreenManagerPtr() != nullptr)
            viewport = RectInt{0, 0, GetScreenManagerPtr()->GetWidth(), GetScreenManagerPtr()->GetHeight()};
        else if (targetIsTexture)
            viewport = RectInt{0, 0, first->GetWidth(), first->GetHeight()};
        device->SetViewport(viewport);
    }

    // Only a render texture that asks for it flips the projection.
    const bool invert = targetIsTexture && (first->GetRenderTextureDesc().flags & kRTDescFlippedProjection) != 0 &&
                        !GetGraphicsCaps().usesOpenGLTextureCoords;
    // Set on each switch, also to false, because otherwise the flip of the previous target would
    // carry over.
    device->SetInvertProjectionMatrix(invert);
    return true;
}

void SetRenderTextureSetupActivator(RenderTextureSetupActivator activator)
{
    s_RenderTextureSetupActivator = activator;
}

void RenderTexture::SetActiveSetup(const RenderTargetSetup& setup, RenderTexture* const* textures, uint32_t flags)
{
    // An installed activator takes over completely, and nothing below runs.
    if (s_RenderTextureSetupActivator != nullptr)
    {
        s_RenderTextureSetupActivator(setup, textures, flags);
        return;
    }
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    device->SetRenderTargets(setup);
    // The first colour surface gives the viewport size, or the depth surface for a target with
    // depth only.
    const RenderSurfaceBase* first = setup.colorCount > 0 && setup.color[0] != nullptr ? setup.color[0] : setup.depth;
    if (first == nullptr)
        return;
    // Shifting a 32-bit int by a negative amount or by 32 and more is undefined, so the level is
    // limited first.
    const int shift = std::clamp(setup.mipLevel, 0, 31);
    device->SetViewport(RectInt{0, 0, std::max(first->width >> shift, 1), std::max(first->height >> shift, 1)});
}

void SetRenderTextureActivator(RenderTextureActivator activator)
{
    s_RenderTextureActivator = activator;
}

void ActivateRenderTextureOnDevice(RenderTexture* texture, int mipLevel, int face, uint32_t flags)
{
    // Matches the activator's parameters and calls the overload with five, using slice 0. That one
    // binds on the device directly, so installing this function as the activator does not lead
    // back into itself.
    RenderTexture::SetActive(texture, mipLevel, face, 0, flags);
}

void RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int face, uint32_t flags)
{
    // Goes through the installed function only. While none is set the active target does not
    // change.
    if (s_RenderTextureActivator != nullptr)
        s_RenderTextureActivator(texture, mipLevel, face, flags);
}

void RenderTexture::SetRenderTextureDesc(const RenderTextureDescriptor& desc)
{
    if (IsCreated())
    {
        LogRT("Setting render texture desc of already created render texture is not supported!", this);
        return;
    }
    const int oldSamplingMode = m_Desc.samplingMode;
    // The whole copy carries over the fields that have no call below, such as usage and volume
    // depth, and puts the dimension in place for SetMipMap. The setters then check values and
    // renew what depends on them.
    m_Desc = desc;
    // The old mode is put back so that SetShadowSamplingMode can see a difference. With the new
    // mode already stored it would return early and not apply the sampler settings.
    m_Desc.samplingMode = oldSamplingMode;
    SetWidth(desc.width);
    SetHeight(desc.height);
    SetColorFormat(desc.colorFormat);
    SetDepthFormat(desc.depthFormat);
    SetMipMap((desc.flags & kRTFlagMipMap) != 0);
    SetSRGBReadWrite((desc.flags & kRTFlagSRGB) != 0);
    SetDescFlag(kRTFlagKeepDepthTextureWithAA, (desc.flags & kRTFlagKeepDepthTextureWithAA) != 0);
    SetAntiAliasing(desc.antiAliasing);
    SetShadowSamplingMode(desc.samplingMode);
    SetDimension(desc.dimension);
}

void RenderTexture::SetFlippedState(bool flipped)
{
    if (GetGraphicsCaps().usesOpenGLTextureCoords)
        return;
    // Starting from the absolute value makes the call repeatable: a height of 256 gives 0.00390625
    // or -0.00390625, however often the state is set.
    float size = std::fabs(m_TexelSizeY);
    m_TexelSizeY = flipped ? -size : size;
}

void RegisterClass_RenderTexture()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<RenderTexture>(84, "RenderTexture", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}

DOROD_IMPLEMENT_SERIALIZE(RenderTexture)
