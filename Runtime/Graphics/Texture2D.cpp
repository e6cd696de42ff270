/*
 * Keeps a 2D texture's pixels in a reference-counted TextureImageData and copies them to the
 * graphics device. Pixels come from InitTexture or from the read side of Transfer; UploadTexture
 * then prepares one or two images, sends them to m_TexID and, if needed, m_SecondTexID, and drops
 * the CPU copy when the texture is not readable. Textures with stream data go another way:
 * FillStreamedUploadRequest describes a file range, and AwakeAfterLoad finishes it through
 * CompleteStreamedUpload. m_Uploaded and m_ScaledCopyInUse record which device textures exist, so
 * that DeleteDeviceTextures removes just those.
 */
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/MipMap.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/MathUtils.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <type_traits>

DOROD_IMPLEMENT_OBJECT(Texture2D)

namespace
{
// The texture formats a Texture2D may hold.
bool IsTexture2DFormatNumber(TextureFormat format)
{
    // The gaps matter: 0, negative numbers, 28, 29, 37 to 40 and everything above 63 are refused.
    // InitTexture and TransferPixels both ask this before they use the number in size
    // calculations, and InitTexture also before it indexes the device's format table.
    return (format >= 1 && format <= 27) || (format >= 30 && format <= 36) || (format >= 41 && format <= 63);
}

// Byte size of one image: mipCount levels (the whole chain when -1) with a
// mip chain, else one level.
int64_t TextureImageByteSize(int width, int height, TextureFormat format, bool mipChain, int mipCount)
{
    // Without a mip chain mipCount is ignored and just the top level is counted.
    if (!mipChain)
        return CalculateLevelSize(width, height, format);
    return CalculateMipChainSize(width, height, format, mipCount);
}

// Pixels stay under the texture cache label when the object itself lives there; objects with other
// labels have their pixels counted under kMemTexture.
MemLabel ImageDataLabelFor(MemLabel objectLabel)
{
    return objectLabel == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

void LogTextureError(const std::string& message, const Object* texture)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, texture != nullptr ? texture->GetInstanceID() : 0);
}

// Swaps the bytes of each unitSize-byte unit of data in place.
void SwapTextureUnits(uint8_t* data, uint64_t size, int unitSize)
{
    // The test on i + unitSize leaves an incomplete unit at the end untouched: with size 5 and
    // unitSize 2, bytes 0-1 and 2-3 are swapped and byte 4 stays.
    for (uint64_t i = 0; i + unitSize <= size; i += unitSize)
        std::reverse(data + i, data + i + unitSize);
}
// RGBA32 images of source's levels scaled to width x height (levels levels);
// null when the format has no software decoder or memory runs out.
TextureImageData* MakeConvertedImage(const TextureImageData& source, int width, int height, int levels)
{
    const TextureFormat format = source.format;
    // Asking for the source size of a 4 x 4 area is the probe for a decoder: 0 bytes means there
    // is none. It runs before anything is allocated.
    if (IsCompressedTextureFormat(format) && GetDecompressedSourceBytes(format, 4, 4) == 0)
        return nullptr;
    // Compressed levels are decoded to RGBA32 and scaled in that form, so the result is larger per
    // pixel than the source. Uncompressed levels keep their format.
    const TextureFormat target = IsCompressedTextureFormat(format) ? kTexFormatRGBA32 : format;
    if (!IsImageLayerFormat(target))
        return nullptr;
    const int64_t imageSize = CalculateMipChainSize(width, height, target, levels);
    TextureImageData* converted = NewTextureImageData(source.GetMemoryLabel(), width, height, target,
                                                      static_cast<uint64_t>(imageSize), source.imageCount, levels);
    if (converted == nullptr || !converted->AllocatePixels(true))
    {
        // The object can exist although its pixels could not be allocated, so the reference is
        // given back before null is returned.
        if (converted != nullptr)
            converted->ReleaseThreadSafe();
        return nullptr;
    }
    // One scratch buffer serves all levels and images; it is resized for each compressed level and
    // its old content is overwritten by the decoder.
    dynamic_array<uint8_t> decoded(kMemTempAlloc);
    for (int image = 0; image < source.imageCount; ++image)
    {
        for (int level = 0; level < levels; ++level)
        {
            // Both chains are halved separately and stop at 1. A 130 x 64 source scaled to 256 x
            // 64 pairs 65 x 32 with 128 x 32 at level 1.
            const int sw = std::max(1, source.width >> level), sh = std::max(1, source.height >> level);
            const int dw = std::max(1, width >> level), dh = std::max(1, height >> level);
            const int64_t sourceOffset = CalculateMipOffset(source.width, source.height, format, level);
            const int64_t sourceBytes = CalculateLevelSize(sw, sh, format);
            // A level that would end past the stored image stops the loop for this image, so the
            // decoder and the blit read only bytes inside imageSize.
            if (sourceOffset + sourceBytes > static_cast<int64_t>(source.imageSize))
                break;
            const uint8_t* from = source.GetImageData(image) + sourceOffset;
            ImageReference sourceView;
            if (IsCompressedTextureFormat(format))
            {
                decoded.resize_uninitialized(static_cast<size_t>(sw) * sh * 4);
                // The size is compared after the resize because a failed allocation shows only
                // there. Failure here or in the decoder gives up the whole result, not just this
                // level.
                if (decoded.size() != static_cast<size_t>(sw) * sh * 4 ||
                    !DecompressTextureImage(format, sw, sh, from, static_cast<size_t>(sourceBytes), sw, sh,
                                            decoded.data()))
                {
                    converted->ReleaseThreadSafe();
                    return nullptr;
                }
                sourceView = ImageReference(sw, sh, sw * 4, kTexFormatRGBA32, decoded.data());
            }
            else
                sourceView = ImageReference(sw, sh, GetRowBytesFromWidthAndFormat(sw, format), format,
                                            const_cast<uint8_t*>(from));
            // The destination offset is computed from the target's size and format, which may
            // differ from the source's in both, so sourceOffset cannot be reused.
            uint8_t* to = converted->GetImageData(image) + CalculateMipOffset(width, height, target, level);
            ImageReference(dw, dh, GetRowBytesFromWidthAndFormat(dw, target), target, to)
                .BlitImage(sourceView, kBlitBilinearScale);
        }
    }
    return converted;
}
} // namespace

