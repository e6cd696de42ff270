/*
 * Translates the engine's texture, render texture, depth and sampler settings into Metal's numbers
 * and descriptors. The format functions are lookups in constant tables and keep no state, so call
 * order does not matter to them. Sampler settings are first clamped into a compact key, which can
 * be compared bytewise and then expanded into a description. Texture descriptors are plain values:
 * the resolve descriptor is derived from a finished surface descriptor, while the upload one is
 * built on its own.
 */
#include "Runtime/GfxDevice/metal/MetalFormats.h"

#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Where uploadFormat differs from textureFormat, the texture is stored in another format than the
// one asked for. Equal linear and srgb values mean that asking for sRGB changes nothing. The sRGB
// number cannot be computed from the linear one in general: format 48 has 204 and 186.
struct MetalTextureFormatRow
{
    int textureFormat;
    uint32_t linear;
    uint32_t srgb;
    int uploadFormat;
};

// Formats whose sRGB variant is the next number list linear + 1.
const MetalTextureFormatRow kMetalTextureFormatRows[] = {
    {1, 1, 1, 1},         {2, 42, 42, 13},     {13, 42, 42, 13},    {3, 70, 71, 4},      {5, 70, 71, 4},
    {8, 70, 71, 4},       {4, 70, 71, 4},      {6, 125, 125, 6},    {20, 125, 125, 20},  {7, 40, 40, 7},
    {9, 20, 20, 9},       {14, 80, 81, 14},    {15, 25, 25, 15},    {16, 65, 65, 16},    {17, 115, 115, 17},
    {18, 55, 55, 18},     {19, 105, 105, 19},  {21, 240, 240, 21},  {22, 93, 93, 22},    {30, 160, 161, 30},
    {31, 164, 165, 31},   {32, 162, 163, 32},  {33, 166, 167, 33},  {41, 170, 170, 41},  {42, 172, 172, 42},
    {43, 174, 174, 43},   {44, 176, 176, 44},  {45, 180, 181, 45},  {46, 182, 183, 46},  {47, 178, 179, 47},
    {48, 204, 186, 48},   {54, 204, 186, 54},  {49, 206, 188, 49},  {55, 206, 188, 55},  {50, 208, 190, 50},
    {56, 208, 190, 56},   {51, 212, 194, 51},  {57, 212, 194, 57},  {52, 216, 198, 52},  {58, 216, 198, 58},
    {53, 218, 200, 53},   {59, 218, 200, 59},  {62, 30, 31, 62},    {63, 10, 11, 63},
};

// Indexed by render texture format. A zero entry, as at index 1, is Metal's invalid pixel format.
// The length is repeated in the bounds check of GetMetalPixelFormatForRenderTexture, so a new
// format means changing both tables and that check.
const uint32_t kMetalRenderTextureLinear[28] = {80, 0,   115, 0,  40, 42, 41, 70, 90, 92,  110, 125, 105, 65,
                                                55, 25,  10,  123, 103, 53, 80, 0, 92, 60, 113, 30,  552, 554};
// Same index order as the linear table, differing only where an sRGB variant is listed: index 0
// goes from 80 to 81, while index 2 stays 115.
const uint32_t kMetalRenderTextureSRGB[28] = {81, 0,   115, 0,  40, 42, 41, 71, 90, 92,  110, 125, 105, 65,
                                              55, 25,  11,  123, 103, 53, 81, 0, 92, 60, 113, 31,  553, 555};

const uint32_t kMetalColorRenderableFormats[] = {10,  11,  20,  25,  30,  31,  40,  41,  42,  53,
                                                 55,  60,  65,  70,  71,  80,  81,  90,  92,  93,
                                                 103, 105, 110, 115, 123, 125, 552, 554};

// Rounds down, so 16 gives 4 and 5 gives 2. Zero and negative values skip the loop and give 0.
int FloorLog2Metal(int value)
{
    int result = 0;
    while (value > 1)
    {
        value >>= 1;
        ++result;
    }
    return result;
}
} // namespace

