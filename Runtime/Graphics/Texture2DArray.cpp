/*
 * Keeps a stack of equally sized images as one block of bytes and carries it between serialized
 * data, memory and the device. Pixels arrive either through InitTexture, which sizes and fills the
 * block, or through Transfer, which reads the fields first and then lets TransferPixels check them
 * against the image data. Apply rebuilds the mip levels if asked and then uploads; pixels kept in
 * a resource file go through FillStreamedUploadRequest instead and need no block in memory. The
 * sizes, m_DataSize and m_SliceSize outlive the pixels, so an empty m_Pixels beside a non-zero
 * m_DataSize is a normal state.
 */
#include "Runtime/Graphics/Texture2DArray.h"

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
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

DOROD_IMPLEMENT_OBJECT(Texture2DArray)

using TextureKindCommon::LogKindError;

namespace
{
constexpr uint32_t kShaderCaps2DArray = 0x400;
constexpr uint32_t kShaderCapsCubeArray = 0x2000;
// 2147483647, one byte short of 2 GB. The limit also lets the byte count fit the 32-bit m_DataSize
// that Transfer writes.
constexpr int64_t kMaxArrayBytes = (int64_t(1) << 31) - 1;

} // namespace

bool DeviceSupportsTextureArrays()
{
    return (GetGraphicsCaps().shaderCaps & kShaderCaps2DArray) != 0;
}

bool DeviceSupportsCubeArrays()
{
    return (GetGraphicsCaps().shaderCaps & kShaderCapsCubeArray) != 0;
}

// InitTexture builds its replacement buffer under the same memory label, so swapping the two keeps
// the pixels under kMemTexture.
Texture2DArray::Texture2DArray(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Pixels(kMemTexture)
{
}

void Texture2DArray::UpdateTexelSize()
{
    // One texel as a fraction of the side, for example 1 / 256 = 0.00390625. An empty texture gets
    // 1 instead of a division by zero.
    m_TexelSizeX = m_Width > 0 ? 1.0f / static_cast<float>(m_Width) : 1.0f;
    m_TexelSizeY = m_Height > 0 ? 1.0f / static_cast<float>(m_Height) : 1.0f;
}

void Texture2DArray::FreePixels()
{
    // Gives the memory back but leaves m_DataSize alone, so GetRuntimeMemoryBytes still reports
    // the texture's full size afterwards.
    m_Pixels.clear_dealloc();
}

void Texture2DArray::DeleteDeviceTexture()
{
    TextureKindCommon::DeleteDeviceTexture(m_TexID, m_Uploaded);
}

void Texture2DArray::CleanupBeforeDestroy()
{
    // The wait comes first so that no streamed upload is still under way for the texture id that
    // the next call deletes.
    WaitForStreamedUpload();
    DeleteDeviceTexture();
    FreePixels();
    Super::CleanupBeforeDestroy();
}

void Texture2DArray::Reset()
{
    Super::Reset();
    m_TextureSettings = GLTextureSettings();
}

bool Texture2DArray::InitTexture(int width, int height, int depth, TextureFormat format, bool mipMapped)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!TextureKindCommon::CheckArrayInit(this, "Texture2DArray", DeviceSupportsTextureArrays(), format, width, height,
                                           caps.maxTextureSize))
        return false;
    if (depth < 1 || depth > caps.maxTextureArraySlices)
    {
        LogKindError(this, "Texture2DArray has out of range depth (got %i max supported %i)", depth,
                     caps.maxTextureArraySlices);
        return false;
    }
    const int mipCount = mipMapped ? CalculateMipMapCount(width, height, 1) : 1;
    // The offset just past the last level is the size of one slice's whole chain. A 4 x 4 ARGB32
    // slice with 3 levels takes (16 + 4 + 1) x 4 = 84 bytes.
    const int64_t sliceSize = CalculateMipOffset(width, height, format, mipCount);
    // Dividing the limit avoids multiplying before the size is known to be acceptable; depth is at
    // least 1 by now. With 3 slices the largest slice accepted is 2147483647 / 3 = 715827882
    // bytes.
    if (sliceSize <= 0 || sliceSize > kMaxArrayBytes / depth)
    {
        LogKindError(this, "%s", "Texture2DArray is too large; only support up to 2GB sizes");
        return false;
    }
    const size_t bytes = static_cast<size_t>(sliceSize) * static_cast<size_t>(depth);
    // Filled as a local so that a failed allocation returns with the old pixels and sizes still in
    // place. After the swap below, it frees the old pixels when it goes out of scope.
    dynamic_array<uint8_t> pixels(kMemTexture);
    if (!TextureKindCommon::AllocateFilledPixels(pixels, bytes, 0xFF))
        return false;

    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    m_SliceSize = static_cast<uint64_t>(sliceSize);
    m_DataSize = bytes;
    m_Pixels.swap(pixels);
    // The device copy still has the former size and contents. Nothing is uploaded here; the caller
    // does that with Apply or UploadTexture.
    DeleteDeviceTexture();
    UpdateTexelSize();
    return true;
}

