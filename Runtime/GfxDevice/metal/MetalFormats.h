// The Metal back end's format and sampler tables, which need no Metal device:
// the pixel format of a texture format with the format its data is uploaded
// in, the levels a texture gets, the pixel format of a render-texture and of
// a depth format, the pixel-format classes, and the 12-byte sampler key with
// the sampler description it stands for.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <cstdint>

// Metal pixel format numbers (MTLPixelFormat) the tables use.
enum : uint32_t
{
    kMetalPixelFormatInvalid = 0,
    kMetalPixelFormatRGBA8Unorm = 70,
    kMetalPixelFormatRGBA8UnormSRGB = 71,
    kMetalPixelFormatBGRA8Unorm = 80,
    kMetalPixelFormatDepth32Float = 252,
    kMetalPixelFormatStencil8 = 253,
};

struct MetalTextureFormatChoice
{
    uint32_t pixelFormat;
    // The texture format the data is brought into before the upload; the
    // texture format itself unless it has to be converted.
    int uploadFormat;
};

// srgb picks the sRGB variant where the format has one.
MetalTextureFormatChoice GetMetalPixelFormatForTexture(int textureFormat, bool srgb);

// The texture format whose bytes a texture of the pixel format holds as they
// are (its linear or sRGB variant): among the formats uploaded unconverted,
// the last of the table wins where two share a pixel format (RGBA float over
// ARGB float). 0 for a pixel format no texture format gives.
int GetTextureFormatForMetalPixelFormat(uint32_t pixelFormat);

// The levels a texture is created with: the last log2(u) levels of the given
// chain are dropped, u being the minimum level size of the upload format (16
// for 4-bpp PVRTC cubes and cube arrays), and never more than the size's full
// chain nor fewer than one.
int GetMetalTextureLevelCount(int uploadFormat, TextureDimension dimension, int width, int height, int depth,
                              int mipCount);

// The block width of a pixel format (1 for uncompressed formats).
int GetMetalPixelFormatBlockSize(uint32_t pixelFormat);
bool IsColorRenderablePixelFormat(uint32_t pixelFormat);
bool IsBlendablePixelFormat(uint32_t pixelFormat);

// Render-texture formats 0 to 27 (others give the invalid format); the sRGB
// table where srgb is set.
uint32_t GetMetalPixelFormatForRenderTexture(int renderTextureFormat, bool srgb);
// Depth32Float for any depth format but 0 (none).
uint32_t GetMetalDepthPixelFormat(int depthFormat);
// Stencil8 for depth format 2 (depth and stencil), else none.
uint32_t GetMetalStencilPixelFormat(int depthFormat);

// A texture's sampler settings as the sampler cache keys them; compared
// bytewise.
struct MetalSamplerKey
{
    uint8_t reserved[4] = {0, 0, 0, 0};
    // 0 point, 1 bilinear, 2 trilinear.
    uint8_t filter = 0;
    // 0 repeat, 1 clamp, 2 mirror, 3 mirror once.
    uint8_t wrapU = 0;
    uint8_t wrapV = 0;
    uint8_t wrapW = 0;
    // 0: off.
    uint8_t anisotropy = 0;
    // Bit 0 from the texture settings.
    uint8_t flags = 0;
    uint8_t reserved2[2] = {0, 0};
};
static_assert(sizeof(MetalSamplerKey) == 12, "the sampler key is 12 bytes");

int CompareMetalSamplerKeys(const MetalSamplerKey& a, const MetalSamplerKey& b);
inline bool operator<(const MetalSamplerKey& a, const MetalSamplerKey& b) { return CompareMetalSamplerKeys(a, b) < 0; }
inline bool operator==(const MetalSamplerKey& a, const MetalSamplerKey& b) { return CompareMetalSamplerKeys(a, b) == 0; }

