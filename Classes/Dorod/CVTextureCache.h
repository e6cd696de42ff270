// CoreVideo texture caches for the selected rendering API: a pixel buffer
// behind a GL texture (OpenGL ES) or an MTLTexture (Metal). Used by the
// display surfaces for a target colour in a pixel buffer and by the video
// player for its frames. The handles are the CoreVideo objects (release them
// with ReleaseCVObject); a failure prints the CoreVideo status and answers
// null. Main thread, with the main display's context current on OpenGL ES.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mtl
{
class Texture;
}

// A cache for the shell's Metal device or the main display's GL context; on a
// failure prints "Error at CVOpenGLESTextureCacheCreate: %d" (both APIs).
void* CreateCVTextureCache();
void FlushCVTextureCache(void* cache);
// A BGRA texture of the image (a pixel buffer) at that size; on a failure
// prints "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d".
void* CreateTextureFromCVTextureCache(void* cache, void* image, size_t width, size_t height);
// The texture's GL name; on Metal fails "DorodSelectedRenderingAPI() != apiMetal".
unsigned GetGLTextureFromCVTextureCache(void* texture);
// The texture's MTLTexture; off Metal fails "DorodSelectedRenderingAPI() == apiMetal".
mtl::Texture* GetMetalTextureFromCVTextureCache(void* texture);
// The one of the two that fits the selected API (0 for null).
uintptr_t GetTextureFromCVTextureCache(void* texture);
// A 32BGRA, IOSurface-backed pixel buffer compatible with the selected API;
// null on failure.
void* CreatePixelBufferForCVTextureCache(size_t width, size_t height);
// A pixel buffer (stored in pixelBuffer, null when none was made) and its
// texture from the cache: a render target the CPU reads by locking the
// buffer's base address.
void* CreateReadableRTFromCVTextureCache(void* cache, size_t width, size_t height, void** pixelBuffer);
// Releases a cache, texture or pixel buffer made here (null does nothing).
void ReleaseCVObject(void* object);
