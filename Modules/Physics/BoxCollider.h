// BoxCollider (ClassID 65): a box of m_Size at m_Center in the object's
// space, its half extents scaled by the transform's lossy scale (absolute,
// at least 1.1920929e-7). Main thread.
#pragma once

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Utilities/Math/Vector3f.h"

class BoxCollider final : public Collider
{
    DOROD_DECLARE_OBJECT(BoxCollider, Collider)
    DOROD_DECLARE_SERIALIZE(BoxCollider)
public:
    BoxCollider(MemLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void CleanupBeforeDestroy() override;
    void CreateForClass(Rigidbody* ignore) override;
    void Cleanup() override;
    void ScaleChanged() override;
    void GetShapeWorldPose(Vector3f* position, Quaternionf* rotation) const override;
    // From the renderer's local bounds (size 1 and centre 0 without them).
    void ResetFromRendererBounds();

    void SetSize(const Vector3f& size);
    void SetCenter(const Vector3f& center);
    Vector3f GetEffectiveHalfExtents();

    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Size = Vector3f(1.0f, 1.0f, 1.0f);
    DeferredPhysicsWarning m_NegativeScaleWarning;
    DeferredPhysicsWarning m_StaticBatchWarning;
    DeferredPhysicsWarning m_NonFiniteWarning;
};
