// Texture caches over pixel buffers. The OpenGL ES cache makes a texture of a
// buffer's pixels, uploaded from its bytes; while the texture lives, locking
// the buffer reads what was rendered into the texture back into the bytes and
// unlocking after a write uploads them again. The Metal cache makes a texture
// whose level image is the buffer's storage, so both see the same bytes.
// Released textures go back to their cache, which keeps up to two GL names per
// flush for reuse. Every GL call needs a context of the cache's share group
// current on the calling thread.
#pragma once

#include "Platform/CoreVideo/CoreVideo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class EAGLContext;
namespace mtl
{
class Device;
class Texture;
} // namespace mtl

namespace cv
{
struct CVGLESCachedName
{
    uint32_t name;
    uint32_t width;
    uint32_t height;
    bool bgraStorage;
};

struct CVOpenGLESTextureCache : CVObject
{
    // Deletes the names it still holds (in the current context).
    ~CVOpenGLESTextureCache() override;
    EAGLContext* context = nullptr;
    std::vector<CVGLESCachedName> released;
    std::vector<CVGLESCachedName> spares;
    // The driver takes BGRA texture images (GL_EXT_texture_format_BGRA8888);
    // without it the pixels go up swizzled into RGBA.
    bool bgraUploads = false;
    bool es3 = false;
};

struct CVMetalTextureCache : CVObject
{
    ~CVMetalTextureCache() override;
    mtl::Device* device = nullptr; // retained
};

struct CVOpenGLESTexture : CVObject
{
    ~CVOpenGLESTexture() override;
    CVOpenGLESTextureCache* cache = nullptr;
    uint32_t target = 0;
    uint32_t name = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool bgraStorage = false;
    std::shared_ptr<CVPixelBufferMirror> mirror;
};

struct CVMetalTexture : CVObject
{
    ~CVMetalTexture() override;
    mtl::Texture* texture = nullptr; // retained
};

using CVOpenGLESTextureCacheRef = CVOpenGLESTextureCache*;
using CVOpenGLESTextureRef = CVOpenGLESTexture*;
using CVMetalTextureCacheRef = CVMetalTextureCache*;
using CVMetalTextureRef = CVMetalTexture*;

// The context may be null (the textures are then made in whatever context is
// current). Honours the injected TextureCacheCreate failure.
CVReturn CVOpenGLESTextureCacheCreate(EAGLContext* context, CVOpenGLESTextureCacheRef* out);
// GL_TEXTURE_2D only, plane 0, type GL_UNSIGNED_BYTE, format GL_BGRA_EXT or
// GL_RGBA, width and height equal to the buffer's; the buffer must hold its
// rows. The texture is linked to the buffer until it goes. An IOSurface-backed
// buffer (one that may be drawn into) gets RGBA8 storage, which a render
// target and a multisample resolve need; any other buffer the driver's BGRA
// storage where it has one (the fastest upload).
CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(CVOpenGLESTextureCacheRef cache, CVImageBufferRef image, uint32_t target,
                                                      int32_t internalFormat, int32_t width, int32_t height, uint32_t format,
                                                      uint32_t type, size_t planeIndex, CVOpenGLESTextureRef* out);
uint32_t CVOpenGLESTextureGetName(CVOpenGLESTextureRef texture);
uint32_t CVOpenGLESTextureGetTarget(CVOpenGLESTextureRef texture);
// Deletes the names released since the last flush beyond the two kept.
void CVOpenGLESTextureCacheFlush(CVOpenGLESTextureCacheRef cache, uint64_t options);

// A null device fails with kCVReturnInvalidArgument.
CVReturn CVMetalTextureCacheCreate(mtl::Device* device, CVMetalTextureCacheRef* out);
// BGRA8Unorm (80) only, plane 0, the buffer's size, rows of exactly width x 4
// bytes. The buffer's bytes move into the texture and the buffer reads and
// writes them there from then on.
CVReturn CVMetalTextureCacheCreateTextureFromImage(CVMetalTextureCacheRef cache, CVImageBufferRef image, uint32_t pixelFormat,
                                                   size_t width, size_t height, size_t planeIndex, CVMetalTextureRef* out);
mtl::Texture* CVMetalTextureGetTexture(CVMetalTextureRef texture);
void CVMetalTextureCacheFlush(CVMetalTextureCacheRef cache, uint64_t options);
} // namespace cv
