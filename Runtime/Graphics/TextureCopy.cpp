/*
 * Copies texture contents both on the graphics device and in the readable pixels kept in memory,
 * so that the two stay in step. There are four scopes: whole texture, one element with its mip
 * chain, one mip level, and a rectangle of a level. Each validates its arguments first and logs an
 * error and answers false when they do not match. Then the readable pixels are mirrored where both
 * sides have them, and the device copy is issued. The lookup helpers narrow the data in stages,
 * from the whole buffer to an element and then to a level, with a null pointer meaning there is
 * nothing to mirror.
 */
#include "Runtime/Graphics/TextureCopy.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// Formats like printf into a fixed buffer, so a message longer than 511 characters is cut, still
// terminated. The instance ID ties the log entry to a texture, with 0 for none.
void LogCopy(int32_t mode, const Texture* texture, const char* format, ...)
{
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    LogString(message, __FILE__, __LINE__, mode, texture != nullptr ? texture->GetInstanceID() : 0);
}

#define COPY_ERROR(texture, ...) LogCopy(kLogModeError, texture, __VA_ARGS__)
#define COPY_WARNING(texture, ...) LogCopy(kLogModeWarning, texture, __VA_ARGS__)

// Halves a side once per level and never goes below 1: a side of 100 is 12 at level 3, and a side
// of 5 is 1 there. Levels from 31 up skip the shift, because shifting a 32-bit int by 32 or more
// is undefined. A negative mip must be ruled out by the caller.
int MipSide(int size, int mip)
{
    return std::max(1, mip >= 31 ? 0 : size >> mip);
}

// The readable pixels of a texture: every image of a 2D kind (Texture2D and
// the classes derived from it, all six faces of a cubemap), every slice of
// an array or cube array, every level of a volume.
struct WholeData
{
    uint8_t* data = nullptr;
    uint64_t size = 0;
};

// Gives one view of the pixel memory whatever the texture kind. An unknown kind, or one without
// pixels, answers null with size 0. Pass forWriting only for a destination that is really going to
// be changed, since it asks a 2D texture for image data that may be written.
WholeData GetWholeReadableData(Texture* texture, bool forWriting)
{
    WholeData result;
    if (Texture2D* texture2D = ObjectCast<Texture2D>(texture))
    {
        const TextureImageData* image = texture2D->GetImageData();
        if (image == nullptr || !image->HasPixels())
            return result;
        if (forWriting)
        {
            // The writable image is fetched and tested afresh: it need not be the one inspected
            // above, so the pointer and size must come from this object.
            TextureImageData* own = texture2D->GetImageDataForWriting();
            if (own == nullptr || !own->HasPixels())
                return result;
            result.data = own->GetImageData(0);
            result.size = own->GetPixelByteCount();
        }
        else
        {
            // The const is cast away only to fit the shared struct. Memory obtained without
            // forWriting must not be written through.
            result.data = const_cast<uint8_t*>(image->GetImageData(0));
            result.size = image->GetPixelByteCount();
        }
    }
    else if (Texture2DArray* array = ObjectCast<Texture2DArray>(texture))
    {
        result.data = array->GetPixelData();
        result.size = result.data != nullptr ? array->GetDataSize() : 0;
    }
    else if (Texture3D* volume = ObjectCast<Texture3D>(texture))
    {
        result.data = volume->GetPixelData();
        result.size = result.data != nullptr ? volume->GetDataSize() : 0;
    }
    else if (CubemapArray* cubes = ObjectCast<CubemapArray>(texture))
    {
        result.data = cubes->GetPixelData();
        result.size = result.data != nullptr ? cubes->GetDataSize() : 0;
    }
    // Keeps pointer and size in agreement, so callers need test only the pointer.
    if (result.size == 0)
        result.data = nullptr;
    return result;
}
} // namespace