void Texture2DArray::UploadTexture()
{
    GfxDevice* device = GetGfxDevice();
    // The device is handed m_DataSize bytes, so the buffer must hold at least that many. A texture
    // whose pixels were dropped after an earlier upload also returns here and keeps its device
    // copy.
    if (device == nullptr || !DeviceSupportsTextureArrays() || m_Pixels.empty() || m_DataSize == 0 ||
        m_Pixels.size() < m_DataSize)
        return;
    // The colour space is read at upload time and selects the device format, so the same pixels
    // can go up as sRGB or linear.
    const bool srgb = GetActiveStoredColorSpace() != 0;
    device->UploadTexture2DArray(m_TexID, m_Pixels.data(), static_cast<size_t>(m_DataSize), m_Width, m_Height,
                                 m_Depth, static_cast<int>(GetGraphicsFormat(m_Format, srgb)), m_MipCount, 0,
                                 GetActiveStoredColorSpace());
    TextureKindCommon::FinishUpload(*this, m_TexID, *device, m_Uploaded, m_IsReadable, m_Pixels, m_DataSize);
}

void Texture2DArray::RebuildMipMap()
{
    if (m_MipCount <= 1 || m_Pixels.empty())
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        LogKindError(this, "%s", "Rebuilding mipmaps of compressed 2DArray textures is not supported");
        return;
    }
    for (int slice = 0; slice < m_Depth; ++slice)
    {
        // Stops at the first slice that does not lie wholly inside the buffer. With 84-byte
        // slices, slice 2 needs 252 bytes to be present.
        if ((static_cast<uint64_t>(slice) + 1) * m_SliceSize > m_Pixels.size())
            break;
        CreateMipMap(m_Pixels.data() + static_cast<uint64_t>(slice) * m_SliceSize, m_Width, m_Height, 1, m_Format);
    }
}

void Texture2DArray::Apply(bool updateMipmaps)
{
    // The rebuild has to precede the upload, which sends the levels as they stand and may then
    // drop the pixels.
    if (updateMipmaps)
        RebuildMipMap();
    UploadTexture();
}

void Texture2DArray::AwakeOnLoadingThread()
{
    Super::AwakeOnLoadingThread();
    QueueStreamedUpload(0, 0);
}

void Texture2DArray::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    TextureKindCommon::UploadAfterAwake(*this, awakeMode, !m_Pixels.empty(), [this] { UploadTexture(); });
}

bool Texture2DArray::CanReupload() const
{
    return TextureKindCommon::CanReuploadPixels(*this, !m_Pixels.empty());
}

void Texture2DArray::UnloadFromDevice(bool force)
{
    if (m_IsUnreloadable && !force)
        return;
    DeleteDeviceTexture();
}

void Texture2DArray::ReloadToDevice()
{
    if (m_IsUnreloadable)
        return;
    TextureKindCommon::ReloadPixelsToDevice(*this, GetPixelData(), m_IsReadable, [this] { UploadTexture(); });
}

bool Texture2DArray::ExtractImage(const ImageReference& destination, BlitMode mode, bool, int) const
{
    // The requested level and image index are ignored: the source is the start of the buffer,
    // which is level 0 of slice 0. GetPixelData gives null once the pixels are gone.
    return TextureKindCommon::ExtractFirstImage(destination, mode, GetPixelData(), m_Width, m_Height, m_Format);
}

bool Texture2DArray::FillStreamedUploadRequest(AsyncUploadRequest& request, int)
{
    const bool crunched = m_Format == 28 || m_Format == 29;
    const int64_t slice = m_Width > 0 && m_Height > 0 ? CalculateMipOffset(m_Width, m_Height, m_Format, std::max(1, m_MipCount)) : 0;
    // Negative sizes are clamped to 0 before the unsigned casts, where they would turn into huge
    // counts. A result of 0 is refused below for every format.
    const uint64_t expected = static_cast<uint64_t>(std::max<int64_t>(0, slice)) * static_cast<uint64_t>(std::max(0, m_Depth));
    // For formats 28 and 29 the stream's own size is used, since it need not equal the size
    // computed from the dimensions. Other formats must match exactly: two 84-byte slices need 168
    // bytes.
    if (expected == 0 || (!crunched && expected != m_StreamData.size))
    {
        LogKindError(this, "Texture2DArray '%s': its stream data holds %llu bytes where its sizes describe %llu; nothing is uploaded",
                     GetName(), static_cast<unsigned long long>(m_StreamData.size), static_cast<unsigned long long>(expected));
        return false;
    }
    TextureKindCommon::SetStreamedUploadSource(request, m_StreamData, m_Format);
    request.width = m_Width;
    request.height = m_Height;
    request.depth = m_Depth;
    request.dataSize = crunched ? m_StreamData.size : expected;
    // The device upload takes the bytes of all slices.
    request.elementSize = request.dataSize;
    TextureKindCommon::SetStreamedUploadFlags(request, HasMipMap());
    // Set when the request is filled, not when the device has run it, so DeleteDeviceTexture
    // already sees the texture as uploaded.
    m_Uploaded = true;
    return true;
}