// ---- Image data ---------------------------------------------------------------------

TextureImageData::TextureImageData(MemLabel label, int width_, int height_, TextureFormat format_,
                                   uint64_t imageSize_, int imageCount_, int mipCount_)
    : SharedTextureData(label), width(width_), height(height_), format(format_), imageSize(imageSize_),
      imageCount(imageCount_), mipCount(mipCount_)
{
}

// Allocates the pixels of all images plus the guard bytes the format asks for. With fill the block
// is set to 0xCD, without it to zero, so the memory is never left uninitialized. On failure data
// ends up empty and false is returned.
bool TextureImageData::AllocatePixels(bool fill)
{
    const uint64_t bytes = GetPixelByteCount() + static_cast<uint64_t>(std::max(0, GetTextureGuardBytes(format)));
    data.resize_uninitialized(static_cast<size_t>(bytes));
    // The resize reports no error itself; a size that falls short of the request is the sign that
    // memory ran out.
    if (data.size() != bytes)
    {
        data.clear();
        return false;
    }
    if (bytes != 0)
        std::memset(data.data(), fill ? 0xCD : 0, static_cast<size_t>(bytes));
    return true;
}

// Returns a separate object with the same description and its own copy of the bytes, guard bytes
// included since data.size() counts them. Data without pixels gives a copy without pixels; null
// means memory ran out. The caller owns the returned reference.
TextureImageData* TextureImageData::Clone() const
{
    TextureImageData* copy =
        NewTextureImageData(GetMemoryLabel(), width, height, format, imageSize, imageCount, mipCount);
    if (copy == nullptr || data.empty())
        return copy;
    copy->data.resize_uninitialized(data.size());
    if (copy->data.size() != data.size())
    {
        copy->ReleaseThreadSafe();
        return nullptr;
    }
    std::memcpy(copy->data.data(), data.data(), data.size());
    return copy;
}

TextureImageData* NewTextureImageData(MemLabel label, int width, int height, TextureFormat format,
                                      uint64_t imageSize, int imageCount, int mipCount)
{
    return NewSharedObject<TextureImageData>(label, width, height, format, imageSize, imageCount, mipCount);
}

// ---- Upload of one chain --------------------------------------------------------------

void UploadTexture2DWithSkip(GfxDevice& device, TextureID id, const uint8_t* data, uint64_t size, int width,
                             int height, int mipCount, TextureFormat format, uint32_t uploadFlags, int colorSpace,
                             int mipSkip)
{
    // The last level is never skipped, and the loop lowers the skip until both sides of the first
    // kept level are at least 8. For 64 x 64 with 7 levels and mipSkip 4, level 4 would be 4 x 4,
    // so the skip becomes 3 and the upload starts at 8 x 8.
    int skip = std::max(0, std::min(mipSkip, mipCount - 1));
    while (skip > 0 && !((width >> skip) > 7 && (height >> skip) > 7))
        --skip;

    uint64_t offset = 0;
    int skipped = 0;
    // Works on the captured width, height and offset, so after each call they describe the next
    // level. The offset must grow by the current level's size before the sides are halved.
    auto skipLevel = [&]() {
        offset += static_cast<uint64_t>(CalculateLevelSize(width, height, format));
        width = std::max(1, width >> 1);
        height = std::max(1, height >> 1);
        ++skipped;
    };
    while (skipped < skip)
        skipLevel();
    // The device limit is applied after the quality skip and without the minimum of 8. With a
    // limit of 4096, a 16384 x 16384 chain loses two levels even when mipSkip is 0.
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    while (skipped < mipCount - 1 && (width > maxSize || height > maxSize))
        skipLevel();

    // When even the last level is too large, or the skipped levels reach past the data, a 1 x 1
    // image is uploaded so that the id still has a texture. The offset test also keeps size -
    // offset below from wrapping around, since both are unsigned.
    if (width > maxSize || height > maxSize || offset > size)
    {
        static const uint8_t kPlaceholder[4] = {0xFF, 0x80, 0x80, 0xFF};
        device.UploadTexture2D(id, kTexDim2D, kPlaceholder, sizeof(kPlaceholder), 1, 1,
                               GetGraphicsFormat(kTexFormatARGB32, colorSpace != 0), 1, uploadFlags, colorSpace);
        return;
    }
    // The level count passed on is what remains after skipping, matching the reduced width, height
    // and byte count.
    device.UploadTexture2D(id, kTexDim2D, data + offset, static_cast<size_t>(size - offset), width, height,
                           GetGraphicsFormat(format, colorSpace != 0), mipCount - skipped, uploadFlags, colorSpace);
}

// ---- Texture2D -------------------------------------------------------------------------

Texture2D::Texture2D(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    // Without a device the second id stays invalid, which CleanupBeforeDestroy checks before it
    // frees the id.
    if (GfxDevice* device = GetGfxDevice())
        m_SecondTexID = device->CreateTextureID();
}

Texture2D::~Texture2D()
{
    // After CleanupBeforeDestroy the pointer is already null and this does nothing.
    ReleaseImageData();
}

// Empty, as there is no class-wide state to set up; the type registration still points to it and
// to CleanupClass.
void Texture2D::InitializeClass()
{
}

void Texture2D::CleanupClass()
{
}

void Texture2D::CleanupBeforeDestroy()
{
    // A streamed upload still running would fill the device texture after
    // it was deleted.
    WaitForStreamedUpload();
    // The device textures go first, while the second id is still valid; only then is that id
    // unregistered and freed.
    DeleteDeviceTextures();
    if (m_SecondTexID.IsValid())
    {
        UnregisterTextureID(m_SecondTexID);
        if (GfxDevice* device = GetGfxDevice())
            device->FreeTextureID(m_SecondTexID);
        m_SecondTexID = TextureID();
    }
    ReleaseImageData();
    Super::CleanupBeforeDestroy();
}

// The pixels' own format wins over the stored field. With no pixels, a field of -1 counts as not
// set and reads as ARGB32.
TextureFormat Texture2D::GetTextureFormat() const
{
    if (m_ImageData != nullptr)
        return m_ImageData->format;
    return m_Format == -1 ? kTexFormatARGB32 : m_Format;
}

