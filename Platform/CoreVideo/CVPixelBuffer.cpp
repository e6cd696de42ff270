/*
 * Implements reference counting, pixel buffers with their base-address locks, and the failures
 * that tests inject. A buffer starts with zeroed bytes of its own; the first lock pulls pixels
 * from an attached mirror and the last unlock pushes them back unless it is read-only. Pixels live
 * either in the buffer's vector or in shared storage, and copying and size checks look at the
 * shared storage first. Injected statuses sit in one table that creation functions consult before
 * doing any work.
 */
#include "Platform/CoreVideo/CoreVideo.h"

#include <cstring>
#include <new>

namespace cv
{
namespace
{
// Indexed by the value of CVInjectedFailure, so the size must grow with that enum.
CVReturn g_CVInjected[3] = {0, 0, 0};
} // namespace

void CVObject::Release() const
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The acquire-release order makes other owners' writes visible before the delete.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void CFRetain(const CVObject* object)
{
    if (object != nullptr)
        object->Retain();
}

void CFRelease(const CVObject* object)
{
    if (object != nullptr)
        object->Release();
}

CVPixelBuffer::CVPixelBuffer(const CVPixelBuffer& other)
    : CVObject(other),
      width(other.width),
      height(other.height),
      bytesPerRow(other.bytesPerRow),
      pixelFormat(other.pixelFormat),
      presentationSeconds(other.presentationSeconds),
      attributes(other.attributes)
{
    // Shared pixels are copied into the new buffer's own vector; the mirror, shared storage and
    // lock count keep their defaults.
    if (other.sharedBytes != nullptr)
        bytes.assign(other.sharedBytes, other.sharedBytes + other.sharedSize);
    else
        bytes = other.bytes;
}

CVPixelBuffer& CVPixelBuffer::operator=(const CVPixelBuffer& other)
{
    if (this == &other)
        return *this;
    // Everything that can throw happens in this copy, before any member changes. It also reads
    // shared pixels before their owner is dropped below.
    CVPixelBuffer copy(other);
    width = copy.width;
    height = copy.height;
    bytesPerRow = copy.bytesPerRow;
    pixelFormat = copy.pixelFormat;
    presentationSeconds = copy.presentationSeconds;
    attributes = copy.attributes;
    bytes.swap(copy.bytes);
    mirror.reset();
    sharedBytes = nullptr;
    sharedSize = 0;
    sharedOwner.reset();
    lockCount = 0;
    return *this;
}

size_t CVPixelBuffer::DataSize() const
{
    // Widened before multiplying, so the product is not cut to 32 bits. A 5 x 3 buffer with 20
    // bytes per row needs 60 bytes; holding 59 gives 0.
    const size_t size = static_cast<size_t>(bytesPerRow) * height;
    const size_t held = sharedBytes != nullptr ? sharedSize : bytes.size();
    return size <= held ? size : 0;
}

CVReturn CVPixelBufferCreate(size_t width, size_t height, uint32_t pixelFormat, const CVPixelBufferAttributes* attributes,
                             CVPixelBufferRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (const CVReturn injected = CVInjectedFailureStatus(CVInjectedFailure::PixelBufferCreate))
        return injected;
    if (pixelFormat != kCVPixelFormatType_32BGRA)
        return kCVReturnInvalidPixelFormat;
    if (width == 0 || height == 0 || width > kCVPixelBufferMaxSide || height > kCVPixelBufferMaxSide)
        return kCVReturnInvalidSize;
    auto* buffer = new (std::nothrow) CVPixelBuffer();
    if (buffer == nullptr)
        return kCVReturnAllocationFailed;
    buffer->width = static_cast<uint32_t>(width);
    buffer->height = static_cast<uint32_t>(height);
    buffer->bytesPerRow = buffer->width * 4;
    buffer->pixelFormat = pixelFormat;
    if (attributes != nullptr)
        buffer->attributes = *attributes;
    // These overwrite what the caller's attributes said, so they describe the buffer really made.
    buffer->attributes.pixelFormat = pixelFormat;
    buffer->attributes.width = buffer->width;
    buffer->attributes.height = buffer->height;
    buffer->bytes.assign(static_cast<size_t>(buffer->bytesPerRow) * buffer->height, 0);
    *out = buffer;
    return kCVReturnSuccess;
}

CVReturn CVPixelBufferLockBaseAddress(CVPixelBufferRef buffer, uint32_t)
{
    if (buffer == nullptr)
        return kCVReturnInvalidArgument;
    // Only the outermost lock copies; a nested one would overwrite bytes already written under the
    // first.
    if (buffer->lockCount++ == 0 && buffer->mirror && buffer->mirror->Attached())
        buffer->mirror->CopyToBuffer(*buffer);
    return kCVReturnSuccess;
}

CVReturn CVPixelBufferUnlockBaseAddress(CVPixelBufferRef buffer, uint32_t flags)
{
    if (buffer == nullptr)
        return kCVReturnInvalidArgument;
    if (buffer->lockCount == 0)
        return kCVReturnError;
    // The flags of the unlock that brings the count to 0 decide whether the bytes are uploaded.
    if (--buffer->lockCount == 0 && (flags & kCVPixelBufferLock_ReadOnly) == 0 && buffer->mirror &&
        buffer->mirror->Attached())
        buffer->mirror->CopyFromBuffer(*buffer);
    return kCVReturnSuccess;
}

void* CVPixelBufferGetBaseAddress(CVPixelBufferRef buffer)
{
    return buffer != nullptr ? buffer->BaseAddress() : nullptr;
}

size_t CVPixelBufferGetWidth(CVPixelBufferRef buffer)
{
    return buffer != nullptr ? buffer->width : 0;
}

size_t CVPixelBufferGetHeight(CVPixelBufferRef buffer)
{
    return buffer != nullptr ? buffer->height : 0;
}

size_t CVPixelBufferGetBytesPerRow(CVPixelBufferRef buffer)
{
    return buffer != nullptr ? buffer->bytesPerRow : 0;
}

uint32_t CVPixelBufferGetPixelFormatType(CVPixelBufferRef buffer)
{
    return buffer != nullptr ? buffer->pixelFormat : 0;
}

CVPixelBufferRef CVPixelBufferRetain(CVPixelBufferRef buffer)
{
    CFRetain(buffer);
    return buffer;
}

void CVPixelBufferRelease(CVPixelBufferRef buffer)
{
    CFRelease(buffer);
}

void CVSetInjectedFailure(CVInjectedFailure what, CVReturn status)
{
    g_CVInjected[static_cast<int>(what)] = status;
}

void CVClearInjectedFailures()
{
    for (CVReturn& status : g_CVInjected)
        status = 0;
}

CVReturn CVInjectedFailureStatus(CVInjectedFailure what)
{
    return g_CVInjected[static_cast<int>(what)];
}
} // namespace cv