// Finds where an element starts in the whole data. The returned size runs from there to the end of
// the data, not to the end of the element: with six faces of 1000 bytes, element 2 starts at 2000
// and reports 4000. A null texture, a negative or too large element, or absent pixels gives a
// result without data.
TextureElementData GetTextureReadableElementData(Texture* texture, int element, bool forWriting)
{
    TextureElementData result;
    if (texture == nullptr || element < 0)
        return result;
    const WholeData whole = GetWholeReadableData(texture, forWriting);
    if (whole.data == nullptr)
        return result;
    uint64_t offset = 0;
    if (Texture2D* texture2D = ObjectCast<Texture2D>(texture))
    {
        // Read after the whole data was obtained, because asking for writable data may have
        // changed which image the texture holds.
        const TextureImageData* image = texture2D->GetImageData();
        if (image == nullptr || element >= image->imageCount)
            return result;
        // Multiplied in 64 bits, so a high element of a large texture does not overflow the
        // offset.
        offset = image->imageSize * static_cast<uint64_t>(element);
        result.format = image->format;
    }
    else if (Texture2DArray* array = ObjectCast<Texture2DArray>(texture))
    {
        if (element >= array->GetDepth())
            return result;
        offset = array->GetSliceSize() * static_cast<uint64_t>(element);
        result.format = array->GetTextureFormat();
    }
    else if (CubemapArray* cubes = ObjectCast<CubemapArray>(texture))
    {
        if (element >= cubes->GetSliceCount())
            return result;
        offset = cubes->GetElementSize() * static_cast<uint64_t>(element);
        result.format = cubes->GetTextureFormat();
    }
    else if (Texture3D* volume = ObjectCast<Texture3D>(texture))
    {
        // The whole volume: a slice lies inside each level (see the mip data).
        if (element >= volume->GetDepth())
            return result;
        // The offset stays 0 for a volume; GetReadableMipData adds the level and slice itself.
        result.format = volume->GetTextureFormat();
    }
    else
        return result;
    // An element that starts at or past the end has no bytes. The format set above is withdrawn,
    // so that no format is reported without data. The test also keeps the subtraction below from
    // wrapping, as both values are unsigned.
    if (offset >= whole.size)
    {
        result.format = -1;
        return result;
    }
    result.data = whole.data + offset;
    result.size = whole.size - offset;
    return result;
}

// Runs before any other check, since the later ones read from both textures. The message is logged
// without a texture to point at.
bool CheckCopyTextureNotNull(const Texture* source, const Texture* destination)
{
    if (source == nullptr)
    {
        COPY_ERROR(nullptr, "Graphics.CopyTexture called with null source texture");
        return false;
    }
    if (destination == nullptr)
    {
        COPY_ERROR(nullptr, "Graphics.CopyTexture called with null destination texture");
        return false;
    }
    return true;
}