// Counts the object and its CPU pixels with their guard bytes; memory held on the device is not
// part of it.
uint64_t Texture2D::GetRuntimeMemoryBytes() const
{
    return sizeof(*this) + (m_ImageData != nullptr ? m_ImageData->data.size() : 0);
}

// Gives up only this object's reference. Pixels already handed to the device stay alive until the
// other holders release them too.
void Texture2D::ReleaseImageData()
{
    if (m_ImageData != nullptr)
    {
        m_ImageData->ReleaseThreadSafe();
        m_ImageData = nullptr;
    }
}

// Copy on write: pixels that someone else still holds are cloned, and the clone replaces
// m_ImageData. Writers must go through here and use the returned pointer, since a pointer taken
// earlier may belong to the old data. Null means there is no data or the copy failed.
TextureImageData* Texture2D::GetImageDataForWriting()
{
    if (m_ImageData == nullptr)
        return nullptr;
    // When the last other holder (the render thread after its upload) has let
    // go, its reads of the pixels come before the writes that follow.
    if (m_ImageData->IsSoleHolder())
        return m_ImageData;
    // The clone is made before the old reference is dropped, so a failed copy leaves the texture
    // with the pixels it had.
    TextureImageData* copy = m_ImageData->Clone();
    if (copy == nullptr)
    {
        LogTextureError(std::string("Texture2D '") + GetName() + "': its pixels could not be copied for writing",
                        this);
        return nullptr;
    }
    m_ImageData->ReleaseThreadSafe();
    m_ImageData = copy;
    return m_ImageData;
}

// The two flags are cleared as their textures are deleted, so a repeated call does not delete them
// twice. Without a device nothing changes, the flags included.
void Texture2D::DeleteDeviceTextures()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    if ((m_CreationFlags & kExternalNativeMask) != 0 && m_TexID.IsValid())
        device->UnregisterNativeTexture(m_TexID);
    if (m_Uploaded)
    {
        device->DeleteTexture(m_TexID);
        m_Uploaded = false;
    }
    if (m_ScaledCopyInUse)
    {
        // The id is asked for while m_ScaledCopyInUse is still set. Keep that order:
        // FillStreamedUploadRequest likewise sets the flag before it takes the second id from
        // GetTextureID.
        device->DeleteTexture(GetTextureID());
        m_ScaledCopyInUse = false;
    }
}

void Texture2D::UpdateTexelSizeAndPowerOfTwo()
{
    // The texel size follows the GPU size, while the power-of-two test looks at the texture's own
    // size. A zero side gives 1.0 instead of a division by zero: 256 x 0 yields 1/256 and 1.
    m_TexelSizeX = m_GPUWidth > 0 ? 1.0f / static_cast<float>(m_GPUWidth) : 1.0f;
    m_TexelSizeY = m_GPUHeight > 0 ? 1.0f / static_cast<float>(m_GPUHeight) : 1.0f;
    m_IsPowerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
}

// Every refusal comes before the first member is changed, so when this returns false the texture
// is as it was. True does not promise pixels: if their allocation fails, an error is logged,
// m_ImageData stays null and UploadTexture will report that there is no data.
bool Texture2D::InitTexture(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount,
                            void* nativeTexture, int nativeDimension)
{
    // Zero is accepted for either side; UploadTexture quietly does nothing for such a texture.
    if (width < 0 || height < 0 || width > kMaxTextureSide || height > kMaxTextureSide)
    {
        LogTextureError("Texture has out of range width / height", this);
        return false;
    }
    if (!IsTexture2DFormatNumber(format))
    {
        LogTextureError("TextureFormat is invalid!", this);
        return false;
    }
    // Formats 15 to 22 are the only ones held against the device's support table here. The check
    // must follow the format check above.
    if (format >= 15 && format <= 22 && !GetGraphicsCaps().supportsTextureFormat[format])
    {
        LogTextureError("TextureFormat " + std::to_string(format) + " is not supported on this platform", this);
        return false;
    }
    if (imageCount < 1)
    {
        LogTextureError("Texture has out of range image count", this);
        return false;
    }

    const bool mipChain = (flags & kMipmapMask) != 0;
    int64_t imageSize = 0;
    // The levels the pixels hold; the texture never claims more.
    int levelsInData = 1;
    if (mipCount != -1)
    {
        // Without the mipmap flag the pixels hold one level whatever count was asked for. With the
        // flag a count of 0 becomes 1.
        levelsInData = mipChain ? std::max(1, mipCount) : 1;
        // The chain size is asked for even with one level, so that levelsInData alone decides the
        // byte count.
        imageSize = TextureImageByteSize(width, height, format, true, levelsInData);
    }
    else if (mipChain)
    {
        // A count of -1 with the mipmap flag means the full chain. It is counted on the compatible
        // size, while the bytes are computed for the size that was passed in.
        mipCount = CalculateMipMapCount(GetCompatibleTextureSize(width, true, format),
                                        GetCompatibleTextureSize(height, true, format), 1);
        imageSize = TextureImageByteSize(width, height, format, true, mipCount);
        levelsInData = mipCount;
    }
    else
    {
        imageSize = TextureImageByteSize(width, height, format, false, 1);
        mipCount = 1;
    }
    // The sum is made in 64 bits and must fit in 32. Four images of 1073741824 bytes come to
    // 4294967296, one more than the limit, and are refused without a log message.
    const uint64_t total = static_cast<uint64_t>(imageSize) * static_cast<uint64_t>(imageCount) +
                           static_cast<uint64_t>(std::max(0, GetTextureGuardBytes(format)));
    if (imageSize < 0 || total > 0xFFFFFFFFull)
        return false;

    GfxDevice* device = GetGfxDevice();
    // The id is tied to a texture made elsewhere. The added flag keeps pixels from being allocated
    // further down and makes DeleteDeviceTextures unregister the native texture later.
    if (nativeTexture != nullptr && device != nullptr)
    {
        (void)nativeDimension;
        device->RegisterNativeTexture(m_TexID, nativeTexture);
        flags |= kExternalNativeMask;
    }

    // The CPU pixels are replaced in either case; the flag only decides whether the device texture
    // survives until the next upload.
    if ((flags & kKeepDeviceTextureMask) != 0)
        ReleaseImageData();
    else
    {
        ReleaseImageData();
        DeleteDeviceTextures();
    }

    m_CreationFlags = flags;
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_CompleteImageSize = static_cast<int>(imageSize);
    m_ImageCount = imageCount;
    // The GPU size may be larger than the texture's own size when the format or the mip chain
    // needs it.
    m_GPUWidth = GetCompatibleTextureSize(width, mipChain, format);
    m_GPUHeight = GetCompatibleTextureSize(height, mipChain, format);

    // The requested count is taken only if both the GPU size and the stored pixels have that many
    // levels; otherwise the texture has one. Asking for 5 levels without the mipmap flag stores
    // one level and so gives 1.
    m_MipCount = 1;
    if (mipCount > 0 && mipCount <= CalculateMipMapCount(m_GPUWidth, m_GPUHeight, 1) && mipCount <= levelsInData)
        m_MipCount = mipCount;

    if ((flags & kExternalNativeMask) == 0)
    {
        m_ImageData = NewTextureImageData(ImageDataLabelFor(GetMemoryLabel()), width, height, format,
                                          static_cast<uint64_t>(imageSize), imageCount, m_MipCount);
        // kNoFillMask selects zeroed memory; without it the pixels start as 0xCD bytes.
        if (m_ImageData == nullptr || !m_ImageData->AllocatePixels((flags & kNoFillMask) == 0))
        {
            LogTextureError(std::string("Texture2D '") + GetName() + "': its pixels could not be allocated", this);
            ReleaseImageData();
        }
    }
    UpdateTexelSizeAndPowerOfTwo();
    return true;
}

