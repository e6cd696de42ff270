// What the graphics device can do: names and API version of the GPU, size
// limits, shader capability bits, feature flags, and for every graphics format
// the usages the device supports, with the fallback queries over them.
//
// There is one record, reached through GetGraphicsCaps. Its constructor holds
// conservative defaults; the back end's initialisation overwrites them from
// API queries, fills the format usage words, then calls
// UpdateFormatSupportTables and, once the device exists, UpdateDeferredSupport.
// Written on the main thread during device creation (or on the render thread
// while it initialises the back end, before the main thread reads it);
// read-only afterwards except for the active graphics tier.
#pragma once

#include "Runtime/GfxDevice/GraphicsCapsGLES.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

// Graphics formats are numbered 0 (none) to 145; their descriptors and the two
// tables from legacy format numbers belong to the texture code, which
// installs them here (SetGraphicsFormatTables).
enum
{
    kGraphicsCapsFormatCount = 146,
    kGraphicsCapsTextureFormatCount = 64,
    kGraphicsCapsRenderTextureFormatCount = 28,
    kGraphicsCapsSampleCountMaskCount = 59,
    kGraphicsCapsVertexFormatCount = 13,
    kGraphicsCapsMaxGpuProgramTypes = 10
};

// Usage bits of a format's usage word.
enum : uint32_t
{
    kFormatUsageSample = 1u << 1,
    kFormatUsageRandomWrite = 1u << 2,
    kFormatUsageRender = 1u << 3, // usage 0 of IsFormatSupported
};

// The usage bit of a general usage (0 to 3: bits 3 to 6); 0 for any other
// usage.
uint32_t GetFormatUsageBit(int usage);

// How the format queries treat a format without the asked bit: mode 0
// answers for the format itself, mode 1 accepts a supported format along the
// fallback chain, and any other mode answers false.
enum FormatSupportMode
{
    kFormatSupportExact = 0,
    kFormatSupportWithFallback = 1
};

// The texture code's format services. Each function must accept any int and
// answer 0 where it has no entry.
struct GraphicsFormatTables
{
    // The next format to try after format; 0 ends the chain.
    int32_t (*fallbackFormat)(int32_t format);
    // The (linear) graphics format of a legacy texture format number (0..63)
    // and of a render-texture format number (0..27).
    int32_t (*fromTextureFormat)(int32_t textureFormat);
    int32_t (*fromRenderTextureFormat)(int32_t renderTextureFormat);
};

// Installs the tables (null removes them). Without them every chain ends at
// its first format and both legacy tables answer 0. Main thread, before the
// device is created.
void SetGraphicsFormatTables(const GraphicsFormatTables* tables);

// The compute bit of GraphicsCaps::shaderCaps.
constexpr uint32_t kShaderCapsCompute = 0x4000;

struct GraphicsCaps
{
    GraphicsCaps();

    // GPU name (the "%s" of the start-up messages), vendor, API version text,
    // the fixed version text ("OpenGL " and the version; "Metal") and the
    // driver library text ("n/a"; "Metal").
    core::string rendererString;
    core::string vendorString;
    core::string driverVersionString;
    core::string fixedVersionString;
    core::string driverLibraryString;

    // Shader model feature bits (0x10 four or more targets, 0x80 deferred,
    // 0x400 2D arrays, 0x800 instancing, 0x1000 geometry shaders, 0x2000
    // cube arrays, 0x4000 compute, 0x8000 random write, 0x30000 tessellation,
    // 0x200000 eight targets).
    uint32_t shaderCaps;
    int activeTier;
    // Vertex channels that get a constant default stream when a mesh lacks
    // them.
    uint32_t defaultStreamChannelMask;
    float videoMemoryMB;
    bool usesOpenGLDepth;
    bool usesReversedDepth;
    // Texture coordinates start at the bottom row (the OpenGL convention):
    // render textures are never flipped.
    bool usesOpenGLTextureCoords;

    int maxAnisoLevel;
    int maxTexUnits;
    int maxTextureSize;
    int maxCubeMapSize;
    int maxRenderTextureSize;
    int maxTextureArraySlices;
    int maxMRTs;
    int maxRandomWriteTargets;

    bool hasAnisoFilter;
    bool hasMipMaxLevel;
    bool hasMultiSample;
    bool hasMultiSampleAutoResolve;
    bool hasMultiSample2DArray;
    bool hasMultiviewMultiSampleAutoResolve;
    bool hasMemorylessSurfaces;
    bool hasMemorylessMultiSampleSurfaces;
    bool hasIndependentBlending;
    bool hasBlendMinMax;
    bool hasBlendLogicOps;
    bool hasBlendAdvanced;
    bool hasBlendAdvancedCoherent;
    bool hasTimerQuery;
    bool hasMipmappedRenderTextures;

    // Usage bits per graphics format.
    uint32_t formatUsage[kGraphicsCapsFormatCount];
    // Derived per legacy number (UpdateFormatSupportTables).
    bool supportsTextureFormat[kGraphicsCapsTextureFormatCount];
    bool supportsRenderTextureFormat[kGraphicsCapsRenderTextureFormatCount];
    bool supportsRandomWriteFormat[kGraphicsCapsRenderTextureFormatCount];
    // Bit n set when n samples are supported: 28 linear masks, 28 sRGB masks
    // by render-texture format number, then one per depth format (none, 16,
    // 24 bits).
    uint64_t supportedSampleCounts[kGraphicsCapsSampleCountMaskCount];

