/*
 * Implements a single cube texture and an array of them, from size checks and mip building to
 * device upload. The single cube builds on Texture2D and keeps six images in shared image data;
 * the array keeps one flat block, face after face, where m_ElementSize is the size of one face
 * with its mips. Mips are built on the CPU pixels, so they must be rebuilt before an upload to
 * reach the device. Pixels kept in a stream are described by an upload request instead, after
 * their size is checked.
 */
#include "Runtime/Graphics/Cubemap.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/MipMap.h"
#include "Runtime/Graphics/TextureKindCommon.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/MathUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

DOROD_IMPLEMENT_OBJECT(Cubemap)
DOROD_IMPLEMENT_OBJECT(CubemapArray)

using TextureKindCommon::LogKindError;

namespace
{
// The graphics format an upload sends: the stored colour space's member
// while the active colour space is linear, falling back to the linear one.
int UploadFormat(TextureFormat format, int activeColorSpace)
{
    // A result of 0 means the format has no member for this colour space. The second lookup keeps
    // that 0 from reaching the device when a linear format exists.
    GraphicsFormat graphicsFormat = GetGraphicsFormat(format, activeColorSpace != 0);
    if (graphicsFormat == 0)
        graphicsFormat = GetGraphicsFormat(format, false);
    return static_cast<int>(graphicsFormat);
}

// The array's total size must stay below these 2^31 bytes, so it also fits the signed 32-bit count
// that is stored with the image data.
constexpr int64_t kCubeDataLimit = int64_t(1) << 31;
} // namespace

// ---- Cubemap -------------------------------------------------------------------------------

Cubemap::Cubemap(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_SourceTextures(label)
{
    m_SourceTextures.resize_initialized(6, PPtr<Texture2D>());
}

void Cubemap::DeleteCubeTexture()
{
    TextureKindCommon::DeleteDeviceTexture(GetMainTextureID(), m_CubeUploaded);
}

void Cubemap::CleanupBeforeDestroy()
{
    // The wait comes first because a streamed upload still in progress could otherwise be working
    // on the texture that is deleted next.
    WaitForStreamedUpload();
    DeleteCubeTexture();
    m_SourceTextures.clear_dealloc();
    Super::CleanupBeforeDestroy();
}

// Refuses shapes a cube cannot have, then lets Texture2D create the images. The image count and
// dimension passed in are ignored, since a cube has six faces and the cube dimension.
bool Cubemap::InitTexture(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount,
                          void* nativeTexture, int nativeDimension)
{
    (void)imageCount;
    (void)nativeDimension;
    const int npot = GetGraphicsCaps().npotSupport;
    // A mipCount of -1 leaves the choice to the mipmap flag. Sides that are not powers of two need
    // an npotSupport of 2 with mips but only 1 without: at level 1, a side of 100 passes with one
    // mip and is refused with five.
    const bool mipMapped = mipCount > 1 || (mipCount == -1 && (flags & kMipmapMask) != 0);
    if ((!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) && (mipMapped ? npot < 2 : npot < 1))
    {
        LogKindError(this, "%s", "NPOT Cubemaps are not supported");
        return false;
    }
    if (width != height)
    {
        LogKindError(this, "%s", "Cubemap faces must be square");
        return false;
    }
    // Done after the checks, so a refused size leaves the current device texture in place.
    DeleteCubeTexture();
    return Texture2D::InitTexture(width, width, format, flags, 6, mipCount, nativeTexture, kTexDimCUBE);
}

// Sends the six faces from memory to the device. Missing faces log an error, while a missing
// device or missing pixels end the call silently.
void Cubemap::UploadTexture()
{
    const TextureImageData* shared = GetImageData();
    if (GetGPUWidth() != GetGPUHeight() || shared == nullptr || shared->imageCount != 6)
    {
        // Without six faces there is nothing to read the faces from.
        LogString("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6", __FILE__, __LINE__, kLogModeError, 0);
        return;
    }
    GfxDevice* device = GetGfxDevice();
    TextureImageData* data = GetImageDataForWriting();
    if (device == nullptr || data == nullptr || !data->HasPixels())
        return;
    // A stored format of -1 is sent as ARGB32.
    const TextureFormat format = data->format == -1 ? kTexFormatARGB32 : data->format;
    // The device holds its own reference until it has run the upload.
    data->AddRefThreadSafe();
    // The faces lie one after another from image 0, so a single pointer covers them: faces of 1024
    // bytes make an upload of 6144.
    device->UploadTextureCube(GetMainTextureID(), data->GetImageData(0), static_cast<size_t>(data->imageSize * 6),
                              static_cast<int>(data->imageSize), GetGPUWidth(),
                              UploadFormat(format, GetActiveStoredColorSpace()), GetMipmapCount(), 1,
                              GetActiveStoredColorSpace());
    // Pairs with the reference added above; without it the count would stay one too high.
    device->ReleaseSharedTextureData(data);
    RegisterTextureID(GetMainTextureID(), this);
    GLTextureSettings& settings = GetSettingsForWriting();
    // All three wrap modes are forced to 1, whatever was stored, before the sampler settings are
    // applied.
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    ApplySamplerSettings();
    m_CubeUploaded = true;
    device->SetTextureName(GetMainTextureID(), GetName());
}

// Mips are rebuilt first so that the upload carries the new levels. The texture is marked
// unreadable before the upload, so the upload already runs in that state.
void Cubemap::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (updateMipmaps)
        RebuildMipMap();
    if (makeNoLongerReadable)
        MarkNoLongerReadable();
    UploadTexture();
}