// Chooses what goes to the two ids and gives the caller one reference for each output, even when
// both are the same object. A second image equal to m_ImageData tells UploadTexture that nothing
// goes to the second id. The caller must have checked that m_ImageData has pixels. On false no
// reference is handed out.
bool Texture2D::PrepareUploadImages(TextureImageData*& mainImage, TextureImageData*& secondImage)
{
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;
    // At least 1, so the remainders below never divide by zero. With a block of 4, 256 x 128 is
    // uploaded as it is, while 130 x 64 leaves a remainder of 2 and is padded.
    const int block = std::max(1, GetTextureFormatBlockSize(m_ImageData->format));
    if (m_ImageData->width % block == 0 && m_ImageData->height % block == 0)
    {
        m_ImageData->AddRefThreadSafe();
        m_ImageData->AddRefThreadSafe();
        mainImage = secondImage = m_ImageData;
        m_TexelSizeX = 1.0f / static_cast<float>(std::max(1, m_ImageData->width));
        m_TexelSizeY = 1.0f / static_cast<float>(std::max(1, m_ImageData->height));
        return true;
    }
    // A compressed side that is not a whole number of blocks: the data is
    // padded by whole blocks, the extra blocks zeroed, at the compatible size.
    const TextureImageData& source = *m_ImageData;
    const bool mipChain = HasMipMap();
    const int width = GetCompatibleTextureSize(source.width, mipChain, source.format);
    const int height = GetCompatibleTextureSize(source.height, mipChain, source.format);
    // Bounded by both chains: no level is read that the source lacks, and none is made that the
    // padded size has no room for.
    const int levels = std::min(source.mipCount, CalculateMipMapCount(width, height, 1));
    const int64_t imageSize = CalculateMipChainSize(width, height, source.format, levels);
    TextureImageData* padded =
        NewTextureImageData(source.GetMemoryLabel(), width, height, source.format, static_cast<uint64_t>(imageSize),
                            source.imageCount, levels);
    // False asks for zeroed memory, which the padding relies on: the copy below does not reach the
    // extra blocks.
    if (padded == nullptr || !padded->AllocatePixels(false))
    {
        if (padded != nullptr)
            padded->ReleaseThreadSafe();
        return false;
    }
    for (int image = 0; image < source.imageCount; ++image)
    {
        for (int level = 0; level < levels; ++level)
        {
            const int sw = std::max(1, source.width >> level), sh = std::max(1, source.height >> level);
            const int dw = std::max(1, width >> level), dh = std::max(1, height >> level);
            const int64_t sourceRow = GetRowBytesFromWidthAndFormat(sw, source.format);
            const int64_t destinationRow = GetRowBytesFromWidthAndFormat(dw, source.format);
            // Rows here are rows of blocks, rounded up. With a block of 4 a height of 130 has (130
            // + 3) / 4 = 33 rows; if the padded height is 256 it has 64, and the last 31 stay
            // zero.
            const int sourceRows = (sh + block - 1) / block;
            const int destinationRows = (dh + block - 1) / block;
            const uint8_t* from = source.GetImageData(image) + CalculateMipOffset(source.width, source.height,
                                                                                  source.format, level);
            uint8_t* to = padded->GetImageData(image) + CalculateMipOffset(width, height, source.format, level);
            const int rows = std::min(sourceRows, destinationRows);
            // The two images have different row lengths, so rows are copied one by one, and the
            // shorter length keeps the copy inside both.
            const int64_t rowBytes = std::min(sourceRow, destinationRow);
            for (int row = 0; row < rows; ++row)
                std::memcpy(to + row * destinationRow, from + row * sourceRow, static_cast<size_t>(rowBytes));
        }
    }
    // The device binds the padded copy on the second id; the main id takes
    // a copy scaled from the data in the upload format, where the format can
    // be decoded here. Without a decoder the padded copy alone goes to the
    // main id.
    TextureImageData* converted = m_UsageMode == 6 ? nullptr : MakeConvertedImage(source, width, height, levels);
    if (converted != nullptr)
    {
        mainImage = converted;
        secondImage = padded;
    }
    else
    {
        // Also taken when m_UsageMode is 6, where no scaled copy is made. The original is returned
        // as second image with an added reference, because the caller releases both outputs.
        mainImage = padded;
        m_ImageData->AddRefThreadSafe();
        secondImage = m_ImageData;
    }
    // The GPU size is the padded one, but the texel size comes from the unpadded source.
    // UploadTexture replaces the texel size again when m_UsageMode is 6.
    m_GPUWidth = width;
    m_GPUHeight = height;
    m_TexelSizeX = 1.0f / static_cast<float>(std::max(1, source.width));
    m_TexelSizeY = 1.0f / static_cast<float>(std::max(1, source.height));
    return true;
}

