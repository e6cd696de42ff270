/*
 * Keeps each texture's device id, sampler state and streamed upload in step with the device.
 * QueueStreamedUpload hands the bytes to the upload manager and remembers request and fence; later
 * CompleteStreamedUpload enters the id in the lookup and waits for them, or WaitForStreamedUpload
 * waits and drops them. The setters store a value, then go through the virtual
 * ApplySamplerSettings. The static functions walk the registry to re-upload textures or reapply
 * their samplers, and hooks installed at start-up let a quality level drive them. The lookup
 * exists only between InitializeClass and CleanupClass, and outside that span its functions do
 * nothing.
 */
#include "Runtime/Graphics/Texture.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/SavedMaterialProperties.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/Math/MathUtils.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Texture)

namespace
{
// Ordered so that walks over it are stable; made by InitializeClass.
typedef std::map<uint32_t, Texture*> TextureIDLookup;
// Holds plain pointers and owns no texture, so an entry has to leave before its texture is
// destroyed; CleanupBeforeDestroy sees to that.
TextureIDLookup* g_TextureIDLookup = nullptr;
// Starts at 0, so a first SetTextureQuality(0, true) returns early and uploads nothing.
int g_TextureQuality = 0;

// Every registered texture in ascending instance-ID order.
void CollectTexturesForReload(dynamic_array<Object*>& textures)
{
    FindObjectsOfTypeInRegistry(TypeOf<Texture>(), textures, true);
}
} // namespace

