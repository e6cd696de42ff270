/*
 * Keeps static boxes and spheres in a Bullet collision world and answers rays against them with
 * its own exact arithmetic. Bullet's broadphase finds the shapes whose bounding boxes the ray may
 * cross, and ClosestExactRay then tests the ExactShape of each one. A shape is therefore held
 * twice, as a Bullet object that supplies the bounding box and as an ExactShape reached through
 * that object's user pointer, and the two must change together. Placing a shape updates both and
 * then refreshes the bounding box, without which rays would still look for the shape at its old
 * place.
 */
#include "Platform/Physics3D/CollisionWorld3D.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <unordered_map>

namespace Physics3D
{
namespace
{
// Rays longer than this are cut to it (Bullet needs an end point).
constexpr float kLongestRay = 1.0e7f;

// NaN, infinity and negative values all become 0, so a bad size or scale collapses the shape
// instead of spreading into Bullet's bounding boxes.
float NonNegativeFinite(float v)
{
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

// The result is later used as a shift count on a 32-bit mask, so it has to stay within 0 to 31.
int32_t ValidLayer(int32_t layer)
{
    return layer >= 0 && layer < 32 ? layer : 0;
}

bool Finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// What a shape is for the exact ray test: a box of half extents (scaled)
// or a sphere of radius size.x, its place, layer and owner.
struct ExactShape
{
    bool sphere = false;
    btVector3 size{0, 0, 0};
    btVector3 scaled{0, 0, 0};
    btVector3 position{0, 0, 0};
    btQuaternion rotation = btQuaternion::getIdentity();
    int32_t layer = 0;
    void* owner = nullptr;
};

// The ray's entry into a box (slab method in its own space) or a sphere;
// a ray starting inside does not hit it.
bool ExactRayTest(const ExactShape& shape, const btVector3& from, const btVector3& dir, btScalar* t, btVector3* normal)
{
    // Solves for the distance along a unit direction, so dir must be normalized. With the origin
    // at 0, direction +z and a sphere of radius 1 at z = 10: b = -10, c = 99, disc = 1 and the hit
    // is at 10 - 1 = 9.
    if (shape.sphere)
    {
        const btScalar r = shape.scaled.x();
        const btVector3 m = from - shape.position;
        const btScalar b = m.dot(dir), c = m.dot(m) - r * r;
        const btScalar disc = b * b - c;
        // c is zero or less when the ray starts inside or on the sphere; a negative disc means the
        // line passes it by.
        if (c <= 0 || disc < 0)
            return false;
        const btScalar hit = -b - btSqrt(disc);
        if (hit < 0)
            return false;
        *t = hit;
        *normal = ((from + dir * hit) - shape.position) / (r > 0 ? r : 1);
        return true;
    }
    // Turning the ray into the box's space leaves the box axis-aligned around 0. The rotation
    // keeps lengths, so the distances found there hold in the world too.
    const btQuaternion inverse = shape.rotation.inverse();
    const btVector3 o = quatRotate(inverse, from - shape.position), d = quatRotate(inverse, dir);
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i)
    {
        const btScalar h = shape.scaled[i];
        // A ray parallel to this pair of faces would divide by nearly zero. It either runs outside
        // the slab and misses, or lies within it and the other axes decide.
        if (btFabs(d[i]) < btScalar(1e-12))
        {
            if (btFabs(o[i]) > h)
                return false;
            continue;
        }
        // Distances to the two faces of this axis. For a half extent of 0.5 seen from o = -5 along
        // d = 1 they are 4.5 and 5.5, entering through the negative face; coming from the other
        // side a is the larger, so they are swapped and the normal's sign turns positive.
        btScalar a = (-h - o[i]) / d[i], b = (h - o[i]) / d[i];
        btScalar s = -1;
        if (a > b)
        {
            btSwap(a, b);
            s = 1;
        }
        if (a > enter)
        {
            enter = a;
            axis = i;
            sign = s;
        }
        if (b < leave)
            leave = b;
    }
    // The ray is inside the box only while it is inside all slabs, from the last entry to the
    // first exit. A negative entry means the box is behind the origin or around it.
    if (axis < 0 || enter > leave || enter < 0)
        return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    *t = enter;
    *normal = quatRotate(shape.rotation, n);
    return true;
}

// Walks the broadphase's boxes along the ray and keeps the closest exact
// hit on the masked layers, narrowing the ray as it goes.
struct ClosestExactRay : btBroadphaseRayCallback
{
    ClosestExactRay(const btVector3& origin, const btVector3& unitDirection, btScalar reach, uint32_t mask)
        : from(origin), dir(unitDirection), layerMask(mask)
    {
        for (int i = 0; i < 3; ++i)
        {
            // These members are what Bullet's tree walk reads to test its boxes: the inverse
            // direction, with a huge value in place of a division by zero, and for each axis which
            // side of a box the ray meets first.
            m_rayDirectionInverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        m_lambda_max = reach;
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* shape = object != nullptr ? static_cast<const ExactShape*>(object->getUserPointer()) : nullptr;
        // The user pointer is read back as an ExactShape, so objects in this world must not carry
        // anything else there. Objects without one are skipped.
        if (shape == nullptr || (layerMask & (1u << static_cast<uint32_t>(shape->layer))) == 0)
            return true;
        btScalar t = 0;
        btVector3 n;
        // The comparison with the best distance so far makes the result independent of the order
        // in which the tree offers its shapes.
        if (ExactRayTest(*shape, from, dir, &t, &n) && t <= m_lambda_max)
        {
            m_lambda_max = t;
            best = shape;
            normal = n;
        }
        return true;
    }
    btVector3 from, dir;
    uint32_t layerMask;
    const ExactShape* best = nullptr;
    btVector3 normal{0, 0, 0};
};
} // namespace

struct CollisionWorld3D::Impl
{
    struct Shape
    {
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;
        // The size before any scale; Place starts from it each time.
        btVector3 size; // half extents, or the radius in x
        bool sphere = false;
        ExactShape exact;
    };

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::unordered_map<ShapeId, Shape> shapes;
    ShapeId nextId = 1;