// Sends the held pixels to the device. Both images are fully prepared before the first device
// call, so a failed preparation leaves the device textures alone. The references from
// PrepareUploadImages are either passed to the device or released here.
void Texture2D::UploadTexture()
{
    if (m_ImageData == nullptr)
    {
        LogTextureError("No texture data available to upload", this);
        return;
    }
    // An empty texture is legal and is not reported, unlike one that has a size but no pixels.
    if (m_Width == 0 || m_Height == 0 || m_ImageData->imageCount == 0)
        return;
    if (!m_ImageData->HasPixels())
    {
        LogTextureError("No texture data available to upload", this);
        return;
    }
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;

    TextureImageData* mainImage = nullptr;
    TextureImageData* secondImage = nullptr;
    if (!PrepareUploadImages(mainImage, secondImage))
    {
        LogTextureError(std::string("Texture2D '") + GetName() + "': the upload copy could not be made", this);
        return;
    }
    // Equal images mean the data went through unchanged and the sizes already fit. Otherwise the
    // GPU size must follow the image really uploaded, because the level count below is computed
    // from it.
    if (m_UsageMode == 6 || mainImage != secondImage)
    {
        m_GPUWidth = mainImage->width;
        m_GPUHeight = mainImage->height;
        if (m_UsageMode == 6)
        {
            m_TexelSizeX = 1.0f / static_cast<float>(m_GPUWidth);
            m_TexelSizeY = 1.0f / static_cast<float>(m_GPUHeight);
        }
    }

    // The levels the data holds, never more than the chain of the GPU size.
    const int mipCount = std::min(mainImage->mipCount, CalculateMipMapCount(m_GPUWidth, m_GPUHeight, 1));
    const int colorSpace = GetActiveStoredColorSpace();
    UploadTexture2DWithSkip(*device, m_TexID, mainImage->GetImageData(), mainImage->imageSize, mainImage->width,
                            mainImage->height, mipCount, mainImage->format, m_IsReadable ? 3u : 1u, colorSpace,
                            GetTextureQuality());
    RegisterTextureID(m_TexID, this);
    // Judged from the prepared image, not from the original. The result also serves the second id,
    // whose image has the same width and height when it is uploaded.
    const bool nonPowerOfTwo = !(IsPowerOfTwo(mainImage->width) &&
                                 IsPowerOfTwo(mainImage->height));
    m_TextureSettings.Apply(m_TexID, kTexDim2D, mipCount > 1, nonPowerOfTwo);
    m_Uploaded = true;
    // The reference passes to the device here, so mainImage must not be used afterwards.
    // m_ImageData has its own reference and stays valid.
    device->ReleaseSharedTextureData(mainImage);

    if (m_UsageMode == 6 || secondImage == m_ImageData)
    {
        // Nothing of it goes to the second id.
        secondImage->ReleaseThreadSafe();
    }
    else
    {
        // From now on DeleteDeviceTextures also removes the second texture.
        m_ScaledCopyInUse = true;
        const int secondMips = std::min(secondImage->mipCount, CalculateMipMapCount(m_GPUWidth, m_GPUHeight, 1));
        UploadTexture2DWithSkip(*device, m_SecondTexID, secondImage->GetImageData(), secondImage->imageSize,
                                secondImage->width, secondImage->height, secondMips, secondImage->format, 1u,
                                colorSpace, GetTextureQuality());
        RegisterTextureID(m_SecondTexID, this);
        m_TextureSettings.Apply(m_SecondTexID, kTexDim2D, secondMips > 1, nonPowerOfTwo);
        device->ReleaseSharedTextureData(secondImage);
    }

    device->SetTextureName(m_TexID, GetName());
    // This drops only the texture's own reference; the device may still be reading the references
    // it was given above. A later UploadTexture needs new pixels first.
    if (!m_IsReadable)
        ReleaseImageData();
}

// The order counts: mipmaps are rebuilt while the pixels are still held, and m_IsReadable is
// changed before the upload, which reads it to choose its flags and to decide whether the pixels
// are dropped. m_IsUnreloadable then keeps UnloadFromDevice, unless forced, from deleting a
// texture whose pixels are gone.
void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (updateMipmaps)
        RebuildMipMap();
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    UploadTexture();
}

