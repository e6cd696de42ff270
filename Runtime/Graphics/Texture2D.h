// Texture2D (ClassID 28): the two-dimensional texture asset. Its pixels live
// in a reference-counted image-data record (a mip chain for each of one or
// more images) that uploads share instead of copying; the texture keeps them
// in memory only while it is readable.
#pragma once

#include "Runtime/GfxDevice/SharedTextureData.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <cstdint>

class GfxDevice;

// The pixel storage of a 2D texture: image i starts at byte i x imageSize and
// holds mipCount levels from level 0. The reference count is atomic (uploads
// hold references until the device has run them); a holder that wants to
// change pixels while others share the record copies it first.
class TextureImageData : public SharedTextureData
{
public:
    TextureImageData(MemLabel label, int width, int height, TextureFormat format, uint64_t imageSize,
                     int imageCount, int mipCount);

    // Allocates imageSize x imageCount bytes plus the format's guard bytes,
    // filled with 0xCD when fill is set (else zero). False when the
    // allocation fails; the pixels are then empty.
    bool AllocatePixels(bool fill);
    bool HasPixels() const { return !data.empty(); }
    uint8_t* GetImageData(int image = 0) { return data.empty() ? nullptr : data.data() + image * imageSize; }
    const uint8_t* GetImageData(int image = 0) const
    {
        return data.empty() ? nullptr : data.data() + image * imageSize;
    }
    // Bytes of all images (without the guard bytes).
    uint64_t GetPixelByteCount() const { return imageSize * static_cast<uint64_t>(imageCount); }

    // A record of its own with the same values and a copy of the pixels; null
    // when the allocation fails.
    TextureImageData* Clone() const;

    int width;
    int height;
    TextureFormat format;
    uint64_t imageSize;
    int imageCount;
    int mipCount;
};

// Makes a record under label (one reference); null when it cannot be made.
TextureImageData* NewTextureImageData(MemLabel label, int width, int height, TextureFormat format,
                                      uint64_t imageSize, int imageCount, int mipCount);

// Uploads one 2D image chain to id on device, skipping up to mipSkip top
// levels (never below 8 pixels a side) and more while the image exceeds the
// device's maximum size; beyond it even then, a 1 x 1 placeholder goes up.
void UploadTexture2DWithSkip(GfxDevice& device, TextureID id, const uint8_t* data, uint64_t size, int width,
                             int height, int mipCount, TextureFormat format, uint32_t uploadFlags, int colorSpace,
                             int mipSkip);

class Texture2D : public Texture
{
    DOROD_DECLARE_OBJECT(Texture2D, Texture)
    DOROD_DECLARE_SERIALIZE(Texture2D)
public:
    // Creation flags of InitTexture.
    enum
    {
        kMipmapMask = 1 << 0,
        kNoFillMask = 1 << 2,
        kKeepDeviceTextureMask = 1 << 3,
        kExternalNativeMask = 1 << 4,
    };
    static constexpr int kMaxTextureSide = 16384;

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Texture2D(MemLabel label, ObjectCreationMode mode);
    ~Texture2D() override;

    static void InitializeClass();
    static void CleanupClass();

    // Deletes the device textures and frees the second id; then the base.
    void CleanupBeforeDestroy() override;
    // Uploads from memory unless a streamed upload covers the texture.
    void AwakeAfterLoad(int awakeMode) override;
    // Queues the streamed upload of pixels kept in a resource file (request
    // kind 1, no mip skip). Loading thread.
    void AwakeOnLoadingThread() override;

    // (Re)initialises the texture for width x height of format with
    // imageCount images and mipCount levels (-1: the full chain when flags
    // has kMipmapMask). False, changing nothing, for sides out of range, an
    // invalid or unsupported format, or a size that overflows 32 bits.
    bool InitTexture(int width, int height, TextureFormat format, int flags = kMipmapMask, int imageCount = 1,
                     int mipCount = -1, void* nativeTexture = nullptr, int nativeDimension = kTexDim2D);

    // Sends the image data to the device (main id, and the second id when a
    // converted copy is needed); non-readable textures drop their pixels.
    void UploadTexture();
    // Script Apply: optionally rebuilds the mip chain, uploads, and makes the
    // texture no longer readable.
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void RebuildMipMap();

