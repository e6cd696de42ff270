/*
 * Keeps one renderer's sprite state in step with what gets drawn. Setters, loading, animation
 * curves and the sprite's own change notice lead to UpdateRenderData, which refreshes bounds,
 * starts a job for the stretched mesh in sliced and tiled modes, and sends the tiling message.
 * When a frame is built, AddAsRenderNode copies the colour, flips and mask setting into a node and
 * hands it references to mesh and buffers, which CleanupSpriteRenderNode later drops.
 * m_CachedSprite is the resolved form of m_Sprite and must go through RefreshSprite, which also
 * moves the link in the sprite's user list. Code that touches the own mesh waits for its job
 * first.
 */
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/SpriteRendering.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RendererUpdateManager.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/GraphicsMessages.h"
#include "Runtime/Graphics/SlicedSpriteMesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <cstring>
#include <new>

DOROD_IMPLEMENT_OBJECT_FACTORY(SpriteRenderer)

namespace
{
// The custom binding kind of "m_Sprite" in the animation module.
constexpr int32_t kSpriteRendererBindingKind = 23;

// Every live renderer's own render data, so that the device's clean-up can
// drop all their GPU buffers at once.
dynamic_array<SpriteRenderData*>& SlicedRegistry()
{
    // Built on first use, so the registry exists by the time the first renderer is constructed,
    // whatever the order of static initialisation.
    static dynamic_array<SpriteRenderData*> s_Registry(kMemSprites);
    return s_Registry;
}

// Indexed by mask interaction, 0 to 2. The device makes the states; this table just holds
// pointers, which go back to null at device clean-up and at class clean-up.
const DeviceStencilState* s_MaskStencilStates[3] = {nullptr, nullptr, nullptr};

// Runs when the engine's graphics come up. Without a device the table stays null, and
// GetSpriteMaskStencilState then returns null for valid interactions too.
void CreateSpriteMaskStencilStates()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    for (int32_t i = 0; i < 3; ++i)
    {
        GfxStencilState description;
        if (GetSpriteMaskStencilDescription(i, description))
            s_MaskStencilStates[i] = device->CreateStencilState(description);
    }
}

// Raw memory plus placement new, so the block is charged to the renderer's label. Returns null
// when the allocation fails, and callers must cope with a renderer that has no own render data.
SpriteRenderData* NewOwnRenderData(MemLabel label)
{
    void* memory = MemoryAllocate(sizeof(SpriteRenderData), alignof(SpriteRenderData), label, kAllocateOptionNone,
                                  __FILE__, __LINE__);
    return memory != nullptr ? new (memory) SpriteRenderData() : nullptr;
}

// Counterpart of NewOwnRenderData: placement new needs the destructor called by hand before the
// block is freed. Null is accepted.
void DeleteOwnRenderData(SpriteRenderData* rd, MemLabel label)
{
    if (rd == nullptr)
        return;
    rd->~SpriteRenderData();
    MemoryFree(rd, label);
}

// False as soon as one component of the centre or extent is NaN or infinite. KeepWorldSize asks
// this before it derives a scale from the old bounds.
bool IsFiniteBox(const AABB& box)
{
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(e.x) &&
           std::isfinite(e.y) && std::isfinite(e.z);
}

// The transform-change handler of type 3: the world matrix of the transform
// and its ancestors, the transform type without the odd-negative-scale bit
// (a mirrored sprite keeps its winding), and the world bounds.
void UpdateSpriteRenderers(RendererUpdateJobData& data, const TransformNodeRef* nodes, uint32_t count,
                           RendererType type)
{
    (void)type;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The node reference names a slot in a transform hierarchy; the way to the renderer leads
        // over the slot's owner and its game object. A slot without any of the three is skipped.
        Transform* owner = nodes[i].hierarchy->owners[nodes[i].nodeIndex];
        GameObject* gameObject = owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
        SpriteRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<SpriteRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        Transform* transform = renderer->GetTransformForRendering();
        const Matrix4x4f world = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        const int32_t transformType = transform != nullptr ? int32_t(transform->GetTransformType() & ~4u) : 0;
        // The cached local box is read here, so a setter that changes flips, size or mode must
        // have stored the new m_LocalAABB before this update runs.
        const AABB local = renderer->GetCachedLocalAABB();
        const AABB worldBounds = TransformAABB(local, world);
        renderer->SetTransformInfo(world, worldBounds, local, transformType, data.frame);
        const int32_t handle = renderer->GetSceneHandle();
        // A renderer outside the scene has a negative handle. The upper check keeps the write
        // inside the bounds array, which is indexed by scene handle.
        if (data.sceneBounds != nullptr && handle >= 0 && size_t(handle) < GetRendererScene().GetRendererCount())
            data.sceneBounds[handle] = worldBounds;
    }
}