void Texture2D::RebuildMipMap()
{
    // Having nothing to rebuild is not an error: a texture with no pixels, or one without a mip
    // chain, returns quietly.
    if (m_ImageData == nullptr || !((m_CreationFlags & kMipmapMask) != 0 || HasMipMap()))
        return;
    if (IsCompressedTextureFormat(m_ImageData->format))
    {
        LogTextureError("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    // The device may still hold the pixels of the last upload, so the levels are written through
    // the copy-on-write getter and not through m_ImageData.
    TextureImageData* data = GetImageDataForWriting();
    if (data == nullptr || !data->HasPixels())
        return;
    // Each image has its own chain, rebuilt from its top level.
    for (int image = 0; image < data->imageCount; ++image)
        CreateMipMap(data->GetImageData(image), data->width, data->height, 1, data->format);
}

bool Texture2D::SupportsNonPowerOfTwoUpload() const
{
    // A support value of 0 refuses such sizes and 2 accepts them with or without mipmaps. Other
    // values, such as 1, accept them only without mipmaps.
    const int support = GetGraphicsCaps().npotSupport;
    if (support == 0)
        return false;
    return HasMipMap() ? support == 2 : true;
}

void Texture2D::AwakeOnLoadingThread()
{
    Super::AwakeOnLoadingThread();
    // Queued already on the loading thread; AwakeAfterLoad picks up the result through
    // CompleteStreamedUpload.
    if (m_StreamData.IsValid())
        QueueStreamedUpload(1, 0);
}

// Turns the stream description into an upload request. Both checks come before the request or a
// member is touched, so false leaves them unchanged. With true the texture is marked as uploaded
// in advance, and CompleteStreamedUpload takes that back if the upload fails.
bool Texture2D::FillStreamedUploadRequest(AsyncUploadRequest& request, int mipSkip)
{
    const TextureFormat format = GetTextureFormat();
    const bool hasMips = HasMipMap();
    int width = m_Width, height = m_Height, mipCount = std::max(1, m_MipCount);
    const int imageCount = m_ImageCount;
    // The stream must hold exactly the images the fields describe, inside
    // its file: anything else would read other data or past the file.
    const int64_t chainBytes =
        hasMips ? CalculateMipChainSize(width, height, format, mipCount) : CalculateLevelSize(width, height, format);
    // Negative values are raised to 0 before the unsigned casts. One 64 x 64 RGBA32 image with a
    // single level describes 16384 bytes, and a stream of any other size is refused.
    const uint64_t expected = static_cast<uint64_t>(std::max<int64_t>(0, chainBytes)) *
                              static_cast<uint64_t>(std::max(0, imageCount));
    const std::string prefix = std::string("Texture2D '") + GetName() + "': its stream data in '" +
                               m_StreamData.path.c_str() + "' ";
    if (width <= 0 || height <= 0 || imageCount <= 0 || chainBytes <= 0 || expected != m_StreamData.size)
    {
        LogTextureError(prefix + "holds " + std::to_string(m_StreamData.size) + " bytes where its sizes describe " +
                            std::to_string(expected) + "; nothing is uploaded",
                        this);
        return false;
    }
    FileSystem* fileSystem = GetFileSystem();
    const core::string path = fileSystem != nullptr ? fileSystem->ToAbsolutePath(m_StreamData.path) : m_StreamData.path;
    {
        File file;
        // Added in 64 bits so that a large offset cannot wrap. A file that does not open counts as
        // length 0 and is refused by the same test.
        const uint64_t end = static_cast<uint64_t>(m_StreamData.offset) + m_StreamData.size;
        const uint64_t length = file.Open(path, kFilePermissionRead) ? file.GetFileLength() : 0;
        if (end > length)
        {
            LogTextureError(prefix + "(offset " + std::to_string(m_StreamData.offset) + ", " +
                                std::to_string(m_StreamData.size) + " bytes) lies outside the file of " +
                                std::to_string(length) + " bytes; nothing is uploaded",
                            this);
            return false;
        }
    }

    uint64_t offset = m_StreamData.offset;
    // Cube textures keep all their levels. A mipSkip of 0 also leaves out the device size limit
    // below.
    if (mipSkip > 0 && GetDimension() != kTexDimCUBE)
    {
        // Follows the same rule as UploadTexture2DWithSkip, so change both together. A 1024 x 1024
        // chain with mipSkip 2 starts at 256 x 256.
        int skip = std::max(0, std::min(mipSkip, mipCount - 1));
        while (skip > 0 && !((width >> skip) > 7 && (height >> skip) > 7))
            --skip;
        int skipped = 0;
        auto skipLevel = [&]() {
            offset += static_cast<uint64_t>(CalculateLevelSize(width, height, format));
            width = std::max(1, width >> 1);
            height = std::max(1, height >> 1);
            ++skipped;
        };
        while (skipped < skip)
            skipLevel();
        const int maxSize = GetGraphicsCaps().maxTextureSize;
        while (skipped < mipCount - 1 && (width > maxSize || height > maxSize))
            skipLevel();
        // From here on width, height, mipCount and offset describe the kept part of the chain, and
        // the request is filled from them. m_Width and m_Height still give the full size.
        mipCount -= skipped;
        // The stored data the request reads starts at the first kept level.
        request.dataWidth = width;
        request.dataHeight = height;
        // Only the low byte is replaced, with the remaining level count: settings of 0x1234 and 9
        // levels give 0x1209.
        request.settings = (request.settings & ~0xFFu) | static_cast<uint32_t>(mipCount & 0xFF);
    }

    request.format = format;
    request.filePath = path;
    request.fileOffset = offset;
    request.width = width;
    request.height = height;
    request.mipSkip = static_cast<uint32_t>(std::max(0, mipSkip));
    // The bytes of one image from its first kept level on; the number of images is passed
    // separately.
    request.dataSize = static_cast<uint64_t>(
        hasMips ? CalculateMipChainSize(width, height, format, mipCount) : CalculateLevelSize(width, height, format));
    request.imageCount = imageCount;
    if (hasMips)
        request.flags |= kAsyncUploadHasMipMaps;

    const int block = std::max(1, GetTextureFormatBlockSize(format));
    // Direct upload needs whole blocks and also a size the device accepts. PrepareUploadImages
    // tests the blocks alone. The texel size uses the full size, so skipped levels do not change
    // it.
    if (width % block == 0 && height % block == 0 && (m_IsPowerOfTwo || SupportsNonPowerOfTwoUpload()))
    {
        m_TexelSizeX = 1.0f / static_cast<float>(std::max(1, m_Width));
        m_TexelSizeY = 1.0f / static_cast<float>(std::max(1, m_Height));
    }
    else
    {
        // The stored data cannot go up as it is. Two results are described at the compatible size:
        // one in the stored format and one that is RGBA32 when the stored format is compressed.
        request.flags |= kAsyncUploadConvert;
        const int compatibleWidth = GetCompatibleTextureSize(width, hasMips, format);
        const int compatibleHeight = GetCompatibleTextureSize(height, hasMips, format);
        const int levels = std::min(mipCount, CalculateMipMapCount(compatibleWidth, compatibleHeight, 1));
        auto describe = [&](AsyncUploadImage& image, TextureFormat imageFormat) {
            image.format = imageFormat;
            image.width = compatibleWidth;
            image.height = compatibleHeight;
            image.imageSize =
                static_cast<uint64_t>(CalculateMipChainSize(compatibleWidth, compatibleHeight, imageFormat, levels));
            image.imageCount = imageCount;
            image.mipCount = levels;
        };
        describe(request.firstConverted, format);
        describe(request.secondConverted, IsCompressedTextureFormat(format) ? kTexFormatRGBA32 : format);
        if (m_UsageMode == 6)
        {
            // In this mode there is no second texture, so the compatible size becomes the GPU
            // size, from which the texel size is computed below.
            m_GPUWidth = compatibleWidth;
            m_GPUHeight = compatibleHeight;
        }
        else if (compatibleWidth != width || compatibleHeight != height)
        {
            // A second texture is needed only if the conversion changes the size; with an
            // unchanged size the main id is enough. The flag is set before GetTextureID is asked
            // for the id.
            request.flags |= kAsyncUploadSecondTexture;
            m_ScaledCopyInUse = true;
            request.secondTextureID = GetTextureID();
        }
    }
    if (m_UsageMode == 6)
    {
        m_TexelSizeX = 1.0f / static_cast<float>(std::max(1, m_GPUWidth));
        m_TexelSizeY = 1.0f / static_cast<float>(std::max(1, m_GPUHeight));
    }
    m_Uploaded = true;
    return true;
}

// Finishes a queued upload and returns whether the device now holds the texture. False covers both
// a texture without stream data and a failed upload.
bool Texture2D::CompleteStreamedUpload()
{
    if (!m_StreamData.IsValid())
        return false;
    if (m_ScaledCopyInUse && m_UsageMode != 6)
        RegisterTextureID(GetTextureID(), this);
    const bool done = Super::CompleteStreamedUpload();
    if (!done)
    {
        // The streamed upload failed: no device texture holds the data.
        UnregisterTextureID(m_SecondTexID);
        m_Uploaded = false;
        m_ScaledCopyInUse = false;
    }
    // Released after failure as well. AwakeAfterLoad then finds m_ImageData null and does not try
    // to upload an object that has sizes but no pixels.
    ReleaseImageData();
    return done;
}

void Texture2D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // With this bit set the base class work is done, but neither kind of upload is finished or
    // started here.
    if ((awakeMode & 0x20) != 0)
        return;
    // Stream data comes first; held pixels are uploaded only when the stream did not deliver.
    if (!CompleteStreamedUpload() && m_ImageData != nullptr)
        UploadTexture();
}

bool Texture2D::CanReupload() const
{
    // This test goes first: a texture marked unreloadable is refused even if it still holds
    // pixels.
    if (m_IsUnreloadable)
        return false;
    if (m_ImageData != nullptr || m_IsReadable)
        return true;
    return CanReloadFromDisk();
}

void Texture2D::UnloadFromDevice(bool force)
{
    if (m_IsUnreloadable && !force)
        return;
    // Removes the device textures and the registrations, but frees neither id nor the CPU pixels,
    // so ReloadToDevice can fill the same ids again.
    DeleteDeviceTextures();
    UnregisterTextureID(m_TexID);
    UnregisterTextureID(m_SecondTexID);
}

void Texture2D::ReloadToDevice()
{
    if (m_IsUnreloadable)
        return;
    // Disk comes first; the held pixels are uploaded only if that reports failure.
    if (!ReloadFromDiskKeepingSettings(m_ImageData, m_IsReadable))
        UploadTexture();
}

// ---- Serialized form ---------------------------------------------------------------------

template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The fields below hold sizes, settings and bytes but no references to other objects, so a
    // remap pass ends after the base class.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.SetVersion(2);
        // The values go through locals and not straight into the members, so that TransferPixels
        // can check them together before the texture takes them over. When writing they come from
        // the held pixels: a texture without any writes zero sizes.
        const TextureImageData* image = m_ImageData;
        int width = image != nullptr ? image->width : 0;
        int height = image != nullptr ? image->height : 0;
        int imageSize = image != nullptr ? static_cast<int>(image->imageSize) : 0;
        int format = image != nullptr ? image->format : 0;
        int mipCount = image != nullptr ? image->mipCount : 1;
        int imageCount = image != nullptr ? image->imageCount : 0;
        if constexpr (TransferFunction::IsReading())
        {
            // Reading starts from these defaults, so values of the image held before do not leak
            // into the new one.
            mipCount = 1;
            imageCount = 0;
        }
        // The sequence of these calls is the stored layout. Moving, adding or removing one changes
        // what is read from existing data.
        transfer.Transfer(width, "m_Width", kNotEditableMask);
        transfer.Transfer(height, "m_Height", kNotEditableMask);
        transfer.Transfer(imageSize, "m_CompleteImageSize", kNotEditableMask);
        transfer.Transfer(format, "m_TextureFormat", kHideInEditorMask);
        bool readMipMapFlag = false;
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // Version 1 stored a yes/no flag in place of a level count. Yes becomes the full
            // chain, for example 9 levels for 256 x 256, and no becomes 1. This needs width,
            // height and format, which have been read by now.
            if (transfer.IsVersionAtMost(1))
            {
                bool mipMap = false;
                transfer.Transfer(mipMap, "m_MipMap");
                readMipMapFlag = true;
                mipCount = mipMap ? CalculateMipMapCount(GetCompatibleTextureSize(width, true, format),
                                                         GetCompatibleTextureSize(height, true, format), 1)
                                  : 1;
            }
        }
        if (!readMipMapFlag)
            transfer.Transfer(mipCount, "m_MipCount", kNotEditableMask);
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        // The flag before this takes one byte; aligning puts the next integer at the position the
        // layout expects.
        transfer.Align();
        transfer.Transfer(imageCount, "m_ImageCount", kNotEditableMask);
        transfer.Transfer(m_TextureDimension, "m_TextureDimension", kHideInEditorMask);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_UsageMode, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        const bool pixelsMissing = TransferPixels(transfer, width, height, format, imageSize, imageCount, mipCount);
        transfer.Transfer(m_StreamData, "m_StreamData");
        if constexpr (TransferFunction::IsReading())
        {
            // This can be judged only now, because the stream description is stored after the
            // pixels. Missing bytes are normal for a texture whose data lives in a resource file.
            if (pixelsMissing && !m_StreamData.IsValid())
            {
                LogTextureError(std::string("Texture2D '") + GetName() +
                                    "': its image data holds no bytes and it has no stream data; nothing is uploaded",
                                this);
                ReleaseImageData();
            }
        }
    }
}

