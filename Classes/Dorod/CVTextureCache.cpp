/*
 * Wraps the OpenGL ES and Metal texture caches of CoreVideo behind untyped handles, with the
 * selected rendering API read anew in the calls that depend on it. The usual path is a cache
 * first, then a pixel buffer, then a texture made from both, and at last the GL name or Metal
 * texture read from that texture. Because the API isn't stored in the handles, it must stay the
 * same from the creation of a cache until its last use. Whoever receives a handle owns it and
 * gives it back through the one release function.
 */
#include "Classes/Dorod/CVTextureCache.h"

#include "Platform/CoreVideo/CVTextureCaches.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstdio>

namespace
{
constexpr int kCVApiMetal = 4;

bool CVSelectedAPIIsMetal()
{
    return GetSelectedRenderingAPI() == kCVApiMetal;
}

// Every handle given out is a cv::CVObject turned into void* from that type;
// the kinds are told apart by dynamic_cast, so a handle of the wrong kind (a
// cache of the other API) is refused rather than misread.
cv::CVObject* CVObjectFromHandle(void* handle)
{
    return static_cast<cv::CVObject*>(handle);
}

// The parameter type makes a derived pointer become a cv::CVObject* before its type is lost.
// Converting a derived pointer straight to void* could keep a different address, which
// CVObjectFromHandle would then misread.
void* CVHandle(cv::CVObject* object)
{
    return static_cast<void*>(object);
}

// The format must contain exactly one conversion for an int, such as %d. The flush makes the line
// appear at once even when stdout is buffered.
void PrintCVError(const char* format, cv::CVReturn status)
{
    std::printf(format, static_cast<int>(status));
    std::printf("\n");
    std::fflush(stdout);
}
} // namespace

void* CreateCVTextureCache()
{
    cv::CVReturn status = cv::kCVReturnSuccess;
    cv::CVObject* cache = nullptr;
    if (CVSelectedAPIIsMetal())
    {
        cv::CVMetalTextureCacheRef metal = nullptr;
        status = cv::CVMetalTextureCacheCreate(DorodGetMetalDevice(), &metal);
        cache = metal;
    }
    else
    {
        cv::CVOpenGLESTextureCacheRef gles = nullptr;
        status = cv::CVOpenGLESTextureCacheCreate(GetHeadlessGLESMainContext(), &gles);
        cache = gles;
    }
    if (status != cv::kCVReturnSuccess)
    {
        PrintCVError("Error at CVOpenGLESTextureCacheCreate: %d", status);
        return nullptr;
    }
    return CVHandle(cache);
}

void FlushCVTextureCache(void* cache)
{
    if (cache == nullptr)
        return;
    if (CVSelectedAPIIsMetal())
        cv::CVMetalTextureCacheFlush(dynamic_cast<cv::CVMetalTextureCache*>(CVObjectFromHandle(cache)), 0);
    else
        cv::CVOpenGLESTextureCacheFlush(dynamic_cast<cv::CVOpenGLESTextureCache*>(CVObjectFromHandle(cache)), 0);
}

void* CreateTextureFromCVTextureCache(void* cache, void* image, size_t width, size_t height)
{
    // A handle that isn't a pixel buffer becomes null here and goes on as null, so it is the
    // status of the create call that decides the outcome.
    auto* buffer = image != nullptr ? dynamic_cast<cv::CVPixelBuffer*>(CVObjectFromHandle(image)) : nullptr;
    cv::CVReturn status = cv::kCVReturnSuccess;
    cv::CVObject* texture = nullptr;
    if (cache == nullptr)
        status = cv::kCVReturnInvalidArgument;
    else if (CVSelectedAPIIsMetal())
    {
        cv::CVMetalTextureRef metal = nullptr;
        status = cv::CVMetalTextureCacheCreateTextureFromImage(dynamic_cast<cv::CVMetalTextureCache*>(CVObjectFromHandle(cache)),
                                                               buffer, 80, width, height, 0, &metal);
        texture = metal;
    }
    else
    {
        cv::CVOpenGLESTextureRef gles = nullptr;
        // The GL path takes signed 32-bit sizes. A width of 1920 passes unchanged, while one above
        // 0x7fffffff becomes -1; a plain cast could turn 0x100000280 into a believable 640.
        const int32_t w = width <= 0x7fffffffu ? static_cast<int32_t>(width) : -1;
        const int32_t h = height <= 0x7fffffffu ? static_cast<int32_t>(height) : -1;
        status = cv::CVOpenGLESTextureCacheCreateTextureFromImage(
            dynamic_cast<cv::CVOpenGLESTextureCache*>(CVObjectFromHandle(cache)), buffer, GL_TEXTURE_2D, GL_RGBA, w, h,
            GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0, &gles);
        texture = gles;
    }
    if (status != cv::kCVReturnSuccess)
    {
        PrintCVError("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d", status);
        return nullptr;
    }
    return CVHandle(texture);
}