    ShapeId Add(std::unique_ptr<btCollisionShape> shape, const btVector3& size, bool sphere, int32_t layer,
                void* owner)
    {
        Shape entry;
        // The Bullet object only borrows the collision shape, so the entry owns both and they live
        // and die together.
        entry.object = std::make_unique<btCollisionObject>();
        entry.object->setCollisionShape(shape.get());
        entry.object->setUserIndex(ValidLayer(layer));
        entry.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        entry.shape = std::move(shape);
        entry.size = size;
        entry.sphere = sphere;
        entry.exact.sphere = sphere;
        entry.exact.size = size;
        entry.exact.scaled = size;
        entry.exact.layer = ValidLayer(layer);
        entry.exact.owner = owner;
        const ShapeId id = nextId++;
        if (nextId == 0)
            nextId = 1;
        // The map's nodes stay where they are: the object may point at its
        // entry's exact shape.
        Shape& stored = shapes.emplace(id, std::move(entry)).first->second;
        // Set only now, since the address of the local entry's exact shape would not outlast this
        // call.
        stored.object->setUserPointer(&stored.exact);
        world.addCollisionObject(stored.object.get());
        return id;
    }
};

CollisionWorld3D::CollisionWorld3D() : m_Impl(std::make_unique<Impl>())
{
}

CollisionWorld3D::~CollisionWorld3D()
{
    // The map is the last member of Impl and is destroyed first, while Bullet's world still lists
    // the objects. They are taken out here so that the world does not touch freed ones as it is
    // torn down.
    for (auto& [id, entry] : m_Impl->shapes)
        m_Impl->world.removeCollisionObject(entry.object.get());
}

ShapeId CollisionWorld3D::AddBox(const Vec3& halfExtents, int32_t layer, void* owner)
{
    const btVector3 size(NonNegativeFinite(halfExtents.x), NonNegativeFinite(halfExtents.y),
                         NonNegativeFinite(halfExtents.z));
    // A unit box scaled to size: its margin stays outside the scaling.
    auto shape = std::make_unique<btBoxShape>(btVector3(1.0f, 1.0f, 1.0f));
    shape->setMargin(0.0f);
    shape->setLocalScaling(size);
    return m_Impl->Add(std::move(shape), size, false, layer, owner);
}

ShapeId CollisionWorld3D::AddSphere(float radius, int32_t layer, void* owner)
{
    const float r = NonNegativeFinite(radius);
    auto shape = std::make_unique<btSphereShape>(r);
    return m_Impl->Add(std::move(shape), btVector3(r, r, r), true, layer, owner);
}

bool CollisionWorld3D::Place(ShapeId id, const Vec3& position, const Quat& rotation, const Vec3& scale)
{
    auto found = m_Impl->shapes.find(id);
    if (found == m_Impl->shapes.end())
        return false;
    Impl::Shape& entry = found->second;
    // The scale is applied to the stored size, so repeated calls do not compound: a sphere of
    // radius 0.8 placed with (1.5, -1.5, 1.5) gets radius 1.2 however often that is repeated.
    const btVector3 s(NonNegativeFinite(std::fabs(scale.x)), NonNegativeFinite(std::fabs(scale.y)),
                      NonNegativeFinite(std::fabs(scale.z)));
    if (entry.sphere)
        static_cast<btSphereShape*>(entry.shape.get())->setUnscaledRadius(entry.size.x() * s[s.maxAxis()]);
    else
        entry.shape->setLocalScaling(entry.size * s);
    btQuaternion q(rotation.x, rotation.y, rotation.z, rotation.w);
    // A quaternion too short to normalize, such as (0, 0, 0, 0), or a non-finite one counts as no
    // rotation.
    if (!std::isfinite(q.length2()) || q.length2() < 1.0e-12f)
        q = btQuaternion::getIdentity();
    else
        q.normalize();
    // One non-finite coordinate sends the whole position to the origin.
    const btVector3 at = Finite(position) ? btVector3(position.x, position.y, position.z) : btVector3(0, 0, 0);
    entry.object->setWorldTransform(btTransform(q, at));
    entry.exact.position = at;
    entry.exact.rotation = q;
    entry.exact.scaled = entry.sphere ? btVector3(entry.size.x() * s[s.maxAxis()], 0, 0) : entry.size * s;
    // Bullet keeps the bounding box it last computed, and the ray's first pass sees nothing else
    // of the shape.
    m_Impl->world.updateSingleAabb(entry.object.get());
    return true;
}

bool CollisionWorld3D::SetLayer(ShapeId id, int32_t layer)
{
    auto found = m_Impl->shapes.find(id);
    if (found == m_Impl->shapes.end())
        return false;
    found->second.object->setUserIndex(ValidLayer(layer));
    // The ray reads the layer from here at each query, so no refresh of the broadphase is needed.
    found->second.exact.layer = ValidLayer(layer);
    return true;
}

bool CollisionWorld3D::Remove(ShapeId id)
{
    auto found = m_Impl->shapes.find(id);
    if (found == m_Impl->shapes.end())
        return false;
    // Must come before the erase, which frees the object that the world still points at.
    m_Impl->world.removeCollisionObject(found->second.object.get());
    m_Impl->shapes.erase(found);
    return true;
}

int32_t CollisionWorld3D::GetShapeCount() const
{
    return static_cast<int32_t>(m_Impl->shapes.size());
}

bool CollisionWorld3D::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                               RayHit* hit) const
{
    // NaN needs its own test because it would pass the comparison with 0. An infinite distance
    // goes through and is cut to the longest ray below.
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance <= 0.0f)
        return false;
    const btVector3 from(origin.x, origin.y, origin.z);
    btVector3 dir(direction.x, direction.y, direction.z);
    const btScalar length = dir.length();
    // Written as a negated comparison so that a NaN length fails as well. A finite direction whose
    // squared length overflows is also refused.
    if (!(length > 1.0e-12f) || !std::isfinite(length))
        return false;
    dir /= length;
    const float reach = maxDistance < kLongestRay ? maxDistance : kLongestRay;
    const btVector3 to = from + dir * reach;
    ClosestExactRay result(from, dir, reach, layerMask);
    m_Impl->broadphase.rayTest(from, to, result);
    if (result.best == nullptr)
        return false;
    // The caller may pass null to learn only whether something is hit; on a miss the structure is
    // left as it was.
    if (hit != nullptr)
    {
        const btVector3 point = from + dir * result.m_lambda_max;
        btVector3 n = result.normal;
        if (n.length2() > 0.0f)
            n.normalize();
        hit->point = Vec3{point.x(), point.y(), point.z()};
        hit->normal = Vec3{n.x(), n.y(), n.z()};
        hit->distance = result.m_lambda_max;
        hit->owner = result.best->owner;
    }
    return true;
}

void* CollisionWorld3D::GetNativeWorld() const
{
    // A btCollisionWorld that stays owned by this object, so the pointer ends with it.
    return &m_Impl->world;
}
} // namespace Physics3D
