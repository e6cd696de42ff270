/*
 * Computes a UI transform's rectangle and local x and y from its anchor fields, and turns outside
 * moves of the transform back into an anchored position. The setters store a value and call
 * UpdateRect, which runs RecalculateFromAnchors, then walks the rect transform children and sends
 * the dimensions message last. HandleTransformChanged is the way back, reached through the message
 * callback. rectDirty marks a cached rectangle that may no longer match the fields; loading and
 * resetting set it, and GetRect, or a child asking for its parent's rectangle, settles it without
 * messages.
 */
#include "Runtime/Transform/RectTransform.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/RectTransformPropertyBinding.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformMessages.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>
#include <new>

namespace UI
{

namespace
{
const Vector2f kDefaultAnchor(0.5f, 0.5f);
const Vector2f kDefaultSizeDelta(100.0f, 100.0f);
// The binding is custom binding 28 of the class in the animation module.
constexpr int32_t kRectTransformBindingNumber = 28;

RectTransformPropertyBinding* s_PropertyBinding = nullptr;
RectTransform::ReapplyDrivenPropertiesFunction s_ReapplyDrivenProperties = nullptr;

// Layout code recomputes the same values in slightly different orders, so
// values that differ only by rounding must not start an update: equal when
// of the same sign and within 10 units in the last place, or, across signs,
// equal as floats (+0 and -0).
bool AreFloatsAlmostEqual(float a, float b)
{
    // Read as integers, neighbouring floats of the same sign have neighbouring bit patterns, so
    // the integer difference counts the representable steps between them. At 100.0f one step is
    // about 0.0000076, so values up to about 0.000076 apart count as equal. Two NaNs with the same
    // bits are equal here, unlike with ==.
    int32_t ia, ib;
    memcpy(&ia, &a, sizeof(ia));
    memcpy(&ib, &b, sizeof(ib));
    // Bit patterns of opposite sign lie far apart even for +0 and -0, so the step count cannot be
    // used across zero; 1e-30 and -1e-30 therefore count as different.
    if ((ia < 0) != (ib < 0))
        return a == b;
    const int64_t difference = static_cast<int64_t>(ia) - static_cast<int64_t>(ib);
    return difference <= 10 && difference >= -10;
}

bool AreVectorsAlmostEqual(const Vector2f& a, const Vector2f& b)
{
    return AreFloatsAlmostEqual(a.x, b.x) && AreFloatsAlmostEqual(a.y, b.y);
}

void OnTransformChangedCallback(Object* receiver, int, MessageData* data)
{
    if (data == nullptr)
        return;
    static_cast<RectTransform*>(receiver)->HandleTransformChanged(static_cast<uint32_t>(data->GetData<int>()));
}
} // namespace

DOROD_IMPLEMENT_OBJECT(RectTransform)

RectTransform::RectTransform(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , rect(0.0f, 0.0f, 0.0f, 0.0f)
    , m_AnchorMin(kDefaultAnchor)
    , m_AnchorMax(kDefaultAnchor)
    , m_AnchoredPosition(0.0f, 0.0f)
    , m_SizeDelta(kDefaultSizeDelta)
    , m_Pivot(kDefaultAnchor)
    , rectDirty(1)
{
}

template<class TransferFunction>
void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin", kTransformQuaternionOrVectorMask);
    transfer.Transfer(m_AnchorMax, "m_AnchorMax", kTransformQuaternionOrVectorMask);
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition", kTransformQuaternionOrVectorMask);
    transfer.Transfer(m_SizeDelta, "m_SizeDelta", kTransformQuaternionOrVectorMask);
    transfer.Transfer(m_Pivot, "m_Pivot", kTransformQuaternionOrVectorMask);
    // The rectangle is not stored, so after reading it may no longer match the fields. It is only
    // marked here; AwakeAfterLoad or the next GetRect computes it.
    if constexpr (TransferFunction::IsReading())
        rectDirty = 1;
}
DOROD_IMPLEMENT_SERIALIZE(RectTransform)

void RectTransform::InitializeClass()
{
    RegisterFieldRename("RectTransform", "m_Position", "m_AnchoredPosition");
    GetMessageHandler().SetMessageCallback(TypeOf<RectTransform>(), kOnTransformChanged, &OnTransformChangedCallback,
                                           &NonObjectTypes::s_Int);
    if (IAnimation* animation = GetIAnimation())
    {
        void* memory = MemoryAllocate(sizeof(RectTransformPropertyBinding), alignof(RectTransformPropertyBinding),
                                      kMemAnimation, 0, __FILE__, __LINE__);
        if (memory == nullptr)
        {
            LogString("RectTransform: no memory for the animation binding of the local z.", __FILE__, __LINE__,
                      kLogModeError);
            return;
        }
        s_PropertyBinding = new (memory) RectTransformPropertyBinding();
        animation->RegisterBinding(*TypeOf<RectTransform>(), kRectTransformBindingNumber, s_PropertyBinding);
    }
}

void RectTransform::CleanupClass()
{
    if (s_PropertyBinding != nullptr)
    {
        s_PropertyBinding->~RectTransformPropertyBinding();
        MemoryFree(s_PropertyBinding, kMemAnimation);
        s_PropertyBinding = nullptr;
    }
    UnregisterFieldRenames("RectTransform");
}

void RectTransform::SetReapplyDrivenPropertiesFunction(ReapplyDrivenPropertiesFunction function)
{
    s_ReapplyDrivenProperties = function;
}

void RectTransform::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Modes with bit 1, 4 or 8 set are quiet. So 0 and 0x10 (0x10 & 0xD is 0) update with
    // messages, while 1, 4 and 8 compute the rectangle silently; of those three only 8 still
    // reapplies driven properties.
    const bool quietMode = (awakeMode & 0xD) != 0;
    UpdateRect(!quietMode);
    if (awakeMode == 8 || !quietMode)
        InvokeReapplyDrivenProperties();
}

