// Pixel buffers: BGRA images in memory with CoreVideo's base-address locks
// and creation attributes. The texture caches (CVTextureCaches.h) put GL and
// Metal textures behind them. Objects are reference counted (CFRetain and
// CFRelease); none of it is thread-safe beyond the counts, so a buffer is used
// from one thread at a time (the main thread in the shell).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace cv
{
using CVReturn = int32_t;
constexpr CVReturn kCVReturnSuccess = 0;
constexpr CVReturn kCVReturnError = -6660;
constexpr CVReturn kCVReturnInvalidArgument = -6661;
constexpr CVReturn kCVReturnAllocationFailed = -6662;
constexpr CVReturn kCVReturnInvalidPixelFormat = -6680;
constexpr CVReturn kCVReturnInvalidSize = -6681;
constexpr CVReturn kCVReturnPixelBufferNotOpenGLCompatible = -6683;
constexpr CVReturn kCVReturnPixelBufferNotMetalCompatible = -6684;

// kCVPixelFormatType_32BGRA ('BGRA').
constexpr uint32_t kCVPixelFormatType_32BGRA = 0x42475241u;
constexpr uint32_t kCVPixelFormatType_32ARGB = 32u;
constexpr uint32_t kCVPixelBufferLock_ReadOnly = 1u;
// The largest side a buffer is made with.
constexpr uint32_t kCVPixelBufferMaxSide = 16384u;

// The base of every reference-counted object here; made with a count of 1.
class CVObject
{
public:
    CVObject() = default;
    CVObject(const CVObject&) : m_RefCount(1) {}
    CVObject& operator=(const CVObject&) { return *this; }
    virtual ~CVObject() = default;

    void Retain() const { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the object when the last reference goes.
    void Release() const;
    int32_t RetainCount() const { return m_RefCount.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<int32_t> m_RefCount{1};
};

// Null does nothing; the object must come from new.
void CFRetain(const CVObject* object);
void CFRelease(const CVObject* object);

// The creation attributes a buffer was asked for (CoreVideo's dictionary
// keys); a zero field was not given.
struct CVPixelBufferAttributes
{
    uint32_t pixelFormat = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool openGLESCompatibility = false;
    bool metalCompatibility = false;
    // An IOSurface-properties dictionary was given (empty or not): the
    // buffer's bytes may be shared with a texture.
    bool ioSurfaceProperties = false;
};

struct CVPixelBuffer;

// What holds a buffer's pixels besides its own bytes (a texture rendered
// into): a lock copies them into the buffer, an unlock after a write copies
// the buffer back. Made by a texture cache; detached when its texture goes.
class CVPixelBufferMirror
{
public:
    virtual ~CVPixelBufferMirror() = default;
    virtual bool Attached() const = 0;
    virtual void CopyToBuffer(CVPixelBuffer& buffer) = 0;
    virtual void CopyFromBuffer(const CVPixelBuffer& buffer) = 0;
};

// A frame in 32-bit BGRA, rows bytesPerRow apart. Decoders fill bytes
// directly; everyone else reads and writes through BaseAddress(), which is
// the shared texture storage once a Metal texture was made from the buffer.
// A copy owns a copy of the pixels and no texture link.
struct CVPixelBuffer : CVObject
{
    CVPixelBuffer() = default;
    CVPixelBuffer(const CVPixelBuffer& other);
    CVPixelBuffer& operator=(const CVPixelBuffer& other);

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerRow = 0;
    uint32_t pixelFormat = kCVPixelFormatType_32BGRA;
    double presentationSeconds = 0.0;
    std::vector<uint8_t> bytes;
    CVPixelBufferAttributes attributes;

    uint8_t* BaseAddress() { return sharedBytes != nullptr ? sharedBytes : bytes.data(); }
    const uint8_t* BaseAddress() const { return sharedBytes != nullptr ? sharedBytes : bytes.data(); }
    // bytesPerRow x height when the storage holds that many bytes, else 0.
    size_t DataSize() const;

    // Set by the texture caches.
    std::shared_ptr<CVPixelBufferMirror> mirror;
    // Storage owned elsewhere (a Metal texture's level image) and its owner.
    uint8_t* sharedBytes = nullptr;
    size_t sharedSize = 0;
    std::shared_ptr<void> sharedOwner;
    uint32_t lockCount = 0;
};
using CVPixelBufferRef = CVPixelBuffer*;
using CVImageBufferRef = CVPixelBuffer*;

// Makes a buffer of tight rows (bytesPerRow = width x 4) filled with zeros.
// Only 32BGRA is made; sides 1 to kCVPixelBufferMaxSide. out is set to null
// on failure.
CVReturn CVPixelBufferCreate(size_t width, size_t height, uint32_t pixelFormat, const CVPixelBufferAttributes* attributes,
                             CVPixelBufferRef* out);
// Locking brings the pixels of a texture rendered into the buffer into its
// bytes; unlocking without kCVPixelBufferLock_ReadOnly sends them back.
// Unlocking a buffer that is not locked answers kCVReturnError.
CVReturn CVPixelBufferLockBaseAddress(CVPixelBufferRef buffer, uint32_t flags);
CVReturn CVPixelBufferUnlockBaseAddress(CVPixelBufferRef buffer, uint32_t flags);
void* CVPixelBufferGetBaseAddress(CVPixelBufferRef buffer);
size_t CVPixelBufferGetWidth(CVPixelBufferRef buffer);
size_t CVPixelBufferGetHeight(CVPixelBufferRef buffer);
size_t CVPixelBufferGetBytesPerRow(CVPixelBufferRef buffer);
uint32_t CVPixelBufferGetPixelFormatType(CVPixelBufferRef buffer);
CVPixelBufferRef CVPixelBufferRetain(CVPixelBufferRef buffer);
void CVPixelBufferRelease(CVPixelBufferRef buffer);

// Failures a test can ask for: the next creations of that kind answer the
// status instead (0 clears it). Test-only; main thread.
enum class CVInjectedFailure
{
    PixelBufferCreate,
    TextureCacheCreate,
    TextureCreate,
};
void CVSetInjectedFailure(CVInjectedFailure what, CVReturn status);
void CVClearInjectedFailures();
// The status injected for that kind, or 0.
CVReturn CVInjectedFailureStatus(CVInjectedFailure what);
} // namespace cv