// Copies every element and level at once, so the two textures must agree in dimension, size, slice
// count and mip count. Answers true once the checks pass, even when there is no device and only
// the readable pixels were copied.
bool CopyTexture(Texture* source, Texture* destination)
{
    if (!CheckCopyTextureNotNull(source, destination))
        return false;
    if (source->GetDimension() != destination->GetDimension())
    {
        COPY_ERROR(source, "Graphics.CopyTexture called with mismatching texture types (src=%i dst=%i)",
                   source->GetDimension(), destination->GetDimension());
        return false;
    }
    if (source->GetGPUWidth() != destination->GetGPUWidth() || source->GetGPUHeight() != destination->GetGPUHeight() ||
        source->GetSliceCount() != destination->GetSliceCount())
    {
        COPY_ERROR(source, "Graphics.CopyTexture called with mismatching texture sizes (src %ix%ix%i dst %ix%ix%i)",
                   source->GetGPUWidth(), source->GetGPUHeight(), source->GetSliceCount(), destination->GetGPUWidth(),
                   destination->GetGPUHeight(), destination->GetSliceCount());
        return false;
    }
    if (source->GetMipmapCount() != destination->GetMipmapCount())
    {
        COPY_ERROR(source, "Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)",
                   source->GetMipmapCount(), destination->GetMipmapCount());
        return false;
    }
    // Compares device textures rather than object pointers, so two objects that share one device
    // texture are refused as well.
    if (source->GetTextureID() == destination->GetTextureID())
    {
        COPY_ERROR(source, "Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.");
        return false;
    }

    // Every image is mirrored (all six faces of a cubemap), not only the
    // first, so that the readable pixels match what the device holds.
    const bool bothCubeArrays =
        ObjectCast<CubemapArray>(source) != nullptr && ObjectCast<CubemapArray>(destination) != nullptr;
    const bool both2D = ObjectCast<Texture2D>(source) != nullptr && ObjectCast<Texture2D>(destination) != nullptr;
    const bool bothArrays =
        ObjectCast<Texture2DArray>(source) != nullptr && ObjectCast<Texture2DArray>(destination) != nullptr;
    const bool both3D = ObjectCast<Texture3D>(source) != nullptr && ObjectCast<Texture3D>(destination) != nullptr;
    // The pixels are mirrored only between textures of the same kind, because the order of images,
    // slices and levels in memory depends on the kind. Other pairs that pass the checks go to the
    // device copy alone.
    if (both2D || bothArrays || both3D || bothCubeArrays)
    {
        const WholeData from = GetWholeReadableData(source, false);
        // Both sides are probed for reading first. Writable data is requested only when there will
        // be something to put in it.
        if (from.data != nullptr && GetWholeReadableData(destination, false).data != nullptr)
        {
            const WholeData to = GetWholeReadableData(destination, true);
            // Equal dimensions do not imply equal bytes, since the formats can differ. The refusal
            // comes before either copy, so memory and device both stay as they were.
            if (from.size != to.size)
            {
                COPY_ERROR(source,
                           "Graphics.CopyTexture called with mismatching texture data sizes, perhaps formats are "
                           "incompatible? (srcsize=%i dstsize=%i)",
                           static_cast<int>(from.size), static_cast<int>(to.size));
                return false;
            }
            if (to.data != nullptr)
                std::memmove(to.data, from.data, static_cast<size_t>(from.size));
        }
    }
    if (GfxDevice* device = GetGfxDevice())
        device->CopyTexture(source->GetTextureID(), destination->GetTextureID());
    return true;
}

// Shared gate for the element, mip and region copies. Indices run from 0 to count - 1, so a
// texture with 10 mips accepts levels 0 to 9. Sizes are not compared here, because that depends on
// what the caller copies.
bool ValidateCopyTextureElementMip(const Texture* source, int sourceElement, int sourceMip, const Texture* destination,
                                   int destinationElement, int destinationMip)
{
    if (!CheckCopyTextureNotNull(source, destination))
        return false;
    if (sourceMip < 0 || sourceMip >= source->GetMipmapCount())
    {
        COPY_ERROR(source, "Graphics.CopyTexture called with invalid source mip level (got %i, have %i mips)", sourceMip,
                   source->GetMipmapCount());
        return false;
    }
    if (destinationMip < 0 || destinationMip >= destination->GetMipmapCount())
    {
        COPY_ERROR(destination, "Graphics.CopyTexture called with invalid destination mip level (got %i, have %i mips)",
                   destinationMip, destination->GetMipmapCount());
        return false;
    }
    if (sourceElement < 0 || sourceElement >= source->GetSliceCount())
    {
        COPY_ERROR(source,
                   "Graphics.CopyTexture called with invalid source element index (got %i, have %i elements/layers)",
                   sourceElement, source->GetSliceCount());
        return false;
    }
    if (destinationElement < 0 || destinationElement >= destination->GetSliceCount())
    {
        COPY_ERROR(destination,
                   "Graphics.CopyTexture called with invalid destination element index (got %i, have %i "
                   "elements/layers)",
                   destinationElement, destination->GetSliceCount());
        return false;
    }
    // Copying within one texture is allowed as long as the element or the level differs: element 0
    // level 1 to element 0 level 2 passes, while level 1 to level 1 is refused.
    if (sourceMip == destinationMip && sourceElement == destinationElement &&
        source->GetTextureID() == destination->GetTextureID())
    {
        COPY_ERROR(source,
                   "Graphics.CopyTexture called with identical source and destination element (srcElement %i, srcMip "
                   "%i, dstElement %i, dstMip %i).",
                   sourceElement, sourceMip, destinationElement, destinationMip);
        return false;
    }
    return true;
}