void RectTransform::Reset()
{
    Super::Reset();
    m_AnchorMin = kDefaultAnchor;
    m_AnchorMax = kDefaultAnchor;
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = kDefaultSizeDelta;
    m_Pivot = kDefaultAnchor;
    rectDirty = 1;
}

void RectTransform::ResetFromSiblings()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    SpriteRenderer* renderer = gameObject->QueryComponent<SpriteRenderer>();
    if (renderer == nullptr)
        return;
    Sprite* sprite = renderer->GetSprite();
    if (sprite == nullptr)
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    const float pixelsToUnits = sprite->GetPixelsToUnits();
    if (pixelsToUnits == 0.0f)
    {
        LogString("RectTransform: the sprite's pixels to units is 0, so it has no size; the size is left as it was.",
                  __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    const Rectf& spriteRect = sprite->GetRect();
    const Vector2f size(spriteRect.width / pixelsToUnits, spriteRect.height / pixelsToUnits);
    SetSizeDelta(size);
    // A size of zero is stored like any other, but the pivot below is a division by it, so the
    // pivot keeps its value.
    if (size.x == 0.0f || size.y == 0.0f)
        return;
    Vector2f min, max;
    // min is the lower corner as seen from the sprite's pivot, so its negative is the pivot's
    // distance from that corner. With a width of 0.64 and a min.x of -0.16 the pivot is 0.16 /
    // 0.64 = 0.25.
    if (sprite->GetBounds(Vector2f(0.0f, 0.0f), min, max))
        SetPivot(Vector2f(-min.x / size.x, -min.y / size.y));
}

void RectTransform::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    if (deactivateMode == 1)
        SendMessageToHierarchy(kOnRectTransformRemoved, nullptr);
    InvokeReapplyDrivenProperties();
}

void RectTransform::ResetAfterReplacement()
{
    m_AnchorMin = kDefaultAnchor;
    m_AnchorMax = kDefaultAnchor;
    m_Pivot = kDefaultAnchor;
    m_SizeDelta = kDefaultSizeDelta;
    rectDirty = 1;
    ResetFromSiblings();
}

