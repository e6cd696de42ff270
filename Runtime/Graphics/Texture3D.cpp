/*
 * Keeps a volume texture's mip levels in one CPU buffer and moves them between that buffer, the
 * device and the serialized form. Pixels arrive from InitTexture and SetPixels, from serialized
 * image data, or by a streamed upload that bypasses the buffer. Sides, format, mip count and
 * m_DataSize must agree, because level offsets, uploads and load checks are all computed from
 * them. Apply rebuilds the lower levels before UploadTexture sends the whole buffer, and a texture
 * that is not readable then loses its CPU copy.
 */
#include "Runtime/Graphics/Texture3D.h"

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
#include "Runtime/Graphics/TexturePixels.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/MathUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

DOROD_IMPLEMENT_OBJECT(Texture3D)

using TextureKindCommon::LogKindError;

namespace
{
// 2147483648 bytes, itself refused by InitTexture. Smaller sizes fit the 32-bit m_DataSize that
// Transfer writes and the int32_t count that TransferPixels reads. The shift is done in 64 bits
// because the result does not fit a signed int.
constexpr int64_t kVolumeDataLimit = int64_t(1) << 31;
} // namespace

Texture3D::Texture3D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Pixels(kMemTexture)
{
}

// Takes everything as arguments so that InitTexture can size a volume before it changes any field.
// At 4 bytes a texel, 4x4x4 with 3 levels gives 256 + 32 + 4 = 292.
int64_t Texture3D::CalculateVolumeSize(int width, int height, int depth, TextureFormat format, int mipCount)
{
    if (width < 1 || height < 1 || depth < 1 || mipCount < 1)
        return -1;
    int64_t total = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        // Each side halves on its own and stops at 1, so 8x4x2 at level 2 is 2x1x1.
        const int w = std::max(1, width >> level), h = std::max(1, height >> level), d = std::max(1, depth >> level);
        const int64_t bytes = CalculateLevelSize(w, h, format);
        if (bytes < 0)
            return -1;
        total += bytes * d;
    }
    return total;
}

uint64_t Texture3D::GetLevelOffset(int level) const
{
    if (level <= 0)
        return 0;
    // Passing level as the mip count sums levels 0 to level - 1, which is where this level starts:
    // 256 + 32 = 288 for level 2 of a 4x4x4 volume at 4 bytes a texel. The level is not compared
    // with m_MipCount here, so SetPixels and GetPixels check it first.
    const int64_t size = CalculateVolumeSize(m_Width, m_Height, m_Depth, m_Format, level);
    return size > 0 ? static_cast<uint64_t>(size) : 0;
}

uint64_t Texture3D::GetLevelSize(int level) const
{
    if (level < 0 || level >= m_MipCount || m_Width < 1 || m_Height < 1 || m_Depth < 1)
        return 0;
    const int64_t bytes = CalculateLevelSize(std::max(1, m_Width >> level), std::max(1, m_Height >> level), m_Format);
    return bytes > 0 ? static_cast<uint64_t>(bytes) * static_cast<uint64_t>(std::max(1, m_Depth >> level)) : 0;
}

void Texture3D::UpdateTexelSize()
{
    // The fallback of 1 avoids dividing by zero for an empty texture. Call this after each change
    // of m_Width or m_Height, or the texel size describes the old sides.
    m_TexelSizeX = m_Width > 0 ? 1.0f / static_cast<float>(m_Width) : 1.0f;
    m_TexelSizeY = m_Height > 0 ? 1.0f / static_cast<float>(m_Height) : 1.0f;
}

void Texture3D::FreePixels()
{
    // m_DataSize stays as it was and goes on describing the volume, so it does not tell whether
    // pixels are in memory; test m_Pixels for that.
    m_Pixels.clear_dealloc();
}

void Texture3D::DeleteDeviceTexture()
{
    TextureKindCommon::DeleteDeviceTexture(m_TexID, m_Uploaded);
}

void Texture3D::CleanupBeforeDestroy()
{
    // Must come first, so that no streamed upload is still under way when the device texture goes.
    WaitForStreamedUpload();
    DeleteDeviceTexture();
    FreePixels();
    Super::CleanupBeforeDestroy();
}

void Texture3D::Reset()
{
    Super::Reset();
    // Only the sampler settings return to their defaults here; sides, pixels and the device
    // texture are left alone.
    m_TextureSettings = GLTextureSettings();
}

