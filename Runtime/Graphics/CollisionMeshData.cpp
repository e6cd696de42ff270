#include "Runtime/Graphics/CollisionMeshData.h"

void CollisionMeshData::Cleanup()
{
    // Cooked meshes come only from a physics module, which releases its own
    // meshes; none exists in this build, so there is never one to hand back.
    m_TriangleMesh = nullptr;
    m_ConvexMesh = nullptr;
    m_Dirty = false;
}

void CollisionMeshData::MarkDirty()
{
    if (m_TriangleMesh != nullptr || m_ConvexMesh != nullptr)
        m_Dirty = true;
}

void CollisionMeshData::Prebake(int usageFlags)
{
    // The physics interface offers no cooking yet: nothing is cooked.
    (void)usageFlags;
}