// Copies level by level through CopyTextureElementMip, which validates each pair again and
// compares the sizes. The first call with level 0 checks the elements before the mip counts are
// compared. Levels already copied stay copied if a later one is refused.
bool CopyTextureElement(Texture* source, int sourceElement, Texture* destination, int destinationElement)
{
    if (!ValidateCopyTextureElementMip(source, sourceElement, 0, destination, destinationElement, 0))
        return false;
    if (source->GetMipmapCount() != destination->GetMipmapCount())
    {
        COPY_ERROR(source, "Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)",
                   source->GetMipmapCount(), destination->GetMipmapCount());
        return false;
    }
    for (int mip = 0; mip < source->GetMipmapCount(); ++mip)
    {
        if (!CopyTextureElementMip(source, sourceElement, mip, destination, destinationElement, mip))
            return false;
    }
    return true;
}

namespace
{
// One mip level of an element's readable pixels: its start and byte size,
// null when the level does not lie inside the data.
struct MipData
{
    uint8_t* data = nullptr;
    uint64_t size = 0;
    int width = 0;
    int height = 0;
    TextureFormat format = -1;
};

// Narrows an element to one level. The level size comes from the data size, not the device size,
// because that is how the pixels are stored. Callers have validated mip already, which MipSide
// relies on.
MipData GetReadableMipData(Texture* texture, int element, int mip, bool forWriting)
{
    MipData result;
    // For a volume this is the start of the whole data; for the other kinds it is the start of the
    // element. The offset below is measured accordingly.
    const TextureElementData element_ = GetTextureReadableElementData(texture, element, forWriting);
    if (element_.data == nullptr)
        return result;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    const int mipWidth = MipSide(width, mip);
    const int mipHeight = MipSide(height, mip);
    const int64_t size = CalculateLevelSize(mipWidth, mipHeight, element_.format);
    int64_t offset = 0;
    if (const Texture3D* volume = ObjectCast<Texture3D>(texture))
    {
        // Slice element of the volume's level mip: the earlier levels, then
        // the earlier slices of this level (a level has fewer slices).
        if (mip < 0 || mip >= volume->GetMipmapCount() || element >= MipSide(volume->GetDepth(), mip))
            return result;
        // Volume levels are stored one after another, each with its own slices. A volume of depth
        // 8 has 2 slices at level 2, so only elements 0 and 1 get this far, and element 1 lies one
        // slice size past the level's start.
        offset = static_cast<int64_t>(volume->GetLevelOffset(mip)) + size * element;
    }
    else
        offset = CalculateMipOffset(width, height, element_.format, mip);
    // Negative values are sorted out first, because the casts to unsigned would turn them into
    // huge numbers. A level that ends beyond the data gives an empty result rather than a partial
    // one.
    if (offset < 0 || size < 0 || static_cast<uint64_t>(offset) + static_cast<uint64_t>(size) > element_.size)
        return result;
    result.data = element_.data + offset;
    result.size = static_cast<uint64_t>(size);
    result.width = mipWidth;
    result.height = mipHeight;
    result.format = element_.format;
    return result;
}

// Asks for reading only, so the test does not request writable data on either texture.
bool HasReadableElementData(Texture* texture, int element)
{
    return GetTextureReadableElementData(texture, element, false).data != nullptr;
}
} // namespace