// Declares, writes or reads the pixel bytes, depending on the transfer type. The result is true in
// one case only: a read whose fields are valid and describe pixels, but whose stored byte count is
// 0. Refused data returns false because it has been reported here already.
template<class TransferFunction>
bool Texture2D::TransferPixels(TransferFunction& transfer, int width, int height, TextureFormat format,
                               int imageSize, int imageCount, int mipCount)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeGenerator>)
    {
        (void)width, (void)height, (void)format, (void)imageSize, (void)imageCount, (void)mipCount;
        transfer.TransferTypelessData("image data", kHideInEditorMask);
        return false;
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        (void)width, (void)height, (void)format, (void)imageSize, (void)mipCount;
        // The byte count leaves out the guard bytes, which exist only in memory. Without pixels a
        // count of 0 is written, and reading returns that as missing pixels.
        const bool hasPixels = m_ImageData != nullptr && m_ImageData->HasPixels();
        int32_t count = hasPixels ? static_cast<int32_t>(m_ImageData->GetPixelByteCount()) : 0;
        transfer.TransferTypelessDataSize(count);
        transfer.TransferTypelessData(count, hasPixels ? m_ImageData->GetImageData() : nullptr);
        return false;
    }
    else
    {
        int32_t count = 0;
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryReader>)
            transfer.TransferTypelessDataSize(count, "image data");
        else
            transfer.TransferTypelessDataSize(count);

        // The fields must describe a texture this class can hold, and the
        // bytes must be exactly what they describe (or none, for data kept
        // in a resource file); anything else is refused before any pixels
        // are allocated.
        std::string fault;
        const bool mipChain = mipCount > 1;
        // The first fault found is kept, and the order matters: sides and format are checked
        // before the mip count and chain size are computed from them. An image size larger than
        // its chain passes; a smaller one would let later code read past the pixels.
        if (width < 0 || height < 0 || width > kMaxTextureSide || height > kMaxTextureSide)
            fault = "its width / height are out of range";
        else if (!IsTexture2DFormatNumber(format))
            fault = "its texture format " + std::to_string(format) + " is invalid";
        else if (imageSize < 0 || imageCount < 0)
            fault = "its image size or count is negative";
        else if (mipCount < 1 || mipCount > CalculateMipMapCount(GetCompatibleTextureSize(width, mipChain, format),
                                                                 GetCompatibleTextureSize(height, mipChain, format),
                                                                 1))
            fault = "its mip count " + std::to_string(mipCount) + " does not fit its size";
        else if (imageCount > 0 && width > 0 && height > 0 &&
                 static_cast<int64_t>(imageSize) < CalculateMipChainSize(width, height, format, mipCount))
            fault = "its image size " + std::to_string(imageSize) + " is smaller than its mip chain";
        // For one 64 x 64 RGBA32 image with all 7 levels the chain is 21844 bytes. With that image
        // size, a count of 21844 or 0 is accepted and 21843 is refused.
        const uint64_t expected = static_cast<uint64_t>(std::max(0, imageSize)) *
                                  static_cast<uint64_t>(std::max(0, imageCount));
        if (fault.empty() && count != 0 && (count < 0 || static_cast<uint64_t>(count) != expected))
            fault = "its image data holds " + std::to_string(count) + " bytes where its sizes describe " +
                    std::to_string(expected);
        if constexpr (std::is_same_v<TransferFunction, StreamedBinaryReader>)
        {
            // This reader can tell how much data is left, so a count that runs past the end is
            // refused before memory is allocated for it.
            if (fault.empty() && count > 0 &&
                static_cast<uint64_t>(count) > transfer.GetCachedReader().GetRemainingBytes())
                fault = "its image data of " + std::to_string(count) + " bytes runs past the end of the data";
        }

        // The previous pixels and device textures go whether or not the new data is accepted, so
        // the new fields never describe an old texture.
        ReleaseImageData();
        DeleteDeviceTextures();
        if (!fault.empty())
        {
            LogTextureError(std::string("Texture2D '") + GetName() + "': " + fault + "; nothing is uploaded", this);
            // Refused data leaves an empty texture. m_ImageData stays null, so AwakeAfterLoad has
            // nothing to upload.
            m_Width = m_Height = 0;
            m_Format = format;
            m_CompleteImageSize = 0;
            m_ImageCount = 0;
            m_GPUWidth = m_GPUHeight = 0;
            m_MipCount = 1;
            UpdateTexelSizeAndPowerOfTwo();
            // The count is still passed on, without a destination, because Transfer goes on to
            // read the stream description after this. A negative count becomes 0.
            transfer.TransferTypelessData(count > 0 ? count : 0, nullptr);
            return false;
        }

        m_Width = width;
        m_Height = height;
        m_Format = format;
        m_CompleteImageSize = imageSize;
        m_ImageCount = imageCount;
        m_GPUWidth = GetCompatibleTextureSize(width, mipChain, format);
        m_GPUHeight = GetCompatibleTextureSize(height, mipChain, format);
        m_MipCount = mipCount;
        UpdateTexelSizeAndPowerOfTwo();

        // Created even when no bytes are stored, so that size, format and counts are known while
        // the pixels are still to come from a stream.
        m_ImageData = NewTextureImageData(ImageDataLabelFor(GetMemoryLabel()), width, height, format,
                                          static_cast<uint64_t>(imageSize), imageCount, mipCount);
        // Pixels only for bytes that are there: a texture kept in a resource
        // file gets its pixels on the device.
        if (m_ImageData != nullptr && count != 0 && !m_ImageData->AllocatePixels(false))
            ReleaseImageData();
        uint8_t* pixels = (m_ImageData != nullptr && count != 0) ? m_ImageData->GetImageData() : nullptr;
        transfer.TransferTypelessData(count, pixels);
        // Pixels count as missing only if the fields describe some and none were stored. A failed
        // allocation has a count above 0 and so returns false.
        if (pixels == nullptr)
            return count == 0 && expected != 0;
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryReader>)
        {
            // The pixels are read as plain bytes, so units wider than a byte must be swapped here
            // when the data has the other byte order. Formats 2, 7 and 13 are swapped in pairs,
            // turning 12 34 into 34 12, and format 6 in groups of four; other formats stay as
            // read.
            if ((transfer.GetFlags() & kSwapEndianess) != 0)
            {
                if (format == 2 || format == 7 || format == 13)
                    SwapTextureUnits(pixels, static_cast<uint64_t>(count), 2);
                else if (format == 6)
                    SwapTextureUnits(pixels, static_cast<uint64_t>(count), 4);
            }
        }
        return false;
    }
}
DOROD_IMPLEMENT_SERIALIZE(Texture2D)

void RegisterClass_Texture2D()
{
    // The description is completed, hooks and attributes included, before it is handed to the
    // registry.
    TypeRegistrationDesc desc = MakeTypeRegistration<Texture2D>(28, "Texture2D", "");
    desc.initializeClass = &Texture2D::InitializeClass;
    desc.cleanupClass = &Texture2D::CleanupClass;
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