// Asking for format 3 with sRGB returns pixel format 71 and upload format 4, so the caller must
// supply data as format 4. An unlisted format comes back invalid, with its own number as the
// upload format.
MetalTextureFormatChoice GetMetalPixelFormatForTexture(int textureFormat, bool srgb)
{
    for (const MetalTextureFormatRow& row : kMetalTextureFormatRows)
    {
        if (row.textureFormat == textureFormat)
            return {srgb ? row.srgb : row.linear, row.uploadFormat};
    }
    return {kMetalPixelFormatInvalid, textureFormat};
}

int GetTextureFormatForMetalPixelFormat(uint32_t pixelFormat)
{
    int found = 0;
    for (const MetalTextureFormatRow& row : kMetalTextureFormatRows)
    {
        // Rows that convert on upload are passed over, so 42 gives 13 and not 2. The loop does not
        // stop at a match: the last row wins, and 204, listed for both 48 and 54, gives 54.
        // Without a match the result is 0.
        if (row.textureFormat == row.uploadFormat && pixelFormat != kMetalPixelFormatInvalid &&
            (row.linear == pixelFormat || row.srgb == pixelFormat))
            found = row.textureFormat;
    }
    return found;
}

int GetMetalTextureLevelCount(int uploadFormat, TextureDimension dimension, int width, int height, int depth,
                              int mipCount)
{
    const bool cube = dimension == kTexDimCUBE || dimension == kTexDimCubeArray;
    // Cube textures in formats 32 and 33 are held to a larger smallest level than the same formats
    // in other shapes.
    const int minimum = cube && (uploadFormat == 32 || uploadFormat == 33) ? 16
                                                                            : GetMinimumTextureLevelSize(uploadFormat);
    // Depth shrinks with the levels only in a 3D texture; for other dimensions it must not
    // lengthen the chain.
    const int full = CalculateMipMapCount(width, height, dimension == kTexDim3D ? depth : 1);
    // Drops the levels smaller than the minimum. For 256x256 with 9 levels and a minimum of 4, 9 -
    // 2 = 7 remain and the last is 4x4; with a minimum of 16, 9 - 4 = 5 remain and the last is
    // 16x16. At least one level is kept, and never more than the full chain.
    return std::min(full, std::max(1, mipCount - FloorLog2Metal(minimum)));
}

int GetMetalPixelFormatBlockSize(uint32_t pixelFormat)
{
    // Formats outside this range count as single texels. Numbers inside it that have no case below
    // also end up as 1.
    if (pixelFormat < 160 || pixelFormat > 218)
        return 1;
    switch (pixelFormat)
    {
    case 160: case 161: case 164: case 165:
        return 16;
    case 162: case 163: case 166: case 167:
        return 8;
    // Linear and sRGB variants share a result, so both numbers of a table row, such as 204 and
    // 186, must stay in the same group.
    case 170: case 172: case 174: case 176: case 178: case 179: case 180: case 181: case 182: case 183: case 186:
    case 204:
        return 4;
    case 188: case 206:
        return 5;
    case 190: case 208:
        return 6;
    case 194: case 212:
        return 8;
    case 198: case 216:
        return 10;
    case 200: case 218:
        return 12;
    default:
        return 1;
    }
}

bool IsColorRenderablePixelFormat(uint32_t pixelFormat)
{
    return std::find(std::begin(kMetalColorRenderableFormats), std::end(kMetalColorRenderableFormats), pixelFormat) !=
           std::end(kMetalColorRenderableFormats);
}

bool IsBlendablePixelFormat(uint32_t pixelFormat)
{
    // These four are in the renderable list, so they have to be turned away before that lookup
    // would accept them.
    if (pixelFormat == 53 || pixelFormat == 103 || pixelFormat == 123 || pixelFormat == 125)
        return false;
    return IsColorRenderablePixelFormat(pixelFormat);
}

