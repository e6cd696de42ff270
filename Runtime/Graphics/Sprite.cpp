/*
 * Turns a rectangle of a texture into something drawable: a quad or traced mesh, texture
 * coordinates, padding and a physics outline. A sprite gets its data either from Initialize or
 * from Transfer, and a loaded one may then take its texture mapping from an atlas in
 * AwakeAfterLoad. Changes to that mapping mark the render data dirty, and PrepareRenderData brings
 * the coordinates up to date before drawing. Objects that depend on a sprite hang on its ring of
 * user nodes and hear of data changes and destruction. The ID generator and the atlas hooks are
 * shared by all sprites of the process.
 */
#include "Runtime/Graphics/Sprite.h"

#include "Runtime/Allocator/FreeIndexList.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Graphics/SpriteAtlasHooks.h"
#include "Runtime/Graphics/SpriteOutlineGeneration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferFunctions/TransferGUIDAndHash128.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/StringFormat.h"

#include <new>

DOROD_IMPLEMENT_OBJECT_FACTORY(Sprite)

namespace
{
// The option word with which CopySerialized copies one object's state into
// another: the copy's render data must be rebuilt.
const uint32_t kCopySerializedOptions = 0x4000;
// Awake mode bit of objects that code made (not a load): no atlas search.
const int kAwakeFromCode = 4;

// The process-wide "SpriteIDGenerator" of the "Sprite" area: made at runtime
// initialisation, freed at clean-up. Main thread only.
FreeIndexList* s_SpriteIDGenerator = nullptr;

// The generator object lives in kMemResource memory, while the list itself is given the
// kMemUtility label. If the allocation fails the pointer stays null, and sprites then awake
// without an ID.
void CreateSpriteIDGenerator(void*)
{
    if (s_SpriteIDGenerator != nullptr)
        return;
    void* memory = MemoryAllocate(sizeof(FreeIndexList), 16, kMemResource, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory != nullptr)
        s_SpriteIDGenerator = new (memory) FreeIndexList(kMemUtility);
}

void DestroySpriteIDGenerator(void*)
{
    if (s_SpriteIDGenerator == nullptr)
        return;
    // Placement new made the object, so its destructor runs by hand before the memory goes back
    // under the label it was allocated with. Clearing the pointer lets sprites destroyed later
    // skip the return of their IDs.
    s_SpriteIDGenerator->~FreeIndexList();
    MemoryFree(s_SpriteIDGenerator, kMemResource);
    s_SpriteIDGenerator = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_SpriteIDGeneratorRegistration(&CreateSpriteIDGenerator,
                                                                    &DestroySpriteIDGenerator, 0);

SpriteAtlasHooks s_AtlasHooks;

// True if the texture has image data that holds pixels, which tracing an outline has to read. A
// null texture counts as having none.
bool KeepsPixelsInMemory(const Texture2D* texture)
{
    const TextureImageData* image = texture != nullptr ? texture->GetImageData() : nullptr;
    return image != nullptr && image->HasPixels();
}
} // namespace

void SetSpriteAtlasHooks(const SpriteAtlasHooks* hooks)
{
    // The hooks are copied, so the caller's struct need not outlive this call, and null puts the
    // defaults back. Sprites already awake are not looked at again here.
    s_AtlasHooks = hooks != nullptr ? *hooks : SpriteAtlasHooks();
}

// Held as a bare instance ID but transferred as an object pointer, so that it is treated like
// other references.
template<class TransferFunction>
void SpriteAtlasReference::Transfer(TransferFunction& transfer)
{
    TransferInstanceIDAsPPtr(id, transfer);
}

Sprite::Sprite(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Rect(0.0f, 0.0f, 0.0f, 0.0f), m_Offset(0.0f, 0.0f), m_Border(0.0f, 0.0f, 0.0f, 0.0f),
      m_Pivot(0.0f, 0.0f), m_PixelsToUnits(100.0f), m_Extrude(0), m_IsPolygon(false), m_AtlasTags(label),
      m_SpriteID(0)
{
    // The user list is a ring with this node as its sentinel. Empty means that it points at
    // itself, which lets AddUser link a node without testing for null.
    m_Users.next = &m_Users;
    m_Users.previous = &m_Users;
}

Sprite::~Sprite()
{
    m_PhysicsShape.clear();
    m_AtlasTags.clear_dealloc();
    // The users were told in CleanupBeforeDestroy; this just breaks the ring.
    m_Users.next = nullptr;
    m_Users.previous = nullptr;
}

void Sprite::NotifyUsers(bool destroyed)
{
    // The next node is taken before a user is told: a user may unlink
    // itself (or relink into another sprite) while it hears of the change.
    SpriteUserNode* node = m_Users.next;
    while (node != nullptr && node != &m_Users)
    {
        SpriteUserNode* next = node->next;
        // A node without a user stays in the ring but hears nothing. The saved next node has to
        // remain linked during the call, so a callback may unlink its own node but not its
        // neighbour's.
        if (node->user != nullptr)
        {
            if (destroyed)
                node->user->SpriteDestroyed();
            else
                node->user->SpriteDataChanged();
        }
        node = next;
    }
}

void Sprite::NotifyUsersDataChanged()
{
    NotifyUsers(false);
}

void Sprite::AddUser(SpriteUserNode& node)
{
    // Unlinking first moves a node that already belongs to this or another sprite, so it is never
    // in two rings. It then goes in at the tail, and users hear of changes in the order they were
    // added. In an empty ring the previous node is the sentinel, so the third assignment sets the
    // head.
    node.Unlink();
    node.next = &m_Users;
    node.previous = m_Users.previous;
    m_Users.previous->next = &node;
    m_Users.previous = &node;
}

size_t Sprite::GetUserCount() const
{
    size_t count = 0;
    // Walks the whole ring, so the cost grows with the number of users.
    for (const SpriteUserNode* node = m_Users.next; node != nullptr && node != &m_Users; node = node->next)
        ++count;
    return count;
}

void Sprite::CleanupBeforeDestroy()
{
    // Users hear of the destruction while the mesh and the ID still exist, so this must come
    // before anything is released.
    NotifyUsers(true);
    SpriteUserNode* node = m_Users.next;
    while (node != nullptr && node != &m_Users)
    {
        SpriteUserNode* next = node->next;
        // Nodes that are still linked belong to their users and may outlive the sprite, so they
        // must not keep pointers into it.
        node->next = nullptr;
        node->previous = nullptr;
        node = next;
    }
    m_Users.next = &m_Users;
    m_Users.previous = &m_Users;
    m_RD.Release();
    // Zero means that no ID is held. Resetting it after the return keeps a second clean-up from
    // freeing the same ID twice, when another sprite may already own it.
    if (m_SpriteID != 0)
    {
        if (s_SpriteIDGenerator != nullptr)
            s_SpriteIDGenerator->Free(m_SpriteID);
        m_SpriteID = 0;
    }
    Super::CleanupBeforeDestroy();
}

void Sprite::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Loaded sprites look for their atlas here; those made by code keep the texture they are
    // given.
    if ((awakeMode & kAwakeFromCode) == 0)
        ApplyAtlasRenderData(true);
    // An ID is taken once: a repeated awake finds it non-zero and keeps it.
    if (m_SpriteID == 0 && s_SpriteIDGenerator != nullptr)
        m_SpriteID = s_SpriteIDGenerator->Allocate();
}

void Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, uint32_t extrude,
                        SpriteMeshType meshType, const Vector4f& border, bool isPolygon, float pixelsPerUnit,
                        float detail)
{
    const bool pixelsInMemory = KeepsPixelsInMemory(texture);
    // A tight mesh needs readable pixels and at least 32 x 32 of them. A 64 x 16 rect therefore
    // gets a quad even when tight was asked for.
    const bool tight = meshType == kSpriteMeshTypeTight && rect.width >= 32.0f && rect.height >= 32.0f &&
                       pixelsInMemory;
    m_Rect = rect;
    m_Pivot = pivot;
    // The pivot's distance from the rect's centre in pixels. For a width of 128, pivot 0.5 gives 0
    // and pivot 0 gives -64.
    m_Offset = Vector2f((rect.x + rect.width * pivot.x) - (rect.x + rect.width * 0.5f),
                        (rect.y + rect.height * pivot.y) - (rect.y + rect.height * 0.5f));
    // Zero or less keeps the earlier value, 100 after construction, so no zero gets from here into
    // the division in GeneratePhysicsShape.
    if (pixelsPerUnit > 0.0f)
        m_PixelsToUnits = pixelsPerUnit;
    m_Extrude = extrude;
    m_Border = border;
    m_IsPolygon = isPolygon;
    m_RD.texture = PPtr<Texture2D>(texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone);

    if (isPolygon || tight)
    {
        Rectf traced(0.0f, 0.0f, 0.0f, 0.0f);
        m_RD.GenerateTracedMesh(m_Rect, m_Offset, extrude, traced, isPolygon, m_PixelsToUnits, detail, texture);
        // The traced rect is relative to the sprite's rect, so the rect's origin is added: a trace
        // starting at 3 in a sprite at x = 10 gives 13, and textureRectOffset below comes back to
        // 3.
        m_RD.textureRect = Rectf(traced.x + m_Rect.x, traced.y + m_Rect.y, traced.width, traced.height);
        m_RD.settingsRaw |= kSpriteSettingMeshTypeTight;
    }
    else
    {
        m_RD.GenerateQuadMesh(m_Rect, m_Offset, m_PixelsToUnits);
        m_RD.textureRect = m_Rect;
        // The flag follows the low bit of the requested mesh type, not the mesh that was made, so
        // a request that fell back to a quad can still carry it.
        m_RD.settingsRaw = (m_RD.settingsRaw & ~kSpriteSettingMeshTypeTight) |
                           ((uint32_t(meshType) & 1u) != 0 ? kSpriteSettingMeshTypeTight : 0u);
    }
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - m_Rect.x, m_RD.textureRect.y - m_Rect.y);

    // This comes last because a polygon sprite's shape is read from the mesh built above. With
    // neither pixels nor a polygon, the shape stays empty.
    m_PhysicsShape.clear();
    if (pixelsInMemory || isPolygon)
        GeneratePhysicsShape(200, 1, m_PhysicsShape, 0, 0.25f, texture);
}