// Object-reference curves on "m_Sprite" swap the renderer's sprite.
class SpriteRendererAnimationBinding final : public IAnimationBinding
{
public:
    // The float accessors have nothing to do: GenerateBinding turns down curves that are not
    // object references.
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bound, InstanceID value) const override
    {
        // Goes through SetSprite, so a key that repeats the current sprite returns at once and
        // causes no mesh or bounds work.
        if (SpriteRenderer* renderer = ObjectCast<SpriteRenderer>(bound.targetObject))
            renderer->SetSprite(value);
    }
    InstanceID GetPPtrValue(const BoundCurve& bound) const override
    {
        SpriteRenderer* renderer = ObjectCast<SpriteRenderer>(bound.targetObject);
        return renderer != nullptr ? renderer->GetSprite().GetInstanceID() : kInstanceIDNone;
    }
    bool GenerateBinding(const core::string& attribute, bool pptrCurve, GenericBinding& binding) const override
    {
        // Refusing leaves the binding untouched. There is a single bindable property, hence
        // attribute 0 here and property index 0 in BindValue.
        if (!pptrCurve || attribute != "m_Sprite")
            return false;
        binding.attribute = 0;
        binding.isPPtrCurve = true;
        return true;
    }
    const TypeRecord* BindValue(Object&, const GenericBinding&, BoundCurve& bound) const override
    {
        bound.propertyIndex = 0;
        return TypeOf<Sprite>();
    }
    core::string DescribeAttribute(const GenericBinding&) const override { return core::string(); }
    core::string DescribeTarget(const BoundCurve&) const override { return core::string(); }
};

SpriteRendererAnimationBinding* s_AnimationBinding = nullptr;

const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);
} // namespace

// ---- Free functions -------------------------------------------------------------------

bool SpriteTilingProperty::Equals(const SpriteTilingProperty& other) const
{
    // The vectors are compared exactly, the threshold with a tolerance: 0.5 and 0.5000005 count as
    // equal, 0.5 and 0.50001 do not. A NaN in any compared float makes the result false, even
    // against itself.
    return border.x == other.border.x && border.y == other.border.y && border.z == other.border.z &&
           border.w == other.border.w && pivot.x == other.pivot.x && pivot.y == other.pivot.y &&
           oldSize.x == other.oldSize.x && oldSize.y == other.oldSize.y && newSize.x == other.newSize.x &&
           newSize.y == other.newSize.y && drawMode == other.drawMode && adaptiveTiling == other.adaptiveTiling &&
           std::fabs(adaptiveTilingThreshold - other.adaptiveTilingThreshold) <= 1e-6f;
}

void CleanupSpriteRenderNode(RenderNodeQueue& queue, int32_t nodeIndex)
{
    RenderNode& node = queue[size_t(nodeIndex)];
    SpriteRenderNodeData* data = static_cast<SpriteRenderNodeData*>(node.rendererData);
    if (data == nullptr)
        return;
    // The node owns one reference to each, taken in AddAsRenderNode. The buffers may be null
    // there, so both pointers are tested.
    if (data->mesh != nullptr)
        data->mesh->Release();
    if (data->buffers != nullptr)
        data->buffers->Release();
    // Clearing the pointers makes a second clean-up of the same node do nothing instead of
    // releasing the references twice.
    data->mesh = nullptr;
    data->buffers = nullptr;
}

bool GetSpriteMaskStencilDescription(int32_t interaction, GfxStencilState& out)
{
    // Filled in a local first, so that out keeps its old content when the interaction is not 0, 1
    // or 2.
    GfxStencilState state;
    state.stencilEnable = 0;
    state.readMask = 255;
    state.writeMask = 255;
    state.stencilFuncFront = state.stencilFuncBack = 8;
    state.stencilPassOpFront = state.stencilFailOpFront = state.stencilZFailOpFront = 0;
    state.stencilPassOpBack = state.stencilFailOpBack = state.stencilZFailOpBack = 0;
    if (interaction == 1 || interaction == 2)
    {
        state.stencilEnable = 1;
        // A masked sprite tests the stencil but must not change it, or sprites drawn later would
        // be tested against altered mask values.
        state.writeMask = 0;
        state.stencilFuncFront = state.stencilFuncBack = interaction == 1 ? 4 : 5;
    }
    else if (interaction != 0)
        return false;
    out = state;
    return true;
}

const DeviceStencilState* GetSpriteMaskStencilState(int32_t interaction)
{
    return interaction >= 0 && interaction < 3 ? s_MaskStencilStates[interaction] : nullptr;
}

// ---- Registry -------------------------------------------------------------------------

size_t SpriteRenderer::GetSlicedRenderDataCount()
{
    return SlicedRegistry().size();
}

