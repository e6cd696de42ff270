#include "Runtime/Graphics/TextureKindCommon.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Utilities/Log.h"

namespace TextureKindCommon
{
void DeleteDeviceTexture(TextureID id, bool& uploaded)
{
    if (!uploaded)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->DeleteTexture(id);
    uploaded = false;
}

bool AllocateFilledPixels(dynamic_array<uint8_t>& pixels, size_t bytes, uint8_t fill)
{
    pixels.resize_uninitialized(bytes);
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
