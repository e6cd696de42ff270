#pragma once

// Questions every texture kind, image operation, encoder and the upload
// manager ask about a TextureFormat number: validity, compression, block
// sizes, the byte size of a mip level, the mip count of a size and the size
// the device texture must have. All are pure functions of their arguments
// except the two that read the device's capability record.

#include <cstdint>

typedef int TextureFormat;

enum
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatRGB9e5Float = 22,
    kTexFormatRGBFloat = 23,
    kTexFormatRG16 = 62,
    kTexFormatR8 = 63,
    // The image code's own formats, never stored in a texture.
    kTexFormatABGR32 = 1000,
    kTexFormatLuminance8 = 1001,
    kTexFormatARGB1555 = 1002,
};

bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);
bool IsHalfFormat(TextureFormat format);
bool IsFloatFormat(TextureFormat format);
bool IsHDRTextureFormat(TextureFormat format);
bool HasAlphaTextureFormat(TextureFormat format);

// Bytes per pixel; 0 for compressed formats and numbers without an entry.
int GetBytesPerPixel(TextureFormat format);
// Extra bytes allocated behind a texture's pixels.
int GetTextureGuardBytes(TextureFormat format);
int GetTextureFormatBlockSize(TextureFormat format);
int GetMinimumTextureLevelSize(TextureFormat format);
// width x bytes per pixel, 0 for compressed formats and widths below 0;
// saturates at INT32_MAX instead of overflowing.
int32_t GetRowBytesFromWidthAndFormat(int width, TextureFormat format);

// A compressed format the device reports it cannot sample.
bool IsCompressedFormatUnsupported(TextureFormat format);

// Byte size of one mip level; 0 when a side is not positive.
int64_t CalculateLevelSize(int width, int height, TextureFormat format);
// Bytes of the levels before level; 0 when a side is not positive.
int64_t CalculateMipOffset(int width, int height, TextureFormat format, int level);
// The whole chain of count levels; a count below 0 takes every level.
int64_t CalculateMipChainSize(int width, int height, TextureFormat format, int count = -1);
// floor(log2(largest side)) + 1; sides of 0 or less count as 1.
int CalculateMipMapCount(int width, int height, int depth);
// Levels to drop to come closest to the target size, never below 0; sides
// of 0 or less count as 1.
int CalculateMipSkipToSize(int width, int height, int targetWidth, int targetHeight);

// The device texture size for a data size, over the device's
// non-power-of-two support level (0 none, 1 restricted, 2 full).
int GetCompatibleTextureSize(int size, bool mipMapped, TextureFormat format, int npotSupport,
                             bool compressedNeedsPowerOfTwo);
// The same over the capability record.
int GetCompatibleTextureSize(int size, bool mipMapped, TextureFormat format);

bool IsDepthRenderTextureFormat(int renderTextureFormat);
bool IsHDRRenderTextureFormat(int renderTextureFormat);
// RGB24, RGBA32, ARGB32, ARGBFloat, RGBAHalf and RGBAFloat everywhere; Alpha8
// on the OpenGL ES (8, 11, 17) and Metal (16) renderers.
bool CanReadPixelsIntoFormat(TextureFormat format, int deviceRenderer);