const Rectf& RectTransform::GetRect()
{
    if (rectDirty != 0)
        UpdateRect(false);
    return rect;
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    if (AreVectorsAlmostEqual(value, m_AnchorMin))
        return;
    m_AnchorMin = value;
    UpdateRect(true);
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    if (AreVectorsAlmostEqual(value, m_AnchorMax))
        return;
    m_AnchorMax = value;
    UpdateRect(true);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    // This test also ends the round trip when HandleTransformChanged hands back a position that
    // differs from the stored one only by rounding.
    if (AreVectorsAlmostEqual(value, m_AnchoredPosition))
        return;
    m_AnchoredPosition = value;
    UpdateRect(true);
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    if (AreVectorsAlmostEqual(value, m_SizeDelta))
        return;
    m_SizeDelta = value;
    UpdateRect(true);
}

void RectTransform::SetPivot(const Vector2f& value)
{
    if (AreVectorsAlmostEqual(value, m_Pivot))
        return;
    m_Pivot = value;
    UpdateRect(true);
}

Rectf RectTransform::GetParentRect()
{
    RectTransform* parent = ObjectCast<RectTransform>(GetParent());
    if (parent == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    // UpdateRect on the parent walks its children and so may come back into this object. That
    // ends, because RecalculateFromAnchors clears the parent's dirty mark before the walk starts,
    // and the nested call then finds a settled parent.
    if (parent->rectDirty != 0)
        parent->UpdateRect(false);
    return parent->rect;
}

Rectf RectTransform::CalculateParentSpaceRect()
{
    const Rectf parent = GetParentRect();
    // With a parent of x -50 and width 100, anchors at 0.25 and 0.75 lie at -25 and 25. An
    // anchored x of 0, a size delta of -10 and a pivot of 0.5 then give x = -25 + 0 + 5 = -20 and
    // width 50 - 10 = 40, an inset of 5 on both sides. Nothing is clamped: a size delta below
    // minus the span gives a negative width.
    const Vector2f min(parent.x + parent.width * m_AnchorMin.x, parent.y + parent.height * m_AnchorMin.y);
    const Vector2f max(parent.x + parent.width * m_AnchorMax.x, parent.y + parent.height * m_AnchorMax.y);
    return Rectf(min.x + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
                 min.y + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y, (max.x - min.x) + m_SizeDelta.x,
                 (max.y - min.y) + m_SizeDelta.y);
}

// The size delta cancels out here: the result is anchor minimum + span * pivot + anchored
// position. Changing the size delta therefore moves the rectangle's edges but, rounding aside, not
// the transform.
Vector3f RectTransform::CalculateLocalPosition(const Rectf& parentSpaceRect) const
{
    return Vector3f(parentSpaceRect.x + parentSpaceRect.width * m_Pivot.x,
                    parentSpaceRect.y + parentSpaceRect.height * m_Pivot.y, GetLocalPosition().z);
}

int RectTransform::RecalculateFromAnchors()
{
    int flags = 0;
    const Vector3f localPosition = CalculateLocalPosition(CalculateParentSpaceRect());
    const Vector3f current = GetLocalPosition();
    if (localPosition.x != current.x || localPosition.y != current.y || localPosition.z != current.z)
    {
        SetLocalPosition(localPosition);
        if (TransformHierarchy* block = GetHierarchy())
            GetTransformChangeDispatch().QueueHierarchy(*block);
        flags |= kLocalPositionChanged;
    }
    const Rectf parentSpace = CalculateParentSpaceRect();
    const Rectf own(-parentSpace.width * m_Pivot.x, -parentSpace.height * m_Pivot.y, parentSpace.width,
                    parentSpace.height);
    if (own != rect)
    {
        rect = own;
        flags |= kRectChanged;
    }
    rectDirty = 0;
    return flags;
}

void RectTransform::UpdateRect(bool notify, const Rectf* newRect)
{
    if (newRect != nullptr)
    {
        if (*newRect == rect)
            return;
        rect = *newRect;
    }
    else
    {
        const int flags = RecalculateFromAnchors();
        // kLoadedChange travels with the position flag so that HandleTransformChanged ignores this
        // delivery. With the position flag alone, the move just derived from the anchors would be
        // folded back into them.
        if ((flags & kLocalPositionChanged) != 0 && notify)
        {
            // A receiver may move this tree to another block, so the block
            // is looked up again before queueing.
            if (TransformHierarchy* block = GetHierarchy())
                TransformHierarchy::DeliverChangeMessages(*block, static_cast<int32_t>(GetNodeIndex()),
                                                          kLoadedChange | kPositionChanged);
            if (TransformHierarchy* block = GetHierarchy())
                GetTransformChangeDispatch().QueueHierarchy(*block);
        }
        // An unchanged rectangle ends the descent, since the children's layout depends on this
        // object through its rectangle only. A pure move thus costs no walk.
        if ((flags & kRectChanged) == 0)
            return;
    }
    // The count is read once; a receiver that removes children only
    // shortens the walk, since GetChild answers null past the end.
    const int childCount = GetChildrenCount();
    for (int i = 0; i < childCount; ++i)
    {
        if (RectTransform* child = ObjectCast<RectTransform>(GetChild(i)))
            child->UpdateRect(notify);
    }
    if (notify)
        SendMessageAny(kOnRectTransformDimensionsChange, nullptr);
}

void RectTransform::GetSizeAndWorldPosition(Vector2f& size, Vector3f& worldPosition)
{
    // GetRect comes before GetPosition because settling a dirty rectangle can also move the local
    // position.
    const Rectf& current = GetRect();
    size = Vector2f(current.width, current.height);
    worldPosition = GetPosition();
}

void RectTransform::RestoreWorldRect(const Vector3f& worldPosition, const Vector2f& size, bool notify)
{
    const Rectf parentSpace = CalculateParentSpaceRect();
    // The current width is anchor span + size delta, so adding the missing width to the size delta
    // gives the wanted one. A width of 100 with a size delta of 100 and a wanted width of 50 gives
    // 100 + (50 - 100) = 50.
    m_SizeDelta += size - Vector2f(parentSpace.width, parentSpace.height);
    // Applied before measuring: GetPosition below must already reflect the new parent and size, or
    // the offset would be taken from a stale place.
    RecalculateFromAnchors();
    Transform* frame = GetParent() != nullptr ? GetParent() : this;
    const Matrix4x4f worldToLocal = frame->GetWorldToLocalMatrix();
    const Vector3f delta = worldToLocal.MultiplyVector3(worldPosition - GetPosition());
    m_AnchoredPosition += Vector2f(delta.x, delta.y);
    UpdateRect(notify);
}

void RectTransform::InvokeReapplyDrivenProperties()
{
    if (s_ReapplyDrivenProperties == nullptr || !IsGameManagerLoaded(kMonoManager))
        return;
    s_ReapplyDrivenProperties(*this);
}

void RectTransform::HandleTransformChanged(uint32_t flags)
{
    if ((flags & kParentingChanged) != 0)
    {
        UpdateRect(true);
        return;
    }
    if ((flags & (kSiblingOrderChanged | kLoadedChange | kPositionChanged)) != kPositionChanged)
        return;
    const Rectf parentSpace = CalculateParentSpaceRect();
    const Vector3f local = GetLocalPosition();
    // The difference between the actual local position and the one the anchors would give is added
    // to the anchored position. If an anchored x of 5 yields a local x of 5, a move to 10 gives 10
    // + 5 - 5 = 10.
    const Vector2f anchored(local.x + m_AnchoredPosition.x - (parentSpace.x + parentSpace.width * m_Pivot.x),
                            local.y + m_AnchoredPosition.y - (parentSpace.y + parentSpace.height * m_Pivot.y));
    if ((flags & kCanvasRootAnchoredOnly) != 0)
        m_AnchoredPosition = anchored;
    else
        SetAnchoredPosition(anchored);
}

} // namespace UI

void RegisterClass_RectTransform()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<UI::RectTransform>(224, "RectTransform", "UI", false, true);
    desc.initializeClass = &UI::RectTransform::InitializeClass;
    desc.cleanupClass = &UI::RectTransform::CleanupClass;
    RegisterEngineClass(desc);
}
