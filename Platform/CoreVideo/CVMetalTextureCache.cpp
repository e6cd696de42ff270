/*
 * Gives an image buffer a Metal texture that shares its storage. The first request for a buffer
 * creates the texture, copies the pixels in and points the buffer at the texture's bytes. Later
 * requests find that texture through the buffer's sharedOwner and wrap it again, so they copy
 * nothing. The cache and each wrapper hold one counted reference, released in their destructors.
 */
#include "Platform/CoreVideo/CVTextureCaches.h"

#include "Platform/Metal/Metal.h"

#include <cstring>
#include <new>

namespace cv
{
CVMetalTextureCache::~CVMetalTextureCache()
{
    if (device != nullptr)
        device->Release();
}

namespace
{
// The owner of a buffer's storage once it moved into a texture (the only
// kind of sharedOwner there is).
struct CVMetalSharedStorage
{
    // Keeps the texture, and so the bytes that the buffer's sharedBytes points to, alive as long
    // as the buffer holds this owner.
    mtl::Ref<mtl::Texture> texture;
};
} // namespace

CVMetalTexture::~CVMetalTexture()
{
    if (texture != nullptr)
        texture->Release();
}

// Past the first check, *out is null on every failure.
CVReturn CVMetalTextureCacheCreate(mtl::Device* device, CVMetalTextureCacheRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (const CVReturn injected = CVInjectedFailureStatus(CVInjectedFailure::TextureCacheCreate))
        return injected;
    if (device == nullptr)
        return kCVReturnInvalidArgument;
    auto* cache = new (std::nothrow) CVMetalTextureCache();
    if (cache == nullptr)
        return kCVReturnAllocationFailed;
    // Paired with the Release in the cache's destructor, and taken only once the allocation has
    // succeeded.
    device->Retain();
    cache->device = device;
    *out = cache;
    return kCVReturnSuccess;
}

CVReturn CVMetalTextureCacheCreateTextureFromImage(CVMetalTextureCacheRef cache, CVImageBufferRef image, uint32_t pixelFormat,
                                                   size_t width, size_t height, size_t planeIndex, CVMetalTextureRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (const CVReturn injected = CVInjectedFailureStatus(CVInjectedFailure::TextureCreate))
        return injected;
    // Only plane 0 at the image's full size is accepted.
    if (cache == nullptr || image == nullptr || planeIndex != 0 || width != image->width || height != image->height ||
        width == 0 || height == 0)
        return kCVReturnInvalidArgument;
    if (pixelFormat != mtl::kPixelFormatBGRA8Unorm || image->pixelFormat != kCVPixelFormatType_32BGRA)
        return kCVReturnInvalidPixelFormat;
    // Rows must be packed, since the pixels are copied as one block: a width of 640 needs exactly
    // 2560 bytes per row.
    if (image->bytesPerRow != image->width * 4 || image->DataSize() == 0)
        return kCVReturnPixelBufferNotMetalCompatible;

    mtl::Ref<mtl::Texture> texture;
    if (image->sharedOwner)
        texture = static_cast<CVMetalSharedStorage*>(image->sharedOwner.get())->texture;
    else
    {
        mtl::Ref<mtl::TextureDescriptor> descriptor = mtl::Ref<mtl::TextureDescriptor>::Adopt(new mtl::TextureDescriptor);
        descriptor->pixelFormat = mtl::kPixelFormatBGRA8Unorm;
        descriptor->width = image->width;
        descriptor->height = image->height;
        descriptor->storageMode = mtl::kStorageModeShared;
        descriptor->usage = mtl::kTextureUsageShaderRead | mtl::kTextureUsageRenderTarget;
        texture = cache->device->NewTexture(descriptor.Get());
        const size_t size = image->DataSize();
        // Tested before the buffer is changed, so a failure here leaves it on its own storage.
        if (!texture || texture->LevelBytes(0, 0) == nullptr || texture->LevelByteSize(0) != size)
            return kCVReturnAllocationFailed;
        // The pixels move into the texture; the buffer works on them there.
        uint8_t* storage = texture->LevelBytes(0, 0);
        std::memcpy(storage, image->BaseAddress(), size);
        auto shared = std::make_shared<CVMetalSharedStorage>();
        shared->texture = texture;
        image->sharedOwner = shared;
        image->sharedBytes = storage;
        image->sharedSize = size;
        // Swapping with an empty vector frees the memory, which clear need not do. Pointers into
        // the old bytes are invalid from here on.
        std::vector<uint8_t>().swap(image->bytes);
    }
    auto* result = new (std::nothrow) CVMetalTexture();
    if (result == nullptr)
        return kCVReturnAllocationFailed;
    // The reference passes to the wrapper, whose destructor releases it.
    result->texture = texture.Detach();
    *out = result;
    return kCVReturnSuccess;
}

// Adds no reference: a caller that needs the texture beyond the wrapper's life must retain it.
mtl::Texture* CVMetalTextureGetTexture(CVMetalTextureRef texture)
{
    return texture != nullptr ? texture->texture : nullptr;
}

void CVMetalTextureCacheFlush(CVMetalTextureCacheRef, uint64_t)
{
    // Textures share their buffers' storage: nothing is held back to recycle.
}
} // namespace cv
