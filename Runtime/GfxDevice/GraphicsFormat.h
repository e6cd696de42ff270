#pragma once

// The engine-wide vocabulary of pixel formats: one constant descriptor per
// GraphicsFormat (block size and extent, sampled swizzle, fallback, alpha
// form, the equivalent legacy formats, component counts, stored name and
// flags), the tables from the legacy TextureFormat and RenderTextureFormat
// numbers into it, the display names and the byte size of an image.
//
// Pure data and pure functions: the table is constant data, so every query
// may run on any thread. The back ends read the descriptors directly; the
// capability record walks the fallback chains once InstallGraphicsFormatTables
// has handed them over. The source belongs to the device library, so that the
// capability code and the back ends below the texture classes link it.

#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

typedef int TextureFormat;

// Render-texture formats 0 to 27 (the serialized "m_ColorFormat"); 28 stands
// for none in the descriptors.
enum RenderTextureFormat : int32_t
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatShadowMap = 3,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
    kRTFormatVideo = 21,
    kRTFormatCount = 28
};

enum GraphicsFormat : uint32_t
{
    kFormatNone = 0,
    // Thirteen groups of R, RG, RGB and RGBA.
    kFormatR8_SRGB = 1, kFormatR8G8_SRGB, kFormatR8G8B8_SRGB, kFormatR8G8B8A8_SRGB,
    kFormatR8_UNorm = 5, kFormatR8G8_UNorm, kFormatR8G8B8_UNorm, kFormatR8G8B8A8_UNorm,
    kFormatR8_SNorm = 9, kFormatR8G8_SNorm, kFormatR8G8B8_SNorm, kFormatR8G8B8A8_SNorm,
    kFormatR8_UInt = 13, kFormatR8G8_UInt, kFormatR8G8B8_UInt, kFormatR8G8B8A8_UInt,
    kFormatR8_SInt = 17, kFormatR8G8_SInt, kFormatR8G8B8_SInt, kFormatR8G8B8A8_SInt,
    kFormatR16_UNorm = 21, kFormatR16G16_UNorm, kFormatR16G16B16_UNorm, kFormatR16G16B16A16_UNorm,
    kFormatR16_SNorm = 25, kFormatR16G16_SNorm, kFormatR16G16B16_SNorm, kFormatR16G16B16A16_SNorm,
    kFormatR16_UInt = 29, kFormatR16G16_UInt, kFormatR16G16B16_UInt, kFormatR16G16B16A16_UInt,
    kFormatR16_SInt = 33, kFormatR16G16_SInt, kFormatR16G16B16_SInt, kFormatR16G16B16A16_SInt,
    kFormatR32_UInt = 37, kFormatR32G32_UInt, kFormatR32G32B32_UInt, kFormatR32G32B32A32_UInt,
    kFormatR32_SInt = 41, kFormatR32G32_SInt, kFormatR32G32B32_SInt, kFormatR32G32B32A32_SInt,
    kFormatR16_SFloat = 45, kFormatR16G16_SFloat, kFormatR16G16B16_SFloat, kFormatR16G16B16A16_SFloat,
    kFormatR32_SFloat = 49, kFormatR32G32_SFloat, kFormatR32G32B32_SFloat, kFormatR32G32B32A32_SFloat,
    // Packed words.
    kFormatR5G6B5_UNormPack16 = 53,
    kFormatR5G5B5A1_UNormPack16 = 54,
    kFormatR4G4B4A4_UNormPack16 = 55,
    kFormatRGB10A2_UNormPack32 = 56,
    kFormatRGB10A2_UIntPack32 = 57,
    kFormatRGB10A2_SIntPack32 = 58,
    kFormatRGB9E5_UFloatPack32 = 59,
    kFormatRG11B10_UFloatPack32 = 60,
    kFormatA8_UNorm = 61,
    kFormatA16_UNorm = 62,
    // Blue-first and alpha-first orders.
    kFormatB8G8R8_SRGB = 63, kFormatB8G8R8A8_SRGB,
    kFormatB8G8R8_UNorm = 65, kFormatB8G8R8A8_UNorm,
    kFormatB8G8R8_SNorm = 67, kFormatB8G8R8A8_SNorm,
    kFormatB8G8R8_UInt = 69, kFormatB8G8R8A8_UInt,
    kFormatB8G8R8_SInt = 71, kFormatB8G8R8A8_SInt,
    kFormatB5G6R5_UNormPack16 = 73,
    kFormatB5G5R5A1_UNormPack16 = 74,
    kFormatB4G4R4A4_UNormPack16 = 75,
    kFormatBGR10A2_UNormPack32 = 76,
    kFormatBGR10A2_UIntPack32 = 77,
    kFormatBGR10A2XR_SRGBPack32 = 78,
    kFormatBGR10A2XR_UNormPack32 = 79,
    kFormatBGR10XR_SRGBPack32 = 80,
    kFormatBGR10XR_UNormPack32 = 81,
    kFormatBGRA10XR_SRGBPack64 = 82,
    kFormatBGRA10XR_UNormPack64 = 83,
    kFormatA8R8G8B8_SRGB = 84,
    kFormatA8R8G8B8_UNorm = 85,
    kFormatA32R32G32B32_SFloat = 86,
    // Depth and stencil.
    kFormatD16 = 87,
    kFormatD24 = 88,
    kFormatD24S8 = 89,
    kFormatD32_SFloat = 90,
    kFormatD32_SFloat_S8 = 91,
    kFormatS8 = 92,
    // Block-compressed.
    kFormatRGB_DXT1_SRGB = 93, kFormatRGB_DXT1_UNorm,
    kFormatRGBA_DXT3_SRGB = 95, kFormatRGBA_DXT3_UNorm,
    kFormatRGBA_DXT5_SRGB = 97, kFormatRGBA_DXT5_UNorm,
    kFormatR_BC4_UNorm = 99, kFormatR_BC4_SNorm,
    kFormatRG_BC5_UNorm = 101, kFormatRG_BC5_SNorm,
    kFormatRGB_BC6H_UFloat = 103, kFormatRGB_BC6H_SFloat,
    kFormatRGBA_BC7_SRGB = 105, kFormatRGBA_BC7_UNorm,
    kFormatRGB_PVRTC_2Bpp_SRGB = 107, kFormatRGB_PVRTC_2Bpp_UNorm,
    kFormatRGB_PVRTC_4Bpp_SRGB = 109, kFormatRGB_PVRTC_4Bpp_UNorm,
    kFormatRGBA_PVRTC_2Bpp_SRGB = 111, kFormatRGBA_PVRTC_2Bpp_UNorm,
    kFormatRGBA_PVRTC_4Bpp_SRGB = 113, kFormatRGBA_PVRTC_4Bpp_UNorm,
    kFormatRGB_ATC_UNorm = 115,
    kFormatRGBA_ATC_UNorm = 116,
    kFormatRGB_ETC_UNorm = 117,
    kFormatRGB_ETC2_SRGB = 118, kFormatRGB_ETC2_UNorm,
    kFormatRGB_A1_ETC2_SRGB = 120, kFormatRGB_A1_ETC2_UNorm,
    kFormatRGBA_ETC2_SRGB = 122, kFormatRGBA_ETC2_UNorm,
    kFormatR_EAC_UNorm = 124, kFormatR_EAC_SNorm,
    kFormatRG_EAC_UNorm = 126, kFormatRG_EAC_SNorm,
    kFormatRGBA_ASTC4X4_SRGB = 128, kFormatRGBA_ASTC4X4_UNorm,
    kFormatRGBA_ASTC5X5_SRGB = 130, kFormatRGBA_ASTC5X5_UNorm,
    kFormatRGBA_ASTC6X6_SRGB = 132, kFormatRGBA_ASTC6X6_UNorm,
    kFormatRGBA_ASTC8X8_SRGB = 134, kFormatRGBA_ASTC8X8_UNorm,
    kFormatRGBA_ASTC10X10_SRGB = 136, kFormatRGBA_ASTC10X10_UNorm,
    kFormatRGBA_ASTC12X12_SRGB = 138, kFormatRGBA_ASTC12X12_UNorm,
    // The packed YUV format of TextureFormat 21.
    kFormatYUV2 = 140,
    // Stand-ins that render textures resolve on the device before they
    // create surfaces (render-texture formats 7, 9, 1, 3 and 21).
    kFormatDefaultRT = 141,
    kFormatDefaultHDRRT = 142,
    kFormatDepthRT = 143,
    kFormatShadowMapRT = 144,
    kFormatVideo = 145,