void SpriteRenderer::AddSlicedRenderData(SpriteRenderData* rd)
{
    // A failed allocation arrives here as null and is ignored, so the clean-up loop can use
    // entries without a test.
    if (rd == nullptr)
        return;
    dynamic_array<SpriteRenderData*>& registry = SlicedRegistry();
    // A linear search; a duplicate would survive the single removal in RemoveSlicedRenderData and
    // leave a pointer to freed memory.
    for (SpriteRenderData* entry : registry)
    {
        if (entry == rd)
        {
            LogString("Attempt to insert 9Slice RenderData twice", __FILE__, __LINE__, kLogModeWarning);
            return;
        }
    }
    registry.push_back(rd);
}

void SpriteRenderer::RemoveSlicedRenderData(SpriteRenderData* rd)
{
    dynamic_array<SpriteRenderData*>& registry = SlicedRegistry();
    for (size_t i = 0; i < registry.size(); ++i)
    {
        if (registry[i] == rd)
        {
            // The last entry fills the gap, so removal needs no shifting but the order changes:
            // removing B from A, B, C, D leaves A, D, C. An rd that is not registered is ignored.
            registry[i] = registry.back();
            registry.pop_back();
            return;
        }
    }
}

void SpriteRenderer::InvalidateAllSlicedRenderData()
{
    // The render data stay registered and keep their meshes here; what goes is the GPU side, which
    // PrepareRenderData can upload again.
    for (SpriteRenderData* rd : SlicedRegistry())
        rd->InvalidateBuffers();
    for (const DeviceStencilState*& state : s_MaskStencilStates)
        state = nullptr;
}

// ---- Construction and class callbacks ---------------------------------------------------

SpriteRenderer::SpriteRenderer(MemLabel label, ObjectCreationMode mode)
    : Super(kRendererSprite, label, mode), m_CachedSprite(nullptr), m_Color(kWhite), m_FlipX(0), m_FlipY(0),
      m_MaskInteraction(0), m_OwnRenderData(NewOwnRenderData(label)), m_Size(1.0f, 1.0f), m_DrawMode(0),
      m_AdaptiveModeThreshold(0.5f), m_SpriteTileMode(0), m_PreviousDrawMode(0), m_WasSpriteAssigned(0)
{
    // The node is what gets linked into the sprite's user list, and this pointer is how the sprite
    // finds its way back to the renderer.
    m_UserNode.user = this;
    // A new sprite renderer neither casts nor receives shadows.
    SetFlagField(kRendererCastShadowsMask, kRendererCastShadowsShift, 0);
    SetFlagField(kRendererReceiveShadows, 8, 0);
    m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    AddSlicedRenderData(m_OwnRenderData);
}

// Repeats the release done in CleanupBeforeDestroy for a renderer destroyed without it. After that
// call the pointer is null and the block below is skipped.
SpriteRenderer::~SpriteRenderer()
{
    m_UserNode.Unlink();
    if (m_OwnRenderData != nullptr)
    {
        // Leaves the registry before the memory goes, since InvalidateAllSlicedRenderData walks
        // the registry and dereferences what it finds.
        RemoveSlicedRenderData(m_OwnRenderData);
        DeleteOwnRenderData(m_OwnRenderData, GetMemoryLabel());
        m_OwnRenderData = nullptr;
    }
}

void SpriteRenderer::InitializeClass()
{
    // Ties renderer type 3 to UpdateSpriteRenderers, so transform changes of sprite renderers
    // arrive there in batches with the job data made by the manager's shared functions.
    GetRendererUpdateManager().RegisterDispatchUpdate(kRendererSprite, &UpdateSpriteRenderers,
                                                      &RendererUpdateManager::CreateJobData,
                                                      &RendererUpdateManager::CreateJobDataExtra,
                                                      &RendererUpdateManager::DestroyJobData);
    GlobalCallbacks::Get().engineGraphicsInitialized.Register(&CreateSpriteMaskStencilStates);
    // The animation module is optional. Without it sprites still draw, but no curve can bind to
    // "m_Sprite".
    if (IAnimation* animation = GetIAnimation())
    {
        void* memory = MemoryAllocate(sizeof(SpriteRendererAnimationBinding), 16, kMemAnimation,
                                      kAllocateOptionNone, __FILE__, __LINE__);
        if (memory != nullptr)
        {
            s_AnimationBinding = new (memory) SpriteRendererAnimationBinding();
            animation->RegisterBinding(*TypeOf<SpriteRenderer>(), kSpriteRendererBindingKind, s_AnimationBinding);
        }
    }
}

