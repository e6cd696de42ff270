// Cooked collision meshes: a triangle mesh (positions, triangles, and the
// remap from each kept triangle to the source triangle it came from) and a
// convex mesh (the hull's vertices, at most the cook's vertex limit, and an
// inflation). Cooking turns source positions and triangles into a byte form of
// the layer's own; the SDK creates the mesh objects from those bytes.
//
// The byte form, little-endian throughout:
//   u32 magic "DRCM", u16 version 1, u16 kind (1 triangles, 2 convex),
//   u32 flags, u32 vertex count, u32 triangle count, u32 source triangle
//   count, f32 inflation, then the vertices (3 x f32 each), then for a
//   triangle mesh the triangles (3 x u32 each) and the remap (u32 each).
// The reader checks every field: the magic, version and kind, counts within
// their limits, finite coordinates, every index below the vertex count and
// every remap entry below the source triangle count; a bad stream creates
// nothing and reports why through the foundation. Streams are read piecewise,
// so a hostile count never allocates beyond the bytes that are there.
//
// Mesh objects carry a reference count: the creator holds one, each shape
// using the mesh another; the last release frees it. Any thread for cooking
// and creation (a cooking object's parameters must not change meanwhile).
#pragma once

#include "Platform/Physics3D/CollisionWorld3D.h"
#include "Platform/Physics3D/PhysicsFoundation.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Physics3D
{
class OutputStream
{
public:
    virtual ~OutputStream() = default;
    // Answers how many bytes were taken (count on success).
    virtual uint32_t write(const void* source, uint32_t count) = 0;
};

class InputStream
{
public:
    virtual ~InputStream() = default;
    // Answers how many bytes were read (fewer at the end).
    virtual uint32_t read(void* destination, uint32_t count) = 0;
};

enum MeshFlag : uint32_t
{
    kMeshFlipNormals = 1,
    kMesh16BitIndices = 2
};

enum ConvexFlag : uint32_t
{
    kConvexComputeConvex = 4,
    kConvexInflate = 8
};

struct TriangleMeshDesc
{
    const Vec3* points = nullptr;
    uint32_t pointCount = 0;
    // 3 indices a triangle: uint16_t with kMesh16BitIndices, else uint32_t.
    const void* triangles = nullptr;
    uint32_t triangleCount = 0;
    uint32_t flags = 0;
    float convexEdgeThreshold = 0.001f;
};

struct ConvexMeshDesc
{
    const Vec3* points = nullptr;
    uint32_t pointCount = 0;
    uint32_t flags = kConvexComputeConvex;
    uint16_t vertexLimit = 256;
};

// The layer's limits on what a cooked stream may hold.
constexpr uint32_t kCookedMaxVertices = 1u << 24;
constexpr uint32_t kCookedMaxTriangles = 1u << 24;
constexpr uint32_t kCookedMaxConvexVertices = 256;

class TriangleMesh
{
public:
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;
    uint32_t getNbVertices() const { return uint32_t(m_Vertices.size()); }
    uint32_t getNbTriangles() const { return uint32_t(m_Triangles.size() / 3); }
    const Vec3* getVertices() const { return m_Vertices.data(); }
    const uint32_t* getTriangles() const { return m_Triangles.data(); }
    // The source triangle of each kept triangle.
    const uint32_t* getTrianglesRemap() const { return m_Remap.data(); }
    void acquireReference() { m_References.fetch_add(1, std::memory_order_relaxed); }
    int32_t getReferenceCount() const { return m_References.load(std::memory_order_relaxed); }
    // Drops one reference; the last frees the mesh.
    void release();
    // Bullet's shape over the mesh (built on first use; the layer's).
    void* GetNativeShape();

    static void* operator new(size_t size);
    static void operator delete(void* ptr);

private:
    friend class PhysicsSdk;
    friend TriangleMesh* ReadTriangleMesh(InputStream&);
    TriangleMesh() = default;
    ~TriangleMesh();
    std::vector<Vec3> m_Vertices;
    std::vector<uint32_t> m_Triangles;
    std::vector<uint32_t> m_Remap;
    std::atomic<int32_t> m_References{1};
    void* m_IndexArray = nullptr;
    void* m_Native = nullptr;
};

class ConvexMesh
{
public:
    ConvexMesh(const ConvexMesh&) = delete;
    ConvexMesh& operator=(const ConvexMesh&) = delete;
    uint32_t getNbVertices() const { return uint32_t(m_Vertices.size()); }
    const Vec3* getVertices() const { return m_Vertices.data(); }
    // How far the hull reaches beyond its vertices (the skin width when cooked
    // with kConvexInflate, else 0).
    float getInflation() const { return m_Inflation; }
    void acquireReference() { m_References.fetch_add(1, std::memory_order_relaxed); }
    int32_t getReferenceCount() const { return m_References.load(std::memory_order_relaxed); }
    void release();

    static void* operator new(size_t size);
    static void operator delete(void* ptr);

private:
    friend ConvexMesh* ReadConvexMesh(InputStream&);
    ConvexMesh() = default;
    ~ConvexMesh() = default;
    std::vector<Vec3> m_Vertices;
    float m_Inflation = 0.0f;
    std::atomic<int32_t> m_References{1};
};

// Cooks into the stream; false (reported) for bad input or a degenerate hull.
bool CookTriangleMesh(const CookingParams& params, const TriangleMeshDesc& desc, OutputStream& stream);
bool CookConvexMesh(const CookingParams& params, const ConvexMeshDesc& desc, OutputStream& stream);

// Creates a mesh from cooked bytes; null (reported) for a bad stream or one of
// the other kind.
TriangleMesh* ReadTriangleMesh(InputStream& stream);
ConvexMesh* ReadConvexMesh(InputStream& stream);
} // namespace Physics3D
