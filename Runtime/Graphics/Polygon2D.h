// A 2D outline of several closed paths (the edge from a path's last point
// back to its first is implied), in its owner's local units: the shape that
// sprites hand to 2D colliders and that the colliders keep. No orientation,
// point count or crossing rule is imposed. Main thread, no locking.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstdint>

class Sprite;

class Polygon2D
{
public:
    typedef dynamic_array<Vector2f> Path;

    explicit Polygon2D(MemLabel label = kMemDynamicArray);

    size_t GetPathCount() const { return m_Paths.size(); }
    const Path& GetPath(size_t index) const { return m_Paths[index]; }
    MemLabel GetMemoryLabel() const { return m_Paths.get_memory_label(); }

    // Frees every path and the path array.
    void Clear();
    // Exactly count paths: new ones empty, those past count freed.
    void SetPathCount(size_t count);
    // Replaces path index by a copy of points; index 0 of an empty polygon
    // creates the first path. A negative or too large index logs "Failed
    // setting path. Index is out of bounds." and changes nothing.
    void SetPath(int32_t index, const Path& points);
    // The points become the only path (count 0: one empty path).
    void SetPoints(const Vector2f* points, size_t count);
    // The sprite's physics shape, traced with these settings (extrude 0)
    // when the sprite has none stored, each point moved by offset.
    void GenerateFromSprite(const Sprite* sprite, const Vector2f& offset, int32_t alphaTolerance,
                            int32_t holeDetection, float detail);
    // One path of sides points on the ellipse of radii scale about offset,
    // the first straight above it, counter-clockwise with y up. A side count
    // of 0 or less leaves the path empty.
    void CreatePrimitive(int32_t sides, const Vector2f& scale, const Vector2f& offset);
    // Points with an infinite or NaN coordinate become (0, 0).
    void RemoveNonFinitePoints();
    // The first path (kept if present) gains the corners of the square
    // (-1, -1) .. (1, 1); other paths are freed.
    void SetUnitSquare();

private:
    dynamic_array<Path> m_Paths;
};
