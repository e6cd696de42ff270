/*
 * Turns one video frame at a time into a native texture. Create makes the texture cache, each
 * sample then replaces both the held image and the single texture made from it, and release drops
 * everything and leaves the handles null, so it may be called more than once. The selected
 * rendering API decides whether the returned handle is a GL name or a Metal texture pointer.
 */
#include "Classes/Dorod/CMVideoSampling.h"

#include "Classes/Dorod/CVTextureCache.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <GLES3/gl3.h>

// Expects an empty or released sampling: the old handles are overwritten here, not released.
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
    ReleaseCVObject(sampling->cvTextureCacheTexture);
    sampling->cvTextureCacheTexture = nullptr;
    ReleaseCVObject(sampling->cvTextureCache);
    sampling->cvTextureCache = nullptr;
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
    // The old texture is released before the flush because a flush recycles only textures that
    // nobody holds any more. This also runs for a sample without an image, so the result is then 0
    // and not the last frame's texture.
    if (sampling->cvTextureCacheTexture)
    {
        ReleaseCVObject(sampling->cvTextureCacheTexture);
        sampling->cvTextureCacheTexture = nullptr;
        FlushCVTextureCache(sampling->cvTextureCache);
    }
    if (sampling->cvImageBuffer)
    {
        cv::CVObject* image = sampling->cvImageBuffer.get();
        sampling->cvTextureCacheTexture = CreateTextureFromCVTextureCache(sampling->cvTextureCache, image, w, h);
    }
    const intptr_t handle = CMVideoSamplingCurrentTexture(sampling);
    const int api = GetSelectedRenderingAPI();
    // Under Metal (4) the handle is a pointer, which must not be cut down to a GLuint and bound.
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
    return sampling->cvTextureCacheTexture != nullptr
               ? static_cast<intptr_t>(GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture))
               : 0;
}