    bool hasHalfFloatFiltering;
    bool hasFloatFiltering;
    bool hasMirrorOnce;
    bool has3DTexture;
    // 0 none, 1 restricted, 2 full.
    int npotSupport;
    int npotRenderTextureSupport;
    bool hasSRGBReadWrite;
    bool hasRenderToCubemap;
    bool hasRenderTo3D;
    bool checkRandomWriteFormat;
    bool hasInstancedStereo;
    bool hasNativeDepthTexture;
    bool hasStencilInDepthTexture;
    bool hasNativeShadowMap;
    // Shadow maps: 2D maps in the native depth format (else colour-encoded),
    // point-light cubes in ARGB32 (else a float format), soft shadows never
    // (hard shadows forced) and whether soft filtering is offered.
    bool useNativeShadowmapFormat = false;
    bool pointShadowsUseARGB32 = false;
    bool forceHardShadows = false;
    bool softShadowFiltering = false;
    bool hasTransformFeedbackSkinning;
    // Bit n - 1 set when n components of a vertex component format work.
    int32_t vertexFormatSupport[kGraphicsCapsVertexFormatCount];
    bool hasNativeRenderPass;
    bool hasDeferredLighting;
    bool hasDeferredShading;
    int singlePassStereo;
    int sparseTextureSupport;
    int copyTextureSupport;
    bool isGLES20;
    bool noMipmapped3DRenderTextures;

    // The back end's own block. The renderer level on OpenGL ES: 1 ES 2.0, 2
    // ES 3.0, 3 and 4 ES 3.1 variants, 5 and above desktop core levels.
    int rendererLevel;
    int apiMajorVersion;
    int apiMinorVersion;
    // Whether the Metal GPU family allows eight render targets (and deferred
    // shading).
    bool metalHasFullFeatureFamily;
    // GPU program types the device accepts.
    int32_t gpuProgramTypes[kGraphicsCapsMaxGpuProgramTypes];
    int32_t gpuProgramTypeCount;
    // Shader requirement bits the device meets (a variant needing any other
    // bit is skipped), and the most texture parameters one GPU program may
    // have. Back ends lower them to what the device offers.
    uint32_t supportedShaderRequirements = 0xFFFFFFFFu;
    int maxTextureParameters = 32;
    // Words whose values each back end fixes at device start (the OpenGL ES
    // back end: 134, 0, 1 and 1); their readers are not built yet.
    int32_t fixedCapsWords[4] = {};
    // Whether the device draws quads itself; when not, the dynamic vertex
    // buffer turns quad chunks into triangles.
    bool hasNativeQuad = false;
    // Whether the back end streams its dynamic vertex buffer through large
    // buffers it fills one after another (mode 2); else each chunk gets a
    // buffer of its own (mode 1).
    bool hasDynamicVBORingBuffer = false;
    // Whether the device's own clear may serve a viewport smaller than the
    // target (not on Metal), and whether every clear must draw a quad.
    bool hasClearPartialViewport = true;
    // Whether shared-exponent (RGB9e5) textures can be sampled (core in
    // OpenGL ES 3).
    bool hasRGB9e5Textures = false;
    bool forceClearWithQuad = false;
    // The opaque-sorting flag: when set, cameras of the default opaque-sorting
    // mode (0) draw their opaque objects in state order, without the coarse
    // front-to-back distance buckets. The OpenGL ES back end sets it; Metal
    // leaves it clear.
    bool skipDefaultOpaqueDistanceSort = false;
    // Whether dynamic font textures are changed in their CPU image and
    // uploaded whole; else glyphs go to the device as sub-rectangle uploads.
    bool dynamicFontTexturesThroughImage = false;
    // The word a device stores through GfxDevice::SetCapsValue.
    uint32_t deviceValue = 0;

    // The OpenGL ES section, zero-filled here and written by the OpenGL ES
    // back end's capability detection.
    GraphicsCapsGLES gles;

    // The format itself when its usage word has usageBit; otherwise the first
    // format along its fallback chain that has it; 0 when none has, and 0 for
    // format 0 or a format outside the table.
    int32_t GetCompatibleFormat(int32_t format, uint32_t usageBit) const;
    int32_t GetCompatibleFormatForSampling(int32_t format) const
    {
        return GetCompatibleFormat(format, kFormatUsageSample);
    }
    bool IsFormatSupportedForSampling(int32_t format, int mode) const;
    bool IsFormatSupportedForRandomWrite(int32_t format, int mode) const;
    // usage 0 to 3; false for any other usage.
    bool IsFormatSupported(int32_t format, int usage, int mode) const;

    // Fills the three per-number tables from the usage words through the
    // installed legacy tables.
    void UpdateFormatSupportTables();
    // Computes the deferred flags from the shader bits, the depth render
    // texture support, the physical memory (0 counts as enough) and, on
    // Metal (renderer 16), the GPU family; then raises the capabilities
    // changed callbacks. Run once after the device exists.
    void UpdateDeferredSupport(int rendererId, int physicalMemoryMB);
    void ClearStrings();

private:
    bool IsSupportedWithBit(int32_t format, uint32_t bit, int mode) const;
};

// The one record.
GraphicsCaps& GetGraphicsCaps();

// The start-up check of the API level: empty when the device is good enough,
// else the message that player start-up treats as fatal. rendererId is the
// device's renderer (4 the null device, 8 and 11 OpenGL ES, 16 Metal, 17
// desktop OpenGL core); activeColorSpace as GetActiveColorSpace answers.
core::string CheckGraphicsAPIRequirements(const GraphicsCaps& caps, int rendererId, int activeColorSpace);
// The same over the global record and the project's colour space.
core::string CheckGraphicsAPIRequirements(int rendererId);
// The same for caps, with the renderer of the main-thread device (the null
// device's, 4, while none exists) and the project's colour space. Player
// start-up with graphics calls it once the device exists and treats a
// non-empty text as fatal.
core::string CheckGraphicsAPIRequirements(const GraphicsCaps& caps);
