#include "Runtime/Graphics/Texture.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <cstring>
#include <map>

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Texture)

namespace
{
// Ordered so that walks over it are stable; made by InitializeClass.
typedef std::map<uint32_t, Texture*> TextureIDLookup;
TextureIDLookup* g_TextureIDLookup = nullptr;
int g_TextureQuality = 0;

bool IsPowerOfTwoSide(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Every registered texture in ascending instance-ID order.
void CollectTexturesForReload(dynamic_array<Object*>& textures)
{
    FindObjectsOfTypeInRegistry(TypeOf<Texture>(), textures, true);
}
} // namespace

Texture::Texture(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_StreamData(label)
{
    if (GfxDevice* device = GetGfxDevice())
        m_TexID = device->CreateTextureID();
}

void Texture::InitializeClass()
{
    if (g_TextureIDLookup == nullptr)
        g_TextureIDLookup = new TextureIDLookup();
}

void Texture::CleanupClass()
{
    delete g_TextureIDLookup;
    g_TextureIDLookup = nullptr;
}

void Texture::CleanupBeforeDestroy()
{
    if (m_TexID.IsValid())
    {
        UnregisterTextureID(m_TexID);
        GetGlobalShaderPropertySheet().ClearTextureID(m_TexID);
        if (GfxDevice* device = GetGfxDevice())
            device->FreeTextureID(m_TexID);
        m_TexID = TextureID();
    }
    Super::CleanupBeforeDestroy();
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.Clamp();
}

void Texture::Reset()
{
    Super::Reset();
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

void Texture::SetName(const char* name)
{
    const char* text = name != nullptr ? name : "";
    if (m_TexID.IsValid() && std::strcmp(GetName(), text) != 0)
    {
        if (GfxDevice* device = GetGfxDevice())
            device->SetTextureName(m_TexID, text);
    }
    Super::SetName(name);
}

template<class TransferFunction>
void Texture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
DOROD_IMPLEMENT_SERIALIZE(Texture)

int Texture::GetActiveStoredColorSpace() const
{
    return GetActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0;
}

void Texture::ApplySamplerSettings()
{
    const bool nonPowerOfTwo = !(IsPowerOfTwoSide(GetGPUWidth()) && IsPowerOfTwoSide(GetGPUHeight()));
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), nonPowerOfTwo);
}

bool Texture::CompleteStreamedUpload()
{
    if (!m_StreamData.IsValid())
        return false;
    if (m_UploadRequest == nullptr)
    {
        // Nothing will fill the device texture: it stays out of the lookup.
        LogString("No texture data available. Please mark the texture readable or don't instantiate it.", __FILE__,
                  __LINE__, kLogModeError, GetInstanceID());
        return true;
    }
    RegisterTextureID(m_TexID, this);
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return true;
    int timeSlice = 2;
    int bufferSize = 4;
    if (QualitySettings* quality = GetQualitySettingsPtr())
    {
        timeSlice = quality->GetCurrentAsyncUploadTimeSlice();
        bufferSize = quality->GetCurrentAsyncUploadBufferSize();
    }
    device->SyncAsyncResourceUpload(timeSlice, m_UploadRequest, m_UploadFence, bufferSize);
    return true;
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySamplerSettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySamplerSettings();
}

void Texture::SetWrapMode(int mode)
{
    GLTextureSettings& s = m_TextureSettings;
    if (s.m_WrapU == mode && s.m_WrapV == mode && s.m_WrapW == mode)
        return;
    s.m_WrapU = s.m_WrapV = s.m_WrapW = mode;
    ApplySamplerSettings();
}

void Texture::SetUsageMode(int mode)
{
    if (m_UsageMode == mode)
        return;
    m_UsageMode = mode;
    ApplySamplerSettings();
}

void Texture::SetStoredColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySamplerSettings();
}

void Texture::FillShaderTextureSource(ShaderTextureSource& source) const
{
    source.textureID = m_TexID;
    source.resolvedTextureID = GetTextureID();
    source.dimension = GetDimension();
    source.extra = GetRenderTextureValue();
    source.dataWidth = GetDataWidth();
    source.dataHeight = GetDataHeight();
    source.gpuWidth = GetGPUWidth();
    source.gpuHeight = GetGPUHeight();
    GetTexelSize(source.texelSizeX, source.texelSizeY);
    source.usageMode = m_UsageMode;
    source.storedColorSpace = m_ColorSpace;
    source.bindingBlocked = GetRenderTextureFlag();
}

Texture* Texture::FindByTextureID(TextureID id)
{
    if (g_TextureIDLookup == nullptr)
        return nullptr;
    TextureIDLookup::const_iterator it = g_TextureIDLookup->find(id.m_ID);
    return it != g_TextureIDLookup->end() ? it->second : nullptr;
}

void Texture::RegisterTextureID(TextureID id, Texture* texture)
{
    if (g_TextureIDLookup != nullptr)
        g_TextureIDLookup->emplace(id.m_ID, texture);
}

bool Texture::UnregisterTextureID(TextureID id)
{
    return g_TextureIDLookup != nullptr && g_TextureIDLookup->erase(id.m_ID) != 0;
}

int Texture::GetTextureQuality()
{
    return g_TextureQuality;
}

void Texture::SetTextureQuality(int limit, bool reupload)
{
    if (limit == g_TextureQuality)
        return;
    g_TextureQuality = limit;
    if (!reupload)
        return;
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTexturesForReload(textures);
    for (Object* object : textures)
    {
        Texture* texture = static_cast<Texture*>(object);
        if (!texture->CanReupload())
            continue;
        texture->UnloadFromDevice(false);
        texture->ReloadToDevice();
    }
}

void Texture::ReloadAllTextures(bool unload, bool reload, bool force)
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTexturesForReload(textures);
    for (Object* object : textures)
    {
        Texture* texture = static_cast<Texture*>(object);
        if (unload)
            texture->UnloadFromDevice(force);
        if (reload)
            texture->ReloadToDevice();
    }
}

void Texture::SetAnisotropicTexturesMode(int mode, bool force)
{
    if (!::SetAnisotropicTexturesMode(mode, force))
        return;
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTexturesForReload(textures);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySamplerSettings();
}

void RegisterClass_Texture()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Texture>(27, "Texture", "", true);
    desc.initializeClass = &Texture::InitializeClass;
    desc.cleanupClass = &Texture::CleanupClass;
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
