/*
 * Keeps a box collider's center and size and turns them into a physics shape. Creation, resizing
 * and scale changes get their half extents from GetEffectiveHalfExtents, which combines the size
 * with the transform's scale and forces the result finite and positive; the center enters through
 * the world pose instead. Until a shape exists, the setters just store their values. Warnings are
 * members queued with the physics manager, and both clean-up methods unqueue them.
 */
#include "Modules/Physics/BoxCollider.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

DOROD_IMPLEMENT_OBJECT(BoxCollider)

namespace
{
// Lower bound for each half extent, so that an axis of size 0 still gives a box with some
// thickness.
constexpr float kSmallestHalfExtent = 1.1920929e-7f;
} // namespace

BoxCollider::BoxCollider(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_NegativeScaleWarning.message =
        "BoxColliders does not support negative scale or size.\nThe effective box size has been forced positive and is "
        "likely to give unexpected collision geometry.\nIf you absolutely need to use negative scaling you can use the "
        "convex MeshCollider.";
    m_NegativeScaleWarning.object = this;
    m_StaticBatchWarning.message =
        "BoxColliders created at Runtime does not work well with Statically Combined meshes.\nStatically Combined meshes "
        "cannot be expected to have the same size as the original Mesh.\nPlease either add the BoxColliders in the "
        "Editor or avoid setting the GameObject to Static.";
    m_StaticBatchWarning.object = this;
    m_NonFiniteWarning.message = "BoxCollider has a size or center that is not a finite number; such values count as 0.";
    m_NonFiniteWarning.object = this;
}

template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // Data of version 1 or lower holds half extents under another name: (0.5, 1, 2) there
            // becomes a size of (1, 2, 4).
            if (transfer.IsVersionAtMost(1))
            {
                Vector3f extents = m_Size * 0.5f;
                transfer.Transfer(extents, "m_Extents");
                m_Size = extents * 2.0f;
            }
            else
                transfer.Transfer(m_Size, "m_Size");
        }
        else
            transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_Center, "m_Center");
    }
}
DOROD_IMPLEMENT_SERIALIZE(BoxCollider)
template void BoxCollider::Transfer(JSONObjectReader& transfer);

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

Vector3f BoxCollider::GetEffectiveHalfExtents()
{
    Transform* transform = GetGameObject().QueryTransform();
    // Without a transform the size is used unscaled.
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
    bool negative = false;
    bool nonFinite = false;
    Vector3f half;
    for (int axis = 0; axis < 3; ++axis)
    {
        float size = m_Size[axis];
        // A damaged file's non-finite size counts as 0 (the minimum applies).
        if (!std::isfinite(size))
        {
            size = 0.0f;
            nonFinite = true;
        }
        float h = size * scale[axis] * 0.5f;
        // A finite size can still overflow in the product or meet a non-finite scale, so the
        // result is tested again.
        if (!std::isfinite(h))
        {
            h = 0.0f;
            nonFinite = true;
        }
        // A size of 2 with a scale of -3 gives h = -3, which becomes 3 and sets the warning. Two
        // negative signs cancel out and pass unnoticed.
        if (h < 0.0f)
        {
            h = -h;
            negative = true;
        }
        half[axis] = std::max(h, kSmallestHalfExtent);
    }
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Warnings wait for a shape, so changing a collider that has none stays silent.
    if (manager != nullptr && m_Shape != nullptr)
    {
        if (negative)
            manager->QueueWarning(m_NegativeScaleWarning);
        if (nonFinite)
            manager->QueueWarning(m_NonFiniteWarning);
    }
    return half;
}

void BoxCollider::GetShapeWorldPose(Vector3f* position, Quaternionf* rotation) const
{
    Transform* t = GetGameObject().QueryTransform();
    // The zeros go into a copy; m_Center keeps its stored value.
    Vector3f center = m_Center;
    bool nonFinite = false;
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(center[axis]))
        {
            center[axis] = 0.0f;
            nonFinite = true;
        }
    if (nonFinite)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->QueueWarning(const_cast<BoxCollider*>(this)->m_NonFiniteWarning);
    *position = t->TransformPoint(center);
    *rotation = t->GetRotation();
}

