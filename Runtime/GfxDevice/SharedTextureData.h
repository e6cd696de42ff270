// Texture pixels the main thread hands to the rendering thread for an
// upload, reference-counted so that the command carrying them holds its own
// reference: the rendering thread drops it through
// GfxDevice::ReleaseSharedTextureData and the last one frees the bytes and the
// record under its label. The texture code fills the buffer (and adds what
// else it needs to describe the upload).
#pragma once

#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class SharedTextureData : public SharedObjectBase
{
public:
    explicit SharedTextureData(MemLabel label = kMemTexture) : SharedObjectBase(label), data(label) {}

    // Every mip level and face, as the upload reads them.
    dynamic_array<uint8_t> data;
};