void Sprite::GeneratePhysicsShape(int32_t alphaTolerance, int32_t holeDetection,
                                  std::vector<dynamic_array<Vector2f>>& out, int32_t extrude, float detail) const
{
    // The null texture makes the other overload use the one in the render data.
    GeneratePhysicsShape(alphaTolerance, holeDetection, out, extrude, detail, nullptr);
}

void Sprite::GeneratePhysicsShape(int32_t alphaTolerance, int32_t holeDetection,
                                  std::vector<dynamic_array<Vector2f>>& out, int32_t extrude, float detail,
                                  const Texture2D* texture) const
{
    // A polygon sprite needs no pixels: its outline is taken from the mesh edges. It returns early
    // because the scaling at the end is for paths in pixels.
    if (m_IsPolygon)
    {
        // The boundary of the sprite's own mesh, already in units.
        const MeshSharedData* mesh = m_RD.GetMesh();
        if (mesh == nullptr)
            return;
        const VertexData& data = mesh->GetVertexData();
        uint32_t stride = 0;
        const uint8_t* positions = data.GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
        GenerateOutlineFromMeshEdges(mesh->indices.data(), mesh->indices.size(), positions, stride,
                                     data.GetVertexCount(), out);
        return;
    }
    // Negative tolerance and extrusion become 0 before the conversion to unsigned, where -1 would
    // turn into a huge value.
    SpriteOutlineSettings settings{m_Rect, m_Offset, uint32_t(std::max(alphaTolerance, 0)), holeDetection != 0,
                                   uint32_t(std::max(extrude, 0)), false, m_PixelsToUnits, detail};
    SpriteOutlineOutputs outputs;
    outputs.outlines = &out;
    GenerateSpriteOutlines(texture != nullptr ? texture : m_RD.GetTexture(), settings, outputs);
    // Traced paths are in pixels; at 100 pixels per unit a point at 50 ends up at 0.5.
    const float scale = 1.0f / m_PixelsToUnits;
    for (dynamic_array<Vector2f>& path : out)
        for (Vector2f& p : path)
            p = Vector2f(p.x * scale, p.y * scale);
}

