#pragma once

// Software decompression of the compressed texture formats the device may
// lack (PVRTC, ETC, ETC2 and ASTC) into 8-bit RGBA, whole-image conversion
// between graphics formats, and the console warnings the back ends print
// when they decompress. Every call is a pure function over caller-owned
// buffers and may run on any thread (the render thread calls them).

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <cstddef>
#include <cstdint>

// Decodes a width x height image of format into dst: 4 bytes a pixel (R, G,
// B, A), rows of dstWidth pixels, first row first. Supported: PVRTC (30 to
// 33), ETC (34), ETC2 (45 to 47) and ASTC (48 to 59). Blocks at the right
// and bottom edges write only the pixels inside the destination.
//
// Returns false and leaves dst untouched for every other format, for a
// source shorter than the format needs for width x height (srcBytes below
// CalculateLevelSize, or below the blocks the decoder reads), and for
// negative sizes; the last two are logged as errors. Sizes of 0 decode
// nothing and succeed.
bool DecompressTextureImage(TextureFormat format, int width, int height, const uint8_t* src, size_t srcBytes,
                            int dstWidth, int dstHeight, uint8_t* dst);

// The bytes DecompressTextureImage reads for a width x height image of a
// supported format; 0 for other formats and sides below 1.
int64_t GetDecompressedSourceBytes(TextureFormat format, int width, int height);

// Converts slices images of width x height from source to destination.
// A compressed source decodes its first slice only into RGBA 8-bit data
// (converted on to the destination format when that is something else). An
// uncompressed source converts slice by slice, each slice of source and
// destination advanced by its own image size. srcBytes is the size of the
// source data; a source too short for the work is refused. Returns false
// (logged) when nothing could be converted.
bool ConvertImageFormat(GraphicsFormat source, const void* srcData, size_t srcBytes, GraphicsFormat destination,
                        void* dstData, int dstRowBytes, int width, int height, int slices);
// The same with rows of width x destination block size / block width bytes.
bool ConvertImageFormat(GraphicsFormat source, const void* srcData, size_t srcBytes, GraphicsFormat destination,
                        void* dstData, int width, int height, int slices);

// One console line saying that format (by its display name) is not
// supported and that the texture is being decompressed.
void WarnGraphicsFormatNotSupported(GraphicsFormat format);

// One console line naming the compressed family of format.
void WarnCompressedFormatNotSupported(TextureFormat format);