void BoxCollider::CreateForClass(Rigidbody* ignore)
{
    // An existing shape is dropped first, and its queued warnings go with it, before the new one
    // is made.
    if (m_Shape != nullptr)
        Cleanup();
    const Vector3f half = GetEffectiveHalfExtents();
    Create(Physics3D::Geometry{Physics3D::GeometryKind::kBox, Physics3D::Vec3{half.x, half.y, half.z}}, ignore);
    // The shape exists only now: a negative scale found before warns once.
    GetEffectiveHalfExtents();
}

void BoxCollider::SetSize(const Vector3f& size)
{
    // An equal size skips the store but not the shape update below. AwakeAfterLoad depends on this
    // when it passes m_Size itself.
    if (size != m_Size)
        m_Size = size;
    if (m_Shape == nullptr)
        return;
    const Vector3f half = GetEffectiveHalfExtents();
    m_Shape->SetGeometry(Physics3D::Geometry{Physics3D::GeometryKind::kBox, Physics3D::Vec3{half.x, half.y, half.z}});
    // Follows SetGeometry so that the mass is updated with the new box in place.
    UpdateRigidbodyMass();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // The center changes the shape's pose and not its dimensions, so no new geometry is needed.
    if (m_Shape != nullptr)
        TransformChanged(true);
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    // The scale is part of the half extents, so a new scale needs new geometry even though m_Size
    // is the same.
    const Vector3f half = GetEffectiveHalfExtents();
    m_Shape->SetGeometry(Physics3D::Geometry{Physics3D::GeometryKind::kBox, Physics3D::Vec3{half.x, half.y, half.z}});
    UpdateRigidbodyMass();
}

void BoxCollider::ResetFromRendererBounds()
{
    GameObjectRendererBounds bounds;
    const RendererLocalBoundsFunction function = GetRendererLocalBoundsFunction();
    // The order of the tests matters: the function is called and the game object dereferenced only
    // after both pointers are known not to be null.
    const bool found = function != nullptr && GetGameObjectPtr() != nullptr && function(GetGameObject(), &bounds);
    if (found)
    {
        // The bounds hold half sizes: extents of (1, 2, 3) give a size of (2, 4, 6). Without
        // bounds, the values are those of Reset.
        SetSize(bounds.extents * 2.0f);
        SetCenter(bounds.center);
    }
    else
    {
        SetSize(Vector3f(1.0f, 1.0f, 1.0f));
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
    }
    if (found && bounds.staticBatched && m_Shape != nullptr)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->QueueWarning(m_StaticBatchWarning);
}

void BoxCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != nullptr)
    {
        // Loading writes the members directly, so an existing shape has to be given the new values
        // through the setters.
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(awakeMode);
}

void BoxCollider::Cleanup()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        // The records live inside this collider, so they are unqueued before the base class
        // clean-up.
        manager->UnqueueWarning(m_NegativeScaleWarning);
        manager->UnqueueWarning(m_StaticBatchWarning);
        manager->UnqueueWarning(m_NonFiniteWarning);
    }
    Super::Cleanup();
}

void BoxCollider::CleanupBeforeDestroy()
{
    // Does its own unqueuing, since this path does not go through the Cleanup above directly.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->UnqueueWarning(m_NegativeScaleWarning);
        manager->UnqueueWarning(m_StaticBatchWarning);
        manager->UnqueueWarning(m_NonFiniteWarning);
    }
    Super::CleanupBeforeDestroy();
}

void RegisterClass_BoxCollider()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<BoxCollider>(65, "BoxCollider", "", false, true);
    RegisterEngineClass(desc);
}