void SpriteRenderer::CleanupClass()
{
    GlobalCallbacks::Get().engineGraphicsInitialized.Unregister(&CreateSpriteMaskStencilStates);
    for (const DeviceStencilState*& state : s_MaskStencilStates)
        state = nullptr;
    if (s_AnimationBinding != nullptr)
    {
        // Built with placement new in animation memory, so it is destroyed by hand and freed under
        // the same label.
        s_AnimationBinding->~SpriteRendererAnimationBinding();
        MemoryFree(s_AnimationBinding, kMemAnimation);
        s_AnimationBinding = nullptr;
    }
}

// ---- Object operations ------------------------------------------------------------------

void SpriteRenderer::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
    m_DrawMode = kDrawModeSimple;
    m_AdaptiveModeThreshold = 0.5f;
    m_SpriteTileMode = 0;
    m_PreviousDrawMode = 0;
    m_MaskInteraction = 0;
}

// Gives the component usable defaults from its surroundings. The return to simple mode comes
// before m_Size is read from the sprite, and passes true so that the transform's scale makes up
// for the change of bounds.
void SpriteRenderer::ResetFromSiblings()
{
    SetMaterialCount(1);
    if (GraphicsSettings* settings = GetGraphicsSettings())
        SetMaterial(settings->GetDefault2DMaterial(false).GetInstanceID(), 0);
    if (m_DrawMode != kDrawModeSimple)
    {
        m_DrawMode = kDrawModeSimple;
        UpdateRenderData(true);
    }
    if (Sprite* sprite = m_Sprite.Get())
    {
        const float ppu = sprite->GetPixelsToUnits();
        // Pixels divided by pixels per unit: a rectangle of 200 by 100 pixels at 100 pixels per
        // unit gives a size of 2 by 1.
        m_Size = Vector2f(sprite->GetRect().width / ppu, sprite->GetRect().height / ppu);
    }
}

void SpriteRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    UpdateMaterialProperties();
    // Resolves m_Sprite into m_CachedSprite, which the size step below and UpdateRenderData both
    // read.
    RefreshSprite(true);
    bool adjustTransform = false;
    if ((awakeMode & 7) == 0)
    {
        // A sprite that arrives where none was assigned before brings its natural size. This has
        // to precede UpdateRenderData, which sets m_WasSpriteAssigned to 1 and builds the mesh
        // from m_Size.
        if (m_WasSpriteAssigned == 0 && m_CachedSprite != nullptr)
        {
            const float ppu = m_CachedSprite->GetPixelsToUnits();
            m_Size = Vector2f(m_CachedSprite->GetRect().width / ppu, m_CachedSprite->GetRect().height / ppu);
        }
        // The comparison must come before m_PreviousDrawMode is overwritten below, or a mode
        // change would never be noticed.
        adjustTransform = m_PreviousDrawMode != m_DrawMode;
    }
    m_PreviousDrawMode = m_DrawMode;
    WaitForMeshJob();
    UpdateRenderData(adjustTransform);
}

void SpriteRenderer::CleanupBeforeDestroy()
{
    // Leaves the sprite's user list first, so that the sprite cannot call back into a renderer
    // that is being taken apart.
    m_UserNode.Unlink();
    m_CachedSprite = nullptr;
    Super::CleanupBeforeDestroy();
    // The job holds a reference of its own to the mesh it writes.
    m_MeshJob.Clear();
    if (m_OwnRenderData != nullptr)
    {
        // Same order as in the destructor: out of the registry, then deleted, then null so the
        // destructor does not free it again.
        RemoveSlicedRenderData(m_OwnRenderData);
        DeleteOwnRenderData(m_OwnRenderData, GetMemoryLabel());
        m_OwnRenderData = nullptr;
    }
}

// ---- Sprite -----------------------------------------------------------------------------

void SpriteRenderer::SetSprite(InstanceID sprite)
{
    if (sprite == m_Sprite.GetInstanceID())
        return;
    // Only a renderer whose current sprite does not resolve takes the new one's size. Swapping one
    // live sprite for another keeps m_Size, so a sliced panel set to 4 by 2 stays that large.
    if (m_Sprite.Get() == nullptr)
    {
        if (Sprite* next = PPtr<Sprite>(sprite).Get())
        {
            const float ppu = next->GetPixelsToUnits();
            m_Size = Vector2f(next->GetRect().width / ppu, next->GetRect().height / ppu);
        }
    }
    m_Sprite = PPtr<Sprite>(sprite);
    OnSpriteChanged();
}

// Reached both from SetSprite and from the sprite's own data-change notice. In the second case the
// pointer is unchanged and RefreshSprite returns early, but UpdateRenderData still rebuilds the
// mesh and bounds from the new data.
void SpriteRenderer::OnSpriteChanged()
{
    UpdateMaterialProperties();
    RefreshSprite(true);
    UpdateRenderData(false);
}