bool Texture3D::InitTexture(int width, int height, int depth, TextureFormat format, bool mipMapped)
{
    const int npot = GetGraphicsCaps().npotSupport;
    const bool powerOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height) && IsPowerOfTwo(depth);
    const bool inRange = width <= kMaxSide && height <= kMaxSide && depth <= kMaxSide;
    // A side below 1 holds no texel: refused before anything else.
    if (width < 1 || height < 1 || depth < 1)
    {
        LogKindError(this, "Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)", width,
                     height, depth, kMaxSide);
        return false;
    }
    // Mipmapped textures need support level 2, single-level ones level 1. With level 1, a 3x4x4
    // volume is accepted without mips and refused with them.
    if (!powerOfTwo && (mipMapped ? npot < 2 : npot < 1))
    {
        LogKindError(this, "NPOT Texture3D is not supported (%dx%dx%d)", width, height, depth);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        LogKindError(this, "Invalid texture format (%d) for Texture3D", format);
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        LogKindError(this, "Texture3D does not support compressed formats (format %d)", format);
        return false;
    }
    if (!inRange)
    {
        LogKindError(this, "Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)", width,
                     height, depth, kMaxSide);
        return false;
    }
    const int mipCount = mipMapped ? CalculateMipMapCount(width, height, depth) : 1;
    const int64_t dataSize = CalculateVolumeSize(width, height, depth, format, mipCount);
    // Sides within kMaxSide can still be too large together: 1024x1024x512 at 4 bytes a texel is
    // exactly 2147483648 bytes and is refused.
    if (dataSize < 0 || dataSize >= kVolumeDataLimit)
    {
        LogKindError(this, "Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed", width, height,
                     depth);
        return false;
    }
    // Guard bytes follow the last level in the buffer but are not counted in m_DataSize, so
    // m_Pixels.size() may be larger than m_DataSize.
    const size_t bytes = static_cast<size_t>(dataSize) + static_cast<size_t>(std::max(0, GetTextureGuardBytes(format)));
    // Filled as a local first, so a failed allocation leaves the existing texture untouched. After
    // the swap below, the old pixels are released with this local.
    dynamic_array<uint8_t> pixels(kMemTexture);
    if (!TextureKindCommon::AllocateFilledPixels(pixels, bytes, 0xCD))
        return false;

    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    m_DataSize = static_cast<uint64_t>(dataSize);
    m_Pixels.swap(pixels);
    // The device texture was made for the previous sides and format. Nothing is uploaded here; the
    // new pixels reach the device with the next Apply or UploadTexture.
    DeleteDeviceTexture();
    UpdateTexelSize();
    return true;
}

void Texture3D::UploadTexture()
{
    GfxDevice* device = GetGfxDevice();
    // Nothing to send without pixels that match the sizes.
    if (device == nullptr || m_Pixels.empty() || m_DataSize == 0 || m_Pixels.size() < m_DataSize)
        return;
    // Returning before FinishUpload keeps the pixels in memory, even for a texture that is not
    // readable.
    if (!GetGraphicsCaps().has3DTexture)
        return;
    // Sends m_DataSize bytes rather than the buffer's size, which leaves the guard bytes out.
    device->UploadTexture3D(m_TexID, m_Pixels.data(), static_cast<size_t>(m_DataSize), m_Width, m_Height, m_Depth,
                            static_cast<int>(GetGraphicsFormat(m_Format, false)), m_MipCount, 0);
    TextureKindCommon::FinishUpload(*this, m_TexID, *device, m_Uploaded, m_IsReadable, m_Pixels, m_DataSize);
}

