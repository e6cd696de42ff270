// The cooked 3D physics meshes of a mesh (a triangle mesh and a convex
// mesh), kept with the mesh so that mesh colliders share them. They are
// cooked on first request (a failed cook is tried again at the next), on the
// loading thread when the mesh's usage flags ask for them, or made from the
// cooked bytes the mesh was stored with, all through the 3D physics module;
// without one nothing is cooked and both stay empty.
#pragma once

#include <cstddef>
#include <cstdint>

class Mesh;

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
    // Cooks what the mesh's usage flags ask for and is missing. Loading thread.
    void Prebake(Mesh& mesh);
    // Stored cooked bytes become the cached meshes (empty arrays: none).
    void CreateFromBytes(const uint8_t* convex, size_t convexSize, const uint8_t* triangles, size_t triangleSize);

    // The shared meshes, cooked when missing (null when that fails).
    void* GetTriangleMesh(Mesh& mesh);
    void* GetConvexMesh(Mesh& mesh);

    void* GetCookedTriangleMesh() const { return m_TriangleMesh; }
    void* GetCookedConvexMesh() const { return m_ConvexMesh; }
    bool IsDirty() const { return m_Dirty; }

private:
    // The physics module's meshes (opaque here).
    void* m_TriangleMesh = nullptr;
    void* m_ConvexMesh = nullptr;
    bool m_Dirty = false;
};
