/*
 * Keeps one physics sphere in step with a stored radius, a stored center and the Transform's
 * scale. Creation, SetRadius and ScaleChanged each take the shape's size from GetEffectiveRadius,
 * while GetShapeWorldPose turns the center into a world pose. The setters may run with no shape:
 * they then just store, and CreateForClass picks the radius up later. Values that are not finite
 * stay in the fields but count as 0, and a deferred warning is queued for them until Cleanup or
 * destruction withdraws it.
 */
#include "Modules/Physics/SphereCollider.h"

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

DOROD_IMPLEMENT_OBJECT(SphereCollider)

SphereCollider::SphereCollider(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_NonFiniteWarning.message = "SphereCollider has a radius or center that is not a finite number; such values count as 0.";
    m_NonFiniteWarning.object = this;
}

template<class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Center, "m_Center");
    }
}
DOROD_IMPLEMENT_SERIALIZE(SphereCollider)
template void SphereCollider::Transfer(JSONObjectReader& transfer);

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

// Uses the largest absolute axis, so the shape stays a sphere under uneven or mirrored scale:
// radius 0.5 with scale (1, -3, 2) gives 1.5. Without a Transform the scale counts as 1.
float SphereCollider::GetEffectiveRadius()
{
    Transform* transform = GetGameObject().QueryTransform();
    const Vector3f s = transform != nullptr ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
    float radius = m_Radius;
    bool nonFinite = !std::isfinite(radius);
    if (nonFinite)
        radius = 0.0f;
    float r = std::fabs(radius * std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z))));
    // A finite radius can still overflow: 1e38 times a scale of 10 is infinite as a float. The
    // product is therefore checked too, and such a sphere ends at the 1e-5 floor.
    if (!std::isfinite(r))
    {
        r = 0.0f;
        nonFinite = true;
    }
    if (nonFinite && m_Shape != nullptr)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->QueueWarning(m_NonFiniteWarning);
    return std::max(r, 1e-5f);
}

void SphereCollider::GetShapeWorldPose(Vector3f* position, Quaternionf* rotation) const
{
    Transform* t = GetGameObject().QueryTransform();
    Vector3f center = m_Center;
    bool nonFinite = false;
    // Each axis is replaced on its own: (NaN, 2, 0) is placed as (0, 2, 0), and m_Center keeps
    // what was set.
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(center[axis]))
        {
            center[axis] = 0.0f;
            nonFinite = true;
        }
    if (nonFinite)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->QueueWarning(const_cast<SphereCollider*>(this)->m_NonFiniteWarning);
    *position = t->TransformPoint(center);
    *rotation = t->GetRotation();
}

void SphereCollider::CreateForClass(Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    Create(Physics3D::Geometry{Physics3D::GeometryKind::kSphere, Physics3D::Vec3{GetEffectiveRadius(), 0.0f, 0.0f}}, ignore);
    // The call above ran while m_Shape was null and could not queue the warning; this one is made
    // for that effect alone, once Create has run.
    GetEffectiveRadius();
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetGeometry(Physics3D::Geometry{Physics3D::GeometryKind::kSphere, Physics3D::Vec3{GetEffectiveRadius(), 0.0f, 0.0f}});
    UpdateRigidbodyMass();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(true);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->SetGeometry(Physics3D::Geometry{Physics3D::GeometryKind::kSphere, Physics3D::Vec3{GetEffectiveRadius(), 0.0f, 0.0f}});
    // Runs after the geometry change, so that the mass update sees the new size.
    UpdateRigidbodyMass();
}

void SphereCollider::ResetFromRendererBounds()
{
    GameObjectRendererBounds bounds;
    const RendererLocalBoundsFunction function = GetRendererLocalBoundsFunction();
    if (function != nullptr && GetGameObjectPtr() != nullptr && function(GetGameObject(), &bounds))
    {
        SetRadius(std::max(bounds.extents.x, std::max(bounds.extents.y, bounds.extents.z)));
        SetCenter(bounds.center);
    }
    else
    {
        SetRadius(0.5f);
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
    }
}

void SphereCollider::AwakeAfterLoad(int awakeMode)
{
    // A shape that already exists is given the loaded values before the base class wakes.
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(awakeMode);
}

void SphereCollider::Cleanup()
{
    // The warning is a member of this collider and names it as its object, so it must not stay
    // queued past the shape or the collider.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->UnqueueWarning(m_NonFiniteWarning);
    Super::Cleanup();
}

void SphereCollider::CleanupBeforeDestroy()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->UnqueueWarning(m_NonFiniteWarning);
    Super::CleanupBeforeDestroy();
}

void RegisterClass_SphereCollider()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<SphereCollider>(135, "SphereCollider", "", false, true);
    RegisterEngineClass(desc);
}