namespace
{
// The size of one texel of the texture as the device holds it; false when the
// texture does not resolve or has no device size.
bool DeviceTexelSize(const SpriteRenderData& rd, float& tx, float& ty)
{
    // The device's size is used because it can differ from the texture's nominal one. On failure
    // the outputs are left alone and the callers answer with the full 0 to 1 range.
    const Texture2D* texture = rd.GetTexture();
    if (texture == nullptr || texture->GetGPUWidth() <= 0 || texture->GetGPUHeight() <= 0)
        return false;
    tx = 1.0f / float(texture->GetGPUWidth());
    ty = 1.0f / float(texture->GetGPUHeight());
    return true;
}
} // namespace

// Returns the low corner in x and y and the high corner in z and w. A rect of 128 x 32 at the
// origin of a 128 x 64 texture, with multiplier 1, gives (0, 0, 1, 0.5).
Vector4f Sprite::GetOuterUVs() const
{
    float tx = 0.0f, ty = 0.0f;
    if (!DeviceTexelSize(m_RD, tx, ty))
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float d = m_RD.downscaleMultiplier;
    const Rectf& tr = m_RD.textureRect;
    return Vector4f(tr.x * d * tx, tr.y * d * ty, (tr.x + tr.width) * d * tx, (tr.y + tr.height) * d * ty);
}