void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    if (IsCompressedTextureFormat(GetTextureFormat()))
    {
        LogKindError(this, "%s", "Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    // The face count is checked through the shared data, so writable data is asked for only when
    // there is something to rebuild.
    const TextureImageData* shared = GetImageData();
    if (shared == nullptr || shared->imageCount != 6)
    {
        LogKindError(this, "%s", "Cubemap must have 6 faces");
        return;
    }
    TextureImageData* data = GetImageDataForWriting();
    if (data == nullptr || !data->HasPixels())
        return;
    // Each face is reduced on its own, so no level mixes texels of neighbouring faces. The width
    // stands in for the height because faces are square.
    for (int face = 0; face < 6; ++face)
        CreateMipMap(data->GetImageData(face), data->width, data->width, 1, data->format);
}

void Cubemap::AwakeAfterLoad(int awakeMode)
{
    // Calls Texture's step rather than Super's, so that the choice of upload is made here for a
    // cube.
    Texture::AwakeAfterLoad(awakeMode);
    if ((awakeMode & 0x20) != 0)
        return;
    // Pixels in memory are uploaded only when no streamed upload was completed for this texture.
    if (!CompleteStreamedUpload() && GetImageData() != nullptr)
        UploadTexture();
}

void Cubemap::UnloadFromDevice(bool force)
{
    Super::UnloadFromDevice(force);
    // Without force, the device texture is given up only if it can be uploaded again later.
    if (force || CanReupload())
        DeleteCubeTexture();
}

void Cubemap::ReloadToDevice()
{
    if (!CanReupload())
        return;
    // The file on disk is tried first; the pixels in memory are used when that reload reports
    // false.
    if (!ReloadFromDiskKeepingSettings(GetImageData(), IsReadable()))
        UploadTexture();
}

// Describes the cube's stream for the upload manager without reading it. Returning false means the
// request must not be used.
bool Cubemap::FillStreamedUploadRequest(AsyncUploadRequest& request, int)
{
    const TextureFormat format = GetTextureFormat();
    const int width = GetDataWidth(), height = GetDataHeight(), images = GetImageCount();
    const int mipCount = std::max(1, GetMipmapCount());
    // The size of one face: its whole mip chain, or just the top level without mips. With faces of
    // 84 bytes, the stream must hold exactly 504.
    const int64_t face = HasMipMap() ? CalculateMipChainSize(width, height, format, mipCount)
                                     : CalculateLevelSize(width, height, format);
    // The stream must hold exactly six faces of the stored size.
    if (width <= 0 || width != height || images != 6 || face <= 0 ||
        static_cast<uint64_t>(face) * 6 != m_StreamData.size)
    {
        LogKindError(this, "Cubemap '%s': its stream data holds %llu bytes where its sizes describe six faces of %lld; nothing is uploaded",
                     GetName(), static_cast<unsigned long long>(m_StreamData.size), static_cast<long long>(face));
        return false;
    }
    TextureKindCommon::SetStreamedUploadSource(request, m_StreamData, format);
    request.dataSize = static_cast<uint64_t>(face) * static_cast<uint64_t>(images);
    request.faceDataSize = static_cast<uint64_t>(face);
    // The request counts one cube, not six images; the faces show in dataSize being six times
    // faceDataSize.
    request.imageCount = 1;
    request.width = width;
    request.height = height;
    GLTextureSettings& settings = GetSettingsForWriting();
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    request.settings = PackAsyncUploadSettings(mipCount, settings.m_Aniso, kTexDimCUBE, GetUsageMode(),
                                               settings.m_FilterMode, 1, 1, 1);
    TextureKindCommon::SetStreamedUploadFlags(request, HasMipMap());
    // Set when the request is filled, not when the upload ends. That is why CleanupBeforeDestroy
    // waits for the upload before it deletes the texture.
    m_CubeUploaded = true;
    return true;
}

template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures", kAlignBytesFlag);
}
DOROD_IMPLEMENT_SERIALIZE(Cubemap)