uint32_t GetMetalPixelFormatForRenderTexture(int renderTextureFormat, bool srgb)
{
    // Guards the table index on both sides, negative values included.
    if (renderTextureFormat < 0 || renderTextureFormat >= 28)
        return kMetalPixelFormatInvalid;
    return srgb ? kMetalRenderTextureSRGB[renderTextureFormat] : kMetalRenderTextureLinear[renderTextureFormat];
}

uint32_t GetMetalDepthPixelFormat(int depthFormat)
{
    // Every non-zero depth format shares one depth pixel format; the requested precision makes no
    // difference here.
    return depthFormat != 0 ? kMetalPixelFormatDepth32Float : kMetalPixelFormatInvalid;
}

uint32_t GetMetalStencilPixelFormat(int depthFormat)
{
    // Stencil has a pixel format of its own instead of a combined one, and only depth format 2
    // asks for it.
    return depthFormat == 2 ? kMetalPixelFormatStencil8 : kMetalPixelFormatInvalid;
}

int CompareMetalSamplerKeys(const MetalSamplerKey& a, const MetalSamplerKey& b)
{
    // The sign gives an ordering, not a distance. All bytes of the key take part, so a field added
    // to it must be set by MakeMetalSamplerKey, or equal settings could compare as different.
    return std::memcmp(&a, &b, sizeof(MetalSamplerKey));
}

MetalSamplerKey MakeMetalSamplerKey(const GfxTextureSamplingParams& params, uint8_t flagBit)
{
    MetalSamplerKey key;
    // Clamping comes before narrowing to a byte: an anisoLevel of 300 becomes 255, where a bare
    // cast would wrap it to 44.
    key.filter = uint8_t(std::clamp(params.filterMode, 0, 2));
    key.wrapU = uint8_t(std::clamp(params.wrapU, 0, 3));
    key.wrapV = uint8_t(std::clamp(params.wrapV, 0, 3));
    key.wrapW = uint8_t(std::clamp(params.wrapW, 0, 3));
    key.anisotropy = uint8_t(std::clamp(params.anisoLevel, 0, 255));
    // Only the lowest bit survives. It separates keys in the comparison, but DescribeMetalSampler
    // does not read it.
    key.flags = uint8_t(flagBit & 1);
    return key;
}

namespace
{
uint32_t MetalAddressModeOfWrap(uint8_t wrap)
{
    switch (wrap)
    {
    case 0:
        return 2; // repeat
    case 1:
        return 0; // clamp to edge
    default:
        return 3; // mirror repeat, for mirror and mirror once alike
    }
}
} // namespace

MetalSamplerDescription DescribeMetalSampler(const MetalSamplerKey& key)
{
    MetalSamplerDescription description{};
    description.minFilter = key.filter == 0 ? 0 : 1;
    description.magFilter = description.minFilter;
    // Filters 1 and 2 share the same min and mag filter and differ only here.
    description.mipFilter = key.filter == 2 ? 2 : 1;
    description.addressS = MetalAddressModeOfWrap(key.wrapU);
    description.addressT = MetalAddressModeOfWrap(key.wrapV);
    description.addressR = MetalAddressModeOfWrap(key.wrapW);
    // Metal accepts at most 16, so a key of 40 is lowered to that. Zero is passed on as zero and
    // not raised to 1.
    description.maxAnisotropy = key.anisotropy != 0 ? std::min<uint32_t>(key.anisotropy, 16) : 0;
    // Filter 1 with wraps 0, 1, 1 reads "Sampler_flt1_wrap011". Anisotropy and flags are left out,
    // so different samplers can share a label; it cannot serve as an identifier.
    std::snprintf(description.label, sizeof(description.label), "Sampler_flt%i_wrap%i%i%i", int(key.filter),
                  int(key.wrapU), int(key.wrapV), int(key.wrapW));
    return description;
}