// Borders are measured from the untrimmed rect, so whatever trimming already removed on a side is
// taken off its border. With width 100, offset 10, trimmed width 80 and borders of 15, the left
// edge lies 15 - 10 = 5 into the trimmed rect and the right edge at 80 - (15 - 10) = 75.
Vector4f Sprite::GetInnerUVs() const
{
    float tx = 0.0f, ty = 0.0f;
    if (!DeviceTexelSize(m_RD, tx, ty))
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float d = m_RD.downscaleMultiplier;
    const Rectf& tr = m_RD.textureRect;
    const Vector4f& b = m_Border;
    const Vector2f& o = m_RD.textureRectOffset;
    const Rectf& r = m_Rect;
    return Vector4f(d * tx * (tr.x + b.x - o.x), d * ty * (tr.y + b.y - o.y),
                    d * tx * (tr.x + tr.width - (b.z - (r.width - (o.x + tr.width)))),
                    d * ty * (tr.y + tr.height - (b.w - (r.height - (o.y + tr.height)))));
}

// The margins that trimming removed, in pixels: left, bottom, right, top. Width 100 with offset 10
// and trimmed width 80 leaves 10 on either side; an untrimmed sprite has zeros.
Vector4f Sprite::GetPadding() const
{
    const Vector2f& o = m_RD.textureRectOffset;
    const Rectf& tr = m_RD.textureRect;
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + tr.width), m_Rect.height - (o.y + tr.height));
}

bool Sprite::PrepareRenderData(bool upload)
{
    if (m_RD.GetTexture() == nullptr)
        return false;
    // Coordinates are brought up to date before the upload, or the buffers would receive the old
    // ones. A false answer above means there is no texture to draw with.
    if (m_RD.IsUVDirty())
        m_RD.UpdateUVs(false, m_Pivot, m_Rect);
    if (upload)
        m_RD.UploadBuffers();
    return true;
}