    // ---- Texture interface ---------------------------------------------------
    TextureID GetTextureID() const override { return m_ScaledCopyInUse ? m_SecondTexID : m_TexID; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetGPUWidth() const override { return m_GPUWidth; }
    int GetGPUHeight() const override { return m_GPUHeight; }
    int GetDimension() const override { return kTexDim2D; }
    bool IsReadable() const override { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // As Apply's make-no-longer-readable: the pixels go once uploaded.
    void MarkNoLongerReadable()
    {
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    bool CompleteStreamedUpload() override;
    // The format, the resource file's absolute path, offset and byte count,
    // and the converted images when the device cannot take the data as it
    // is. Refuses stream data whose size disagrees with the texture's sizes
    // or whose range lies outside its file.
    bool FillStreamedUploadRequest(AsyncUploadRequest& request, int mipSkip) override;
    bool SupportsNonPowerOfTwoUpload() const override;
    // False once Apply made the texture no longer readable; true while the
    // pixels are in memory or the texture is readable; else whether it can
    // be read again from its file.
    bool CanReupload() const override;
    // Deletes the device textures (an unreloadable texture keeps them unless
    // forced) and leaves the lookup.
    void UnloadFromDevice(bool force) override;
    // Reads a texture that dropped its pixels again from its file, or
    // uploads the pixels in memory; nothing once unreloadable.
    void ReloadToDevice() override;
    uint64_t GetRuntimeMemoryBytes() const override;

    // The image data's format when there is image data, else the stored one
    // (-1, never set, counts as ARGB32).
    TextureFormat GetTextureFormat() const;
    int GetImageCount() const { return m_ImageCount; }
    int GetStoredDimension() const { return m_TextureDimension; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsScaledCopyInUse() const { return m_ScaledCopyInUse; }
    TextureID GetMainTextureID() const { return m_TexID; }
    TextureID GetSecondTextureID() const { return m_SecondTexID; }

    // Points the texture at pixels kept in a resource file (data builders:
    // the image data then describes the pixels without holding them).
    void SetStreamData(const StreamingInfo& info) { m_StreamData = info; }

    // The shared record (null without data); readers must not change it.
    const TextureImageData* GetImageData() const { return m_ImageData; }
    // The record for changing pixels: copied first when an upload (or anyone
    // else) still holds a reference. Null without data.
    TextureImageData* GetImageDataForWriting();

    // ---- Pixel access (Texture2DPixels.cpp) ------------------------------------
    // Main thread. "image" is the image index, "level" the mip level. Every
    // refusal is logged as an error at the texture and changes no pixel;
    // writes copy shared image data first, so uploads in flight keep theirs.
    // Nothing here uploads: Apply does.

    // True when there is image data with a non-zero size; else logs (once
    // per message and texture) why the pixels cannot be reached.
    bool CheckPixelAccess() const;
    // A writable view of a level (copied first when shared); no data for a
    // compressed or unknown format, a missing image or level, or no pixels.
    ImageReference GetImageReference(int image, int level);

    // Single pixels of level 0; coordinates outside the image repeat or clamp
    // by the wrap mode of each axis (repeat for 0, clamp for the others).
    // Failed reads answer opaque white.
    ColorRGBAf GetPixel(int image, int x, int y) const;
    void SetPixel(int image, int x, int y, const ColorRGBAf& color);
    // Bilinear sample of level 0 at (u, v) in 0..1.
    ColorRGBAf GetPixelBilinear(int image, float u, float v) const;

    // Rectangles of a level, row-major, y = 0 the first row in memory. An
    // empty rectangle does nothing (the reads answer true).
    void SetPixels(int x, int y, int width, int height, int64_t colorCount, const ColorRGBAf* colors, int level = 0,
                   int image = 0);
    bool GetPixels(int x, int y, int width, int height, int level, ColorRGBAf* out, int image = 0) const;
    bool GetPixels32(int x, int y, int width, int height, int level, ColorRGBA32* out, int image = 0) const;
    // The whole level of image 0 from exactly its width x height colours.
    void SetPixels32(int level, const ColorRGBA32* colors, int64_t colorCount);
    // The whole level of image 0 into out (capacity pixels). Compressed
    // levels are decoded, at least the format's minimum level size a side.
    bool GetPixels32(int level, ColorRGBA32* out, int64_t capacity) const;

    // Flags of ReadPixels: any bit of the low byte flips the rectangle
    // vertically, any of the second byte rebuilds the mip chain.
    enum
    {
        kReadPixelsFlipY = 0x01,
        kReadPixelsRebuildMipMaps = 0x100,
    };
    // Reads the width x height rectangle at (sourceX, sourceY) of the active
    // render target into level 0 of image at (destX, destY), clipped to the
    // texture.
    void ReadPixels(int image, int sourceX, int sourceY, int width, int height, int destX, int destY,
                    uint32_t flags);

    // Blits a level of image into destination: level 0, or with nearestLevel
    // the level closest to the destination's size; compressed levels are
    // decoded first. Mode 0 copies and then repeats the last column and row
    // into the rest of the destination; other modes scale.
    bool ExtractImage(const ImageReference& destination, BlitMode mode, bool nearestLevel, int image) const override;

private:
    // The bytes of a level of image, with its size; null (logged) when the
    // image or level does not exist. Reads do not copy shared data.
    const uint8_t* GetLevelPixels(int image, int level, int& width, int& height) const;
    // The checks both pixel readers make before reading a rectangle: access,
    // the level and the image, each failure logged; null then.
    const uint8_t* GetLevelPixelsForRead(int image, int level, int& width, int& height) const;

    // Drops this texture's reference to the image data.
    void ReleaseImageData();
    void DeleteDeviceTextures();
    // The images for the main and the second id (one reference each).
    bool PrepareUploadImages(TextureImageData*& mainImage, TextureImageData*& secondImage);
    void UpdateTexelSizeAndPowerOfTwo();
    // Reads or writes "image data"; when reading, answers whether the fields
    // describe pixels that the data does not hold.
    template<class TransferFunction>
    bool TransferPixels(TransferFunction& transfer, int width, int height, TextureFormat format, int imageSize,
                        int imageCount, int mipCount);

    TextureImageData* m_ImageData = nullptr;
    int m_TextureDimension = 0;
    int m_Width = 0;
    int m_Height = 0;
    TextureFormat m_Format = -1;
    int m_CompleteImageSize = 0;
    int m_ImageCount = 0;
    int m_GPUWidth = 0;
    int m_GPUHeight = 0;
    int m_CreationFlags = 0;
    bool m_IsPowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_ScaledCopyInUse = false;
    bool m_IsReadable = true;
    bool m_IsUnreloadable = false;
    TextureID m_SecondTexID;
};