void Texture3D::RebuildMipMap()
{
    if (m_MipCount <= 1 || m_Pixels.empty())
        return;
    // InitTexture refuses compressed formats, but TransferPixels only requires a valid one, so a
    // loaded texture can arrive here with such a format.
    if (IsCompressedTextureFormat(m_Format))
    {
        LogKindError(this, "%s", "Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    CreateMipMap(m_Pixels.data(), m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::Apply(bool updateMipmaps)
{
    // Has to precede the upload, which sends all levels at once and may drop the pixels the
    // rebuild needs. Pass false to keep lower levels that were filled through SetPixels.
    if (updateMipmaps)
        RebuildMipMap();
    UploadTexture();
}

bool Texture3D::SetPixels(int64_t colorCount, const ColorRGBAf* colors, int level)
{
    // Missing colours are refused without a log entry, unlike the two refusals below.
    if (colors == nullptr || colorCount == 0)
        return false;
    if (m_Pixels.empty())
    {
        LogKindError(this, "%s", "Texture has no data");
        return false;
    }
    if (level < 0 || level >= m_MipCount)
    {
        LogKindError(this, "%s", "Invalid mip level");
        return false;
    }
    const int w = std::max(1, m_Width >> level);
    // The slices are stacked into one tall image. Level 1 of an 8x8x4 volume is 4x4x2, so it is
    // handled as 4 wide and 8 high, 32 colours.
    const int h = std::max(1, m_Height >> level) * std::max(1, m_Depth >> level);
    // Changes the CPU copy only; the device sees the colours after an upload.
    return SetImagePixels(m_Pixels.data() + GetLevelOffset(level), w, h, m_Format, 0, 0, w, h, colorCount, colors);
}

bool Texture3D::GetPixels(int level, ColorRGBAf* out, int64_t capacity) const
{
    if (out == nullptr)
        return false;
    if (m_Pixels.empty())
    {
        LogKindError(this, "%s", "Texture has no data");
        return false;
    }
    if (level < 0 || level >= m_MipCount)
    {
        LogKindError(this, "%s", "Invalid mip level");
        return false;
    }
    const int w = std::max(1, m_Width >> level);
    const int h = std::max(1, m_Height >> level) * std::max(1, m_Depth >> level);
    // GetImagePixels is not given the capacity, so this is the check that keeps it from writing
    // past out. A larger buffer is accepted, and the product is taken in 64 bits.
    if (capacity < static_cast<int64_t>(w) * h)
        return false;
    return GetImagePixels(m_Pixels.data() + GetLevelOffset(level), w, h, m_Format, 0, 0, w, h, out);
}

void Texture3D::AwakeOnLoadingThread()
{
    Super::AwakeOnLoadingThread();
    // Mip skipping does not apply to volumes.
    QueueStreamedUpload(0, 0);
}

void Texture3D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Passes on whether pixels are in memory, since a texture whose pixels sit in a resource file
    // has none here.
    TextureKindCommon::UploadAfterAwake(*this, awakeMode, !m_Pixels.empty(), [this] { UploadTexture(); });
}

bool Texture3D::CanReupload() const
{
    return TextureKindCommon::CanReuploadPixels(*this, !m_Pixels.empty());
}

void Texture3D::UnloadFromDevice(bool force)
{
    // ReloadToDevice refuses an unreloadable texture, so unloading it would lose the image for
    // good. Only force overrides this.
    if (m_IsUnreloadable && !force)
        return;
    DeleteDeviceTexture();
}

void Texture3D::ReloadToDevice()
{
    if (m_IsUnreloadable)
        return;
    TextureKindCommon::ReloadPixelsToDevice(*this, GetPixelData(), m_IsReadable, [this] { UploadTexture(); });
}

bool Texture3D::ExtractImage(const ImageReference& destination, BlitMode mode, bool, int) const
{
    // Hands over the start of the buffer with one slice's width and height, so the image is the
    // first slice of level 0. The two unnamed arguments have no effect.
    return TextureKindCommon::ExtractFirstImage(destination, mode, GetPixelData(), m_Width, m_Height, m_Format);
}

bool Texture3D::FillStreamedUploadRequest(AsyncUploadRequest& request, int)
{
    // For these two formats the request takes its byte count from the stream, without comparing it
    // with the sides. TransferPixels exempts the same two from its data size check.
    const bool crunched = m_Format == 28 || m_Format == 29;
    const int64_t levels = CalculateVolumeSize(m_Width, m_Height, m_Depth, m_Format, std::max(1, m_MipCount));
    // Clamping at 0 keeps a result of -1 from turning into a huge unsigned count. Sides of 0, as a
    // refused load leaves them, give that -1 and are rejected below.
    const uint64_t bytes = crunched ? m_StreamData.size : static_cast<uint64_t>(std::max<int64_t>(0, levels));
    // The stream must hold exactly the levels the fields describe.
    if (levels <= 0 || (!crunched && bytes != m_StreamData.size))
    {
        LogKindError(this, "Texture3D '%s': its stream data holds %llu bytes where its sizes describe %lld; nothing is uploaded",
                     GetName(), static_cast<unsigned long long>(m_StreamData.size), static_cast<long long>(levels));
        return false;
    }
    TextureKindCommon::SetStreamedUploadSource(request, m_StreamData, m_Format);
    request.width = m_Width;
    request.height = m_Height;
    request.depth = m_Depth;
    request.dataSize = bytes;
    TextureKindCommon::SetStreamedUploadFlags(request, HasMipMap());
    // Set as soon as the request is filled, so IsUploaded can be true before the data has reached
    // the device.
    m_Uploaded = true;
    return true;
}

// ---- Serialized form ---------------------------------------------------------------------

template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.SetVersion(2);
        // Locals let the same calls read and write. The members take the values only in the
        // reading branch below, after the old pixels and device texture are gone.
        int width = m_Width, height = m_Height, depth = m_Depth, format = m_Format, mipCount = m_MipCount;
        uint32_t dataSize = static_cast<uint32_t>(m_DataSize);
        transfer.Transfer(width, "m_Width", kNotEditableMask);
        transfer.Transfer(height, "m_Height", kNotEditableMask);
        transfer.Transfer(depth, "m_Depth", kNotEditableMask);
        transfer.Transfer(format, "m_Format");
        bool readMipMapFlag = false;
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // Version 1 data holds a mipmap flag instead of a count, so the count is derived: a
            // set flag on 16x8x4 means the full chain of 5 levels, a clear one means 1. m_MipCount
            // is then not asked for.
            if (transfer.IsVersionAtMost(1))
            {
                bool mipMap = false;
                transfer.Transfer(mipMap, "m_MipMap");
                readMipMapFlag = true;
                mipCount = mipMap && width > 0 && height > 0 && depth > 0 ? CalculateMipMapCount(width, height, depth)
                                                                          : 1;
            }
        }
        if (!readMipMapFlag)
            transfer.Transfer(mipCount, "m_MipCount", kNotEditableMask);
        transfer.Align();
        transfer.Transfer(dataSize, "m_DataSize", kNotEditableMask);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        // m_IsReadable is a single byte, so the stream is aligned again before the image data.
        // Changing this changes the stored layout.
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
            UpdateTexelSize();
        }
        // Must follow the assignments above when reading, because the image data is checked
        // against the members, not the locals.
        TransferPixels(transfer);
        transfer.Transfer(m_StreamData, "m_StreamData");
    }
}

