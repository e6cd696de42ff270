/*
 * Lends out temporary render textures and takes them back for reuse, so that a matching request
 * need not create a new one. A texture's ID sits in the taken map while lent and in the free list
 * after release; GetTempBuffer and ReleaseTempBuffer move it between the two together with its
 * descriptor. GarbageCollect advances the frame counter that stamps releases and destroys free
 * entries that have aged out. Both containers hold IDs rather than pointers, so a texture
 * destroyed elsewhere is found missing instead of being dereferenced.
 */
#include "Runtime/Graphics/RenderBufferPool.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/Math/MathUtils.h"

#include <cstdio>

namespace
{
const int kTempBufferHideFlags = 61;
const int kAwakeFromCode = 4;

RenderTexture* FindTexture(InstanceID id)
{
    return ObjectCast<RenderTexture>(FindObjectInRegistry(id));
}

void DestroyTexture(InstanceID id)
{
    if (RenderTexture* texture = FindTexture(id))
        DestroySingleObject(texture);
}

// The sRGB read-write bit by colour space: kept in linear space unless the
// format resolves to the device's default HDR format, dropped in gamma space.
void ApplySRGBRule(RenderTextureDescriptor& desc)
{
    if ((desc.flags & kRTDescSRGB) == 0)
        return;
    // In linear space without a device, defaultHDR stays -1, so an ordinary format differs from it
    // and keeps the bit. With a device, format 9 resolves to the default HDR format itself and
    // loses the bit.
    bool keep = false;
    if (GetActiveColorSpace() == 1)
    {
        int resolved = desc.colorFormat;
        int defaultHDR = -1;
        if (GfxDevice* device = GetGfxDevicePtr())
        {
            defaultHDR = device->GetDefaultHDRRTFormat();
            if (desc.colorFormat == 9)
                resolved = defaultHDR;
            else if (desc.colorFormat == 7)
                resolved = device->GetDefaultRTFormat();
        }
        keep = resolved != defaultHDR;
    }
    if (!keep)
        desc.flags &= ~kRTDescSRGB;
}
} // namespace

RenderBufferPool::~RenderBufferPool()
{
    Cleanup();
}

