#pragma once

// What the texture kinds that keep all their pixels in one buffer (the volume,
// the 2D array and the cubemap array) do alike: the device lifecycle around
// that buffer (the cubemap's device texture too), the source and flags of
// their streamed upload, and the typeless "image data" record of their
// serialized form. Each kind keeps its own checks and messages; these pieces
// hold only what is the same for all of them.

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

class GfxDevice;
class ImageReference;
class Object;
struct AsyncUploadRequest;
struct StreamingInfo;

namespace TextureKindCommon
{
// Logs the printf-style message as an error of texture (of no object for null).
void LogKindError(const Object* texture, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The first checks of an array kind's InitTexture, in this order: the device
// supports the kind, the format is valid, the width and then the height lie
// in 1..maxSide. At the first that fails logs it for the kind (its name in
// the messages) and returns false.
bool CheckArrayInit(const Object* texture, const char* kind, bool supported, TextureFormat format, int width, int height,
                    int maxSide);

// Deletes the device texture id when uploaded says the device has it, and
// clears uploaded.
void DeleteDeviceTexture(TextureID id, bool& uploaded);

// Sizes pixels to bytes, every one fill; false when the allocation failed.
bool AllocateFilledPixels(dynamic_array<uint8_t>& pixels, size_t bytes, uint8_t fill);

// After the device upload of texture id: the id is registered for the
// texture, the sampler settings and the name follow it to the device, and it
// is uploaded; a texture that is not readable then lets its pixels go (and
// its data size with them).
void FinishUpload(Texture& texture, TextureID id, GfxDevice& device, bool& uploaded, bool readable,
                  dynamic_array<uint8_t>& pixels, uint64_t& dataSize);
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

// Logs "<kind> '<name>': <fault>; nothing is uploaded" for the texture.
void LogImageDataFault(const Texture& texture, const char* kind, const std::string& fault);

// After the kind's own checks of its record (a fault, when they found one):
// the image data must fit what is left to read and its pixels (and
// guardBytes more) be allocated. Then reads the count bytes into pixels (none
// leave it without pixels) and returns true; at a fault logs it for the kind
// and the texture's name, frees the pixels, calls reset (which clears the
// kind's sizes) and passes over the bytes.
template<class TransferFunction, class Reset>
bool ReadImageData(TransferFunction& transfer, const Texture& texture, const char* kind, dynamic_array<uint8_t>& pixels,
                   int32_t count, size_t guardBytes, std::string& fault, Reset&& reset)
{
    CheckImageDataFits(transfer, count, fault);
    AllocateImagePixels(pixels, count, guardBytes, fault);
    if (!fault.empty())
    {
        LogImageDataFault(texture, kind, fault);
        pixels.clear_dealloc();
        reset();
        transfer.TransferTypelessData(count > 0 ? count : 0, nullptr);
        return false;
    }
    transfer.TransferTypelessData(count, count > 0 ? pixels.data() : nullptr);
    if (count == 0)
        pixels.clear_dealloc();
    return true;
}
} // namespace TextureKindCommon
