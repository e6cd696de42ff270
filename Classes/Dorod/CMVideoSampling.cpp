#include "Classes/Dorod/CMVideoSampling.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// The rendering API numbers: 2 and 3 OpenGL ES, 4 Metal.
constexpr int kApiMetalNumber = 4;
} // namespace

struct CVTextureNameGLES
{
    GLuint name;
    size_t width;
    size_t height;
};

// Textures released since the last flush wait in released; a flush keeps up
// to two of them as spares that a texture of the same size takes again
// (the platform cache recycles its textures the same way).
struct CVTextureCacheGLES
{
    std::vector<CVTextureNameGLES> released;
    std::vector<CVTextureNameGLES> spares;
    bool bgraUploads = false;
};

struct CVTextureGLES
{
    CVTextureCacheGLES* cache = nullptr;
    GLuint name = 0;
    size_t width = 0;
    size_t height = 0;
};

CVTextureCacheGLES* CreateCVTextureCache()
{
    if (GetSelectedRenderingAPI() == kApiMetalNumber)
        return nullptr;
    auto cache = new CVTextureCacheGLES();
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    cache->bgraUploads = extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
    return cache;
}

namespace
{
void DeleteCachedTextures(std::vector<CVTextureNameGLES>& names)
{
    for (const CVTextureNameGLES& entry : names)
        glDeleteTextures(1, &entry.name);
    names.clear();
}
} // namespace

void ReleaseCVTextureCache(CVTextureCacheGLES* cache)
{
    if (!cache)
        return;
    DeleteCachedTextures(cache->released);
    DeleteCachedTextures(cache->spares);
    delete cache;
}

void FlushCVTextureCache(CVTextureCacheGLES* cache)
{
    if (!cache)
        return;
    for (const CVTextureNameGLES& entry : cache->released)
    {
        if (cache->spares.size() < 2)
            cache->spares.push_back(entry);
        else
            glDeleteTextures(1, &entry.name);
    }
    cache->released.clear();
}

CVTextureGLES* CreateTextureFromCVTextureCache(CVTextureCacheGLES* cache, const avf::CVPixelBuffer& image, size_t width, size_t height)
{
    if (!cache || width == 0 || height == 0 || width != image.width || height != image.height || image.bytesPerRow < width * 4 ||
        image.bytes.size() < image.bytesPerRow * height)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", -6661);
        return nullptr;
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    bool reused = false;
    for (size_t i = 0; i < cache->spares.size(); ++i)
    {
        if (cache->spares[i].width == width && cache->spares[i].height == height)
        {
            name = cache->spares[i].name;
            cache->spares.erase(cache->spares.begin() + static_cast<std::ptrdiff_t>(i));
            reused = true;
            break;
        }
    }
    if (!reused)
        glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const bool packed = image.bytesPerRow == width * 4;
    std::vector<uint8_t> rows;
    const uint8_t* pixels = image.bytes.data();
    if (!packed || !cache->bgraUploads)
    {
        // Tight rows, and RGBA order where the driver takes no BGRA.
        rows.resize(width * height * 4);
        for (size_t y = 0; y < height; ++y)
        {
            const uint8_t* source = image.bytes.data() + y * image.bytesPerRow;
            uint8_t* target = rows.data() + y * width * 4;
            if (cache->bgraUploads)
            {
                std::memcpy(target, source, width * 4);
                continue;
            }
            for (size_t x = 0; x < width; ++x)
            {
                target[x * 4 + 0] = source[x * 4 + 2];
                target[x * 4 + 1] = source[x * 4 + 1];
                target[x * 4 + 2] = source[x * 4 + 0];
                target[x * 4 + 3] = source[x * 4 + 3];
            }
        }
        pixels = rows.data();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLenum format = cache->bgraUploads ? GL_BGRA_EXT : GL_RGBA;
    if (reused)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), format, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, format,
                     GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteTextures(1, &name);
        std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", -6683);
        return nullptr;
    }
    auto texture = new CVTextureGLES();
    texture->cache = cache;
    texture->name = name;
    texture->width = width;
    texture->height = height;
    return texture;
}

void ReleaseCVTexture(CVTextureGLES* texture)
{
    if (!texture)
        return;
    if (texture->cache)
        texture->cache->released.push_back({texture->name, texture->width, texture->height});
    delete texture;
}

intptr_t GetTextureFromCVTextureCache(const CVTextureGLES* texture)
{
    return texture ? static_cast<intptr_t>(texture->name) : 0;
}

void CMVideoSamplingCreate(CMVideoSampling* sampling)
{
    sampling->cvTextureCache = nullptr;
    sampling->cvTextureCacheTexture = nullptr;
    sampling->cvImageBuffer.reset();
    sampling->cvTextureCache = CreateCVTextureCache();
}

void CMVideoSamplingRelease(CMVideoSampling* sampling)
{
    sampling->cvImageBuffer.reset();
    if (sampling->cvTextureCacheTexture)
    {
        ReleaseCVTexture(sampling->cvTextureCacheTexture);
        sampling->cvTextureCacheTexture = nullptr;
    }
    if (sampling->cvTextureCache)
    {
        ReleaseCVTextureCache(sampling->cvTextureCache);
        sampling->cvTextureCache = nullptr;
    }
}

intptr_t CMVideoSamplingTextureFromSampleBuffer(CMVideoSampling* sampling, const avf::CMSampleBuffer& sampleBuffer, uint64_t* width,
                                                uint64_t* height)
{
    sampling->cvImageBuffer = sampleBuffer.imageBuffer;
    const size_t w = sampling->cvImageBuffer ? sampling->cvImageBuffer->width : 0;
    const size_t h = sampling->cvImageBuffer ? sampling->cvImageBuffer->height : 0;
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (sampling->cvTextureCacheTexture)
    {
        ReleaseCVTexture(sampling->cvTextureCacheTexture);
        sampling->cvTextureCacheTexture = nullptr;
        FlushCVTextureCache(sampling->cvTextureCache);
    }
    if (sampling->cvImageBuffer)
        sampling->cvTextureCacheTexture = CreateTextureFromCVTextureCache(sampling->cvTextureCache, *sampling->cvImageBuffer, w, h);
    const intptr_t handle = GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture);
    const int api = GetSelectedRenderingAPI();
    if (handle != 0 && (api == 2 || api == 3))
    {
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(handle));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }
    return handle;
}

intptr_t CMVideoSamplingCurrentTexture(const CMVideoSampling* sampling)
{
    return GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture);
}
