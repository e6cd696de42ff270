/*
 * Holds two physics meshes made on demand: a getter cooks only while its pointer is null, and
 * Prebake uses the same getters, so what was baked at load or built from stored bytes is not
 * cooked twice. The dirty flag does not make a getter cook again; only Cleanup drops the old
 * meshes and lets the next request cook from current data.
 */
#include "Runtime/Graphics/CollisionMeshData.h"

#include "Modules/Physics/IPhysics.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Graphics/Mesh.h"

namespace
{
const float kCollisionIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
}

void CollisionMeshData::Cleanup()
{
    // The meshes go back through the module; without one the pointers are only dropped.
    IPhysics* physics = GetPhysicsModule();
    if (physics != nullptr)
    {
        if (m_TriangleMesh != nullptr)
            physics->ReleaseTriangleMesh(m_TriangleMesh);
        if (m_ConvexMesh != nullptr)
            physics->ReleaseConvexMesh(m_ConvexMesh);
    }
    m_TriangleMesh = nullptr;
    m_ConvexMesh = nullptr;
    m_Dirty = false;
}

void CollisionMeshData::MarkDirty()
{
    // With nothing cooked there is nothing out of date.
    if (m_TriangleMesh != nullptr || m_ConvexMesh != nullptr)
        m_Dirty = true;
}

void* CollisionMeshData::GetTriangleMesh(Mesh& mesh)
{
    if (m_TriangleMesh == nullptr)
        if (IPhysics* physics = GetPhysicsModule())
            m_TriangleMesh = physics->CookAndCreateMesh(&mesh, false, false, kCollisionIdentity, 0, 0.0f);
    return m_TriangleMesh;
}

void* CollisionMeshData::GetConvexMesh(Mesh& mesh)
{
    if (m_ConvexMesh == nullptr)
        if (IPhysics* physics = GetPhysicsModule())
            m_ConvexMesh = physics->CookAndCreateMesh(&mesh, true, false, kCollisionIdentity, 0, 0.0f);
    return m_ConvexMesh;
}

void CollisionMeshData::Prebake(Mesh& mesh)
{
    const int flags = mesh.GetMeshUsageFlags();
    if ((flags & kCookTriangles) != 0)
        GetTriangleMesh(mesh);
    if ((flags & kCookConvex) != 0)
        GetConvexMesh(mesh);
}

void CollisionMeshData::CreateFromBytes(const uint8_t* convex, size_t convexSize, const uint8_t* triangles,
                                        size_t triangleSize)
{
    IPhysics* physics = GetPhysicsModule();
    if (physics == nullptr)
        return;
    // A filled slot is kept, since overwriting it would lose a mesh that still needs releasing.
    if (convexSize > 0 && m_ConvexMesh == nullptr)
        m_ConvexMesh = physics->CreateMeshFromBytes(true, convex, convexSize);
    if (triangleSize > 0 && m_TriangleMesh == nullptr)
        m_TriangleMesh = physics->CreateMeshFromBytes(false, triangles, triangleSize);
}
