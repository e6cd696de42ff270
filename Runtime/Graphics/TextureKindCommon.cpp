/*
 * Carries out the steps that texture kinds share around a device upload: checking the request,
 * filling a buffer, recording the finished upload and undoing it. The functions keep no state of
 * their own and work on the caller's buffer, size and uploaded flag through references.
 * FinishUpload sets that flag and DeleteDeviceTexture clears it, so both must be given the same
 * one.
 */
#include "Runtime/Graphics/TextureKindCommon.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Utilities/Log.h"

#include <cstdarg>
#include <cstdio>

namespace TextureKindCommon
{
void LogKindError(const Object* texture, const char* format, ...)
{
    // A message longer than 511 characters is cut off here. LogImageDataFault builds a string
    // instead, so a long texture name does not push its fault text out.
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    LogString(message, __FILE__, __LINE__, kLogModeError, texture != nullptr ? texture->GetInstanceID() : 0);
}

bool CheckArrayInit(const Object* texture, const char* kind, bool supported, TextureFormat format, int width, int height,
                    int maxSide)
{
    if (!supported)
    {
        LogKindError(texture, "%s is not supported on this platform/GPU", kind);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        LogKindError(texture, "Invalid texture format (%i) for %s", format, kind);
        return false;
    }
    if (width < 1 || width > maxSide)
    {
        LogKindError(texture, "%s has out of range width (got %i max supported %i)", kind, width, maxSide);
        return false;
    }
    if (height < 1 || height > maxSide)
    {
        LogKindError(texture, "%s has out of range height (got %i max supported %i)", kind, height, maxSide);
        return false;
    }
    return true;
}

void DeleteDeviceTexture(TextureID id, bool& uploaded)
{
    if (!uploaded)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->DeleteTexture(id);
    // Cleared even when there is no device, so a repeated call does nothing.
    uploaded = false;
}

bool AllocateFilledPixels(dynamic_array<uint8_t>& pixels, size_t bytes, uint8_t fill)
{
    pixels.resize_uninitialized(bytes);
    // A size that differs from the request is the sign of a failed allocation. It must be tested
    // before the memset, which would otherwise write past the buffer.
    if (pixels.size() != bytes)
        return false;
    std::memset(pixels.data(), fill, bytes);
    return true;
}

void FinishUpload(Texture& texture, TextureID id, GfxDevice& device, bool& uploaded, bool readable,
                  dynamic_array<uint8_t>& pixels, uint64_t& dataSize)
{
    Texture::RegisterTextureID(id, &texture);
    texture.ApplySamplerSettings();
    device.SetTextureName(id, texture.GetName());
    uploaded = true;
    // The pixels and their size are dropped together, so the size does not go on describing freed
    // bytes.
    if (!readable)
    {
        pixels.clear_dealloc();
        dataSize = 0;
    }
}

bool ExtractFirstImage(const ImageReference& destination, BlitMode mode, const uint8_t* pixels, int width, int height,
                       TextureFormat format)
{
    if (pixels == nullptr)
        return false;
    // The row size comes out as 0 for compressed formats, so this path suits formats with a size
    // per pixel. The const is cast away because the reference takes a mutable pointer, though it
    // serves as the blit's source.
    ImageReference source(width, height, GetRowBytesFromWidthAndFormat(width, format), format,
                          const_cast<uint8_t*>(pixels));
    destination.BlitImage(source, mode);
    return true;
}

void SetStreamedUploadSource(AsyncUploadRequest& request, const StreamingInfo& stream, TextureFormat format)
{
    FileSystem* fileSystem = GetFileSystem();
    request.format = format;
    request.filePath = fileSystem != nullptr ? fileSystem->ToAbsolutePath(stream.path) : stream.path;
    request.fileOffset = stream.offset;
}

void SetStreamedUploadFlags(AsyncUploadRequest& request, bool hasMipMap)
{
    request.mipSkip = 0;
    // Clears just these three bits and leaves the caller's other flags alone. The mip bit is
    // cleared first so that a request used before does not keep an old one.
    request.flags &= static_cast<uint8_t>(~(kAsyncUploadConvert | kAsyncUploadSecondTexture | kAsyncUploadHasMipMaps));
    if (hasMipMap)
        request.flags |= kAsyncUploadHasMipMaps;
}

void LogImageDataFault(const Texture& texture, const char* kind, const std::string& fault)
{
    const std::string message = std::string(kind) + " '" + texture.GetName() + "': " + fault + "; nothing is uploaded";
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, texture.GetInstanceID());
}
} // namespace TextureKindCommon