// The key of a texture's sampling settings: values outside the key's ranges
// are clamped into them (filter 0 to 2, wrap 0 to 3, anisotropy 0 to 255).
MetalSamplerKey MakeMetalSamplerKey(const GfxTextureSamplingParams& params, uint8_t flagBit);

// What a sampler state is made from, in Metal's numbers.
struct MetalSamplerDescription
{
    // MTLSamplerMinMagFilter: 0 nearest, 1 linear.
    uint32_t minFilter;
    uint32_t magFilter;
    // MTLSamplerMipFilter: 1 nearest, 2 linear.
    uint32_t mipFilter;
    // MTLSamplerAddressMode: 0 clamp to edge, 2 repeat, 3 mirror repeat.
    uint32_t addressS;
    uint32_t addressT;
    uint32_t addressR;
    // 0 leaves the descriptor's default; else 1 to 16.
    uint32_t maxAnisotropy;
    char label[48];
};

MetalSamplerDescription DescribeMetalSampler(const MetalSamplerKey& key);

// Metal texture types, usage bits and storage modes the descriptors use.
enum : uint32_t
{
    kMetalTextureType2D = 2,
    kMetalTextureType2DArray = 3,
    kMetalTextureType2DMultisample = 4,
    kMetalTextureTypeCube = 5,
    kMetalTextureTypeCubeArray = 6,
    kMetalTextureType3D = 7,

    kMetalTextureUsageShaderRead = 1,
    kMetalTextureUsageShaderWrite = 2,
    kMetalTextureUsageRenderTarget = 4,
    kMetalTextureUsagePixelFormatView = 0x10,

    kMetalStorageModeShared = 0,
    kMetalStorageModePrivate = 2,
    kMetalStorageModeMemoryless = 3,
};

// What a texture descriptor is filled with.
struct MetalTextureDesc
{
    uint32_t textureType = kMetalTextureType2D;
    int width = 1;
    int height = 1;
    int depth = 1;
    int arrayLength = 1;
    uint32_t pixelFormat = kMetalPixelFormatInvalid;
    int mipCount = 1;
    int sampleCount = 1;
    uint32_t usage = kMetalTextureUsageShaderRead;
    uint32_t storageMode = kMetalStorageModeShared;
};

// The descriptor of an uploaded texture: depth 1 and the count as array
// length for 2D and cube arrays, else the depth; usage shader read, render
// target and pixel-format view.
MetalTextureDesc MakeMetalUploadTextureDesc(TextureDimension dimension, uint32_t pixelFormat, int width, int height,
                                            int depthOrCount, int levelCount);

// Render-surface creation flags the descriptors read.
enum : uint32_t
{
    kMetalSurfaceCreateMipmap = 0x2,
    kMetalSurfaceCreateSRGB = 0x4,
    kMetalSurfaceCreateRandomWrite = 0x10,
    kMetalSurfaceCreatePlaceholder = 0x40,
    kMetalSurfaceCreateMemoryless = 0x2000,
};
// The surface flag of a surface that renders single-sampled into its resolve
// texture.
constexpr int32_t kMetalSurfaceFlagResolve = 4;

// What a render surface's texture descriptor depends on.
struct MetalSurfaceTextureInput
{
    TextureDimension dimension = kTexDim2D;
    int width = 1;
    int height = 1;
    // Depth of a 3D surface, slice count of a 2D array.
    int depth = 1;
    int samples = 1;
    uint32_t creationFlags = 0;
    int32_t surfaceFlags = 0;
    bool memorylessSupported = false;
};

// The main texture's descriptor of a surface: single-sample with the resolve
// flag, at most four samples, the full chain with the mipmap flag, shader
// write with the random-write flag, memoryless where asked and supported.
MetalTextureDesc MakeMetalSurfaceTextureDesc(const MetalSurfaceTextureInput& input, uint32_t pixelFormat);
// A resolve texture's descriptor: the surface's with one sample, 2D, and
// private storage in place of memoryless.
MetalTextureDesc MakeMetalResolveTextureDesc(const MetalTextureDesc& surface);