MetalTextureDesc MakeMetalUploadTextureDesc(TextureDimension dimension, uint32_t pixelFormat, int width, int height,
                                            int depthOrCount, int levelCount)
{
    MetalTextureDesc desc;
    const bool array = dimension == kTexDim2DArray || dimension == kTexDimCubeArray;
    desc.width = width;
    desc.height = height;
    // For array dimensions depthOrCount is the number of elements, otherwise it is the depth.
    // Plain 2D and cube textures take it unchanged too, so their callers should pass 1, the only
    // depth Metal accepts there.
    desc.depth = array ? 1 : depthOrCount;
    desc.arrayLength = array ? depthOrCount : 1;
    desc.pixelFormat = pixelFormat;
    desc.mipCount = levelCount;
    desc.usage = kMetalTextureUsageShaderRead | kMetalTextureUsageRenderTarget | kMetalTextureUsagePixelFormatView;
    switch (dimension)
    {
    case kTexDim3D:
        desc.textureType = kMetalTextureType3D;
        break;
    case kTexDimCUBE:
        desc.textureType = kMetalTextureTypeCube;
        break;
    case kTexDim2DArray:
        desc.textureType = kMetalTextureType2DArray;
        break;
    case kTexDimCubeArray:
        // A cube array holds six faces per element; as a plain 2D texture it
        // would have no room for the faces it is given.
        desc.textureType = kMetalTextureTypeCubeArray;
        break;
    default:
        desc.textureType = kMetalTextureType2D;
        break;
    }
    return desc;
}

MetalTextureDesc MakeMetalSurfaceTextureDesc(const MetalSurfaceTextureInput& input, uint32_t pixelFormat)
{
    MetalTextureDesc desc;
    // A surface flagged for resolve is single-sampled whatever count was requested, and counts
    // below 1 are treated as 1.
    const int samples = (input.surfaceFlags & kMetalSurfaceFlagResolve) != 0 ? 1 : std::max(input.samples, 1);
    desc.width = input.width;
    desc.height = input.height;
    desc.pixelFormat = pixelFormat;
    switch (input.dimension)
    {
    case kTexDim3D:
        desc.textureType = kMetalTextureType3D;
        desc.depth = std::max(input.depth, 1);
        break;
    case kTexDimCUBE:
        desc.textureType = kMetalTextureTypeCube;
        break;
    case kTexDim2DArray:
        desc.textureType = kMetalTextureType2DArray;
        desc.arrayLength = std::max(input.depth, 1);
        break;
    default:
        // Metal needs the multisample type as soon as there are two samples; the cap of 4 applied
        // below cannot bring such a count back under 2.
        desc.textureType = samples >= 2 ? kMetalTextureType2DMultisample : kMetalTextureType2D;
        break;
    }
    // Either a full chain or a single level; there is no way to ask for a partial one.
    desc.mipCount = (input.creationFlags & kMetalSurfaceCreateMipmap) != 0
                        ? CalculateMipMapCount(input.width, input.height,
                                               input.dimension == kTexDim3D ? input.depth : 1)
                        : 1;
    // A request for 8 samples yields 4.
    desc.sampleCount = std::min(samples, 4);
    desc.usage = kMetalTextureUsageShaderRead | kMetalTextureUsageRenderTarget;
    if ((input.creationFlags & kMetalSurfaceCreateRandomWrite) != 0)
        desc.usage |= kMetalTextureUsageShaderWrite;
    // Both the device's support and the creation flag are needed; otherwise the descriptor keeps
    // its default storage mode.
    if (input.memorylessSupported && (input.creationFlags & kMetalSurfaceCreateMemoryless) != 0)
        desc.storageMode = kMetalStorageModeMemoryless;
    return desc;
}

MetalTextureDesc MakeMetalResolveTextureDesc(const MetalTextureDesc& surface)
{
    // Size, pixel format, mip count and usage carry over from the surface, so the resolved image
    // matches it.
    MetalTextureDesc desc = surface;
    desc.sampleCount = 1;
    desc.textureType = kMetalTextureType2D;
    // Memoryless contents exist only during a render pass, while a resolved image has to be
    // readable afterwards, so it gets real GPU memory.
    if (desc.storageMode == kMetalStorageModeMemoryless)
        desc.storageMode = kMetalStorageModePrivate;
    return desc;
}