void SpriteRenderer::RefreshSprite(bool updateBounds)
{
    Sprite* sprite = m_Sprite.Get();
    // Compares resolved pointers, not instance IDs, so an m_Sprite that resolves to something new
    // is picked up although the ID is the same.
    if (sprite == m_CachedSprite)
        return;
    m_CachedSprite = sprite;
    // The single user node can sit in one sprite's list at a time, so it leaves the old list
    // before AddUser links it into the new one. With a null sprite it stays unlinked.
    m_UserNode.Unlink();
    if (updateBounds)
    {
        m_LocalAABB = GetSpriteBounds(m_DrawMode);
        BoundsChanged();
    }
    if (m_CachedSprite != nullptr)
        m_CachedSprite->AddUser(m_UserNode);
}

// ---- Settings ---------------------------------------------------------------------------

void SpriteRenderer::SetFlipX(bool flip)
{
    m_FlipX = flip ? 1 : 0;
    // Flipping mirrors the box about the pivot, so the bounds move unless the pivot is central.
    // The mesh needs no rebuild because the flip travels in the render node.
    m_LocalAABB = GetSpriteBounds(m_DrawMode);
    BoundsChanged();
}

void SpriteRenderer::SetFlipY(bool flip)
{
    m_FlipY = flip ? 1 : 0;
    m_LocalAABB = GetSpriteBounds(m_DrawMode);
    BoundsChanged();
}

void SpriteRenderer::SetDrawMode(int32_t mode)
{
    if (mode == m_DrawMode)
        return;
    m_DrawMode = mode;
    // Passes false: a mode set this way changes the bounds and leaves the transform's scale alone.
    UpdateRenderData(false);
}

void SpriteRenderer::SetSize(const Vector2f& size)
{
    m_Size = size;
    // In simple mode m_Size does not affect mesh or bounds. The value is kept and takes effect
    // when the mode becomes sliced or tiled.
    if (m_DrawMode != kDrawModeSimple)
        UpdateRenderData(false);
}

void SpriteRenderer::SetMaskInteraction(int32_t interaction)
{
    m_MaskInteraction = interaction;
    // The shader learns through the property sheet whether a mask applies; which kind it is
    // reaches the node through AddAsRenderNode.
    UpdateMaterialProperties();
}

// ---- Derived data -----------------------------------------------------------------------

