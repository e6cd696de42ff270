// SphereCollider (ClassID 135): a sphere of m_Radius at m_Center in the
// object's space, scaled by the largest axis of the lossy scale (at least
// 1e-5). Main thread.
#pragma once

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Utilities/Math/Vector3f.h"

class SphereCollider final : public Collider
{
    DOROD_DECLARE_OBJECT(SphereCollider, Collider)
    DOROD_DECLARE_SERIALIZE(SphereCollider)
public:
    SphereCollider(MemLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void CleanupBeforeDestroy() override;
    void CreateForClass(Rigidbody* ignore) override;
    void Cleanup() override;
    void ScaleChanged() override;
    void GetShapeWorldPose(Vector3f* position, Quaternionf* rotation) const override;
    void ResetFromRendererBounds();

    void SetRadius(float radius);
    void SetCenter(const Vector3f& center);
    float GetEffectiveRadius();

    float m_Radius = 0.5f;
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    DeferredPhysicsWarning m_NonFiniteWarning;
};
