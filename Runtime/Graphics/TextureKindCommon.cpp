#include "Runtime/Graphics/TextureKindCommon.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Serialize/StreamingInfo.h"

namespace TextureKindCommon
{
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
} // namespace TextureKindCommon
