#pragma once

// Pixel access on a texture level's raw bytes: single-pixel encode and decode
// for every uncompressed format, clamp and repeat addressing, bilinear reads,
// rectangle reads and writes, and reads of compressed levels by decoding only
// the blocks a request covers. The texture classes check readability and pick
// the level before they call in; what these routines refuse is logged as an
// error (no object) and leaves the pixels untouched.
//
// Coordinates are pixels with y = 0 at the first row in memory. Rows are
// GetRowBytesFromWidthAndFormat (width, format) apart unless an
// ImageReference is given; a compressed level holds CalculateLevelSize
// (width, height, format) bytes. Plain functions over the caller's buffers,
// callable from any thread (the temporary decode buffer is the call's own).

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <cstddef>
#include <cstdint>

// The error texts the routines log, for callers and tests.
extern const char* const kTexturePixelsDecodeFormatError;
extern const char* const kTexturePixelsEncodeFormatError;
extern const char* const kTexturePixelsCrunchError;

// Addressing of one axis: clamp (true) moves an index outside [0, size - 1]
// to the nearest end (0 when size < 1); repeat (false) takes the positive
// remainder (0 when size is 0). Indices inside the range are kept.
int ApplyPixelWrap(int64_t index, int size, bool clamp);

// The encoders' quantisers: 0 for x < 0 (and NaN), else min(x, 1) x max +
// 0.5 truncated; q1 has max 1 without the scale.
uint32_t QuantizePixel8(float x);
uint32_t QuantizePixel4(float x);
uint32_t QuantizePixel5(float x);
uint32_t QuantizePixel6(float x);
uint32_t QuantizePixel1(float x);

// Each channel clamped to 0..1 and stored as x x 255 + 0.5 truncated (NaN
// gives 0).
ColorRGBA32 PixelColorToRGBA32(const ColorRGBAf& color);

// The shared-exponent packing of RGB9e5: channels clamped to [0, 65408]
// (negative and NaN give 0), 9 bits each and a 5-bit exponent.
uint32_t EncodeRGB9e5(float r, float g, float b);
// The same, under the name the texture conversion's callers use.
inline void FloatRGBToRGB9E5(float r, float g, float b, uint32_t& out)
{
    out = EncodeRGB9e5(r, g, b);
}

// Single-pixel codecs. pixel points at one pixel of format. The encoders
// write nothing and the decoders return white (255 or 1 in every channel)
// for a format they do not handle, with the error logged.
void EncodePixelRGBA32(uint8_t* pixel, ColorRGBA32 color, TextureFormat format);
void EncodePixelRGBAf(uint8_t* pixel, const ColorRGBAf& color, TextureFormat format);
ColorRGBA32 DecodePixelRGBA32(const uint8_t* pixel, TextureFormat format);
ColorRGBAf DecodePixelRGBAf(const uint8_t* pixel, TextureFormat format);

// Writes colour at (x, y) of image after addressing each axis; nothing when
// the image has no data.
void SetImagePixel(const ImageReference& image, int x, int y, bool clampU, bool clampV, const ColorRGBAf& color);

// The pixel at (x, y) after addressing; (1, 1, 1, 1) when refused.
ColorRGBAf GetImagePixel(const uint8_t* data, int width, int height, TextureFormat format, bool clampU, bool clampV,
                         int x, int y);

// Bilinear read at (u, v) in 0..1 over the image: texel i covers [i, i + 1),
// so u = i / width returns texel i exactly (no half-texel offset). NaN
// coordinates count as 0.
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, TextureFormat format, bool clampU,
                                 bool clampV, float u, float v);

// The w x h rectangle at (x, y), row-major into out (w x h colours).
bool GetImagePixels(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h,
                    ColorRGBAf* out);
bool GetImagePixels32(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h,
                      ColorRGBA32* out);

// Writes the w x h rectangle at (x, y) from count row-major colours.
bool SetImagePixels(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h,
                    int64_t count, const ColorRGBAf* colors);

// The decoded RGBA32 pixels of the blocks that cover a rectangle of a
// compressed level. Pixel (px, py) of the level sits at (px - originX,
// py - originY) of pixels, rows width apart; blockSize is the alignment
// (the whole width for PVRTC). Free with FreeImageRegion.
struct DecompressedImageRegion
{
    ColorRGBA32* pixels = nullptr;
    int blockSize = 0;
    int originX = 0;
    int originY = 0;
    int width = 0;
    int height = 0;
};

// True for the formats whose rectangles can be decoded on their own: ETC
// (34), ETC2 (45 to 47) and ASTC (48 to 59).
bool IsPartiallyDecompressibleFormat(TextureFormat format);
// PVRTC (30 to 33): only the whole image can be decoded.
bool IsWholeImageDecompressibleFormat(TextureFormat format);

// Decodes the blocks covering the rectangle (the whole image for PVRTC) into
// a buffer from the temporary allocator. False (logged) for other formats, a
// rectangle outside the image or a failed decode; region is then empty.
bool DecompressImageRegion(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w,
                           int h, DecompressedImageRegion& region);
void FreeImageRegion(DecompressedImageRegion& region);

// The block decoder the region reads go through: width x height pixels of
// format from srcBytes bytes at src into dst (RGBA32, rows of dstWidth
// pixels), false without writing when it cannot. DecompressTextureImage
// unless another is set (tests set decoders that show where each block was
// read); null refuses every compressed read with an error. Set it before
// other threads read pixels.
typedef bool (*TextureImageDecompressor)(TextureFormat format, int width, int height, const uint8_t* src,
                                         size_t srcBytes, int dstWidth, int dstHeight, uint8_t* dst);
void SetTexturePixelsDecompressor(TextureImageDecompressor decompressor);
TextureImageDecompressor GetTexturePixelsDecompressor();
