#pragma once

// What the texture kinds that keep all their pixels in one buffer (the volume,
// the 2D array and the cubemap array) do alike: the device lifecycle around
// that buffer, the source and flags of their streamed upload, and the typeless
// "image data" record of their serialized form. Each kind keeps its own checks
// and messages; these pieces hold only what is the same for all of them.

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

class ImageReference;
struct AsyncUploadRequest;
struct StreamingInfo;

namespace TextureKindCommon
{
// After the base class's awake: with a mode holding more than bit 2, or with
// pixels, completes the streamed upload, else calls upload (from memory).
template<class Upload>
void UploadAfterAwake(Texture& texture, int awakeMode, bool hasPixels, Upload&& upload)
{
    if ((awakeMode & ~4) != 0 || hasPixels)
    {
        if (!texture.CompleteStreamedUpload())
            upload();
    }
}

// Reuploadable while it has pixels or can read them again from disk.
inline bool CanReuploadPixels(const Texture& texture, bool hasPixels)
{
    return hasPixels || texture.CanReloadFromDisk();
}

// Reads the pixels again from disk, keeping the settings; calls upload (from
// memory) when that does not happen.
template<class Upload>
void ReloadPixelsToDevice(Texture& texture, const void* pixels, bool readable, Upload&& upload)
{
    if (!texture.ReloadFromDiskKeepingSettings(pixels, readable))
        upload();
}

// Blits the first width x height image at pixels into destination; false,
// touching nothing, without pixels (null).
bool ExtractFirstImage(const ImageReference& destination, BlitMode mode, const uint8_t* pixels, int width, int height,
                       TextureFormat format);

// The request's source: the format, the stream's file (made absolute through
// the file system when there is one) and its offset.
void SetStreamedUploadSource(AsyncUploadRequest& request, const StreamingInfo& stream, TextureFormat format);
// The request's closing fields: no mip skip, neither the convert nor the
// second-texture flag, and the mip flag exactly when hasMipMap.
void SetStreamedUploadFlags(AsyncUploadRequest& request, bool hasMipMap);

// True for the transfers that describe or write the "image data" record (the
// type tree and the writers), false for the readers.
template<class TransferFunction>
constexpr bool WritesImageData()
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeGenerator>)
        return true;
    else
        return TransferFunction::IsWriting();
}

// Describes (type tree) or writes the "image data" record: its size, then the
// bytes; empty without pixels.
template<class TransferFunction>
void WriteImageData(TransferFunction& transfer, const dynamic_array<uint8_t>& pixels, uint64_t dataSize)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeGenerator>)
        transfer.TransferTypelessData("image data", kHideInEditorMask);
    else
    {
        int32_t count = pixels.empty() ? 0 : static_cast<int32_t>(dataSize);
        transfer.TransferTypelessDataSize(count);
        transfer.TransferTypelessData(count, count != 0 ? pixels.data() : nullptr);
    }
}

// Reads the size of the "image data" record (its bytes follow, for the
// caller to check and read).
template<class TransferFunction>
int32_t ReadImageDataSize(TransferFunction& transfer)
{
    int32_t count = 0;
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryReader>)
        transfer.TransferTypelessDataSize(count, "image data");
    else
        transfer.TransferTypelessDataSize(count);
    return count;
}

// For a stream reader, notes in fault (when it holds none yet) image data of
// count bytes that runs past the end of what is left to read.
template<class TransferFunction>
void CheckImageDataFits(TransferFunction& transfer, int32_t count, std::string& fault)
{
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryReader>)
    {
        if (fault.empty() && count > 0 &&
            static_cast<uint64_t>(count) > transfer.GetCachedReader().GetRemainingBytes())
            fault = "its image data of " + std::to_string(count) + " bytes runs past the end of the data";
    }
}

// With no fault and count bytes to read: sizes pixels for them and guardBytes
// more (zeroed), noting in fault an allocation that failed.
inline void AllocateImagePixels(dynamic_array<uint8_t>& pixels, int32_t count, size_t guardBytes, std::string& fault)
{
    if (!fault.empty() || count <= 0)
        return;
    const size_t bytes = static_cast<size_t>(count) + guardBytes;
    pixels.resize_uninitialized(bytes);
    if (pixels.size() != bytes)
        fault = "its pixels could not be allocated";
    else if (guardBytes != 0)
        std::memset(pixels.data() + count, 0, guardBytes);
}
} // namespace TextureKindCommon
