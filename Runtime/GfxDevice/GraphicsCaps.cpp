/*
 * Keeps the single capability record and answers format queries by testing one bit of a format's
 * usage word and, if asked, following the fallback chain from the installed tables. The steps
 * depend on each other: the tables and usage words must be in place before
 * UpdateFormatSupportTables, and UpdateDeferredSupport reads a render-texture entry which that
 * call derives. The start-up check only reads the record and returns a message, empty on success.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
enum
{
    kRendererNull = 4,
    kRendererOpenGLES20 = 8,
    kRendererOpenGLES3x = 11,
    kRendererMetal = 16,
    kRendererOpenGLCore = 17
};

// Bit numbers of the four general usages in the usage word.
const int kUsageBitNumbers[4] = {3, 4, 5, 6};

// The pointer is kept, not a copy, so the installed struct must outlive every query that walks a
// chain or rebuilds the tables.
const GraphicsFormatTables* s_FormatTables = nullptr;

bool IsValidFormat(int32_t format)
{
    // Guards the index into formatUsage; 0 is refused because it means no format and also ends a
    // fallback chain.
    return format > 0 && format < kGraphicsCapsFormatCount;
}

int32_t NextFallback(int32_t format)
{
    if (s_FormatTables == nullptr || s_FormatTables->fallbackFormat == nullptr)
        return 0;
    return s_FormatTables->fallbackFormat(format);
}

GraphicsCaps g_GraphicsCaps;
} // namespace

uint32_t GetFormatUsageBit(int usage)
{
    // The range test protects the array index below. Usage 0 gives 1 << 3 = 8 and usage 3 gives 1
    // << 6 = 64.
    if (usage < 0 || usage > 3)
        return 0;
    return 1u << kUsageBitNumbers[usage];
}

void SetGraphicsFormatTables(const GraphicsFormatTables* tables)
{
    s_FormatTables = tables;
}

GraphicsCaps& GetGraphicsCaps()
{
    return g_GraphicsCaps;
}

GraphicsCaps::GraphicsCaps()
    : shaderCaps(1), activeTier(2), defaultStreamChannelMask(4), videoMemoryMB(16.0f), usesOpenGLDepth(false),
      usesReversedDepth(false), usesOpenGLTextureCoords(false), maxAnisoLevel(1), maxTexUnits(8), maxTextureSize(256), maxCubeMapSize(64),
      maxRenderTextureSize(128), maxTextureArraySlices(1), maxMRTs(1), maxRandomWriteTargets(0),
      hasAnisoFilter(false), hasMipMaxLevel(false), hasMultiSample(false), hasMultiSampleAutoResolve(false),
      hasMultiSample2DArray(false), hasMultiviewMultiSampleAutoResolve(false), hasMemorylessSurfaces(false),
      hasMemorylessMultiSampleSurfaces(false), hasIndependentBlending(false), hasBlendMinMax(true),
      hasBlendLogicOps(false), hasBlendAdvanced(false), hasBlendAdvancedCoherent(false), hasTimerQuery(false),
      hasMipmappedRenderTextures(true), formatUsage{}, supportsTextureFormat{}, supportsRenderTextureFormat{},
      hasHalfFloatFiltering(true), hasFloatFiltering(true), hasMirrorOnce(true), has3DTexture(false),
      npotSupport(0), npotRenderTextureSupport(0), hasSRGBReadWrite(false), hasRenderToCubemap(true),
      hasRenderTo3D(false), checkRandomWriteFormat(false), hasInstancedStereo(false), hasNativeDepthTexture(false),
      hasStencilInDepthTexture(false), hasNativeShadowMap(true), hasTransformFeedbackSkinning(false),
      vertexFormatSupport{}, hasNativeRenderPass(false), hasDeferredLighting(false), hasDeferredShading(false),
      singlePassStereo(0), sparseTextureSupport(0), copyTextureSupport(0), isGLES20(false),
      noMipmapped3DRenderTextures(false), rendererLevel(0), apiMajorVersion(0), apiMinorVersion(0),
      metalHasFullFeatureFamily(false), gpuProgramTypes{}, gpuProgramTypeCount(0)
{
    // The section has no initialisers of its own and is missing from the list above, so its fields
    // would be indeterminate in a record with automatic storage without this call.
    ClearGraphicsCapsGLES(gles);
    // Before any back end ran, only the two 16-bit colour render-texture
    // formats (7 and 9) count as renderable.
    supportsRenderTextureFormat[7] = true;
    supportsRenderTextureFormat[9] = true;
    for (bool& supported : supportsRandomWriteFormat)
        supported = true;
    // UpdateFormatSupportTables does not touch these masks, so every sample count reads as
    // supported until other code narrows them.
    for (uint64_t& mask : supportedSampleCounts)
        mask = ~0ull;
}

int32_t GraphicsCaps::GetCompatibleFormat(int32_t format, uint32_t usageBit) const
{
    // Each step moves to another format, so a chain longer than the table has
    // come back on itself: a broken table answers "none" rather than looping.
    for (int steps = 0; steps < kGraphicsCapsFormatCount && IsValidFormat(format); ++steps)
    {
        // With several bits in usageBit, one match is enough; with none, the answer is 0. If
        // format 10 lacks the bit and falls back to 20, which has it, the second pass returns 20.
        // A fallback of 0 or beyond the table fails the loop condition before it can be used as an
        // index.
        if ((formatUsage[format] & usageBit) != 0)
            return format;
        format = NextFallback(format);
    }
    return 0;
}

bool GraphicsCaps::IsSupportedWithBit(int32_t format, uint32_t bit, int mode) const
{
    bool hasBit = IsValidFormat(format) && (formatUsage[format] & bit) != 0;
    // A format that has the bit itself answers true in every mode, even an unknown one; the mode
    // matters only when the bit is missing.
    if (mode == kFormatSupportExact || hasBit)
        return hasBit;
    if (mode == kFormatSupportWithFallback)
        return GetCompatibleFormat(format, bit) != 0;
    return false;
}

bool GraphicsCaps::IsFormatSupportedForSampling(int32_t format, int mode) const
{
    return IsSupportedWithBit(format, kFormatUsageSample, mode);
}

bool GraphicsCaps::IsFormatSupportedForRandomWrite(int32_t format, int mode) const
{
    return IsSupportedWithBit(format, kFormatUsageRandomWrite, mode);
}

bool GraphicsCaps::IsFormatSupported(int32_t format, int usage, int mode) const
{
    uint32_t bit = GetFormatUsageBit(usage);
    if (bit == 0)
        return false;
    return IsSupportedWithBit(format, bit, mode);
}

void GraphicsCaps::UpdateFormatSupportTables()
{
    for (int i = 0; i < kGraphicsCapsTextureFormatCount; ++i)
    {
        // Without a table the format is 0, which no query accepts, so the entry becomes false. The
        // constructor's defaults are overwritten too, including render-texture formats 7 and 9.
        int32_t format = s_FormatTables != nullptr && s_FormatTables->fromTextureFormat != nullptr
                             ? s_FormatTables->fromTextureFormat(i)
                             : 0;
        supportsTextureFormat[i] = IsFormatSupportedForSampling(format, kFormatSupportExact);
    }
    for (int i = 0; i < kGraphicsCapsRenderTextureFormatCount; ++i)
    {
        int32_t format = s_FormatTables != nullptr && s_FormatTables->fromRenderTextureFormat != nullptr
                             ? s_FormatTables->fromRenderTextureFormat(i)
                             : 0;
        // Exact mode makes the entry describe this format and not a substitute from its chain.
        // Usage 0 maps to bit 3, the render bit.
        supportsRenderTextureFormat[i] = IsFormatSupported(format, 0, kFormatSupportExact);
        supportsRandomWriteFormat[i] = IsFormatSupportedForRandomWrite(format, kFormatSupportExact);
    }
}

void GraphicsCaps::UpdateDeferredSupport(int rendererId, int physicalMemoryMB)
{
    // Render-texture format 1 is the depth format the deferred paths render
    // into.
    if ((shaderCaps & 0x80u) != 0 && supportsRenderTextureFormat[1])
    {
        // 449 MB is refused and 450 accepted; 0 passes as well.
        hasDeferredLighting = physicalMemoryMB == 0 || physicalMemoryMB > 449;
        // Deferred shading needs at least four render targets on top of everything deferred
        // lighting needs.
        hasDeferredShading = hasDeferredLighting && maxMRTs > 3;
    }
    else
    {
        hasDeferredLighting = false;
        hasDeferredShading = false;
    }
    // Metal can only take deferred shading away here; deferred lighting keeps its value.
    if (rendererId == kRendererMetal)
        hasDeferredShading = hasDeferredShading && metalHasFullFeatureFamily;
    // Raised last so that listeners read the final flags, and on every call, even when nothing
    // changed.
    GlobalCallbacks::Get().didChangeGraphicsCaps.Invoke();
}

void GraphicsCaps::ClearStrings()
{
    rendererString.clear();
    vendorString.clear();
    driverVersionString.clear();
    fixedVersionString.clear();
    driverLibraryString.clear();
}

core::string CheckGraphicsAPIRequirements(const GraphicsCaps& caps, int rendererId, int activeColorSpace)
{
    const char* gpu = caps.rendererString.c_str();
    // Tested before any version, so a missing sRGB capability is the message reported when both
    // checks would fail. The null device is exempt.
    if (!caps.hasSRGBReadWrite && rendererId != kRendererNull && activeColorSpace == kLinearColorSpace)
        return Format("Your GPU (%s) or driver doesn't support linear rendering", gpu);

    int major = caps.apiMajorVersion;
    int minor = caps.apiMinorVersion;
    // Packs the version for single comparisons: 3.1 becomes 31. This relies on a one-digit minor
    // number.
    int version = major * 10 + minor;
    if (rendererId == kRendererOpenGLES20 || rendererId == kRendererOpenGLES3x)
    {
        switch (caps.rendererLevel)
        {
        case 1:
            if (version > 19)
                return core::string();
            return Format("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                          gpu, major, minor);
        case 2:
            // A version of 0.0 gets a message without numbers, as there is none worth printing.
            if (version == 0)
                return Format("Your GPU (%s) or driver doesn't support OpenGL ES 3", gpu);
            if (version > 29)
                return core::string();
            return Format("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                          gpu, major, minor);
        case 3:
        case 4:
            // 3.0 gives 30 and is refused; 3.1 gives 31 and passes.
            if (version > 30)
                return core::string();
            return Format("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i",
                          gpu, major, minor);
        // Level 0, the constructor's default, and levels from 5 up have no version demand here.
        default:
            return core::string();
        }
    }
    if (rendererId == kRendererOpenGLCore)
    {
        if (version >= 32)
            return core::string();
        return Format("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", gpu, major,
                      minor);
    }
    // Other renderers, Metal among them, are held only to the colour space test.
    return core::string();
}

core::string CheckGraphicsAPIRequirements(int rendererId)
{
    return CheckGraphicsAPIRequirements(GetGraphicsCaps(), rendererId, GetActiveColorSpace());
}

core::string CheckGraphicsAPIRequirements(const GraphicsCaps& caps)
{
    const GfxDevice* device = GetGfxDevice();
    // With no device the null renderer skips the colour space test and matches no version branch,
    // so the result is empty whatever caps holds.
    const int rendererId = device != nullptr ? static_cast<int>(device->GetRenderer()) : kRendererNull;
    return CheckGraphicsAPIRequirements(caps, rendererId, GetActiveColorSpace());
}

void ClearGraphicsCapsGLES(GraphicsCapsGLES& caps)
{
    // Assigning an empty-brace value zeroes every field, including ones added later, as long as
    // the struct declares no default member values.
    caps = GraphicsCapsGLES{};
}