void RegisterClass_Cubemap()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Cubemap>(89, "Cubemap", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}

// ---- CubemapArray ------------------------------------------------------------------------

CubemapArray::CubemapArray(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Pixels(kMemTexture)
{
}

// Faces are square, so both axes share one value: a width of 256 gives 0.00390625. A width of 0
// gives 1 instead of a division by zero.
void CubemapArray::UpdateTexelSize()
{
    m_TexelSizeX = m_TexelSizeY = m_Width > 0 ? 1.0f / static_cast<float>(m_Width) : 1.0f;
}

void CubemapArray::FreePixels()
{
    m_Pixels.clear_dealloc();
}

void CubemapArray::DeleteDeviceTexture()
{
    TextureKindCommon::DeleteDeviceTexture(m_TexID, m_Uploaded);
}

void CubemapArray::CleanupBeforeDestroy()
{
    // As with the single cube, a pending upload has to end before the texture and pixels it may
    // use are released.
    WaitForStreamedUpload();
    DeleteDeviceTexture();
    FreePixels();
    Super::CleanupBeforeDestroy();
}

void CubemapArray::Reset()
{
    Super::Reset();
    m_TextureSettings.m_FilterMode = 1;
    m_TextureSettings.m_Aniso = 1;
    m_TextureSettings.m_MipBias = 0.0f;
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 0;
}

// Makes all checks and the allocation before it changes a member, so on false the old pixels,
// sizes and device texture are still there.
bool CubemapArray::InitTexture(int width, int height, int cubemapCount, TextureFormat format, bool mipChain)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!TextureKindCommon::CheckArrayInit(this, "TextureCubeArray", DeviceSupportsCubeArrays(), format, width, height,
                                           caps.maxCubeMapSize))
        return false;
    // Widened before the multiplication so that a huge cubemap count cannot overflow. With a limit
    // of 2048 slices, 341 cubemaps (2046 faces) pass and 342 (2052) do not.
    const int64_t slices = static_cast<int64_t>(cubemapCount) * 6;
    if (slices < 1 || slices > caps.maxTextureArraySlices)
    {
        LogKindError(this, "TextureCubeArray has out of range cubemap count (got %i max supported %i)", cubemapCount,
                     caps.maxTextureArraySlices / 6);
        return false;
    }
    const int mipCount = mipChain ? CalculateMipMapCount(width, width, 1) : 1;
    const int64_t elementSize = CalculateMipChainSize(width, width, format, mipCount);
    // Dividing the limit avoids a product that might overflow. Two cubemaps have 12 faces, so one
    // face must stay below 2147483648 / 12 = 178956970 bytes.
    if (elementSize <= 0 || elementSize >= kCubeDataLimit / slices)
    {
        LogKindError(this, "%s", "TextureCubeArray is too large; only support up to 2GB sizes");
        return false;
    }
    const size_t bytes = static_cast<size_t>(elementSize * slices);
    dynamic_array<uint8_t> pixels(kMemTexture);
    if (!TextureKindCommon::AllocateFilledPixels(pixels, bytes, 0xFF))
        return false;
    // The old pixels move into the local array and go away with it. The device texture is dropped
    // because it no longer matches the new sizes.
    m_Pixels.swap(pixels);
    DeleteDeviceTexture();
    m_Width = width;
    m_CubemapCount = cubemapCount;
    m_Format = format;
    m_MipCount = mipCount;
    m_DataSize = bytes;
    m_ElementSize = static_cast<uint64_t>(elementSize);
    UpdateTexelSize();
    return true;
}