unsigned GetGLTextureFromCVTextureCache(void* texture)
{
    // The API is checked before the null test, so a call under Metal is reported even when the
    // texture is null.
    if (CVSelectedAPIIsMetal())
    {
        HeadlessHandleFailure("GetGLTextureFromCVTextureCache", __FILE__, __LINE__, "DorodSelectedRenderingAPI() != apiMetal");
        return 0;
    }
    if (texture == nullptr)
        return 0;
    return cv::CVOpenGLESTextureGetName(dynamic_cast<cv::CVOpenGLESTexture*>(CVObjectFromHandle(texture)));
}

mtl::Texture* GetMetalTextureFromCVTextureCache(void* texture)
{
    if (!CVSelectedAPIIsMetal())
    {
        HeadlessHandleFailure("GetMetalTextureFromCVTextureCache", __FILE__, __LINE__, "DorodSelectedRenderingAPI() == apiMetal");
        return nullptr;
    }
    if (texture == nullptr)
        return nullptr;
    return cv::CVMetalTextureGetTexture(dynamic_cast<cv::CVMetalTexture*>(CVObjectFromHandle(texture)));
}

// Picks the getter by the same test that the getters make themselves, so neither reports a wrong
// API from here. The result is a pointer under Metal and a small GL name otherwise; callers must
// know which before using it.
uintptr_t GetTextureFromCVTextureCache(void* texture)
{
    if (CVSelectedAPIIsMetal())
        return reinterpret_cast<uintptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return GetGLTextureFromCVTextureCache(texture);
}

void* CreatePixelBufferForCVTextureCache(size_t width, size_t height)
{
    cv::CVPixelBufferAttributes attributes;
    attributes.pixelFormat = cv::kCVPixelFormatType_32BGRA;
    // The attributes hold 32-bit sizes. A larger value is entered as 0, while the create call
    // below still receives the full size.
    attributes.width = width <= 0xffffffffu ? static_cast<uint32_t>(width) : 0;
    attributes.height = height <= 0xffffffffu ? static_cast<uint32_t>(height) : 0;
    if (CVSelectedAPIIsMetal())
        attributes.metalCompatibility = true;
    else
        attributes.openGLESCompatibility = true;
    // IOSurface backing gives the buffer memory that the GPU can use directly, which the CoreVideo
    // texture caches rely on.
    attributes.ioSurfaceProperties = true;
    cv::CVPixelBufferRef buffer = nullptr;
    if (cv::CVPixelBufferCreate(width, height, cv::kCVPixelFormatType_32BGRA, &attributes, &buffer) != cv::kCVReturnSuccess)
        return nullptr;
    return CVHandle(buffer);
}

// The two results can differ: when the texture fails, pixelBuffer may still receive a buffer, and
// the caller has to release it. A buffer that could not be made is passed on as a null image.
void* CreateReadableRTFromCVTextureCache(void* cache, size_t width, size_t height, void** pixelBuffer)
{
    void* buffer = CreatePixelBufferForCVTextureCache(width, height);
    if (pixelBuffer != nullptr)
        *pixelBuffer = buffer;
    void* texture = CreateTextureFromCVTextureCache(cache, buffer, width, height);
    // Without pixelBuffer nobody else would own this reference, so it is dropped here, after the
    // texture has been created from the buffer.
    if (pixelBuffer == nullptr)
        ReleaseCVObject(buffer);
    return texture;
}

void ReleaseCVObject(void* object)
{
    cv::CFRelease(object != nullptr ? CVObjectFromHandle(object) : nullptr);
}
