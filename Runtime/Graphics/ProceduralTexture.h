// ProceduralTexture (ClassID 186): one generated output of a
// ProceduralMaterial. Its pixels come from the procedural-material runtime,
// or from baked data stored with the texture. SubstanceOutput describes the
// output; the texture and its material each keep a copy.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class ProceduralMaterial;
struct SubstanceTextureResult;

// Size, mip count and format of pixels; format 64 (one past the last texture
// format) means none.
struct TextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 64;

    static const char* GetTypeString() { return "TextureParameters"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// SubstanceOutput::state bits.
enum SubstanceOutputState : uint32_t
{
    kSubstanceOutputHasDeviceTexture = 1u << 1,
    kSubstanceOutputSetIntoMaterial = 1u << 2,
    kSubstanceOutputStateBit3 = 1u << 3,
};

// What a device texture holds (SubstanceOutput::uploadState).
enum SubstanceUploadState : int32_t
{
    kSubstanceUploadNothing = 0,
    kSubstanceUploadPlaceholder = 1,
    kSubstanceUploadBaked = 3,
    kSubstanceUploadGenerated = 4,
};

// The description of one texture output. A UID packs the output's identifier
// in the package (high half) and in the linked package data (low half).
struct SubstanceOutput
{
    InstanceID texture = kInstanceIDNone;
    int32_t Type = 0;
    uint32_t state = 0;
    int32_t AlphaSource = 0;
    int32_t deviceFormat = 0;
    // 0 to 3; 1 is raw (uncompressed).
    int32_t Format = 0;
    bool AlphaSourceIsGrayscale = true;
    bool m_AlphaSourceIsInverted = false;
    int32_t m_Mipmaps = 0;
    uint64_t m_SubstanceTextureUID = 0;
    uint64_t m_AlphaSourceUID = 0;
    int32_t uploadState = kSubstanceUploadNothing;
    int32_t hasPixels = 0;
    int32_t usageMode = 0;
    uint32_t shuffleSource = 0;

    uint32_t PackageUID() const { return uint32_t(m_SubstanceTextureUID >> 32); }
    uint32_t LinkedUID() const { return uint32_t(m_SubstanceTextureUID); }
    void SetLinkedUID(uint32_t uid) { m_SubstanceTextureUID = (m_SubstanceTextureUID & ~0xFFFFFFFFull) | uid; }
};

class ProceduralTexture : public Texture
{
    DOROD_DECLARE_OBJECT(ProceduralTexture, Texture)
    DOROD_DECLARE_SERIALIZE(ProceduralTexture)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    ProceduralTexture(MemLabel label, ObjectCreationMode mode);
    ~ProceduralTexture() override;

    // ---- Object and texture operations it answers itself -------------------
    void CleanupBeforeDestroy() override;
    // The output names this texture; the baked pixels, or else a placeholder,
    // go up when nothing better is shown yet.
    void AwakeAfterLoad(int awakeMode) override;
    // The device format from the storage format; usage mode 3 becomes 4.
    void AwakeOnLoadingThread() override;
    bool HasMipMap() const override { return m_TextureParameters.mipLevels != 1; }
    int GetMipmapCount() const override { return m_TextureParameters.mipLevels; }
    int GetDataWidth() const override { return m_TextureParameters.width; }
    int GetDataHeight() const override { return m_TextureParameters.height; }
    int GetDimension() const override { return kTexDim2D; }
    void UnloadFromDevice(bool force) override;
    void ReloadToDevice() override;
    // Reads the readable copy (GetPixels32) into destination.
    bool ExtractImage(const ImageReference& destination, BlitMode mode, bool nearestLevel, int image) const override;

    // ---- Uploads ------------------------------------------------------------
    void UploadPlaceholder();
    void UploadBakedData();
    void ReleaseDeviceTexture();
    // Puts this texture into the material's texture properties that still
    // hold the replaced texture.
    void ApplyToMaterial();
    // A texture for a cloned material, showing source's output until its
    // first generated upload replaces source in the clone's properties.
    static ProceduralTexture* CreateForClone(const ProceduralTexture& source, ProceduralMaterial* material);
    // The readable copy as 32-bit RGBA pixels (width × height of the baked
    // parameters); false with a warning when the output is not raw or not
    // readable, false when there is no copy.
    bool GetPixels32(ColorRGBA32* pixels) const;

    PPtr<ProceduralMaterial> GetSubstanceMaterial() const { return m_SubstanceMaterial; }
    void SetSubstanceMaterial(PPtr<ProceduralMaterial> material) { m_SubstanceMaterial = material; }
    SubstanceOutput& GetOutput() { return m_Output; }
    const SubstanceOutput& GetOutput() const { return m_Output; }
    const TextureParameters& GetTextureParameters() const { return m_TextureParameters; }
    TextureParameters& GetTextureParametersForWriting() { return m_TextureParameters; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    TextureParameters& GetBakedParametersForWriting() { return m_BakedParameters; }
    const dynamic_array<uint8_t>& GetBakedData() const { return m_BakedData; }
    dynamic_array<uint8_t>& GetBakedDataForWriting() { return m_BakedData; }
    void SetUsageMode(int mode) { m_UsageMode = mode; }
    // Uploads generated pixels (the caller keeps and frees the buffer); their
    // size, mip count and format become the texture's parameters.
    void UploadGeneratedPixels(const SubstanceTextureResult& result);

    // Runtime only: the owning material's ID, the device texture this one
    // replaces, and whether pixels of a non-zero width were uploaded.
    InstanceID m_MaterialInstanceID = kInstanceIDNone;
    TextureID m_ReplacedTexture;
    bool m_Uploaded = false;

private:
    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    TextureParameters m_TextureParameters;
    dynamic_array<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    SubstanceOutput m_Output;
};
