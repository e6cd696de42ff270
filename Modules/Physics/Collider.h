// Collider (ClassID 56, abstract): the base of the 3D collider components. A
// collider owns at most one shape of the simulating world, on the actor of
// the nearest active Rigidbody on its game object or above it, or on a
// static actor of its own. It keeps the shape's flags, contact offset and
// filter words in step with its settings, its game object's layer and the
// messages its scripts handle, and rebuilds the shape when it is enabled,
// disabled or re-parented. Main thread.
#pragma once

#include "Platform/Physics3D/DynamicsWorld3D.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <vector>

class Rigidbody;
class Transform;


class Collider : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(Collider, Dorod::Component)
    DOROD_DECLARE_SERIALIZE(Collider)
public:
    Collider(MemLabel label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CleanupBeforeDestroy() override;
    void MessageMaskChanged(uint32_t newMask) override;
    void Deactivate(int deactivateMode) override;
    bool HasEnabledState() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override;

    virtual void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    Rigidbody* GetAttachedRigidbody() const;
    // World-space centre and extents; without a shape the transform's position.
    void GetBounds(Vector3f* center, Vector3f* extents);
    virtual void CreateForClass(Rigidbody* ignore) = 0;
    virtual void Cleanup();
    void Recreate();
    void CreateIfActive();
    void RecreateIfBodyChanged();
    virtual void ScaleChanged() {}
    virtual void TransformChanged(bool forceMassUpdate);
    // The shape's world pose (rotation and position, no scale).
    virtual void GetShapeWorldPose(Vector3f* position, Quaternionf* rotation) const;
    void UpdateStaticActorPose();

    Rigidbody* FindNewAttachedRigidbody(Rigidbody* ignore) const;
    void UpdateRigidbodyMass();
    void SetMaterial(InstanceID material);
    InstanceID GetMaterial() const { return m_Material; }
    void SetIgnoreCollision(Collider& other, bool ignore);
    bool IsIgnoring(const Collider& other) const;
    void SetDetectCollisionsBit(bool off);
    void SetCollisionDetectionBits(int mode);
    void UpdateLayerFilterData();
    void ForceRecreate();
    float GetContactOffset() const { return m_ContactOffset; }

    Physics3D::Shape* GetShape() const { return m_Shape; }

    // The contact-report bits (word 0 above the layer byte) for a
    // supported-messages mask.
    static uint32_t ContactReportBits(uint32_t messageMask);

protected:
    void Create(const Physics3D::Geometry& geometry, Rigidbody* ignore);
    // The shape's pose relative to the body's transform; false (logged) when not finite.
    bool ComputeLocalPose(const Transform& bodyTransform, Physics3D::Pose* pose) const;
    void SetShapeLocalPose(const Physics3D::Pose& pose);
    void ApplyTriggerFlags();

    InstanceID m_Material = kInstanceIDNone;
    Physics3D::Shape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    std::vector<Collider*> m_IgnoreList;
    float m_ContactOffset = 0.0f;
    bool m_Registered = false;
    // Owns a static actor (no body).
    Physics3D::Actor* m_StaticActor = nullptr;

private:
    void CreateShape(Physics3D::Actor& actor, const Physics3D::Geometry& geometry, int mode, bool detectionOff);
};

// The local bounds of a game object's renderer, false without one; and
// whether it draws a statically batched mesh. Filled by the renderers'
// library; null leaves the colliders at their defaults.
struct GameObjectRendererBounds
{
    Vector3f center;
    Vector3f extents;
    bool staticBatched = false;
};
using RendererLocalBoundsFunction = bool (*)(const GameObject& gameObject, GameObjectRendererBounds* bounds);
void SetRendererLocalBoundsFunction(RendererLocalBoundsFunction function);
RendererLocalBoundsFunction GetRendererLocalBoundsFunction();
