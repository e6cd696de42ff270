/*
 * Saves and loads a generated texture's description, baked bytes and parameters, and records the
 * outcome of a finished generation. One templated Transfer handles both directions, with
 * TextureParameters nested in it twice, for the baked and the current pixels.
 * UploadGeneratedPixels overwrites the size and mip count of the current set, so a later save
 * stores the generated values and leaves the baked set as it was.
 */
#include "Runtime/Graphics/ProceduralTexture.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferPPtr.h"

DOROD_IMPLEMENT_OBJECT(ProceduralTexture)

template<class TransferFunction>
void TextureParameters::Transfer(TransferFunction& transfer)
{
    TRANSFER(width);
    TRANSFER(height);
    TRANSFER(mipLevels);
    TRANSFER(textureFormat);
}

// The baked bytes are allocated under kMemSubstance, not under the label given for the object
// itself.
ProceduralTexture::ProceduralTexture(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_BakedData(kMemSubstance)
{
}

ProceduralTexture::~ProceduralTexture() = default;

template<class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_SubstanceMaterial);
    transfer.Transfer(m_Output.m_SubstanceTextureUID, "m_SubstanceTextureUID");
    int32_t type = m_Output.Type;
    transfer.Transfer(type, "Type");
    int32_t alphaSource = m_Output.AlphaSource;
    transfer.Transfer(alphaSource, "AlphaSource");
    transfer.Transfer(m_Output.m_AlphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_Output.AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    // The align flag pads after the two one-byte bools, so the integers that follow start on an
    // aligned offset.
    transfer.Transfer(m_Output.m_AlphaSourceIsInverted, "m_AlphaSourceIsInverted", kAlignBytesFlag);
    transfer.Transfer(m_Output.m_Mipmaps, "m_Mipmaps");
    // The range check further down compares as unsigned, so a stored -1 counts as above 3 and
    // becomes 0 too.
    int32_t format = m_Output.Format;
    transfer.Transfer(format, "Format");
    if constexpr (TransferFunction::IsReading())
    {
        m_Output.Type = type;
        m_Output.AlphaSource = alphaSource;
        m_Output.Format = format;
    }
    // Only the four storage formats exist; anything else is the first.
    if (uint32_t(m_Output.Format) > 3u)
        m_Output.Format = 0;
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData", kAlignBytesFlag);
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_TextureParameters, "m_TextureParameters");
    // The stored name differs from the member's; changing the string would break the match with
    // data saved by name.
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
}
DOROD_IMPLEMENT_SERIALIZE(ProceduralTexture)

void ProceduralTexture::UploadGeneratedPixels(const SubstanceTextureResult& result)
{
    m_TextureParameters.width = result.width;
    m_TextureParameters.height = result.height;
    m_TextureParameters.mipLevels = result.mipCount;
    m_Output.uploadState = kSubstanceUploadGenerated;
    if (result.width > 0)
        m_Uploaded = true;
}