// The two levels may have different numbers as long as their sizes agree: level 1 of a 128x128
// texture matches level 0 of a 64x64 one. Missing readable pixels are no error; the device copy
// goes ahead without the mirror.
bool CopyTextureElementMip(Texture* source, int sourceElement, int sourceMip, Texture* destination,
                           int destinationElement, int destinationMip)
{
    if (!ValidateCopyTextureElementMip(source, sourceElement, sourceMip, destination, destinationElement,
                                       destinationMip))
        return false;
    // Matching is decided on the device size, since the device copy is the one that takes place
    // even without readable pixels.
    const int sourceWidth = MipSide(source->GetGPUWidth(), sourceMip);
    const int sourceHeight = MipSide(source->GetGPUHeight(), sourceMip);
    const int destinationWidth = MipSide(destination->GetGPUWidth(), destinationMip);
    const int destinationHeight = MipSide(destination->GetGPUHeight(), destinationMip);
    if (sourceWidth != destinationWidth || sourceHeight != destinationHeight)
    {
        COPY_ERROR(source, "Graphics.CopyTexture called with mismatching sizes (src %ix%i dst %ix%i)", sourceWidth,
                   sourceHeight, destinationWidth, destinationHeight);
        return false;
    }
    if (HasReadableElementData(source, sourceElement) && HasReadableElementData(destination, destinationElement))
    {
        // The destination's pixels are made its own first: when source and
        // destination are one texture, the source then reads the same copy.
        const MipData to = GetReadableMipData(destination, destinationElement, destinationMip, true);
        const MipData from = GetReadableMipData(source, sourceElement, sourceMip, false);
        // Either side can still be null although its element has pixels, when this level is not
        // within the stored data. The mirror is then skipped.
        if (from.data != nullptr && to.data != nullptr)
        {
            // The sides match but the byte sizes can differ with the format. Stopping here keeps
            // the device from receiving a copy that memory did not get.
            if (from.size != to.size)
            {
                COPY_ERROR(source,
                           "Graphics.CopyTexture called with mismatching mip data sizes, perhaps formats are "
                           "incompatible? (srcsize=%i dstsize=%i)",
                           static_cast<int>(from.size), static_cast<int>(to.size));
                return false;
            }
            std::memmove(to.data, from.data, static_cast<size_t>(from.size));
        }
    }
    // Without a device only the readable pixels change, and the call still succeeds.
    if (GfxDevice* device = GetGfxDevice())
        device->CopyTextureElement(source->GetTextureID(), sourceElement, sourceMip, destination->GetTextureID(),
                                   destinationElement, destinationMip);
    return true;
}

