// CircleCollider2D (ClassID 58): a circle of m_Radius around the offset,
// scaled by the larger axis of the Transform's world scale. Main thread.
#pragma once

#include "Modules/Physics2D/Collider2D.h"

class CircleCollider2D final : public Collider2D
{
    DOROD_DECLARE_OBJECT(CircleCollider2D, Collider2D)
    DOROD_DECLARE_SERIALIZE(CircleCollider2D)
public:
    CircleCollider2D(MemLabel label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    bool BuildShapes(Collider2DShapeList& shapes, const Matrix4x4f& relative) override;
    // With the renderer's local bounds: the radius becomes the larger of
    // their x and y extents (clamped), the offset their centre; rebuilds.
    // Nothing without a renderer.
    void FitToSprite() override;

    // Rebuilds only when the collider has fixtures; a disabled circle takes
    // the radius when it is enabled.
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }

    float m_Radius;
};