// Changes only the pixels in memory; the device sees the new levels after the next UploadToDevice.
void CubemapArray::RebuildMipmaps()
{
    if (m_MipCount <= 1 || m_Pixels.empty())
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        LogKindError(this, "%s", "Rebuilding mipmaps of compressed CubemapArray textures is not supported");
        return;
    }
    const int faces = m_CubemapCount * 6;
    for (int face = 0; face < faces; ++face)
    {
        // Stops at the first face that would end past the block. With faces of 100 bytes and 550
        // bytes held, faces 0 to 4 are rebuilt and face 5, which needs 600, is not.
        if ((static_cast<uint64_t>(face) + 1) * m_ElementSize > m_Pixels.size())
            break;
        CreateMipMap(m_Pixels.data() + static_cast<uint64_t>(face) * m_ElementSize, m_Width, m_Width, 1, m_Format);
    }
}

// Does nothing without a device, cube array support or pixels. An element size of 0 also stops it,
// since the device needs that size to find each face.
void CubemapArray::UploadToDevice()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !DeviceSupportsCubeArrays() || m_Pixels.empty() || m_ElementSize == 0)
        return;
    device->UploadTextureCubeArray(m_TexID, m_Pixels.data(), static_cast<size_t>(m_ElementSize), m_Width,
                                   m_CubemapCount, UploadFormat(m_Format, GetActiveStoredColorSpace()), m_MipCount,
                                   0, GetActiveStoredColorSpace());
    TextureKindCommon::FinishUpload(*this, m_TexID, *device, m_Uploaded, m_IsReadable, m_Pixels, m_DataSize);
}

void CubemapArray::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipmaps();
    UploadToDevice();
}

// Queues the streamed pixels early, on the loading thread; pixels held in memory wait for
// AwakeAfterLoad.
void CubemapArray::AwakeOnLoadingThread()
{
    Super::AwakeOnLoadingThread();
    QueueStreamedUpload(0, 0);
}

void CubemapArray::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    TextureKindCommon::UploadAfterAwake(*this, awakeMode, !m_Pixels.empty(), [this] { UploadToDevice(); });
}

bool CubemapArray::CanReupload() const
{
    return TextureKindCommon::CanReuploadPixels(*this, !m_Pixels.empty());
}

// Ignores the force flag, unlike the single cube: the device texture goes even if it cannot be
// uploaded again.
void CubemapArray::UnloadFromDevice(bool)
{
    DeleteDeviceTexture();
}

void CubemapArray::ReloadToDevice()
{
    TextureKindCommon::ReloadPixelsToDevice(*this, GetPixelData(), m_IsReadable, [this] { UploadToDevice(); });
}

// Reads from the start of the pixel block, so the image is the top level of the first face of the
// first cubemap.
bool CubemapArray::ExtractImage(const ImageReference& destination, BlitMode mode, bool, int) const
{
    return TextureKindCommon::ExtractFirstImage(destination, mode, GetPixelData(), m_Width, m_Width, m_Format);
}

bool CubemapArray::FillStreamedUploadRequest(AsyncUploadRequest& request, int)
{
    // Formats 28 and 29 are handled as crunched: their stream size does not follow from the sides,
    // so it is not compared, and the stream's own size is sent as dataSize.
    const bool crunched = m_Format == 28 || m_Format == 29;
    const int slices = GetSliceCount();
    // The mip count comes from the request, not from m_MipCount, so the caller must have put it
    // there first.
    const int mipCount = std::max(1, request.GetMipCount());
    const int64_t chain = m_Width > 0 ? CalculateMipChainSize(m_Width, m_Width, m_Format, mipCount) : 0;
    // Negative values are raised to 0 before the unsigned casts, which would make them huge. An
    // expected size of 0 is then refused below.
    const uint64_t expected = static_cast<uint64_t>(std::max<int64_t>(0, chain)) * static_cast<uint64_t>(std::max(0, slices));
    if (expected == 0 || (!crunched && expected != m_StreamData.size) || m_ElementSize == 0)
    {
        LogKindError(this, "CubemapArray '%s': its stream data holds %llu bytes where its sizes describe %llu; nothing is uploaded",
                     GetName(), static_cast<unsigned long long>(m_StreamData.size), static_cast<unsigned long long>(expected));
        return false;
    }
    TextureKindCommon::SetStreamedUploadSource(request, m_StreamData, m_Format);
    // This is the size of one face, worked out in TransferPixels, so that must have run before a
    // loaded array can be streamed.
    request.elementSize = m_ElementSize;
    request.width = m_Width;
    request.height = m_Width;
    request.elementCount = m_CubemapCount;
    request.depth = slices;
    request.dataSize = crunched ? m_StreamData.size : expected;
    TextureKindCommon::SetStreamedUploadFlags(request, HasMipMap());
    m_Uploaded = true;
    return true;
}

