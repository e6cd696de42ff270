/*
 * Keeps a list of registered colliders and a collision world whose shapes follow them lazily.
 * Register only adds an entry; Raycast first runs SyncEntry on every entry, which adds, moves or
 * removes its shape, and then asks the world. Entries hold raw pointers that the next Raycast
 * dereferences, so a collider must be unregistered before it is destroyed.
 */
#include "Modules/Physics/PhysicsScene3D.h"

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace PhysicsScene3D
{
namespace
{
struct Entry
{
    Collider* collider;
    // 0 while the collider has no shape in the world.
    Physics3D::ShapeId shape;
};

struct Scene
{
    Physics3D::CollisionWorld3D world;
    std::vector<Entry> entries;
};

Scene& TheScene()
{
    // Never deleted, so a collider that unregisters during static destruction still finds it.
    static Scene* scene = new Scene();
    return *scene;
}

Physics3D::Vec3 ToVec(const Vector3f& v)
{
    return Physics3D::Vec3{v.x, v.y, v.z};
}

void SyncEntry(Scene& scene, Entry& entry)
{
    Collider* collider = entry.collider;
    GameObject* go = collider->GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    if (transform == nullptr || !collider->IsActive())
    {
        if (entry.shape != 0)
            scene.world.Remove(entry.shape);
        entry.shape = 0;
        return;
    }
    // Unit shapes, scaled by the collider's size times the lossy scale, so
    // that size changes take effect at the next query.
    Vector3f centre(0.0f, 0.0f, 0.0f);
    Vector3f size(1.0f, 1.0f, 1.0f);
    const int32_t layer = static_cast<int32_t>(go->GetLayer());
    if (auto* box = dynamic_cast<BoxCollider*>(collider))
    {
        centre = box->m_Center;
        size = box->m_Size;
        // A cube of side 1, so the scale given to Place is the final size: m_Size.x = 2 under a
        // lossy scale of 3 gives 6. The collider goes in as the owner.
        if (entry.shape == 0)
            entry.shape = scene.world.AddBox(Physics3D::Vec3{0.5f, 0.5f, 0.5f}, layer, collider);
    }
    else if (auto* sphere = dynamic_cast<SphereCollider*>(collider))
    {
        centre = sphere->m_Center;
        size = Vector3f(sphere->m_Radius, sphere->m_Radius, sphere->m_Radius);
        if (entry.shape == 0)
            entry.shape = scene.world.AddSphere(1.0f, layer, collider);
    }
    // Colliders other than boxes and spheres get no shape and are not hit.
    if (entry.shape == 0)
        return;
    const Quaternionf rotation = transform->GetRotation();
    const Vector3f lossy = transform->GetLossyScale();
    scene.world.SetLayer(entry.shape, layer);
    scene.world.Place(entry.shape, ToVec(transform->TransformPoint(centre)),
                      Physics3D::Quat{rotation.x, rotation.y, rotation.z, rotation.w},
                      Physics3D::Vec3{lossy.x * size.x, lossy.y * size.y, lossy.z * size.z});
}
} // namespace

void Register(Collider* collider)
{
    Scene& scene = TheScene();
    for (const Entry& entry : scene.entries)
        if (entry.collider == collider)
            return;
    scene.entries.push_back(Entry{collider, 0});
}

void Unregister(Collider* collider)
{
    Scene& scene = TheScene();
    auto found = std::find_if(scene.entries.begin(), scene.entries.end(),
                              [collider](const Entry& entry) { return entry.collider == collider; });
    if (found == scene.entries.end())
        return;
    // The shape goes first, since the entry about to be overwritten holds its id. The last entry
    // then fills the gap, so the order of entries is not kept.
    if (found->shape != 0)
        scene.world.Remove(found->shape);
    *found = scene.entries.back();
    scene.entries.pop_back();
}

bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask,
             Physics3D::RayHit* hit)
{
    Scene& scene = TheScene();
    for (Entry& entry : scene.entries)
        SyncEntry(scene, entry);
    return scene.world.Raycast(ToVec(origin), ToVec(direction), maxDistance, layerMask, hit);
}

// Counts shapes as of the last Raycast; a collider registered since then has none yet.
int32_t GetShapeCount()
{
    return TheScene().world.GetShapeCount();
}
} // namespace PhysicsScene3D