Texture::Texture(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_StreamData(label)
{
    // Without a device the id stays invalid, and SetName and CleanupBeforeDestroy then skip their
    // device work. Having an id does not put the texture in the lookup; that takes a
    // RegisterTextureID call.
    if (GfxDevice* device = GetGfxDevice())
        m_TexID = device->CreateTextureID();
}

void Texture::InitializeClass()
{
    // The check keeps a lookup that is already filled if the callback runs again.
    if (g_TextureIDLookup == nullptr)
        g_TextureIDLookup = new TextureIDLookup();
    // Materials bind the textures they reference by instance ID through this
    // from the start, not only once the scripting natives are registered.
    SetMaterialTextureResolver(&Texture::FillShaderTextureSourceOf);
}

void Texture::CleanupClass()
{
    delete g_TextureIDLookup;
    // The null makes later register, unregister and find calls harmless, so a texture destroyed
    // after this point can still run its cleanup.
    g_TextureIDLookup = nullptr;
}

void Texture::CleanupBeforeDestroy()
{
    if (m_TexID.IsValid())
    {
        // The lookup and the global property sheet let go of the id before the device takes it
        // back, so neither still refers to a freed id.
        UnregisterTextureID(m_TexID);
        GetGlobalShaderPropertySheet().ClearTextureID(m_TexID);
        if (GfxDevice* device = GetGfxDevice())
            device->FreeTextureID(m_TexID);
        // With the id cleared, a second call skips this block and cannot free the same id twice.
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
    // Only these two fields return to their defaults here; sampler settings, stream data and the
    // device id keep their values.
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

void Texture::SetName(const char* name)
{
    const char* text = name != nullptr ? name : "";
    // The comparison has to come before the base call, while GetName still gives the old name. A
    // null name counts as empty, since strcmp cannot take null.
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
    // Judged by the GPU size, which a kind may override to differ from the data size. One odd side
    // is enough: 256 × 100 counts as non-power-of-two, 256 × 64 does not.
    const bool nonPowerOfTwo = !(IsPowerOfTwo(GetGPUWidth()) && IsPowerOfTwo(GetGPUHeight()));
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), nonPowerOfTwo);
}

void Texture::QueueStreamedUpload(uint32_t requestKind, int mipSkip)
{
    // Each early return leaves m_UploadRequest as it was; if that is null, CompleteStreamedUpload
    // later reports that no data is available.
    if (!m_StreamData.IsValid())
        return;
    AsyncUploadManager* manager = GetAsyncUploadManager();
    if (manager == nullptr)
        return;
    AsyncUploadRequest* request = manager->AcquireRequest();
    if (request == nullptr)
        return;
    request->textureID = m_TexID;
    request->textureName = GetName();
    // Zeroed before FillStreamedUploadRequest runs, so a kind that sets no sizes leaves 0 here and
    // not values from the request's earlier use.
    request->dataSize = request->faceDataSize = request->elementSize = 0;
    request->dataWidth = GetDataWidth();
    request->dataHeight = GetDataHeight();
    request->requestKind = requestKind;
    request->mipBias = m_TextureSettings.m_MipBias;
    request->settings = PackAsyncUploadSettings(GetMipmapCount(), m_TextureSettings.m_Aniso, GetDimension(),
                                                m_UsageMode, m_TextureSettings.m_FilterMode, m_TextureSettings.m_WrapU,
                                                m_TextureSettings.m_WrapV, m_TextureSettings.m_WrapW);
    request->flags = static_cast<uint8_t>(GetActiveStoredColorSpace() & kAsyncUploadColorSpaceMask);
    // Negative skips become 0 in the unsigned field, so -1 does not turn into 4294967295.
    // FillStreamedUploadRequest still receives the unclamped value.
    request->mipSkip = static_cast<uint32_t>(std::max(0, mipSkip));
    request->texture = this;
    if (!FillStreamedUploadRequest(*request, mipSkip))
    {
        // An acquired request must be either queued or given back; a refused one was never queued,
        // so it is released here and no fence is stored.
        manager->ReleaseRequest(request);
        return;
    }
    m_UploadFence = manager->QueueRequest(request);
    m_UploadRequest = request;
}

void Texture::WaitForStreamedUpload()
{
    AsyncUploadRequest* request = m_UploadRequest;
    const uint32_t fence = m_UploadFence;
    // Cleared before any return, so the request is forgotten on every path, even when there is
    // nothing to wait for.
    m_UploadRequest = nullptr;
    m_UploadFence = 0;
    AsyncUploadManager* manager = GetAsyncUploadManager();
    GfxDevice* device = GetGfxDevice();
    // The order matters: IsRequestDone is asked only once the request is known to be non-null.
    if (request == nullptr || manager == nullptr || device == nullptr ||
        AsyncUploadManager::IsRequestDone(request, fence))
        return;
    device->SyncAsyncResourceUpload(AsyncUploadManager::kSyncTimeSliceMs, request, fence,
                                    AsyncUploadManager::kDefaultBufferSizeMB);
    // The answer is dropped on purpose: the caller only needs the upload to be over, not to know
    // whether it succeeded.
    manager->TakeRequestFailure(request, fence);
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
    // Entered before the wait, so FindByTextureID already finds this texture while the device
    // finishes the upload. The failure branch below takes the entry out again.
    RegisterTextureID(m_TexID, this);
    AsyncUploadRequest* request = m_UploadRequest;
    const uint32_t fence = m_UploadFence;
    m_UploadRequest = nullptr;
    m_UploadFence = 0;
    AsyncUploadManager* manager = GetAsyncUploadManager();
    // An upload that is already done skips the device sync and goes straight to the failure check.
    if (manager != nullptr && !AsyncUploadManager::IsRequestDone(request, fence))
    {
        if (GfxDevice* device = GetGfxDevice())
        {
            // The default size stands in when no quality settings object exists yet.
            int bufferSize = AsyncUploadManager::kDefaultBufferSizeMB;
            if (QualitySettings* quality = GetQualitySettingsPtr())
                bufferSize = quality->GetCurrentAsyncUploadBufferSize();
            device->SyncAsyncResourceUpload(AsyncUploadManager::kSyncTimeSliceMs, request, fence, bufferSize);
        }
    }
    // A request still unfinished here, for instance because there was no device to sync with,
    // counts as failed. TakeRequestFailure is reached only for a finished request.
    const bool failed = manager == nullptr || !AsyncUploadManager::IsRequestDone(request, fence) ||
                        manager->TakeRequestFailure(request, fence);
    if (failed)
    {
        UnregisterTextureID(m_TexID);
        const std::string message = std::string("Texture '") + GetName() + "': its data could not be streamed from '" +
                                    m_StreamData.path.c_str() + "'; it has no device data";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    return true;
}

bool Texture::CanReloadFromDisk() const
{
    PathNamePersistentManager* manager = GetPersistentManager();
    return IsPersistent() && manager != nullptr && manager->IsObjectAvailable(GetInstanceID());
}

bool Texture::ReloadFromDiskKeepingSettings(const void* imageData, bool readable)
{
    // Refusing here leaves the object untouched, and the caller uploads from the memory it holds.
    if (imageData != nullptr || readable)
        return false;
    // Reading the object again can overwrite m_TextureSettings, so changes made at run time are
    // saved in a copy and put back afterwards. A texture that is not persistent reads nothing but
    // still has its settings applied and answers true.
    const GLTextureSettings settings = m_TextureSettings;
    if (IsPersistent())
    {
        if (PathNamePersistentManager* manager = GetPersistentManager())
            manager->ReloadFromDisk(this);
    }
    m_TextureSettings = settings;
    ApplySamplerSettings();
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
    // All three axes must match to skip the work: with U and V at 1 and W at 0, setting 1 still
    // writes and applies.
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
    // May differ from the stored id, because GetTextureID is virtual and a kind can answer with
    // another one.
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

bool Texture::FillShaderTextureSourceOf(InstanceID id, ShaderTextureSource& source)
{
    Object* object = ResolveInstanceID(id);
    // The type check must precede the cast, since an instance ID can name any kind of object. On
    // false, source is left unwritten.
    if (object == nullptr || !object->Is<Texture>())
        return false;
    static_cast<const Texture*>(object)->FillShaderTextureSource(source);
    return true;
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
    // emplace does not overwrite; pointing an id at another texture takes an UnregisterTextureID
    // first.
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
    // Stored before the loop, so a ReloadToDevice that asks GetTextureQuality gets the new limit.
    // Without reupload only the number changes and loaded textures stay as they are.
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
        // Each texture is unloaded and reloaded before the next is touched; to unload all of them
        // first, call once with unload and once with reload. CanReupload is not consulted here.
        if (unload)
            texture->UnloadFromDevice(force);
        if (reload)
            texture->ReloadToDevice();
    }
}

void Texture::SetAnisotropicTexturesMode(int mode, bool force)
{
    // The leading :: picks the free function that stores the mode. Without it the name would find
    // this member, which would call itself without end.
    if (!::SetAnisotropicTexturesMode(mode, force))
        return;
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTexturesForReload(textures);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySamplerSettings();
}

namespace
{
// A quality level reaches the textures through these: its anisotropy first,
// then its mip limit with every texture uploaded again.
void ApplyQualityAnisotropicTextures(int32_t mode)
{
    Texture::SetAnisotropicTexturesMode(mode);
}

void ApplyQualityMasterTextureLimit(int32_t limit)
{
    Texture::SetTextureQuality(limit, true);
}

// The LOD group manager installs the other two hooks; each side changes only
// its own.
void InstallTextureQualityHooks(void*)
{
    // The whole set is read, two entries are changed and the set is written back, which preserves
    // hooks installed by others.
    QualitySettingsApplyHooks hooks = GetQualitySettingsApplyHooks();
    hooks.setAnisotropicFiltering = &ApplyQualityAnisotropicTextures;
    hooks.setMasterTextureLimit = &ApplyQualityMasterTextureLimit;
    SetQualitySettingsApplyHooks(hooks);
}

void RemoveTextureQualityHooks(void*)
{
    QualitySettingsApplyHooks hooks = GetQualitySettingsApplyHooks();
    // Cleared only while it still points to this file's function, so a hook that someone else
    // installed since then survives.
    if (hooks.setAnisotropicFiltering == &ApplyQualityAnisotropicTextures)
        hooks.setAnisotropicFiltering = nullptr;
    if (hooks.setMasterTextureLimit == &ApplyQualityMasterTextureLimit)
        hooks.setMasterTextureLimit = nullptr;
    SetQualitySettingsApplyHooks(hooks);
}
} // namespace

// Referenced by the library's link options so that the registration stays in
// every program.
extern RegisterRuntimeInitializeAndCleanup g_TextureQualityHooksRegistration;
RegisterRuntimeInitializeAndCleanup g_TextureQualityHooksRegistration(&InstallTextureQualityHooks,
                                                                     &RemoveTextureQualityHooks, 0);

void RegisterClass_Texture()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Texture>(27, "Texture", "", true);
    desc.initializeClass = &Texture::InitializeClass;
    desc.cleanupClass = &Texture::CleanupClass;
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
