// PolygonCollider2D (ClassID 60): one or more closed paths, possibly concave,
// crossing or with holes (the odd winding rule decides what is inside). The
// transformed paths are cut into convex pieces of at most the solver's
// polygon corner count, one polygon fixture each. With a tiled or sliced
// sprite renderer and auto-tiling on, the tiled outline (united) replaces
// the paths. Main thread.
#pragma once

#include "Modules/Physics2D/Collider2D.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/SpriteRenderer.h"

#include <vector>

// A path handed to the shape building: count points.
struct ColliderPath2D
{
    const Vector2f* points;
    size_t count;
};

class PolygonCollider2D final : public Collider2D
{
    DOROD_DECLARE_OBJECT(PolygonCollider2D, Collider2D)
    DOROD_DECLARE_SERIALIZE(PolygonCollider2D)
public:
    // Points closer than this count as one.
    static constexpr float kWeldTolerance = 0.0025f;
    // A transformed point farther than this (squared, from the body's
    // origin) drops its path.
    static constexpr float kMaxPointDistanceSquared = 1e12f;
    // Clipper's integer scale for the tiled-outline union, and its cleaning
    // distance in those units.
    static constexpr double kClipperScale = 10000000.0;
    static constexpr double kClipperCleanDistance = 1.415;
    // The largest scaled coordinate handed to Clipper: below its limit of
    // 2^62 - 1, past which it throws.
    static constexpr double kClipperMaxScaledCoordinate = 4.6e18;

    PolygonCollider2D(MemLabel label, ObjectCreationMode mode);

    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    bool BuildShapes(Collider2DShapeList& shapes, const Matrix4x4f& relative) override;
    // The sprite's physics shape, else its traced outline, else a pentagon
    // about the renderer's bounds (radius 1 about the origin without one).
    void FitToSprite() override;

    const Polygon2D& GetPolygon() const { return m_Points; }
    // The first path's points (none without paths).
    const Polygon2D::Path* GetFirstPath() const { return m_Points.GetPathCount() > 0 ? &m_Points.GetPath(0) : nullptr; }
    // The points become the only path; rebuilds.
    void SetPoints(const Vector2f* points, size_t count);
    // False (nothing changes, no rebuild) for a negative index: the managed
    // caller raises the argument exception. Otherwise path index takes the
    // points (index 0 creates the first path of an empty collider; an index
    // past the paths logs the polygon's error and changes nothing) and the
    // collider rebuilds either way.
    bool SetPath(int32_t index, const Vector2f* points, size_t count);
    // Non-finite points become (0, 0); rebuilds.
    void OnPathsChanged();
    // Path 0 becomes the polygon's first path; rebuilds.
    void OnSetPolygon2D(const Polygon2D& polygon) override;
    // A changed tiling property rebuilds the pieces.
    void OnSpriteTilingPropertyChange(const SpriteTilingProperty* property);
    bool IsAutoTilingActive() const { return m_AutoTiling && m_SpriteTilingProperty.drawMode != 0; }
    void RefreshFromSpriteRenderer();

    // 3 to 8 corners that, welded at weldSquared, wrap into a closed convex
    // hull of distinct corners with a positive finite area. The box collider
    // uses the same test.
    static bool IsValidConvexPolygon(const Vector2f* points, int count, float weldSquared);
    // The path's points plus offset through m (the z row too), near-zero
    // coordinates snapped to 0, points within toleranceSquared of the last
    // kept one dropped. 0 (out empty) when a point is not finite or farther
    // than kMaxPointDistanceSquared.
    static size_t TransformPath(const ColliderPath2D& path, const Matrix4x4f& m, const Vector2f& offset,
                                float toleranceSquared, std::vector<Vector2f>& out);
    // The paths' convex pieces as polygon shapes appended to shapes; a
    // degenerate piece is dropped with shape status 2. False when no piece
    // was made.
    bool DecomposeToPolygonShapes(Collider2DShapeList& shapes, const ColliderPath2D* paths, size_t pathCount,
                                  const Matrix4x4f& m, const Vector2f& offset, float tolerance);
    // The tiled outline of the paths for the stored tiling property, united
    // (non-zero) and cleaned through Clipper. A tiled path with a point that
    // is not finite or beyond kClipperMaxScaledCoordinate once scaled is
    // left out. Empty when nothing remains (a failed union logs a warning).
    void BuildTiledPaths(std::vector<std::vector<Vector2f>>& out) const;

    bool m_AutoTiling;
    SpriteTilingProperty m_SpriteTilingProperty;
    Polygon2D m_Points;
};

// "Path %d does not exist; negative path index is invalid." (the index in
// place of %d): the message of the managed exception for a negative index.
extern const char* const kPolygonCollider2DNegativePathIndex;
