// EdgeCollider2D (ClassID 68): an open polyline through m_Points (shifted by
// the offset), with a rounded skin of m_EdgeRadius. Main thread.
#pragma once

#include "Modules/Physics2D/Collider2D.h"

#include <vector>

class EdgeCollider2D final : public Collider2D
{
    DOROD_DECLARE_OBJECT(EdgeCollider2D, Collider2D)
    DOROD_DECLARE_SERIALIZE(EdgeCollider2D)
public:
    // Points closer than this (squared) are welded into one.
    static constexpr float kWeldDistanceSquared = 5.0249997e-5f;

    EdgeCollider2D(MemLabel label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    bool BuildShapes(Collider2DShapeList& shapes, const Matrix4x4f& relative) override;
    // A line across the renderer's local bounds at their centre height. With
    // an x extent below the weld limit, or no renderer, the default pair
    // comes back without a rebuild.
    void FitToSprite() override;
    // The polygon's first path becomes the points; no path changes nothing.
    void OnSetPolygon2D(const Polygon2D& polygon) override;

    // False (nothing changes) for fewer than two points; the managed setter
    // logs the error then.
    bool SetPoints(const Vector2f* points, size_t count);
    void SetEdgeRadius(float radius);
    const std::vector<Vector2f>& GetPoints() const { return m_Points; }

    float m_EdgeRadius;
    std::vector<Vector2f> m_Points;
};

// The error the managed points setter logs when SetPoints refuses.
extern const char* const kInvalidEdgeCollider2DPoints;