template<class TransferFunction>
void CubemapArray::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A pass that only remaps object references needs nothing beyond Super's part, since the
    // fields below hold none.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        // The values pass through locals, so that on reading the old pixels and device texture can
        // be released before the members take the new sizes. The order of the calls below is the
        // stored layout and must stay the same for reading and writing.
        int width = m_Width, count = m_CubemapCount, format = m_Format, mipCount = m_MipCount;
        uint32_t dataSize = static_cast<uint32_t>(m_DataSize);
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(count, "m_CubemapCount");
        transfer.Transfer(format, "m_Format");
        transfer.Transfer(mipCount, "m_MipCount");
        transfer.Transfer(dataSize, "m_DataSize");
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            // The old block is released before the new sizes are set, so a record that is then
            // refused cannot leave old pixels beside them.
            FreePixels();
            DeleteDeviceTexture();
            m_Width = width;
            m_CubemapCount = count;
            m_Format = format;
            m_MipCount = mipCount;
            m_DataSize = dataSize;
            UpdateTexelSize();
        }
        TransferPixels(transfer);
        transfer.Transfer(m_StreamData, "m_StreamData");
    }
}

// Writing hands the pixels on as they are. Reading checks the sizes just loaded by Transfer and
// passes the reason for a refusal, if there is one, to the shared reader.
template<class TransferFunction>
void CubemapArray::TransferPixels(TransferFunction& transfer)
{
    if constexpr (TextureKindCommon::WritesImageData<TransferFunction>())
        TextureKindCommon::WriteImageData(transfer, m_Pixels, m_DataSize);
    else
    {
        // The size comes before the pixels in the record and is read first, so that it can be
        // compared before any pixel is taken.
        const int32_t count = TextureKindCommon::ReadImageDataSize(transfer);

        // A record with data needs at least one cubemap (the element size
        // divides by their faces), and the image data must be exactly
        // m_DataSize bytes (or nothing, for pixels kept in a resource file).
        std::string fault;
        // The order matters: the side, format and mip count are checked before
        // CalculateMipChainSize works with them. With faces of 64 bytes, two cubemaps must give a
        // data size of 64 * 2 * 6 = 768. Formats 28 and 29 skip that comparison.
        if (m_Width < 0 || m_Width > Texture2D::kMaxTextureSide || m_CubemapCount < 0)
            fault = "its width or cubemap count is out of range";
        else if (m_DataSize != 0 && m_CubemapCount < 1)
            fault = "its cubemap count " + std::to_string(m_CubemapCount) + " cannot hold its data";
        else if (m_DataSize != 0 && (m_Width < 1 || !IsValidTextureFormat(m_Format) || m_MipCount < 1 ||
                                     m_MipCount > CalculateMipMapCount(m_Width, m_Width, 1)))
            fault = "its width, format or mip count is invalid";
        else if (m_DataSize != 0 && m_Format != 28 && m_Format != 29 &&
                 m_DataSize != static_cast<uint64_t>(CalculateMipChainSize(m_Width, m_Width, m_Format, m_MipCount)) *
                                   static_cast<uint64_t>(m_CubemapCount) * 6)
            fault = "its data size " + std::to_string(m_DataSize) + " does not match its sizes";
        else if (count != 0 && (count < 0 || static_cast<uint64_t>(count) != m_DataSize))
            fault = "its image data holds " + std::to_string(count) + " bytes where its data size is " +
                    std::to_string(m_DataSize);
        // Brings the sizes back to an empty texture, so that a refused record does not keep sizes
        // without pixels behind them.
        auto reset = [this] {
            m_DataSize = m_ElementSize = 0;
            m_Width = m_CubemapCount = 0;
            m_MipCount = 1;
            UpdateTexelSize();
        };
        // One face's share of the data: 768 bytes in two cubemaps give 64. A data size of 0 skips
        // the division, because the cubemap count may then be 0 as well.
        if (TextureKindCommon::ReadImageData(transfer, *this, "CubemapArray", m_Pixels, count, 0, fault, reset))
            m_ElementSize = m_DataSize != 0 ? m_DataSize / (static_cast<uint64_t>(m_CubemapCount) * 6) : 0;
    }
}
DOROD_IMPLEMENT_SERIALIZE(CubemapArray)

void RegisterClass_CubemapArray()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<CubemapArray>(188, "CubemapArray", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