void Sprite::ApplyAtlasRenderData(bool search)
{
    const bool atlasLoaded = m_SpriteAtlas.id != kInstanceIDNone && s_AtlasHooks.isAtlasLoaded != nullptr &&
                             s_AtlasHooks.isAtlasLoaded(m_SpriteAtlas.id);
    // A search is made just for tagged sprites whose present atlas is not loaded. Finding nothing
    // keeps the stored reference, so a later call can still use it.
    if (search && !atlasLoaded && !m_AtlasTags.empty() && s_AtlasHooks.findAtlasForSprite != nullptr)
    {
        const InstanceID found = s_AtlasHooks.findAtlasForSprite(*this);
        if (found != kInstanceIDNone)
            m_SpriteAtlas.id = found;
    }
    // The loaded test is repeated because the search may have changed the ID. Leaving here, or on
    // a missing entry below, keeps the sprite's present mapping.
    if (m_SpriteAtlas.id == kInstanceIDNone || s_AtlasHooks.isAtlasLoaded == nullptr ||
        !s_AtlasHooks.isAtlasLoaded(m_SpriteAtlas.id) || s_AtlasHooks.findSpriteRenderData == nullptr)
        return;
    const SpriteRenderData* entry = s_AtlasHooks.findSpriteRenderData(m_SpriteAtlas.id, m_RenderDataKey);
    if (entry == nullptr)
        return;
    // Only the texture mapping changes: the sprite keeps its own geometry.
    m_RD.texture = entry->texture;
    m_RD.alphaTexture = entry->alphaTexture;
    m_RD.textureRect = entry->textureRect;
    m_RD.textureRectOffset = entry->textureRectOffset;
    m_RD.atlasRectOffset = entry->atlasRectOffset;
    // Replaces the whole word, including the tight-mesh flag that Initialize set.
    m_RD.settingsRaw = entry->settingsRaw;
    m_RD.uvTransform = entry->uvTransform;
    m_RD.downscaleMultiplier = entry->downscaleMultiplier;
    // The mesh still holds coordinates for the previous texture rect, so it has to be marked for
    // rebuilding.
    m_RD.SetDirty();
}

void Sprite::SetSpriteAtlas(InstanceID atlas)
{
    // This is a starting point, not a fixed choice: if the given atlas is not loaded and the
    // sprite has tags, the search may put another in its place. Passing none does not bring back
    // an earlier texture mapping. Users are told even if nothing changed.
    m_SpriteAtlas.id = atlas;
    ApplyAtlasRenderData(true);
    NotifyUsersDataChanged();
}

void Sprite::MarkAllSpritesDirty()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<Sprite>(), sprites, false);
    // Marks the data and no more: users are not notified. The registry was asked for sprites,
    // which is what makes the cast valid.
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->MarkRenderDataDirty();
}

template<class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Remapping concerns object references alone, so it visits the atlas and the render data and
    // passes over the plain values.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_SpriteAtlas, "m_SpriteAtlas");
        transfer.Transfer(m_RD, "m_RD");
    }
    else
    {
        transfer.Transfer(m_Rect, "m_Rect");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Border, "m_Border");
        transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(m_Pivot, "m_Pivot");
        transfer.Transfer(m_Extrude, "m_Extrude");
        // Aligned after the single byte, so that the next field starts on a boundary; the order
        // and flags here define the stored layout and must match between writing and reading.
        transfer.Transfer(m_IsPolygon, "m_IsPolygon", kAlignBytesFlag);
        transfer.Transfer(m_RenderDataKey, "m_RenderDataKey");
        transfer.Transfer(m_AtlasTags, "m_AtlasTags", kAlignBytesFlag);
        transfer.Transfer(m_SpriteAtlas, "m_SpriteAtlas", kAlignBytesFlag);
        transfer.Transfer(m_RD, "m_RD", kAlignBytesFlag);
        transfer.Transfer(m_PhysicsShape, "m_PhysicsShape", kAlignBytesFlag);
        if constexpr (TransferFunction::IsReading())
        {
            // Render nodes draw sprite meshes as 20-byte vertices of one
            // sub-mesh: a stored mesh of any other layout is refused here.
            if (!m_RD.IsMeshLayoutValid())
            {
                LogString(Format("Sprite '%s': its stored mesh is not a sprite mesh (position Float x 3, one "
                                 "Float x 2 texture coordinate, one sub-mesh inside the index buffer, indices below "
                                 "the vertex count); it is left empty.",
                                 GetName())
                              .c_str(),
                          __FILE__, __LINE__, kLogModeError, GetInstanceID());
                // Drops the mesh alone; the rect, borders and texture reference that were read are
                // kept.
                m_RD.ClearMesh();
            }
            // The whole option word is compared, not one bit, so a transfer that combines this
            // option with others does not mark the data dirty here.
            if (transfer.GetFlags() == kCopySerializedOptions)
                m_RD.SetDirty();
        }
    }
}

DOROD_IMPLEMENT_SERIALIZE(Sprite)

void RegisterClass_Sprite()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Sprite>(213, "Sprite", "");
    RegisterEngineClass(desc);
}