// The descriptor is changed in place, so the caller sees the final size and flags. The sRGB rule
// and the size come first because both the search and the stored entry use the result. Null means
// the request could not be met.
RenderTexture* RenderBufferPool::GetTempBuffer(RenderTextureDescriptor& desc)
{
    ApplySRGBRule(desc);

    // One non-positive side is enough to need the current camera, whose pixel rectangle supplies
    // the base for both sides.
    if (desc.width < 1 || desc.height < 1)
    {
        if (desc.dimension == kTexDimCUBE)
            return nullptr;
        RenderManager* manager = GetRenderManagerPtr();
        Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        if (camera == nullptr)
            return nullptr;
        const CameraPixelRect pixels = camera->GetRoundedPixelRect();
        desc.width = ResolveTempBufferSize(desc.width, pixels.width);
        desc.height = ResolveTempBufferSize(desc.height, pixels.height);
    }
    if (desc.width < 1)
        desc.width = 1;
    if (desc.height < 1)
        desc.height = 1;

    // Cube faces must be square with a power-of-two side: 64x64 passes, 64x32 and 48x48 do not.
    if (desc.dimension == kTexDimCUBE && (desc.width != desc.height || !IsPowerOfTwo(desc.width)))
        return nullptr;
    if (desc.antiAliasing < 1)
        return nullptr;

    // Releases are appended at the back, so the search tries the longest-unused match first.
    // Entries whose texture is gone are skipped and stay until they age out.
    for (auto it = m_Free.begin(); it != m_Free.end(); ++it)
    {
        RenderTexture* texture = FindTexture(it->texture);
        if (texture == nullptr || !RenderTextureDescriptorsMatchForReuse(it->desc, desc))
            continue;
        // The entry has to be copied before the erase, which invalidates the iterator.
        m_Taken[it->texture] = it->desc;
        m_Free.erase(it);

        // The previous borrower may have changed the sampler settings, so they are reset before
        // the texture is lent again.
        GLTextureSettings& settings = texture->GetSettingsForWriting();
        settings.m_FilterMode = 1;
        settings.m_Aniso = 0;
        settings.m_MipBias = 0.0f;
        settings.m_WrapU = 1;
        settings.m_WrapV = 1;
        settings.m_WrapW = 1;
        texture->ApplySamplerSettings();
        const bool onDemand = (desc.flags & kRTDescCreatedOnDemand) != 0;
        texture->SetDescFlag(kRTDescCreatedOnDemand, onDemand);
        if (onDemand && texture->IsCreated())
            texture->DiscardContents(true, true);
        if (!GetGraphicsCaps().usesOpenGLTextureCoords)
            texture->SetFlippedState(false);
        return texture;
    }

    // Counted before creation, so the number in the name is not reused even if Produce fails.
    ++m_CreatedCount;
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(
        TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(kTempBufferHideFlags);
    char name[64];
    std::snprintf(name, sizeof(name), "TempBuffer %d %dx%d", m_CreatedCount, desc.width, desc.height);
    texture->SetName(name);
    // The descriptor must be in place before the texture awakes and its surface is created from
    // it.
    texture->SetRenderTextureDesc(desc);
    texture->AwakeAfterLoad(kAwakeFromCode);
    if ((desc.flags & kRTDescCreatedOnDemand) == 0)
        texture->Create();
    m_Taken[texture->GetInstanceID()] = desc;
    return texture;
}

// A second release of the same texture ends in the error branch, since the first one removed it
// from the taken map; the pool is left unchanged.
void RenderBufferPool::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const InstanceID id = texture->GetInstanceID();
    auto it = m_Taken.find(id);
    if (it == m_Taken.end())
    {
        LogString("Attempting to release RenderTexture that were not gotten as a temp buffer", __FILE__, __LINE__,
                  kLogModeError, id);
        return;
    }
    m_Free.push_back(FreeEntry{m_FrameCounter, id, it->second});
    m_Taken.erase(it);
}

// With framesUnused at 2, a texture released at counter 10 survives at 12, where its age is 2, and
// is destroyed at 13.
void RenderBufferPool::GarbageCollect(int framesUnused)
{
    // The addition is done unsigned because overflowing a signed counter would be undefined
    // behaviour.
    m_FrameCounter = static_cast<int32_t>(static_cast<uint32_t>(m_FrameCounter) + 1u);
    for (auto it = m_Free.begin(); it != m_Free.end();)
    {
        // The frame counter wraps: an age computed across the wrap is
        // negative, and such an entry goes as well.
        const int32_t age = static_cast<int32_t>(static_cast<uint32_t>(m_FrameCounter) -
                                                 static_cast<uint32_t>(it->releaseFrame));
        if (age > framesUnused || age < 0)
        {
            DestroyTexture(it->texture);
            it = m_Free.erase(it);
        }
        else
            ++it;
    }
}

// Lent textures are destroyed as well, so pointers still held by borrowers are invalid afterwards.
void RenderBufferPool::Cleanup()
{
    for (const auto& taken : m_Taken)
        DestroyTexture(taken.first);
    m_Taken.clear();
    for (const FreeEntry& entry : m_Free)
        DestroyTexture(entry.texture);
    m_Free.clear();
}

// A manager that is already installed is kept, which makes repeated calls harmless.
void InstallRenderBufferPool()
{
    if (GetRenderBufferManagerPtr() == nullptr)
        SetRenderBufferManager(new RenderBufferPool());
}

void RemoveRenderBufferPool()
{
    RenderBufferManager* manager = GetRenderBufferManagerPtr();
    if (manager == nullptr)
        return;
    manager->Cleanup();
    // The global pointer is cleared before the delete, so a lookup during destruction cannot
    // return a dying manager.
    SetRenderBufferManager(nullptr);
    delete manager;
}
