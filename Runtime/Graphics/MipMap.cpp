/*
 * Fills the smaller levels of a mip chain in place, from the largest down, so each pass reads the
 * level that the pass before it wrote. A flat level takes one bilinear blit. A volume level takes
 * two per target slice: one source slice goes straight into the target, its neighbour into a
 * scratch slice, and the two are then averaged by the format's component kind. The scratch slice
 * is allocated once and freed after the last level.
 */
#include "Runtime/Graphics/MipMap.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageScaling.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/HalfConversion.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace
{
// Averages slice b into slice a, bytes long, by the format's kind.
void AverageMipSlices(uint8_t* a, const uint8_t* b, size_t bytes, TextureFormat format)
{
    if (IsHalfFormat(format))
    {
        for (size_t i = 0; i + 2 <= bytes; i += 2)
        {
            // Copied through memcpy, since a byte pointer promises no alignment for wider types.
            uint16_t x, y;
            std::memcpy(&x, a + i, 2);
            std::memcpy(&y, b + i, 2);
            const uint16_t h = FloatToHalf((ImageHalfToFloat(x) + ImageHalfToFloat(y)) * 0.5f);
            std::memcpy(a + i, &h, 2);
        }
    }
    else if (IsFloatFormat(format))
    {
        for (size_t i = 0; i + 4 <= bytes; i += 4)
        {
            float x, y;
            std::memcpy(&x, a + i, 4);
            std::memcpy(&y, b + i, 4);
            const float v = (x + y) * 0.5f;
            std::memcpy(a + i, &v, 4);
        }
    }
    else
    {
        // Bytewise, packed 16-bit formats included.
        for (size_t i = 0; i < bytes; ++i)
            a[i] = static_cast<uint8_t>((a[i] + b[i]) >> 1);
    }
}
} // namespace

void CreateMipMap(uint8_t* data, int width, int height, int depth, TextureFormat format)
{
    // A row must fit the image layer's 32-bit row bytes.
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * GetBytesPerPixel(format) > INT32_MAX)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Invalid width (%d) or height (%d) used for creating mipmaps.", width,
                      height);
        LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeWarning, 0, 0, nullptr);
        return;
    }
    if (data == nullptr || !IsImageLayerFormat(format))
        return;
    const size_t bpp = static_cast<size_t>(GetBytesPerPixel(format));
    // A depth below 1 counts as 1, so the image is treated as flat.
    int w = width, h = height, d = std::max(depth, 1);
    const int count = CalculateMipMapCount(w, h, d);
    uint8_t* scratch = nullptr;
    uint8_t* level = data;
    // count includes level 0, so a 1 x 1 x 1 image makes no pass.
    for (int i = 0; i + 1 < count; ++i)
    {
        // Each axis halves rounding down and stops at 1: 5 x 2 x 1 becomes 2 x 1 x 1.
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1), nd = std::max(d / 2, 1);
        const size_t sliceBytes = static_cast<size_t>(w) * h * bpp;
        const size_t nextSliceBytes = static_cast<size_t>(nw) * nh * bpp;
        uint8_t* next = level + sliceBytes * d;
        const int rowBytes = static_cast<int>(w * bpp), nextRowBytes = static_cast<int>(nw * bpp);
        if (d < 2)
            BlitImage(ImageReference(w, h, rowBytes, format, level), ImageReference(nw, nh, nextRowBytes, format, next),
                      kBlitBilinearScale);
        else
        {
            if (scratch == nullptr)
            {
                // The first volume level is the largest that needs one.
                scratch = static_cast<uint8_t*>(
                    MemoryAllocate(bpp * (1 + static_cast<size_t>(nw) * nh), 16, kMemTempAlloc, kAllocateOptionNone,
                                   __FILE__, __LINE__));
                // Depth never grows, so this allocation happens on the first pass or not at all,
                // and a failure leaves the whole buffer unchanged.
                if (scratch == nullptr)
                    return;
            }
            const ImageReference spare(nw, nh, nextRowBytes, format, scratch);
            // nd is d / 2 here, so slice 2 * j + 1 exists for every j. Depth 5 gives nd 2 and
            // reads slices 0 to 3.
            for (int j = 0; j < nd; ++j)
            {
                uint8_t* target = next + nextSliceBytes * j;
                BlitImage(ImageReference(w, h, rowBytes, format, level + sliceBytes * (2 * j)),
                          ImageReference(nw, nh, nextRowBytes, format, target), kBlitBilinearScale);
                BlitImage(ImageReference(w, h, rowBytes, format, level + sliceBytes * (2 * j + 1)), spare,
                          kBlitBilinearScale);
                // Must run before the next j, whose blit overwrites the scratch slice.
                AverageMipSlices(target, scratch, nextSliceBytes, format);
            }
        }
        level = next;
        w = nw;
        h = nh;
        d = nd;
    }
    if (scratch != nullptr)
        MemoryFree(scratch, kMemTempAlloc);
}
