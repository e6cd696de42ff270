/*
 * Turns loose temporary-buffer arguments into a render texture descriptor, decides whether a
 * pooled texture can serve a request, and keeps the pointer to the global buffer manager. The
 * argument-list overloads of GetTempBuffer all end in the one that takes a descriptor. Sizes
 * relative to the camera are resolved by a separate function, as the descriptor takes width and
 * height as given.
 */
#include "Runtime/Camera/RenderBufferManager.h"

namespace
{
RenderBufferManager* g_RenderBufferManager = nullptr;
} // namespace

// Sizes and formats must be equal, not merely large enough. The XOR leaves the flag bits that
// differ, and the mask keeps those that matter for reuse, so other flags may differ.
bool RenderTextureDescriptorsMatchForReuse(const RenderTextureDescriptor& pooled,
                                           const RenderTextureDescriptor& request)
{
    return pooled.width == request.width && pooled.height == request.height &&
           pooled.volumeDepth == request.volumeDepth && pooled.depthFormat == request.depthFormat &&
           pooled.colorFormat == request.colorFormat && pooled.dimension == request.dimension &&
           pooled.usage == request.usage && pooled.antiAliasing == request.antiAliasing &&
           pooled.memorylessMode == request.memorylessMode &&
           ((pooled.flags ^ request.flags) & kRTDescReuseFlagMask) == 0;
}

RenderTextureDescriptor MakeTempBufferDescriptor(int width, int height, int depthFormat, int colorFormat,
                                                 uint32_t creationFlags, int volumeDepth, int colourSpaceMode,
                                                 int antiAliasing, int memorylessMode)
{
    RenderTextureDescriptor desc;
    desc.width = width;
    desc.height = height;
    desc.antiAliasing = antiAliasing;
    desc.volumeDepth = volumeDepth;
    desc.colorFormat = colorFormat;
    desc.depthFormat = depthFormat;
    // Bit 0x1 wins over 0x20: flags 0x21 give 4, 0x20 alone gives 5, neither gives 2.
    desc.dimension = (creationFlags & 0x1u) != 0 ? 4 : (creationFlags & 0x20u) != 0 ? 5 : 2;
    desc.samplingMode = 2;
    desc.usage = 0;
    int32_t flags = kRTDescConvenienceRequest | kRTDescFlippedProjection;
    // Every mode except 1 sets the sRGB flag.
    if (colourSpaceMode != 1)
        flags |= kRTDescSRGB;
    if ((creationFlags & 0x10u) != 0)
        flags |= kRTDescPassThrough10;
    if ((creationFlags & 0x4u) != 0)
        flags |= kRTDescPassThrough40;
    if ((creationFlags & 0x2u) != 0)
        flags |= kRTDescCreatedOnDemand;
    desc.flags = flags;
    desc.memorylessMode = memorylessMode;
    return desc;
}

// Negative sizes divide the camera's: with 1080, -1 gives 1080 and -2 gives 540. Zero and positive
// sizes give the camera size itself.
int ResolveTempBufferSize(int size, int cameraSize)
{
    // INT_MIN cannot be negated; a divisor that large gives 0 anyway.
    int resolved = size >= 0 ? cameraSize : size == INT32_MIN ? 0 : cameraSize / -size;
    // Integer division can reach 0, as with camera size 3 and size -4, and a buffer needs at least
    // one pixel.
    return resolved < 1 ? 1 : resolved;
}

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, int depthFormat, int colorFormat,
                                                  uint32_t creationFlags, int volumeDepth, int colourSpaceMode,
                                                  int antiAliasing, int memorylessMode)
{
    RenderTextureDescriptor desc = MakeTempBufferDescriptor(width, height, depthFormat, colorFormat, creationFlags,
                                                            volumeDepth, colourSpaceMode, antiAliasing,
                                                            memorylessMode);
    return GetTempBuffer(desc);
}

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, int depthFormat, int colorFormat,
                                                  uint32_t creationFlags, int colourSpaceMode, int antiAliasing,
                                                  int memorylessMode)
{
    // Passes a volume depth of 1. The sixth argument is the colour space mode here but the depth
    // in the longer overload, and both are int, so the compiler won't catch a mix-up.
    return GetTempBuffer(width, height, depthFormat, colorFormat, creationFlags, 1, colourSpaceMode, antiAliasing,
                         memorylessMode);
}

RenderBufferManager* GetRenderBufferManagerPtr()
{
    return g_RenderBufferManager;
}

void SetRenderBufferManager(RenderBufferManager* manager)
{
    // Only stores the pointer: the previous manager is not deleted, and null makes the getter
    // return null.
    g_RenderBufferManager = manager;
}