    kGraphicsFormatCount = 146
};

// Bits of GraphicsFormatDesc::flags.
enum : uint32_t
{
    kFormatPropertyBlockCompressed = 0x001,
    // Components share one machine word, or a depth/stencil format; the
    // display name is the stored name whole.
    kFormatPropertyPacked = 0x002,
    kFormatPropertySRGB = 0x004,
    kFormatPropertyNormalized = 0x008,
    kFormatPropertyUnsigned = 0x010,
    kFormatPropertySigned = 0x020,
    kFormatPropertyInteger = 0x040,
    kFormatPropertyIEEEFloat = 0x080,
    kFormatPropertyDepth = 0x100,
    kFormatPropertyStencil = 0x200,
    // A surface is never smaller than the largest block extent in either
    // direction (PVRTC, ETC, ETC2, EAC).
    kFormatPropertyMinimumExtent = 0x400,
};

// Sources of GraphicsFormatDesc::swizzle entries.
enum : uint32_t
{
    kFormatSwizzleR = 0,
    kFormatSwizzleG = 1,
    kFormatSwizzleB = 2,
    kFormatSwizzleA = 3,
    kFormatSwizzle0 = 4,
    kFormatSwizzle1 = 5,
};

struct GraphicsFormatDesc
{
    // Bytes per block; bytes per pixel for uncompressed formats.
    uint8_t blockSize;
    uint8_t blockWidth;
    uint8_t blockHeight;
    uint8_t blockDepth;
    // Where the sampled red, green, blue and alpha come from.
    uint32_t swizzle[4];
    // The next format to try when the device cannot use this one; 0 ends.
    uint32_t fallbackFormat;
    // The format to use when alpha is needed; the format itself when it has
    // alpha, 0 when there is none.
    uint32_t alphaFormat;
    // The equivalent TextureFormat (0 for none) and RenderTextureFormat (28
    // for none).
    uint32_t textureFormat;
    uint32_t renderTextureFormat;
    // Depth and stencil count as colour components.
    uint8_t colorComponents;
    uint8_t alphaComponents;
    // Empty where the display name is composed from the components.
    const char* name;
    uint32_t flags;
};