// Copies a rectangle of one level, with no scaling: the source width and height also serve as the
// destination's. The rectangle must lie inside both levels at their device sizes. An empty
// rectangle passes the checks and mirrors nothing.
bool CopyTextureRegion(Texture* source, int sourceElement, int sourceMip, int srcX, int srcY, int srcWidth,
                       int srcHeight, Texture* destination, int destinationElement, int destinationMip, int dstX,
                       int dstY)
{
    if (!ValidateCopyTextureElementMip(source, sourceElement, sourceMip, destination, destinationElement,
                                       destinationMip))
        return false;
    if (srcX < 0 || srcY < 0 || srcWidth < 0 || srcHeight < 0 || dstX < 0 || dstY < 0)
    {
        COPY_ERROR(source,
                   "Graphics.CopyTexture called with negative region coordinate or size (srcX %i, srcY %i, srcWidth "
                   "%i, srcHeight %i, dstX %i, dstY %i)",
                   srcX, srcY, srcWidth, srcHeight, dstX, dstY);
        return false;
    }
    // In 64 bits: the sums of two large coordinates must not wrap.
    const int64_t sourceWidth = MipSide(source->GetGPUWidth(), sourceMip);
    const int64_t sourceHeight = MipSide(source->GetGPUHeight(), sourceMip);
    // With srcX 2147483647 and srcWidth 1 the 64-bit sum is 2147483648 and is refused; in 32 bits
    // it would overflow and could pass as a negative number.
    if (int64_t(srcX) + srcWidth > sourceWidth || int64_t(srcY) + srcHeight > sourceHeight || srcX > sourceWidth ||
        srcY > sourceHeight)
    {
        COPY_ERROR(source,
                   "Graphics.CopyTexture called with region not fitting in source element (srcX %i, srcY %i, srcWidth "
                   "%i, srcHeight %i, srcMip %i)",
                   srcX, srcY, srcWidth, srcHeight, sourceMip);
        return false;
    }
    const int64_t destinationWidth = MipSide(destination->GetGPUWidth(), destinationMip);
    const int64_t destinationHeight = MipSide(destination->GetGPUHeight(), destinationMip);
    if (int64_t(dstX) + srcWidth > destinationWidth || int64_t(dstY) + srcHeight > destinationHeight ||
        dstX > destinationWidth || dstY > destinationHeight)
    {
        COPY_ERROR(source,
                   "Graphics.CopyTexture called with region not fitting in destination element (dstX %i, dstY %i, "
                   "srcWidth %i, srcHeight %i, dstMip %i)",
                   dstX, dstY, srcWidth, srcHeight, destinationMip);
        return false;
    }

    if (HasReadableElementData(source, sourceElement) && HasReadableElementData(destination, destinationElement))
    {
        // The formats are looked up before any writable data is requested, so a compressed texture
        // is left alone in memory.
        const TextureFormat sourceFormat = GetTextureReadableElementData(source, sourceElement, false).format;
        const TextureFormat destinationFormat =
            GetTextureReadableElementData(destination, destinationElement, false).format;
        // Compressed formats store blocks of pixels, not rows of single ones, so the row-based
        // copy below does not apply. This is a warning and not a refusal: control goes on to the
        // device part. Only one warning is given when both sides are compressed, the source's.
        if (IsCompressedTextureFormat(sourceFormat))
            COPY_WARNING(source,
                         "Graphics.CopyTexture with a region will not copy readable texture data for compressed "
                         "formats (source texture format %i)",
                         sourceFormat);
        else if (IsCompressedTextureFormat(destinationFormat))
            COPY_WARNING(destination,
                         "Graphics.CopyTexture with a region will not copy readable texture data for compressed "
                         "formats (destination texture format %i)",
                         destinationFormat);
        else
        {
            // Destination first, as in CopyTextureElementMip, so that a copy within one texture
            // reads from and writes to the same memory. The int sums in the test below cannot
            // overflow, as the same sums were already limited to the device sizes.
            const MipData to = GetReadableMipData(destination, destinationElement, destinationMip, true);
            const MipData from = GetReadableMipData(source, sourceElement, sourceMip, false);
            // The pixels are stored at the data size; a rectangle outside the
            // stored level is not mirrored.
            const bool fits = from.data != nullptr && to.data != nullptr && srcX + srcWidth <= from.width &&
                              srcY + srcHeight <= from.height && dstX + srcWidth <= to.width &&
                              dstY + srcHeight <= to.height;
            if (fits && srcWidth > 0 && srcHeight > 0)
            {
                // Each image describes a whole level with its own format and row length, because
                // the two may differ. They refer to the texture's memory, so what is blitted into
                // the destination image lands in the texture.
                const ImageReference fromImage(from.width, from.height,
                                               GetRowBytesFromWidthAndFormat(from.width, from.format), from.format,
                                               from.data);
                const ImageReference toImage(to.width, to.height, GetRowBytesFromWidthAndFormat(to.width, to.format),
                                             to.format, to.data);
                // Clipping both images to the same width and height confines the blit to the
                // rectangle; rows and columns outside it keep their pixels.
                toImage.ClipImage(dstX, dstY, srcWidth, srcHeight)
                    .BlitImage(fromImage.ClipImage(srcX, srcY, srcWidth, srcHeight));
            }
        }
    }

    GfxDevice* device = GetGfxDevice();
    // The kind of the source decides the path: colour textures may copy any rectangle that passed
    // the checks, depth textures only a whole level.
    if (!source->IsDepthFormat())
    {
        if (device != nullptr)
            device->CopyTextureRegion(source->GetTextureID(), sourceElement, sourceMip, srcX, srcY, srcWidth, srcHeight,
                                      destination->GetTextureID(), destinationElement, destinationMip, dstX, dstY);
        return true;
    }
    // The source position needs no test: with the full width, the earlier bound srcX + srcWidth <=
    // sourceWidth leaves only srcX 0, and likewise for srcY. A 256x256 depth level is copied with
    // a 256x256 region to position 0, 0, while a 128x256 region falls through to the error.
    if (srcWidth == sourceWidth && srcHeight == sourceHeight && dstX == 0 && dstY == 0)
    {
        // The whole level is sent as an element copy instead of a region copy, which gives the
        // device no rectangle for a depth texture.
        if (device != nullptr)
            device->CopyTextureElement(source->GetTextureID(), sourceElement, sourceMip, destination->GetTextureID(),
                                       destinationElement, destinationMip);
        return true;
    }
    COPY_ERROR(source, "Graphics.CopyTexture called with depth resource with region not fitting whole subresource");
    return false;
}
