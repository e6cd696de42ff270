// Sample buffers turned into native textures through the platform's video
// texture cache: OpenGL ES textures (BGRA, linear filters, clamped) over the
// current context. The cache functions are the least form of the render
// utilities' CoreVideo ones for OpenGL ES; on Metal no cache is made and the
// handle is 0. Main thread, with the rendering context current.
#pragma once

#include "Platform/AVFoundation/AVCapture.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct CVTextureCacheGLES;
struct CVTextureGLES;

// CoreVideo's OpenGL ES texture cache (null when it cannot be made, with
// "Error at CVOpenGLESTextureCacheCreate: %d").
CVTextureCacheGLES* CreateCVTextureCache();
void ReleaseCVTextureCache(CVTextureCacheGLES* cache);
// Deletes the textures released since the last flush.
void FlushCVTextureCache(CVTextureCacheGLES* cache);
// A GL_TEXTURE_2D of the image's BGRA pixels (width and height checked
// against the image); null on failure.
CVTextureGLES* CreateTextureFromCVTextureCache(CVTextureCacheGLES* cache, const avf::CVPixelBuffer& image, size_t width, size_t height);
void ReleaseCVTexture(CVTextureGLES* texture);
// Its GL name.
intptr_t GetTextureFromCVTextureCache(const CVTextureGLES* texture);

struct CMVideoSampling
{
    CVTextureCacheGLES* cvTextureCache = nullptr;
    CVTextureGLES* cvTextureCacheTexture = nullptr;
    std::shared_ptr<avf::CVPixelBuffer> cvImageBuffer;
};

void CMVideoSamplingCreate(CMVideoSampling* sampling);
void CMVideoSamplingRelease(CMVideoSampling* sampling);
// The texture of the sample's image (0 when none was made); the image's size
// goes to width and height.
intptr_t CMVideoSamplingTextureFromSampleBuffer(CMVideoSampling* sampling, const avf::CMSampleBuffer& sampleBuffer, uint64_t* width,
                                                uint64_t* height);
intptr_t CMVideoSamplingCurrentTexture(const CMVideoSampling* sampling);