template<class TransferFunction>
void Texture3D::TransferPixels(TransferFunction& transfer)
{
    if constexpr (TextureKindCommon::WritesImageData<TransferFunction>())
        TextureKindCommon::WriteImageData(transfer, m_Pixels, m_DataSize);
    else
    {
        const int32_t count = TextureKindCommon::ReadImageDataSize(transfer);

        // The stored sizes must describe a volume, m_DataSize must be its
        // levels' bytes, and the image data exactly that (or nothing, for
        // pixels kept in a resource file); otherwise nothing is kept.
        std::string fault;
        // A texture that was never initialised is stored with all of these at zero, and that is
        // valid rather than a fault.
        const bool empty = m_Width == 0 && m_Height == 0 && m_Depth == 0 && m_DataSize == 0 && count == 0;
        // The tests run in order and stop at the first fault, so the mip count and volume size are
        // computed only for sides already in range. A 4x4x4 volume with one level at 4 bytes a
        // texel needs a data size of 256 and a count of 256 or 0.
        if (empty)
        {
        }
        else if (m_Width < 1 || m_Height < 1 || m_Depth < 1 || m_Width > kMaxSide || m_Height > kMaxSide ||
            m_Depth > kMaxSide)
            fault = "its width / height / depth are out of range";
        else if (!IsValidTextureFormat(m_Format))
            fault = "its texture format " + std::to_string(m_Format) + " is invalid";
        else if (m_MipCount < 1 || m_MipCount > CalculateMipMapCount(m_Width, m_Height, m_Depth))
            fault = "its mip count " + std::to_string(m_MipCount) + " does not fit its size";
        else if (m_Format != 28 && m_Format != 29 &&
                 static_cast<int64_t>(m_DataSize) != CalculateVolumeSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount))
            fault = "its data size " + std::to_string(m_DataSize) + " does not match its sizes";
        else if (count != 0 && (count < 0 || static_cast<uint64_t>(count) != m_DataSize))
            fault = "its image data holds " + std::to_string(count) + " bytes where its data size is " +
                    std::to_string(m_DataSize);
        const size_t guardBytes = static_cast<size_t>(std::max(0, GetTextureGuardBytes(m_Format)));
        TextureKindCommon::ReadImageData(transfer, *this, "Texture3D", m_Pixels, count, guardBytes, fault, [this] {
            // Brings the fields back to the empty state accepted above, so no size is left
            // describing pixels that were not kept.
            m_DataSize = 0;
            m_Width = m_Height = m_Depth = 0;
            m_MipCount = 1;
            UpdateTexelSize();
        });
    }
}
DOROD_IMPLEMENT_SERIALIZE(Texture3D)

void RegisterClass_Texture3D()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Texture3D>(117, "Texture3D", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    // The attributes are passed as a pointer with a separate count, so the two have to be changed
    // together.
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
