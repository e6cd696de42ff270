// Texture3D (ClassID 117): a volume texture. All its mip levels live in one
// plain buffer, level after level, each level width x height x depth texels
// of that level (every side halved per level, never below 1). Uploaded in
// one call; the pixels go after the upload unless the texture is readable.
#pragma once

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class Texture3D : public Texture
{
    DOROD_DECLARE_OBJECT(Texture3D, Texture)
    DOROD_DECLARE_SERIALIZE(Texture3D)
public:
    static constexpr int kMaxSide = 2048;

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Texture3D(MemLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    // With a mode holding more than bit 4, or with pixels: completes the
    // streamed upload, else uploads from memory.
    void AwakeAfterLoad(int awakeMode) override;
    // Queues the streamed upload of pixels kept in a resource file.
    void AwakeOnLoadingThread() override;
    void Reset() override;
    uint64_t GetRuntimeMemoryBytes() const override { return m_DataSize; }

    // (Re)builds the texture for width x height x depth of format, the full
    // chain when mipMapped. False, changing nothing, for sides below 1 or
    // above kMaxSide, sides that are not powers of two on a device without
    // the support needed, an invalid or compressed format, 2 GB or more of
    // pixels, or a failed allocation. New pixels read 0xCD.
    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipMapped);
    // Rebuilds the mip levels when asked, then uploads.
    void Apply(bool updateMipmaps);
    // Sends the pixels to the device (when it has volume textures); a
    // texture that is not readable drops them afterwards. Nothing without
    // pixels.
    void UploadTexture();
    void RebuildMipMap();
    // Fills a whole level, seen as a width x (height x depth) image, from
    // exactly that many colours. False (logged when there are colours) when
    // refused.
    bool SetPixels(int64_t colorCount, const ColorRGBAf* colors, int level);
    // Reads a whole level the same way into out (capacity colours).
    bool GetPixels(int level, ColorRGBAf* out, int64_t capacity) const;

    // As Apply's make-no-longer-readable: the pixels go once uploaded.
    void MarkNoLongerReadable()
    {
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }

    // ---- Texture interface -----------------------------------------------------
    bool CanReupload() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetSliceCount() const override { return m_Depth; }
    int GetDimension() const override { return kTexDim3D; }
    bool FillStreamedUploadRequest(AsyncUploadRequest& request, int mipSkip) override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromDevice(bool force) override;
    void ReloadToDevice() override;
    bool ExtractImage(const ImageReference& destination, BlitMode mode, bool nearestLevel, int image) const override;

    int GetDepth() const { return m_Depth; }
    TextureFormat GetTextureFormat() const { return m_Format; }
    bool IsUploaded() const { return m_Uploaded; }
    // All levels (null without pixels) and their byte count.
    uint8_t* GetPixelData() { return m_Pixels.empty() ? nullptr : m_Pixels.data(); }
    const uint8_t* GetPixelData() const { return m_Pixels.empty() ? nullptr : m_Pixels.data(); }
    uint64_t GetDataSize() const { return m_DataSize; }
    // Byte offset of a level inside the pixels (the sum of the earlier
    // levels), and the bytes of one level.
    uint64_t GetLevelOffset(int level) const;
    uint64_t GetLevelSize(int level) const;

    // The bytes of all levels of a volume: the sum over the levels of the
    // level's width x height bytes times its depth. Negative when a side is
    // below 1.
    static int64_t CalculateVolumeSize(int width, int height, int depth, TextureFormat format, int mipCount);

private:
    void FreePixels();
    void DeleteDeviceTexture();
    void UpdateTexelSize();
    template<class TransferFunction>
    void TransferPixels(TransferFunction& transfer);

    int m_Width = 0;
    int m_Height = 0;
    int m_Depth = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    dynamic_array<uint8_t> m_Pixels;
    uint64_t m_DataSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
    bool m_IsUnreloadable = false;
};
