// A collision world of static shapes (boxes and spheres) that answers the
// closest hit of a ray, over Bullet's collision world; nothing moves by
// itself and nothing is simulated. Each shape has a layer (0 to 31) and an
// owner pointer handed back with its hits; a ray sees only the shapes whose
// layer bit is set in its mask. Bullet's types stay inside this folder.
// Main thread only (one world per caller; no locking).
#pragma once

#include <cstdint>
#include <memory>

namespace Physics3D
{
struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// A rotation as a unit quaternion (x, y, z, w).
struct Quat
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

struct RayHit
{
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
    void* owner = nullptr;
};

// A shape's handle; 0 is none.
using ShapeId = uint32_t;

class CollisionWorld3D
{
public:
    CollisionWorld3D();
    ~CollisionWorld3D();
    CollisionWorld3D(const CollisionWorld3D&) = delete;
    CollisionWorld3D& operator=(const CollisionWorld3D&) = delete;

    // A box of the given half extents or a sphere of the given radius, at
    // the origin until placed. A negative or non-finite size counts as 0;
    // a layer outside 0 to 31 as 0.
    ShapeId AddBox(const Vec3& halfExtents, int32_t layer, void* owner);
    ShapeId AddSphere(float radius, int32_t layer, void* owner);
    // Moves a shape and scales its size (the box per axis by the absolute
    // scale, the sphere by the largest); false for an unknown id.
    bool Place(ShapeId id, const Vec3& position, const Quat& rotation, const Vec3& scale);
    bool SetLayer(ShapeId id, int32_t layer);
    // False for an unknown id (also when removed before).
    bool Remove(ShapeId id);
    int32_t GetShapeCount() const;

    // The closest shape on the ray from origin along direction (need not be
    // unit length) within maxDistance (infinity allowed) on the layers of
    // layerMask. A zero or non-finite direction, or a non-finite origin,
    // hits nothing.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, RayHit* hit) const;

    // Bullet's own world, for measuring against direct use.
    void* GetNativeWorld() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
} // namespace Physics3D