void SpriteRenderer::UpdateMaterialProperties()
{
    Sprite* sprite = m_Sprite.Get();
    // Without a sprite the sheet keeps its earlier values.
    if (sprite == nullptr)
        return;
    static FastPropertyName s_MainTex, s_MainTexTexelSize, s_MaskInteractionEnabled;
    // The three names are looked up once and shared by all sprite renderers; the first one stands
    // for the other two as the sign that this has happened.
    if (!s_MainTex.IsValid())
    {
        s_MainTex.Init("_MainTex");
        s_MainTexTexelSize.Init("_MainTex_TexelSize");
        s_MaskInteractionEnabled.Init("_MaskInteractionEnabled");
    }
    ShaderPropertySheet* sheet = GetWritablePropertySheet();
    if (sheet == nullptr)
        return;
    sheet->Reserve(3);
    Texture2D* texture = sprite->GetRenderData().GetTexture();
    // Stays zero with a default texture ID when the sprite has no texture. Otherwise the last two
    // entries hold the data size, 256 and 128 for a texture of that size.
    float texelSize[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    TextureID id;
    if (texture != nullptr)
    {
        id = texture->GetTextureID();
        texture->GetTexelSize(texelSize[0], texelSize[1]);
        texelSize[2] = float(texture->GetDataWidth());
        texelSize[3] = float(texture->GetDataHeight());
    }
    sheet->SetTextureID(s_MainTex.index, id, kTexDim2D);
    sheet->SetVector(s_MainTexTexelSize.index, texelSize);
    sheet->SetFloat(s_MaskInteractionEnabled.index, 0, m_MaskInteraction != 0 ? 1.0f : 0.0f);
    // Comes after the three writes, so the hash covers the values just set.
    sheet->ComputeHash();
}

AABB SpriteRenderer::GetSpriteBounds(int32_t drawMode) const
{
    Sprite* sprite = m_Sprite.Get();
    if (sprite == nullptr)
        return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    // The simple box comes from the sprite itself and ignores m_Size. The other modes compute
    // theirs below from m_Size and the pivot.
    if (drawMode == kDrawModeSimple)
        return sprite->GetBounds(Vector2f(0.0f, 0.0f), m_FlipX != 0, m_FlipY != 0);
    const float W = m_Size.x, H = m_Size.y;
    const float px = sprite->GetPivot().x, py = sprite->GetPivot().y;
    const float sx = m_FlipX != 0 ? -1.0f : 1.0f, sy = m_FlipY != 0 ? -1.0f : 1.0f;
    // Two opposite corners relative to the pivot. Size 4 by 2 with pivot (0.25, 0.5) gives a = (3,
    // 1) and b = (-1, -1), so centre (1, 0) and extent (2, 1). With X flipped, a.x is -3 and b.x
    // is 1, and the centre moves to -1.
    const Vector3f a(sx * (W - px * W), sy * (H - py * H), -0.1f);
    const Vector3f b(-sx * px * W, -sy * py * H, 0.1f);
    // A flip swaps which corner is the smaller one, so the minimum and maximum are taken per axis;
    // otherwise the extent would come out negative.
    const Vector3f lo(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
    const Vector3f hi(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));
    return AABB(Vector3f((lo.x + hi.x) / 2.0f, (lo.y + hi.y) / 2.0f, (lo.z + hi.z) / 2.0f),
                Vector3f((hi.x - lo.x) / 2.0f, (hi.y - lo.y) / 2.0f, (hi.z - lo.z) / 2.0f));
}

void SpriteRenderer::GetSpriteTilingProperty(SpriteTilingProperty& out) const
{
    // Starts from defaults so that receivers never see stale fields. Without a cached sprite just
    // the draw mode is filled in.
    out = SpriteTilingProperty();
    out.drawMode = m_DrawMode;
    Sprite* sprite = m_CachedSprite;
    if (sprite == nullptr)
        return;
    const float ppu = sprite->GetPixelsToUnits();
    const Vector4f& b = sprite->GetBorder();
    // Brings the pixel border into the units of m_Size: a border of 10 pixels at 100 pixels per
    // unit becomes 0.1.
    out.border = Vector4f(b.x / ppu, b.y / ppu, b.z / ppu, b.w / ppu);
    out.pivot = sprite->GetPivot();
    out.oldSize = Vector2f(sprite->GetRect().width / ppu, sprite->GetRect().height / ppu);
    out.newSize = m_Size;
    out.adaptiveTiling = m_SpriteTileMode == 1;
    out.adaptiveTilingThreshold = m_AdaptiveModeThreshold;
}

void SpriteRenderer::GenerateOwnMesh(Sprite& sprite)
{
    // The previous job still holds the mesh: taking it for writing would
    // copy it under the job's hands.
    WaitForMeshJob();
    MeshSharedData* mesh = m_OwnRenderData->AcquireWritableMesh();
    if (mesh == nullptr)
        return;
    // Only starts the work. The mesh content may be read after WaitForMeshJob, which
    // GetRenderDataToDraw and the uploading path of PrepareRenderData call.
    GenerateSlicedSpriteMesh(m_MeshJob, mesh, m_Size, m_DrawMode, m_SpriteTileMode == 1, sprite,
                             m_AdaptiveModeThreshold);
}

void SpriteRenderer::WaitForMeshJob()
{
    if (m_MeshJob.IsValid())
        WaitForJobGroup(m_MeshJob);
}

void SpriteRenderer::UpdateRenderData(bool adjustTransform)
{
    WaitForMeshJob();
    Sprite* sprite = m_CachedSprite;
    // A sprite without a texture is treated like no sprite at all.
    if (sprite != nullptr && sprite->GetRenderData().GetTexture() != nullptr)
    {
        m_WasSpriteAssigned = 1;
        if (adjustTransform)
            KeepWorldSize();
        if (m_DrawMode != kDrawModeSimple && m_OwnRenderData != nullptr)
        {
            // The own data borrows the sprite's textures, so it must be given them again whenever
            // the sprite or its data changes.
            m_OwnRenderData->texture = sprite->GetRenderData().texture;
            m_OwnRenderData->alphaTexture = sprite->GetRenderData().alphaTexture;
            GenerateOwnMesh(*sprite);
            // The GPU buffers still describe the earlier mesh. Dropping them makes the next
            // PrepareRenderData upload the new one.
            m_OwnRenderData->InvalidateBuffers();
            // The generated mesh carries its texture coordinates already.
            m_OwnRenderData->MarkUVsGenerated();
        }
        m_LocalAABB = GetSpriteBounds(m_DrawMode);
        BoundsChanged();
        SpriteTilingProperty tiling;
        GetSpriteTilingProperty(tiling);
        MessageData data;
        data.SetData(&tiling, kOnSpriteTilingPropertyChange.parameterType);
        SendMessageAny(kOnSpriteTilingPropertyChange, &data);
        return;
    }
    m_WasSpriteAssigned = 0;
    // An own mesh with vertices would keep showing a sprite that is gone, so the whole render data
    // is exchanged for an empty one. An already empty one is kept.
    if (m_OwnRenderData != nullptr && m_OwnRenderData->GetMesh() != nullptr &&
        m_OwnRenderData->GetMesh()->GetVertexCount() != 0)
        ReplaceOwnRenderData();
}

// The caller has waited for the mesh job. The old data leaves the registry before it is deleted,
// and if the new allocation fails, m_OwnRenderData is null and nothing is registered.
void SpriteRenderer::ReplaceOwnRenderData()
{
    RemoveSlicedRenderData(m_OwnRenderData);
    DeleteOwnRenderData(m_OwnRenderData, GetMemoryLabel());
    m_OwnRenderData = NewOwnRenderData(GetMemoryLabel());
    AddSlicedRenderData(m_OwnRenderData);
}

void SpriteRenderer::KeepWorldSize()
{
    if (m_Sprite.Get() == nullptr || !IsFiniteBox(m_LocalAABB))
        return;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    if (transform == nullptr)
        return;
    // m_LocalAABB is the box of the previous mode, GetSpriteBounds that of the current one. With
    // old extent 0.5, new extent 2 and scale 1, the scale becomes 0.25, and 2 * 0.25 is the 0.5
    // seen before.
    const Vector3f oldExtent = m_LocalAABB.GetExtent();
    const Vector3f newExtent = GetSpriteBounds(m_DrawMode).GetExtent();
    Vector3f scale = transform->GetLocalScale();
    // An axis without a usable old or new extent keeps its scale: dividing
    // by it would make the scale infinite or NaN.
    auto usable = [](float e) { return e != 0.0f && std::isfinite(e); };
    if (usable(oldExtent.x) && usable(newExtent.x))
        scale.x = scale.x * oldExtent.x / newExtent.x;
    if (usable(oldExtent.y) && usable(newExtent.y))
        scale.y = scale.y * oldExtent.y / newExtent.y;
    transform->SetLocalScale(scale);
}

SpriteRenderData* SpriteRenderer::GetRenderDataToDraw()
{
    if (m_CachedSprite == nullptr)
        return nullptr;
    if (m_DrawMode != kDrawModeSimple && m_OwnRenderData != nullptr)
    {
        WaitForMeshJob();
        const MeshSharedData* mesh = m_OwnRenderData->GetMesh();
        // The product exceeds 1 as soon as there is a single index. A missing or empty own mesh
        // falls through to the sprite's render data, so sliced and tiled renderers still draw
        // something.
        if (mesh != nullptr && mesh->subMeshes.size() == 1 && mesh->indices.size() * 2 > 1)
            return m_OwnRenderData;
    }
    return &m_CachedSprite->GetRenderData();
}

bool SpriteRenderer::PrepareRenderData(bool checkOnly)
{
    // The check path neither waits nor uploads, so a job can call it; a mesh job handle still set
    // counts as not ready.
    if (checkOnly)
    {
        if (m_CachedSprite == nullptr)
            return false;
        if (m_DrawMode == kDrawModeSimple)
            return m_CachedSprite->IsRenderDataReady();
        return m_OwnRenderData != nullptr && !m_MeshJob.IsValid() && m_OwnRenderData->IsReady();
    }
    if (m_CachedSprite == nullptr)
        return true;
    if (m_DrawMode == kDrawModeSimple)
        return m_CachedSprite->PrepareRenderData(true);
    WaitForMeshJob();
    if (m_OwnRenderData != nullptr)
        m_OwnRenderData->UploadBuffers();
    return true;
}

// ---- Render nodes -----------------------------------------------------------------------

int32_t SpriteRenderer::AddAsRenderNode(RenderNodeRequest& request)
{
    // Sprites are drawn with one material. More than one yields a warning and no node.
    if (GetMaterialCount() >= 2)
    {
        GameObject* gameObject = GetGameObjectPtr();
        LogString(Format("%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset "
                         "the SpriteRenderer's material list.",
                         gameObject != nullptr ? gameObject->GetName() : "")
                      .c_str(),
                  __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return -1;
    }
    SpriteRenderData* rd = GetRenderDataToDraw();
    if (rd == nullptr || request.pageBuffer == nullptr)
        return -1;
    // Takes a reference that belongs to the node once it is filled. The failure exits below must
    // release it, or the mesh would never be freed.
    MeshSharedData* mesh = rd->AcquireMesh();
    if (mesh == nullptr)
        return -1;
    if (mesh->subMeshes.size() != 1 || mesh->GetVertexCount() == 0 || mesh->indices.size() * 2 < 2)
    {
        mesh->Release();
        return -1;
    }
    // The memory is obtained before FillRenderNode claims a node, so running out of page space
    // leaves no node without sprite data in the queue.
    void* memory = request.pageBuffer->Allocate(sizeof(SpriteRenderNodeData));
    if (memory == nullptr)
    {
        mesh->Release();
        return -1;
    }
    // The qualified call is needed: the class's own override leads straight back to
    // AddAsRenderNode and would recurse without end.
    const uint32_t index = Renderer::FillRenderNode(request);
    RenderNode& node = request.nodes[index];
    SpriteRenderNodeData* data = new (memory) SpriteRenderNodeData();
    // Can be null when nothing has been uploaded yet; the node then holds just the mesh reference.
    data->buffers = rd->GetBuffers();
    if (data->buffers != nullptr)
        data->buffers->Acquire();
    data->mesh = mesh;
    // Colour and flips are copied, so later setter calls do not alter a node that is already
    // queued.
    data->color = m_Color;
    data->flipX = m_FlipX;
    data->flipY = m_FlipY;
    data->maskInteraction = uint32_t(m_MaskInteraction);

    node.staticBatchMeshID = m_CachedSprite != nullptr ? int32_t(m_CachedSprite->GetSpriteID()) : 0;
    // Removes the light and reflection probe usage that the base class filled in, and resets the
    // matching indices to their no-probe values.
    node.flags &= ~(kRendererLightProbeUsageMask | kRendererReflectionProbeUsageMask);
    node.lightProbeProxyVolumeIndex = 0xFFFFFFFFu;
    node.reflectionProbeIndices[0] = -1;
    node.reflectionProbeIndices[1] = -1;
    node.rendererData = data;
    node.meshData = mesh;
    node.spriteColor[0] = m_Color.r;
    node.spriteColor[1] = m_Color.g;
    node.spriteColor[2] = m_Color.b;
    node.spriteColor[3] = m_Color.a;
    node.spriteFlip[0] = m_FlipX;
    node.spriteFlip[1] = m_FlipY;
    SetSpriteRenderNodeFunctions(node);
    node.batchKeys[0] = 1;
    return int32_t(index);
}

uint32_t SpriteRenderer::FillRenderNode(RenderNodeRequest& request)
{
    // A failure of -1 becomes 0xFFFFFFFF in the unsigned result, so callers must test for that
    // value before using it as an index.
    return uint32_t(AddAsRenderNode(request));
}

InstanceID SpriteRenderer::GetStaticBatchMeshID() const
{
    // The sprite's ID stands in for a mesh ID, so renderers of the same sprite report the same
    // value; 0 means no sprite. AddAsRenderNode stores the same ID in its node.
    return m_CachedSprite != nullptr ? InstanceID(m_CachedSprite->GetSpriteID()) : InstanceID(0);
}

// ---- Transfer ---------------------------------------------------------------------------

template<class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Sprite, "m_Sprite");
    // A pass that merely remaps object references needs m_Sprite and nothing else from this class,
    // so the plain values are skipped at compile time.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Color, "m_Color", kAlignBytesFlag);
        // The flips are bytes in memory but bools in the data, so they pass through locals that
        // are copied back when reading. The two bools are followed by an alignment so that
        // m_DrawMode starts aligned.
        bool flipX = m_FlipX != 0, flipY = m_FlipY != 0;
        transfer.Transfer(flipX, "m_FlipX");
        transfer.Transfer(flipY, "m_FlipY");
        transfer.Align();
        transfer.Transfer(m_DrawMode, "m_DrawMode");
        transfer.Transfer(m_Size, "m_Size", kTransformQuaternionOrVectorMask);
        transfer.Transfer(m_AdaptiveModeThreshold, "m_AdaptiveModeThreshold");
        transfer.Transfer(m_SpriteTileMode, "m_SpriteTileMode");
        bool wasAssigned = m_WasSpriteAssigned != 0;
        transfer.Transfer(wasAssigned, "m_WasSpriteAssigned", kHideInEditorMask | kDontAnimate);
        transfer.Align();
        transfer.Transfer(m_MaskInteraction, "m_MaskInteraction");
        if constexpr (TransferFunction::IsReading())
        {
            m_FlipX = flipX ? 1 : 0;
            m_FlipY = flipY ? 1 : 0;
            m_WasSpriteAssigned = wasAssigned ? 1 : 0;
        }
    }
}

DOROD_IMPLEMENT_SERIALIZE(SpriteRenderer)
// The data builder sets described fields through the JSON reading.
template void SpriteRenderer::Transfer(JSONObjectReader& transfer);

void RegisterClass_SpriteRenderer()
{
    // Registers the class under ID 212 and hooks in the two class callbacks, which set up and tear
    // down the update handler, stencil states and animation binding.
    TypeRegistrationDesc desc = MakeTypeRegistration<SpriteRenderer>(212, "SpriteRenderer", "", false, true);
    desc.initializeClass = &SpriteRenderer::InitializeClass;
    desc.cleanupClass = &SpriteRenderer::CleanupClass;
    RegisterEngineClass(desc);
}
