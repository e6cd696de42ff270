// The cooked 3D physics meshes of a mesh (a triangle mesh and a convex
// mesh), kept with the mesh so that mesh colliders share them. Cooking needs
// the 3D physics module; while there is none nothing is cooked and both
// stay empty.
#pragma once

#include <cstdint>

class CollisionMeshData
{
public:
    CollisionMeshData() = default;
    ~CollisionMeshData() { Cleanup(); }
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;

    // The usage flags that ask for cooking on the loading thread.
    enum
    {
        kCookConvex = 2,
        kCookTriangles = 4,
    };

    // Releases both cooked meshes; the dirty flag is cleared.
    void Cleanup();
    // Positions or indices changed: the cooked meshes are out of date. Sets
    // the dirty flag when either exists.
    void MarkDirty();
    // Cooks what usageFlags asks for and is missing. Without a 3D physics
    // module that can cook, nothing is cooked. Loading thread.
    void Prebake(int usageFlags);

    void* GetCookedTriangleMesh() const { return m_TriangleMesh; }
    void* GetCookedConvexMesh() const { return m_ConvexMesh; }
    bool IsDirty() const { return m_Dirty; }

private:
    // The physics module's meshes (opaque here).
    void* m_TriangleMesh = nullptr;
    void* m_ConvexMesh = nullptr;
    bool m_Dirty = false;
};
