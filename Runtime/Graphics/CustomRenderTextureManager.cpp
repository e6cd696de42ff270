/*
 * Keeps a set of self-updating render textures current by drawing materials into them, once per
 * frame. Textures are registered with the manager and queued on request or every-frame lists.
 * UpdateAt then refreshes dependencies, prepares zones and second buffers, initializes, and
 * finally draws updates with dependencies ahead of their users. Zones are flattened into parallel
 * arrays cut into batches, and each batch becomes one instanced draw. The lists hold raw pointers
 * and do not own the textures, so a texture has to go through RemoveTexture before it is
 * destroyed.
 */
#include "Runtime/Graphics/CustomRenderTextureManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureCopy.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SavedMaterialProperties.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace
{
CustomRenderTextureManager* g_CustomRenderTextureManager = nullptr;

// Upper limit on zones in one draw, and so on the length of the arrays handed to the material. It
// has to stay in step with the 16-element arrays that OnGraphicsInitialized sets.
constexpr int kMaxZonesPerBatch = 16;
constexpr int kCustomTextureHideFlags = 61;
constexpr uint32_t kStateHashSeed = 0x8F37154Bu;
constexpr int kCustomTextureAwakeMode = 4;

// Materials are kept as IDs and looked up on each use, so one that was destroyed, or an ID that
// belongs to another type, gives null instead of a dangling pointer.
Material* ResolveMaterial(InstanceID id)
{
    Object* object = ResolveInstanceID(id);
    return object != nullptr && object->Is<Material>() ? static_cast<Material*>(object) : nullptr;
}

Texture* ResolveTexture(InstanceID id)
{
    Object* object = ResolveInstanceID(id);
    return object != nullptr && object->Is<Texture>() ? static_cast<Texture*>(object) : nullptr;
}

// Compares just the properties that MakeSecondTexture copies. The two must match: a property
// compared here but not copied there would make FrameUpdate recreate the second texture every
// frame.
bool SameSecondTexture(const RenderTexture& a, const RenderTexture& b)
{
    const RenderTextureDescriptor& x = a.GetRenderTextureDesc();
    const RenderTextureDescriptor& y = b.GetRenderTextureDesc();
    // Other flag bits may differ between the pair without forcing a new second texture.
    const uint32_t kCompared = kRTFlagMipMap | kRTFlagAutoGenerateMips | kRTFlagSRGB;
    return x.width == y.width && x.height == y.height && x.volumeDepth == y.volumeDepth &&
           x.colorFormat == y.colorFormat && x.dimension == y.dimension && x.depthFormat == y.depthFormat &&
           (uint32_t(x.flags) & kCompared) == (uint32_t(y.flags) & kCompared);
}

void DropSecondTexture(CustomRenderTexture& texture)
{
    if (texture.secondTexture == nullptr)
        return;
    if (texture.secondTexture->IsCreated())
        texture.secondTexture->Release();
    DestroySingleObject(texture.secondTexture);
    // Clearing the pointer makes a repeated call harmless and tells FrameUpdate that a new one is
    // needed if double buffering is on.
    texture.secondTexture = nullptr;
}

// Builds a hidden render texture with the source's size, formats and mip settings. The result
// belongs to the caller, which stores it in secondTexture for DropSecondTexture to destroy.
// Returns null if the object cannot be produced.
RenderTexture* MakeSecondTexture(const RenderTexture& source)
{
    RenderTexture* second = static_cast<RenderTexture*>(Object::Produce(
        TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    if (second == nullptr)
        return nullptr;
    second->Reset();
    second->SetHideFlags(kCustomTextureHideFlags);
    char name[256];
    // A source name too long for the buffer is cut to 255 characters, which can lose the suffix.
    std::snprintf(name, sizeof(name), "%s_2", source.GetName());
    second->SetName(name);
    const RenderTextureDescriptor& desc = source.GetRenderTextureDesc();
    second->SetColorFormat(desc.colorFormat);
    second->SetWidth(desc.width);
    second->SetHeight(desc.height);
    second->SetVolumeDepth(desc.volumeDepth);
    second->SetSRGBReadWrite((uint32_t(desc.flags) & kRTFlagSRGB) != 0);
    second->SetMipMap((uint32_t(desc.flags) & kRTFlagMipMap) != 0);
    second->SetAutoGenerateMips((uint32_t(desc.flags) & kRTFlagAutoGenerateMips) != 0);
    second->SetDepthFormat(desc.depthFormat);
    second->SetDimension(desc.dimension);
    second->AwakeAfterLoad(kCustomTextureAwakeMode);
    // Has to come after all the setters, because the surface is allocated from the description as
    // it stands at this point.
    second->Create();
    return second;
}

// The material drawn over the whole active target: one quad in a 0..1
// projection with the material's first pass.
// Pass 0 of material over the whole bound target, reading source (may be
// null) as "_MainTex".
void BlitMaterialOverTarget(Material& material, Texture* source = nullptr)
{
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};
    // The destination is whatever target is active, so the caller must call
    // RenderTexture::SetActive first, as InitializeTarget does.
    BlitWithMaterial(GetGlobalShaderState(), source, RenderTexture::GetActive(0), 0, &material, 0, 0, -1, scale,
                     offset);
}

// A missing render texture counts as 2D, so callers can branch on the result without a null check.
int DimensionOf(const CustomRenderTexture& texture)
{
    return texture.texture != nullptr ? texture.texture->GetDimension() : kTexDim2D;
}
} // namespace

// Appends one zone to the three parallel arrays and either extends the last batch or opens a new
// one. The arrays must grow together, since batches hold only counts and DrawUpdate finds a
// batch's zones by summing the counts before it.
void CustomRenderTexture::AddZone(const Vector4f& center, const Vector4f& sizeAndRotation, float primitiveID, int pass,
                                  bool needSwap)
{
    centers.push_back(center);
    sizesAndRotations.push_back(sizeAndRotation);
    primitiveIDs.push_back(primitiveID);
    // A pass of -1 stands for defaultPass, so with defaultPass 2 the passes -1 and 2 share a
    // batch. The grouping uses defaultPass as it is during the rebuild, so a later change to it
    // needs zonesDirty set again.
    auto samePass = [this](int a, int b) {
        const int pa = a == -1 ? defaultPass : a;
        const int pb = b == -1 ? defaultPass : b;
        return pa == pb;
    };
    // A zone that needs a swap starts its own batch, because the copy in DrawUpdate happens
    // between batches. Later zones without a swap may still join it. Seventeen plain zones of one
    // pass give batches of 16 and 1.
    if (!batches.empty() && batches.back().zoneCount < kMaxZonesPerBatch && !needSwap &&
        samePass(batches.back().pass, pass))
        ++batches.back().zoneCount;
    else
        batches.push_back({pass, 1, needSwap});
}

// Recomputes the flattened arrays and batches from zones. With wrapUpdateZones, a zone that
// crosses an edge is repeated on the opposite side, so drawing it tiles across the texture.
void CustomRenderTexture::RebuildZones()
{
    centers.clear_dealloc();
    sizesAndRotations.clear_dealloc();
    primitiveIDs.clear_dealloc();
    batches.clear();
    const float width = texture != nullptr ? float(texture->GetWidth()) : 1.0f;
    const float height = texture != nullptr ? float(texture->GetHeight()) : 1.0f;
    const float depth = texture != nullptr ? float(texture->GetVolumeDepth()) : 1.0f;
    // Zone space 1 means centres and sizes are in pixels; other values mean the 0 to 1 range.
    const bool pixels = updateZoneSpace == 1;
    for (size_t i = 0; i < zones.size(); ++i)
    {
        const CustomRenderTextureZone& zone = zones[i];
        const Vector4f center(zone.center, 0.0f);
        // The rotation travels in the fourth component of the size, next to the three extents.
        const Vector4f size(zone.size, zone.rotation);
        // The zone's index becomes its primitive ID. Wrapped copies reuse it, so a shader sees
        // them as the same zone.
        const float id = float(i);
        AddZone(center, size, id, zone.pass, zone.needSwap);
        if (!wrapUpdateZones)
            continue;
        // The wrap test in normalized space: a pixel-space zone is scaled by
        // the texture's size, its centre and its size alike.
        const float sx = pixels ? zone.size.x / width : zone.size.x;
        const float sy = pixels ? zone.size.y / height : zone.size.y;
        const float cx = pixels ? zone.center.x / width : zone.center.x;
        const float cy = pixels ? zone.center.y / height : zone.center.y;
        // Half the diagonal is the radius of a circle around the zone, so the edge test holds at
        // any rotation. It may add a copy that ends up outside the texture, but it does not miss
        // one.
        const float r = 0.5f * std::sqrt(sx * sx + sy * sy);
        // Copies are moved by one full texture in the zone's own units: the width in pixels, or 1
        // in normalized space.
        const float shiftX = pixels ? width : 1.0f;
        const float shiftY = pixels ? height : 1.0f;
        float dx[2];
        float dy[2];
        int nx = 0;
        int ny = 0;
        // For a normalized zone centred at x 0.95 with size 0.2 by 0.2, r is about 0.141, and 0.95
        // + 0.141 exceeds 1, so a copy is placed at x -0.05. A zone wide enough to pass both edges
        // gets a copy on each side.
        if (cx + r > 1.0f)
            dx[nx++] = -shiftX;
        if (cx - r < 0.0f)
            dx[nx++] = shiftX;
        if (cy + r > 1.0f)
            dy[ny++] = -shiftY;
        if (cy - r < 0.0f)
            dy[ny++] = shiftY;
        for (int k = 0; k < nx; ++k)
            AddZone(Vector4f(center.x + dx[k], center.y, center.z, 0.0f), size, id, zone.pass, zone.needSwap);
        for (int k = 0; k < ny; ++k)
            AddZone(Vector4f(center.x, center.y + dy[k], center.z, 0.0f), size, id, zone.pass, zone.needSwap);
        // A zone over a corner also shows up in the diagonally opposite corner. Crossing one x
        // edge and one y edge gives three copies in all: one per axis and this one.
        for (int kx = 0; kx < nx; ++kx)
            for (int ky = 0; ky < ny; ++ky)
                AddZone(Vector4f(center.x + dx[kx], center.y + dy[ky], center.z, 0.0f), size, id, zone.pass,
                        zone.needSwap);
    }
    // With no zones set, a single zone covers the whole texture, so DrawUpdate has a batch to
    // draw. For a 256 by 128 texture in pixel space its centre is 128, 64 and its size 256, 128.
    if (zones.empty())
    {
        if (pixels)
            AddZone(Vector4f(width / 2, height / 2, depth / 2, 0.0f), Vector4f(width, height, depth, 0.0f), 0.0f, -1,
                    false);
        else
            AddZone(Vector4f(0.5f, 0.5f, 0.5f, 0.0f), Vector4f(1.0f, 1.0f, 1.0f, 0.0f), 0.0f, -1, false);
    }
    zonesDirty = false;
}

// Looks up the shader property indices once, so that the per-frame code sets properties by index
// and not by name.
CustomRenderTextureManager::CustomRenderTextureManager()
{
    m_CentersID = ShaderLab_Property("CustomRenderTextureCenters").index;
    m_SizesAndRotationsID = ShaderLab_Property("CustomRenderTextureSizesAndRotations").index;
    m_PrimitiveIDsID = ShaderLab_Property("CustomRenderTexturePrimitiveIDs").index;
    m_ParametersID = ShaderLab_Property("CustomRenderTextureParameters").index;
    m_InfoID = ShaderLab_Property("_CustomRenderTextureInfo").index;
    m_SelfTexture2DID = ShaderLab_Property("_SelfTexture2D").index;
    m_SelfTexture3DID = ShaderLab_Property("_SelfTexture3D").index;
    m_SelfTextureCubeID = ShaderLab_Property("_SelfTextureCube").index;
    m_ColorID = ShaderLab_Property("_Color").index;
    m_MainTexID = ShaderLab_Property("_MainTex").index;
}

CustomRenderTextureManager::~CustomRenderTextureManager()
{
    for (CustomRenderTexture* texture : m_All)
        DropSecondTexture(*texture);
    // Held by ID: the object may have been destroyed with the other hidden
    // objects before the manager goes.
    if (Material* material = GetBlitMaterial())
        DestroySingleObject(material);
}

Material* CustomRenderTextureManager::GetBlitMaterial() const
{
    return ResolveMaterial(m_BlitMaterial);
}

void CustomRenderTextureManager::UpdateForFrame()
{
    Update(false);
}

// Ignores null and keeps each list free of duplicates, so several requests for a texture in one
// frame lead to one entry. The code that walks the lists relies on finding no null in them.
void CustomRenderTextureManager::AddOnce(dynamic_array<CustomRenderTexture*>& list, CustomRenderTexture* texture)
{
    if (texture != nullptr && std::find(list.begin(), list.end(), texture) == list.end())
        list.push_back(texture);
}

void CustomRenderTextureManager::Remove(dynamic_array<CustomRenderTexture*>& list, CustomRenderTexture* texture)
{
    auto it = std::find(list.begin(), list.end(), texture);
    if (it != list.end())
        list.erase(it);
}

void CustomRenderTextureManager::AddTexture(CustomRenderTexture* texture)
{
    AddOnce(m_All, texture);
    m_UpdateOrderDirty = true;
}

// Takes the texture out of every list and out of the other textures' dependency sets, then
// destroys its second buffer. The render texture it points to must still be valid here, because
// its instance ID is the key in those sets.
void CustomRenderTextureManager::RemoveTexture(CustomRenderTexture* texture)
{
    for (auto* list : {&m_All, &m_InitializationRequests, &m_InitializedEveryFrame, &m_UpdatedEveryFrame,
                       &m_UpdateRequests, &m_RefreshRequests})
        Remove(*list, texture);
    const InstanceID id = texture->texture != nullptr ? texture->texture->GetInstanceID() : kInstanceIDNone;
    for (CustomRenderTexture* other : m_All)
    {
        other->dependencies.erase(id);
        other->dependents.erase(id);
    }
    DropSecondTexture(*texture);
    m_UpdateOrderDirty = true;
}

void CustomRenderTextureManager::RequestInitialization(CustomRenderTexture* texture)
{
    AddOnce(m_InitializationRequests, texture);
}

void CustomRenderTextureManager::RequestUpdate(CustomRenderTexture* texture)
{
    AddOnce(m_UpdateRequests, texture);
}

void CustomRenderTextureManager::RequestRefresh(CustomRenderTexture* texture)
{
    AddOnce(m_RefreshRequests, texture);
}

void CustomRenderTextureManager::SetInitializedEveryFrame(CustomRenderTexture* texture, bool everyFrame)
{
    if (everyFrame)
        AddOnce(m_InitializedEveryFrame, texture);
    else
        Remove(m_InitializedEveryFrame, texture);
}

void CustomRenderTextureManager::SetUpdatedEveryFrame(CustomRenderTexture* texture, bool everyFrame)
{
    if (everyFrame)
        AddOnce(m_UpdatedEveryFrame, texture);
    else
        Remove(m_UpdatedEveryFrame, texture);
    // A newly added texture sits at the end of the list, perhaps behind one that reads from it, so
    // the list has to be sorted again before its next update.
    m_UpdateOrderDirty = true;
}

void CustomRenderTextureManager::CreateBlitMaterial()
{
    // Set before the outcome is known, so creation runs once per manager.
    m_BlitMaterialCreated = true;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
    Material* material = Material::CreateMaterial(shader, kCustomTextureHideFlags);
    m_BlitMaterial = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    if (GfxDevice* device = GetGfxDevice())
    {
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = 8;
        m_DepthState = device->CreateDepthState(depth);
    }
}

// Gives the update materials zeroed zone arrays and queues the textures for their first
// initialization and update. The queued work is done by the next UpdateAt that runs.
void CustomRenderTextureManager::OnGraphicsInitialized()
{
    if (!m_BlitMaterialCreated)
        CreateBlitMaterial();
    // Sixteen vectors of four floats; the primitive ID array reads just the first 16 of them.
    const float zeros[16 * 4] = {};
    for (CustomRenderTexture* texture : m_All)
    {
        if (Material* material = ResolveMaterial(texture->updateMaterial))
        {
            material->SetVectorArray(m_CentersID, zeros, 16);
            material->SetVectorArray(m_SizesAndRotationsID, zeros, 16);
            material->SetFloatArray(m_PrimitiveIDsID, zeros, 16);
        }
        if (texture->initializationMode != 1)
            RequestInitialization(texture);
        if (texture->updateMode != 1)
            RequestUpdate(texture);
    }
}

// Condenses a material's shader and texture assignments into one number, so FrameUpdate can notice
// a change cheaply. Colours and floats are left out, so changing them does not trigger an update
// by itself.
uint32_t CustomRenderTextureManager::MaterialStateHash(Material* material)
{
    if (material == nullptr)
        return 0;
    std::vector<int32_t> words;
    Shader* shader = material->GetShader();
    words.push_back(shader != nullptr ? int32_t(shader->GetInstanceID()) : 0);
    // The entries come in sorted order, so the same assignments hash to the same value however
    // they were made.
    for (const auto& entry : material->GetSavedProperties().SortedTexEnvs())
    {
        words.push_back(entry.first);
        words.push_back(int32_t(entry.second.m_Texture.id));
    }
    const uint32_t hash = XXH32(words.data(), words.size() * sizeof(int32_t), kStateHashSeed);
    // Zero is reserved for a missing material, so a real hash of 0 is moved to 1 and the two cases
    // stay distinct.
    return hash != 0 ? hash : 1;
}

// Maps a render texture's ID to its registered owner by a linear search. The none ID is rejected
// first, since it identifies no texture.
CustomRenderTexture* CustomRenderTextureManager::FindByTexture(InstanceID id) const
{
    if (id == kInstanceIDNone)
        return nullptr;
    for (CustomRenderTexture* texture : m_All)
        if (texture->texture != nullptr && texture->texture->GetInstanceID() == id)
            return texture;
    return nullptr;
}

// Stores the current material hashes and rebuilds the links to other registered textures. Links
// are kept in both directions: dependencies on this texture and dependents on the ones it reads.
void CustomRenderTextureManager::Refresh(CustomRenderTexture& texture)
{
    Material* update = ResolveMaterial(texture.updateMaterial);
    Material* initialization = ResolveMaterial(texture.initializationMaterial);
    texture.updateMaterialHash = MaterialStateHash(update);
    texture.initializationMaterialHash = MaterialStateHash(initialization);
    const InstanceID self = texture.texture != nullptr ? texture.texture->GetInstanceID() : kInstanceIDNone;
    // The old back links must go before the set is cleared, as the set is the only record of which
    // textures hold them.
    for (InstanceID id : texture.dependencies)
        if (CustomRenderTexture* other = FindByTexture(id))
            other->dependents.erase(self);
    texture.dependencies.clear();
    // Ordinary textures are not tracked, since nothing here updates them. A texture that reads
    // itself is skipped too, because it cannot be ordered before itself.
    auto depend = [&](InstanceID id) {
        CustomRenderTexture* other = FindByTexture(id);
        if (other == nullptr || other == &texture)
            return;
        texture.dependencies.insert(id);
        other->dependents.insert(self);
    };
    depend(texture.initializationTexture);
    for (Material* material : {update, initialization})
        if (material != nullptr)
            for (const auto& entry : material->GetSavedProperties().SortedTexEnvs())
                depend(entry.second.m_Texture.id);
    m_UpdateOrderDirty = true;
}

// Prepares one texture before any drawing: it advances the timer, makes sure the surface exists,
// and brings the zones and second buffer up to date. It runs ahead of InitializeList and
// UpdateList because both use those results.
void CustomRenderTextureManager::FrameUpdate(CustomRenderTexture& texture, float deltaTime)
{
    texture.timeSinceLastUpdate += deltaTime;
    if (texture.texture != nullptr && !texture.texture->IsCreated())
        texture.texture->Create();
    if (texture.zonesDirty)
        texture.RebuildZones();
    // The second texture exists only while double buffering is on, and is replaced when, say, the
    // main texture has been resized.
    if (!texture.doubleBuffered)
        DropSecondTexture(texture);
    else if (texture.texture != nullptr &&
             (texture.secondTexture == nullptr || !SameSecondTexture(*texture.secondTexture, *texture.texture)))
    {
        DropSecondTexture(texture);
        texture.secondTexture = MakeSecondTexture(*texture.texture);
    }
    const bool updateChanged = MaterialStateHash(ResolveMaterial(texture.updateMaterial)) != texture.updateMaterialHash;
    const bool initializationChanged =
        texture.initializationSource == 1 &&
        MaterialStateHash(ResolveMaterial(texture.initializationMaterial)) != texture.initializationMaterialHash;
    if (updateChanged || initializationChanged)
    {
        // Stores the new hashes, so the same change is not detected again on the next frame.
        Refresh(texture);
        if (texture.updateMode != 1)
            RequestUpdate(&texture);
    }
}

// Reorders the list so that a texture is drawn after those it reads. If the list holds A then B
// and A depends on B, the result is B, A. An explicit stack takes the place of recursion, so long
// chains do not use up the call stack.
void CustomRenderTextureManager::SortByDependencies(dynamic_array<CustomRenderTexture*>& list) const
{
    // Depth-first from each texture in list order: its dependencies (those
    // in the list) are placed before it. A cycle is broken where it closes.
    std::map<InstanceID, CustomRenderTexture*> inList;
    // A texture without a render texture has no ID to look up, so nothing can pull it forward, but
    // the final loop still keeps it in the list.
    for (CustomRenderTexture* texture : list)
        if (texture->texture != nullptr)
            inList[texture->texture->GetInstanceID()] = texture;
    dynamic_array<CustomRenderTexture*> sorted;
    std::set<CustomRenderTexture*> placed;
    std::set<CustomRenderTexture*> visiting;
    std::vector<std::pair<CustomRenderTexture*, bool>> stack;
    // A stack entry is seen twice: first with false, to push its dependencies, and then with true,
    // to place it once they are done.
    auto visit = [&](CustomRenderTexture* start) {
        stack.push_back({start, false});
        while (!stack.empty())
        {
            auto [texture, expanded] = stack.back();
            stack.pop_back();
            if (expanded)
            {
                visiting.erase(texture);
                if (placed.insert(texture).second)
                    sorted.push_back(texture);
                continue;
            }
            // Finding a texture that is still being visited means a cycle. If A and B depend on
            // each other and A comes first, A is skipped when B reaches it, so B is placed and
            // then A.
            if (placed.count(texture) != 0 || visiting.count(texture) != 0)
                continue;
            visiting.insert(texture);
            stack.push_back({texture, true});
            // The stack reverses the order, so pushing backwards makes the dependencies come out
            // in the set's own order.
            for (auto it = texture->dependencies.rbegin(); it != texture->dependencies.rend(); ++it)
            {
                auto found = inList.find(*it);
                if (found != inList.end() && placed.count(found->second) == 0)
                    stack.push_back({found->second, false});
            }
        }
    };
    // Textures without dependencies go first, in list order; the second loop then adds the rest
    // and skips those already placed.
    for (CustomRenderTexture* texture : list)
        if (texture->dependencies.empty())
            visit(texture);
    for (CustomRenderTexture* texture : list)
        visit(texture);
    list = sorted;
}

// Fills one face or slice, using the first source that is available: the initialization material,
// then the initialization texture, then a plain clear to the initialization colour. A material
// that no longer resolves therefore falls through to the other two.
void CustomRenderTextureManager::InitializeTarget(CustomRenderTexture& texture, RenderTexture* target, int slice)
{
    // A cube map takes the index as its face and a 3D texture as its depth slice; other dimensions
    // pass -1 and 0.
    RenderTexture::SetActive(target, 0, DimensionOf(texture) == kTexDimCUBE ? slice : -1,
                             DimensionOf(texture) == kTexDim3D ? slice : 0, 0);
    const int depth = texture.texture != nullptr ? texture.texture->GetVolumeDepth() : 1;
    const float width = texture.texture != nullptr ? float(texture.texture->GetWidth()) : 0.0f;
    const float height = texture.texture != nullptr ? float(texture.texture->GetHeight()) : 0.0f;
    const bool is3D = DimensionOf(texture) == kTexDim3D;
    Material* material = texture.initializationSource == 1 ? ResolveMaterial(texture.initializationMaterial) : nullptr;
    if (material != nullptr)
    {
        // The second value is the slice's position in the volume: slice 2 of 8 gives 0.25. A depth
        // of 0 gives 0 and avoids the division.
        const float parameters[4] = {texture.updateZoneSpace == 1 ? 1.0f : 0.0f,
                                     depth > 0 ? float(slice) / float(depth) : 0.0f, is3D ? 1.0f : 0.0f, 0.0f};
        const float info[4] = {width, height, float(depth), float(slice)};
        material->SetVector(m_ParametersID, parameters);
        material->SetVector(m_InfoID, info);
        BlitMaterialOverTarget(*material);
        return;
    }
    Texture* source = ResolveTexture(texture.initializationTexture);
    Material* blit = GetBlitMaterial();
    if (source != nullptr && blit != nullptr)
    {
        // One blit material serves every texture, so its colour and source have to be set again
        // for each draw.
        blit->SetColor(m_ColorID, texture.initializationColor);
        ShaderTextureSource textureSource;
        source->FillShaderTextureSource(textureSource);
        blit->SetTexture(m_MainTexID, source->GetInstanceID(), &textureSource);
        BlitMaterialOverTarget(*blit, source);
        return;
    }
    if (GfxDevice* device = GetGfxDevice())
        device->Clear(kGfxClearColor, texture.initializationColor, 1.0f, 0);
}

// Initializes every face or slice of the listed textures, then puts back the target that was
// active before.
void CustomRenderTextureManager::InitializeList(const dynamic_array<CustomRenderTexture*>& list)
{
    if (list.empty())
        return;
    RenderTexture* active = RenderTexture::GetActive(0);
    for (CustomRenderTexture* texture : list)
    {
        if (texture->texture == nullptr)
            continue;
        const int dimension = DimensionOf(*texture);
        // Six faces for a cube map, one pass per depth slice for a 3D texture, and one otherwise.
        // A negative depth is treated as no slices.
        const int count = dimension == kTexDimCUBE ? 6
                          : dimension == kTexDim3D ? std::max(texture->texture->GetVolumeDepth(), 0)
                                                   : 1;
        for (int i = 0; i < count; ++i)
        {
            // With double buffering both textures are filled, so that neither starts with
            // undefined contents.
            RenderTexture* first = texture->doubleBuffered && texture->secondTexture != nullptr
                                       ? texture->secondTexture
                                       : texture->texture;
            InitializeTarget(*texture, first, i);
            if (first != texture->texture)
                InitializeTarget(*texture, texture->texture, i);
        }
    }
    RenderTexture::SetActive(active, 0, -1, 0, 0);
}

// Draws all zone batches into the target that UpdateList has made active. Without an update
// material, render texture or device it returns at once and leaves the contents as they were.
void CustomRenderTextureManager::DrawUpdate(CustomRenderTexture& texture, int slice)
{
    Material* material = ResolveMaterial(texture.updateMaterial);
    GfxDevice* devicePtr = GetGfxDevice();
    if (material == nullptr || texture.texture == nullptr || devicePtr == nullptr)
        return;
    GfxDevice& device = *devicePtr;
    const int width = texture.texture->GetWidth();
    const int height = texture.texture->GetHeight();
    const int depth = texture.texture->GetVolumeDepth();
    const int dimension = DimensionOf(texture);
    device.SetViewport(RectInt{0, 0, width, height});
    const float info[4] = {float(width), float(height), float(depth), float(slice)};
    const float parameters[4] = {texture.updateZoneSpace == 1 ? 1.0f : 0.0f,
                                 depth > 0 ? float(slice) / float(depth) : 0.0f,
                                 dimension == kTexDim3D ? 1.0f : 0.0f, 0.0f};
    material->SetVector(m_InfoID, info);
    material->SetVector(m_ParametersID, parameters);
    if (texture.doubleBuffered)
    {
        ShaderTextureSource source;
        texture.texture->FillShaderTextureSource(source);
        // Only the property that fits the texture's dimension gets the texture; the other two are
        // cleared, so no binding of the wrong kind remains.
        const int32_t ids[3] = {m_SelfTexture2DID, m_SelfTexture3DID, m_SelfTextureCubeID};
        const int own = dimension == kTexDim3D ? 1 : dimension == kTexDimCUBE ? 2 : 0;
        for (int i = 0; i < 3; ++i)
        {
            if (i == own)
                material->SetTexture(ids[i], texture.texture->GetInstanceID(), &source);
            else
                material->SetTexture(ids[i], kInstanceIDNone);
        }
    }
    device.SetDepthState(m_DepthState);
    int first = 0;
    for (size_t b = 0; b < texture.batches.size(); ++b)
    {
        const CustomRenderTextureBatch& batch = texture.batches[b];
        // The first batch needs no copy here, because UpdateList copies between the pair before
        // its slice loop.
        if (b != 0 && batch.needSwap && texture.doubleBuffered && texture.secondTexture != nullptr)
            CopyTexture(texture.secondTexture, texture.texture);
        // Stops before reading past the arrays if the batch counts and the zone data do not agree.
        const size_t end = size_t(first) + size_t(batch.zoneCount);
        if (end > texture.centers.size())
            break;
        // The vectors lie next to each other in memory, so the address of the first x serves as a
        // flat array of four floats per zone.
        material->SetVectorArray(m_CentersID, &texture.centers[first].x, batch.zoneCount);
        material->SetVectorArray(m_SizesAndRotationsID, &texture.sizesAndRotations[first].x, batch.zoneCount);
        material->SetFloatArray(m_PrimitiveIDsID, &texture.primitiveIDs[first], batch.zoneCount);
        // Must follow the property calls above, because setting the pass applies the values the
        // material holds at that moment.
        material->SetPass(batch.pass == -1 ? texture.defaultPass : batch.pass, GetGlobalShaderState());
        // Each zone is two triangles, hence six vertices: a batch of 3 zones draws 18. There is no
        // vertex buffer, so the shader has to build the corners from the vertex index and the
        // arrays.
        device.DrawProceduralInstanced(kPrimitiveTriangles, 6 * batch.zoneCount, 1);
        first += batch.zoneCount;
    }
}

// Draws the listed textures in the order given, so the caller has to sort the list first. The
// previously active target is restored at the end.
void CustomRenderTextureManager::UpdateList(const dynamic_array<CustomRenderTexture*>& list)
{
    if (list.empty())
        return;
    RenderTexture* active = RenderTexture::GetActive(0);
    for (CustomRenderTexture* texture : list)
    {
        if (texture->texture == nullptr)
            continue;
        // Mode 1 updates by period. With a period of 0.5 and frames of 0.2, the timer reads 0.2,
        // 0.4 and 0.6, so the third frame draws.
        if (texture->updateMode == 1 && texture->updatePeriod > texture->timeSinceLastUpdate)
            continue;
        // The timer restarts from zero and does not carry the overshoot forward, so the real
        // interval is the period rounded up to whole frames.
        texture->timeSinceLastUpdate = 0.0f;
        if (texture->doubleBuffered && texture->secondTexture != nullptr)
            CopyTexture(texture->secondTexture, texture->texture);
        std::vector<int> slices;
        const int dimension = DimensionOf(*texture);
        if (dimension == kTexDimCUBE)
        {
            // The mask has one bit per face: a mask of 5 updates faces 0 and 2, and a mask of 0
            // updates none.
            for (int face = 0; face < 6; ++face)
                if ((texture->cubemapFaceMask & (1u << face)) != 0)
                    slices.push_back(face);
        }
        else if (dimension == kTexDim3D)
        {
            const int depth = texture->texture->GetVolumeDepth();
            int low = 0;
            int high = depth;
            // Only the slices spanned by the zones are drawn; without zones, the whole volume is.
            // For depth 8, a normalized zone with centre z 0.5 and size z 0.5 spans 0.25 to 0.75,
            // which gives slices 2 to 5.
            if (!texture->zones.empty())
            {
                const float scale = texture->updateZoneSpace == 1 ? 1.0f : float(depth);
                float lowest = 0.0f;
                float highest = 0.0f;
                for (size_t i = 0; i < texture->zones.size(); ++i)
                {
                    const float start = texture->zones[i].center.z - texture->zones[i].size.z / 2;
                    const float end = start + texture->zones[i].size.z;
                    lowest = i == 0 ? start : std::min(lowest, start);
                    highest = i == 0 ? end : std::max(highest, end);
                }
                // Only slices 0 to depth - 1 exist: the range is limited to them.
                low = std::max(0, int(std::trunc(std::max(lowest * scale, -1.0f))));
                // The value is capped as a float before the cast, because converting a float too
                // large for an int is undefined.
                high = std::min(depth, int(std::trunc(std::min(highest * scale, float(depth)))));
            }
            for (int s = low; s < high; ++s)
                slices.push_back(s);
        }
        else
            slices.push_back(0);
        for (int slice : slices)
        {
            RenderTexture::SetActive(texture->texture, 0, dimension == kTexDimCUBE ? slice : -1,
                                     dimension == kTexDim3D ? slice : 0, 0);
            DrawUpdate(*texture, slice);
        }
    }
    RenderTexture::SetActive(active, 0, -1, 0, 0);
}

// Without a time manager the frame count and the elapsed time are both taken as 0.
void CustomRenderTextureManager::Update(bool force)
{
    const TimeManager* time = GetTimeManager();
    UpdateAt(time != nullptr ? time->GetFrameCount() : 0, time != nullptr ? float(time->GetDeltaTime()) : 0.0f,
             force);
}

// Runs one full update. The order matters: dependencies and buffers are settled first,
// initialization comes before updates so that updates draw over initialized contents, and the
// request lists are emptied last.
void CustomRenderTextureManager::UpdateAt(int frameCount, float deltaTime, bool force)
{
    // Several calls within one frame do the work once, unless force is set.
    if (frameCount == m_LastFrame && !force)
        return;
    m_LastFrame = frameCount;
    ++m_ProcessedFrames;
    if (!m_BlitMaterialCreated)
        CreateBlitMaterial();
    for (CustomRenderTexture* texture : m_RefreshRequests)
        Refresh(*texture);
    m_RefreshRequests.clear();
    // FrameUpdate may add to m_UpdateRequests, and since that list is drawn further down, a
    // material change shows in the same frame.
    for (CustomRenderTexture* texture : m_All)
        FrameUpdate(*texture, deltaTime);
    InitializeList(m_InitializationRequests);
    InitializeList(m_InitializedEveryFrame);
    // Requests are gathered anew for each update, so this list is sorted every time, while the
    // every-frame list keeps its order until something marks it dirty.
    SortByDependencies(m_UpdateRequests);
    UpdateList(m_UpdateRequests);
    if (m_UpdateOrderDirty)
        SortByDependencies(m_UpdatedEveryFrame);
    UpdateList(m_UpdatedEveryFrame);
    // Cleared only after drawing, so requests made since the last update, or by FrameUpdate in
    // this one, have all been handled.
    m_UpdateRequests.clear();
    m_InitializationRequests.clear();
    m_UpdateOrderDirty = false;
}

namespace
{
void ManagerGraphicsInitialized()
{
    if (g_CustomRenderTextureManager != nullptr)
        g_CustomRenderTextureManager->OnGraphicsInitialized();
}

// The engine's one manager lives from the runtime's start-up to its
// clean-up, and hears when graphics have started.
void CreateCustomRenderTextureManager(void*)
{
    // Guards against a second manager and a second registration of the callback.
    if (g_CustomRenderTextureManager != nullptr)
        return;
    g_CustomRenderTextureManager = new CustomRenderTextureManager();
    GlobalCallbacks::Get().engineGraphicsInitialized.Register(&ManagerGraphicsInitialized);
}

void DestroyCustomRenderTextureManager(void*)
{
    // Unregistered before the delete, so the callback cannot reach a manager that is being
    // destroyed.
    GlobalCallbacks::Get().engineGraphicsInitialized.Unregister(&ManagerGraphicsInitialized);
    delete g_CustomRenderTextureManager;
    g_CustomRenderTextureManager = nullptr;
}

// Constructing this static object hooks both functions into the runtime's start-up and clean-up,
// so nothing else here has to call them.
RegisterRuntimeInitializeAndCleanup s_CustomRenderTextureManagerRegistration(&CreateCustomRenderTextureManager,
                                                                              &DestroyCustomRenderTextureManager, 1);
} // namespace

// Returns null before start-up and after clean-up, so callers have to check the result.
CustomRenderTextureManager* GetCustomRenderTextureManagerPtr()
{
    return g_CustomRenderTextureManager;
}

// Only replaces the pointer and does not delete the previous manager. The manager stored here is
// the one the graphics callback uses and the one that clean-up deletes.
void SetCustomRenderTextureManager(CustomRenderTextureManager* manager)
{
    g_CustomRenderTextureManager = manager;
}
