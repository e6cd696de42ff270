// Cubemap (ClassID 89): a Texture2D whose image data holds six square
// faces, each a full mip chain, in face order 0 to 5, and which keeps the
// textures it was built from. Always samples with clamped wrapping.
//
// CubemapArray (ClassID 188): any number of cubemaps (six faces each) in one
// block of pixels, face f of cubemap c at (c x 6 + f) x element size, each
// face a whole mip chain; uploaded as one device cube-array texture.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/DynamicArray.h"

class Cubemap : public Texture2D
{
    DOROD_DECLARE_OBJECT(Cubemap, Texture2D)
    DOROD_DECLARE_SERIALIZE(Cubemap)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Cubemap(MemLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int awakeMode) override;

    // Six square faces of width x width: false (logged) for sides that are
    // not powers of two on a device without the support needed, or for
    // faces that are not square; else Texture2D's creation with six images
    // (the image count and dimension passed in are ignored).
    bool InitTexture(int width, int height, TextureFormat format, int flags = kMipmapMask, int imageCount = 6,
                     int mipCount = -1, void* nativeTexture = nullptr, int nativeDimension = kTexDimCUBE);
    // Sends the six faces to the device; refused (logged) unless the GPU
    // size is square and the image data holds six images.
    void UploadTexture();
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void RebuildMipMap();

    int GetSliceCount() const override { return 6; }
    int GetDimension() const override { return kTexDimCUBE; }
    bool FillStreamedUploadRequest(AsyncUploadRequest& request, int mipSkip) override;
    void UnloadFromDevice(bool force) override;
    void ReloadToDevice() override;
    bool IsCubeUploaded() const { return m_CubeUploaded; }

    dynamic_array<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

private:
    void DeleteCubeTexture();

    dynamic_array<PPtr<Texture2D>> m_SourceTextures;
    bool m_CubeUploaded = false;
};

class CubemapArray : public Texture
{
    DOROD_DECLARE_OBJECT(CubemapArray, Texture)
    DOROD_DECLARE_SERIALIZE(CubemapArray)
public:
    CubemapArray(MemLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AwakeOnLoadingThread() override;
    void Reset() override;
    uint64_t GetRuntimeMemoryBytes() const override { return m_DataSize; }

    // count cubemaps of width x width faces (height is checked, not kept).
    // False, changing nothing, on a device without cube arrays, for an
    // invalid format, sizes or counts outside the device's limits, 2 GB or
    // more of pixels, or a failed allocation. New pixels read 0xFF.
    bool InitTexture(int width, int height, int cubemapCount, TextureFormat format, bool mipChain);
    void Apply(bool updateMipmaps);
    void RebuildMipmaps();
    void UploadToDevice();
    void DeleteDeviceTexture();

    void SetIsReadable(bool readable) { m_IsReadable = readable; }

    bool CanReupload() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Width; }
    int GetSliceCount() const override { return m_CubemapCount * 6; }
    int GetDimension() const override { return kTexDimCubeArray; }
    bool FillStreamedUploadRequest(AsyncUploadRequest& request, int mipSkip) override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromDevice(bool force) override;
    void ReloadToDevice() override;
    bool ExtractImage(const ImageReference& destination, BlitMode mode, bool nearestLevel, int image) const override;
    int GetCubemapCount() const { return m_CubemapCount; }

    TextureFormat GetTextureFormat() const { return m_Format; }
    bool IsUploaded() const { return m_Uploaded; }
    uint8_t* GetPixelData() { return m_Pixels.empty() ? nullptr : m_Pixels.data(); }
    const uint8_t* GetPixelData() const { return m_Pixels.empty() ? nullptr : m_Pixels.data(); }
    uint64_t GetDataSize() const { return m_DataSize; }
    uint64_t GetElementSize() const { return m_ElementSize; }

private:
    void FreePixels();
    void UpdateTexelSize();
    template<class TransferFunction>
    void TransferPixels(TransferFunction& transfer);

    int m_Width = 0;
    int m_CubemapCount = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    dynamic_array<uint8_t> m_Pixels;
    uint64_t m_DataSize = 0;
    uint64_t m_ElementSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
};