// The descriptor of format; a number outside 0 to 145 answers the
// descriptor of 0 (no format).
const GraphicsFormatDesc& GetGraphicsFormatDesc(uint32_t format);

int GetColorComponentCount(uint32_t format);
int GetAlphaComponentCount(uint32_t format);
bool IsCompressedFormat(uint32_t format);
bool IsDepthGraphicsFormat(uint32_t format);
bool IsStencilFormat(uint32_t format);
bool IsSRGBFormat(uint32_t format);
bool IsIEEEFloatFormat(uint32_t format);
bool IsAlphaOnlyFormat(uint32_t format);
// IEEE float with 4 (2) bytes per component.
bool IsFloat32Format(uint32_t format);
bool IsHalfFloatFormat(uint32_t format);
// Not normalized, or integer.
bool IsUnnormalizedFormat(uint32_t format);
int GetBlockSize(uint32_t format);
// 1, or the largest block extent for formats with the minimum-extent flag.
int GetMinimumExtent(uint32_t format);

// Bytes of a width x height image; 0 when a side is below 1. Each direction
// counts at least one block of its own extent, which for PVRTC at 2 bits per
// pixel (16 x 8 blocks) is the size the decoders read, 32 bytes at 1 x 1.
// Saturates at INT64_MAX rather than overflowing.
int64_t ComputeTextureSize(int width, int height, uint32_t format);
// The same times depth (0 for a depth below 1).
int64_t ComputeTextureSize(int width, int height, int depth, uint32_t format);

// The equivalent TextureFormat of format, 0 when none.
TextureFormat GetTextureFormat(uint32_t format);

// The display name ("RGBA8 UNorm", "RGBA Compressed DXT5 UNorm", ...).
core::string GetGraphicsFormatString(uint32_t format);

// The graphics format of a legacy number: the sRGB member when srgb is asked
// and the number has one, else the linear member; 0 for numbers without an
// entry.
GraphicsFormat GetGraphicsFormat(TextureFormat format, bool srgb);
GraphicsFormat GetGraphicsFormat(RenderTextureFormat format, bool srgb);

// Bytes per pixel of a TextureFormat (0 for block-compressed formats and
// numbers without an entry), the image code's formats 1000 to 1002 included.
int TextureFormatBytesPerPixel(TextureFormat format);

// Hands the fallback chains and the legacy tables to the capability record
// (SetGraphicsFormatTables). The player's start-up calls it before the device
// is created.
void InstallGraphicsFormatTables();
