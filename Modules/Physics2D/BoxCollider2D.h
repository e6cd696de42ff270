// BoxCollider2D (ClassID 61): a rectangle of m_Size around the offset, with
// an optional rounded skin of m_EdgeRadius. Main thread.
#pragma once

#include "Modules/Physics2D/Collider2D.h"
#include "Runtime/Graphics/SpriteRenderer.h"

class Polygon2D;

// Points closer than this (squared) are one point.
constexpr float kCollider2DWeldDistanceSquared = 6.25e-6f;
// The relative matrix applied to a 2D point (the z column taking 0).
Vector2f TransformColliderPoint(const Matrix4x4f& m, const Vector2f& p);
// A convex polygon with distinct corners and a positive area.
bool IsValidConvexPolygon2D(const Vector2f* points, int count, float weldDistanceSquared);

class BoxCollider2D final : public Collider2D
{
    DOROD_DECLARE_OBJECT(BoxCollider2D, Collider2D)
    DOROD_DECLARE_SERIALIZE(BoxCollider2D)
public:
    BoxCollider2D(MemLabel label, ObjectCreationMode mode);

    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    bool BuildShapes(Collider2DShapeList& shapes, const Matrix4x4f& relative) override;
    // Takes the sprite renderer's tiling property, then size and offset from
    // the sprite's local bounds (mirrored by the renderer's flips; zero
    // without a sprite) or, without a sprite renderer, from the renderer's
    // local bounds. Nothing changes without either. Rebuilds.
    void FitToSprite() override;
    // The bounding rectangle of all the polygon's points: its centre becomes
    // the offset, its width and height the size. Nothing for no points.
    void OnSetPolygon2D(const Polygon2D& polygon) override;

    void SetSize(const Vector2f& size);
    const Vector2f& GetSize() const { return m_Size; }
    void SetEdgeRadius(float radius);
    // A changed tiling property rebuilds the box.
    void OnSpriteTilingPropertyChange(const SpriteTilingProperty* property);
    bool IsAutoTilingActive() const { return m_AutoTiling && m_SpriteTilingProperty.drawMode != 0; }

    Vector2f m_Size;
    float m_EdgeRadius;
    bool m_AutoTiling;
    SpriteTilingProperty m_SpriteTilingProperty;

    // The box outline in the collider's space: one rectangle, or the tiles of
    // the sprite's tiled outline while auto-tiling is active.
    void BuildOutlinePaths(Polygon2D& paths) const;

private:
    void SetBoxDefaults();
};