// ---- Serialized form ---------------------------------------------------------------------

template<class TransferFunction>
void Texture2DArray::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.SetVersion(1);
        // Locals carry the values in both directions. When reading, the members change only after
        // the old pixels and device texture are released.
        int width = m_Width, height = m_Height, depth = m_Depth, format = m_Format, mipCount = m_MipCount;
        uint32_t dataSize = static_cast<uint32_t>(m_DataSize);
        transfer.Transfer(width, "m_Width", kNotEditableMask);
        transfer.Transfer(height, "m_Height", kNotEditableMask);
        transfer.Transfer(depth, "m_Depth", kNotEditableMask);
        transfer.Transfer(format, "m_Format");
        transfer.Transfer(mipCount, "m_MipCount", kNotEditableMask);
        transfer.Transfer(dataSize, "m_DataSize", kNotEditableMask);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            FreePixels();
            DeleteDeviceTexture();
            m_Width = width;
            m_Height = height;
            m_Depth = depth;
            m_Format = format;
            m_MipCount = mipCount;
            m_DataSize = dataSize;
            // Slice size is not stored, so it is derived: 252 bytes in 3 slices give 84. A depth
            // of 0 gives 0 rather than a division by zero.
            m_SliceSize = dataSize != 0 && depth > 0 ? dataSize / static_cast<uint32_t>(depth) : 0;
            UpdateTexelSize();
        }
        // Must follow the assignments above, because the checks compare the image data with the
        // members. The stream location is read only afterwards, so its size is compared later, in
        // FillStreamedUploadRequest.
        TransferPixels(transfer);
        transfer.Transfer(m_StreamData, "m_StreamData");
    }
}

template<class TransferFunction>
void Texture2DArray::TransferPixels(TransferFunction& transfer)
{
    if constexpr (TextureKindCommon::WritesImageData<TransferFunction>())
        TextureKindCommon::WriteImageData(transfer, m_Pixels, m_DataSize);
    else
    {
        const int32_t count = TextureKindCommon::ReadImageDataSize(transfer);

        // m_DataSize must be the slices' mip chains, and the image data
        // exactly that (or nothing, for pixels kept in a resource file).
        std::string fault;
        // A texture that was never initialised is valid data and must be let through before the
        // range checks, which would reject its zero sides. The order of those checks matters too:
        // sides and format are verified before they are used to compute mip counts and byte sizes.
        const bool empty = m_Width == 0 && m_Height == 0 && m_Depth == 0 && m_DataSize == 0 && count == 0;
        if (empty)
        {
        }
        else if (m_Width < 1 || m_Height < 1 || m_Depth < 1 || m_Width > 16384 || m_Height > 16384)
            fault = "its width / height / depth are out of range";
        else if (!IsValidTextureFormat(m_Format))
            fault = "its texture format " + std::to_string(m_Format) + " is invalid";
        else if (m_MipCount < 1 || m_MipCount > CalculateMipMapCount(m_Width, m_Height, 1))
            fault = "its mip count " + std::to_string(m_MipCount) + " does not fit its size";
        else if (m_Format != 28 && m_Format != 29 &&
                 m_DataSize != static_cast<uint64_t>(CalculateMipOffset(m_Width, m_Height, m_Format, m_MipCount)) *
                                   static_cast<uint64_t>(m_Depth))
            fault = "its data size " + std::to_string(m_DataSize) + " does not match its sizes";
        else if (count != 0 && (count < 0 || static_cast<uint64_t>(count) != m_DataSize))
            fault = "its image data holds " + std::to_string(count) + " bytes where its data size is " +
                    std::to_string(m_DataSize);
        // The callback returns the fields to the empty state accepted above, so no sizes are left
        // describing pixels that are not there. A streamed upload is then refused as well, since
        // its expected size becomes 0.
        TextureKindCommon::ReadImageData(transfer, *this, "Texture2DArray", m_Pixels, count, 0, fault, [this] {
            m_DataSize = m_SliceSize = 0;
            m_Width = m_Height = m_Depth = 0;
            m_MipCount = 1;
            UpdateTexelSize();
        });
    }
}
DOROD_IMPLEMENT_SERIALIZE(Texture2DArray)

void RegisterClass_Texture2DArray()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Texture2DArray>(187, "Texture2DArray", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
