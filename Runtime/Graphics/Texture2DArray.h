// Texture2DArray (ClassID 187): same-sized two-dimensional slices in one
// plain buffer, slice after slice, each slice with its whole mip chain.
// Uploaded in one call; the pixels go after the upload unless readable.
#pragma once

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class Texture2DArray : public Texture
{
    DOROD_DECLARE_OBJECT(Texture2DArray, Texture)
    DOROD_DECLARE_SERIALIZE(Texture2DArray)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Texture2DArray(MemLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AwakeOnLoadingThread() override;
    void Reset() override;
    uint64_t GetRuntimeMemoryBytes() const override { return m_DataSize; }

    // (Re)builds depth slices of width x height of format (the full chain
    // when mipMapped). False, changing nothing, on a device without arrays,
    // for an invalid format, sides or slice counts outside the device's
    // limits, 2 GB or more of pixels, or a failed allocation. New pixels
    // read 0xFF.
    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipMapped);
    void Apply(bool updateMipmaps);
    // Sends the pixels to the device (when it has arrays and there are
    // pixels); a texture that is not readable drops them afterwards.
    void UploadTexture();
    void RebuildMipMap();

    void SetIsReadable(bool readable) { m_IsReadable = readable; }

    // ---- Texture interface -----------------------------------------------------
    bool CanReupload() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetSliceCount() const override { return m_Depth; }
    int GetDimension() const override { return kTexDim2DArray; }
    bool FillStreamedUploadRequest(AsyncUploadRequest& request, int mipSkip) override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromDevice(bool force) override;
    void ReloadToDevice() override;
    bool ExtractImage(const ImageReference& destination, BlitMode mode, bool nearestLevel, int image) const override;

    int GetDepth() const { return m_Depth; }
    TextureFormat GetTextureFormat() const { return m_Format; }
    bool IsUploaded() const { return m_Uploaded; }
    uint8_t* GetPixelData() { return m_Pixels.empty() ? nullptr : m_Pixels.data(); }
    const uint8_t* GetPixelData() const { return m_Pixels.empty() ? nullptr : m_Pixels.data(); }
    uint64_t GetDataSize() const { return m_DataSize; }
    uint64_t GetSliceSize() const { return m_SliceSize; }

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
    uint64_t m_SliceSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
    bool m_IsUnreloadable = false;
};

// Whether the device takes texture arrays (and cube arrays).
bool DeviceSupportsTextureArrays();
bool DeviceSupportsCubeArrays();
