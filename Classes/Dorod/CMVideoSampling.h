// Sample buffers turned into native textures through the CoreVideo texture
// cache of the selected API (CVTextureCache.h): an OpenGL ES texture (BGRA,
// linear filters, clamped) or a Metal texture sharing the frame's bytes.
// Main thread, with the rendering context current.
#pragma once

#include "Platform/AVFoundation/AVCapture.h"

#include <cstdint>
#include <memory>

struct CMVideoSampling
{
    void* cvTextureCache = nullptr;
    void* cvTextureCacheTexture = nullptr;
    std::shared_ptr<avf::CVPixelBuffer> cvImageBuffer;
};

void CMVideoSamplingCreate(CMVideoSampling* sampling);
void CMVideoSamplingRelease(CMVideoSampling* sampling);
// The texture of the sample's image (0 when none was made); the image's size
// goes to width and height.
intptr_t CMVideoSamplingTextureFromSampleBuffer(CMVideoSampling* sampling, const avf::CMSampleBuffer& sampleBuffer, uint64_t* width,
                                                uint64_t* height);
intptr_t CMVideoSamplingCurrentTexture(const CMVideoSampling* sampling);
