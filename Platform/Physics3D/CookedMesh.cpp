/*
 * Turns triangle soups and point clouds into a small binary format and reads that format back into
 * mesh objects. Cooking checks the whole input before it writes the first byte, then writes a
 * header, the vertices and, for triangle meshes, the indices and a table back to the source
 * triangles. Reading treats the stream as unverified: it checks the header, then the counts, then
 * each value, and creates the mesh object only at the end. The writer and reader must agree field
 * by field. A triangle mesh builds its Bullet shape when first asked, over its own arrays, which
 * therefore have to stay unchanged from then on.
 */
#include "Platform/Physics3D/CookedMesh.h"

#include <btBulletCollisionCommon.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Physics3D
{
namespace
{
// The low byte goes out first, so a cooked stream begins with the byte 0x44.
constexpr uint32_t kCookedMagic = 0x4D435244u; // "DRCM"
// The reader accepts this exact value only, so a change to the layout needs a new number.
constexpr uint16_t kCookedVersion = 1;
constexpr uint16_t kCookedTriangles = 1;
constexpr uint16_t kCookedConvex = 2;

// Little-endian writer over an output stream; remembers the first failure.
class CookedWriter
{
public:
    explicit CookedWriter(OutputStream& stream)
        : m_Stream(stream)
    {
    }
    void U16(uint16_t v)
    {
        // Splitting by shifts gives the same bytes on any host, whatever its own byte order.
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        Bytes(b, 2);
    }
    void U32(uint32_t v)
    {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Bytes(b, 4);
    }
    void F32(float f)
    {
        uint32_t v;
        // Copies the bit pattern, so a float comes back exactly as it was written.
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    bool Ok() const { return m_Ok; }

private:
    // After one short write nothing more is sent, which lets callers write everything and ask Ok
    // once at the end.
    void Bytes(const uint8_t* b, uint32_t n)
    {
        if (m_Ok && m_Stream.write(b, n) != n)
            m_Ok = false;
    }
    OutputStream& m_Stream;
    bool m_Ok = true;
};

// Counterpart of the writer, but each call reports its own failure. A short read counts as a
// failure, and the single-value reads then leave the output untouched.
class CookedReader
{
public:
    explicit CookedReader(InputStream& stream)
        : m_Stream(stream)
    {
    }
    bool U16(uint16_t* v)
    {
        uint8_t b[2];
        if (m_Stream.read(b, 2) != 2)
            return false;
        *v = uint16_t(b[0] | b[1] << 8);
        return true;
    }
    bool U32(uint32_t* v)
    {
        uint8_t b[4];
        if (m_Stream.read(b, 4) != 4)
            return false;
        *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool F32(float* f)
    {
        uint32_t v;
        if (!U32(&v))
            return false;
        std::memcpy(f, &v, 4);
        return true;
    }
    // count u32 values, read in pieces so that only present bytes allocate.
    bool U32s(std::vector<uint32_t>& out, uint64_t count)
    {
        out.clear();
        uint8_t chunk[4096];
        while (out.size() < count)
        {
            // Counted in 64 bits, so a large count cannot wrap. For 3000 values the reads are
            // 4096, 4096 and 3808 bytes; each piece is a multiple of four, so no value is split
            // between two reads.
            const uint64_t left = (count - out.size()) * 4;
            const uint32_t n = uint32_t(std::min<uint64_t>(left, sizeof(chunk)));
            // On failure out keeps the values read so far; callers must discard them.
            if (m_Stream.read(chunk, n) != n)
                return false;
            for (uint32_t i = 0; i < n; i += 4)
                out.push_back(uint32_t(chunk[i]) | uint32_t(chunk[i + 1]) << 8 | uint32_t(chunk[i + 2]) << 16 |
                              uint32_t(chunk[i + 3]) << 24);
        }
        return true;
    }

private:
    InputStream& m_Stream;
};

bool CookedFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Writes 28 bytes in the order in which CookedReadHeader takes them; a field added to one must be
// added to the other. A mesh with one triangle on three points makes 28 + 36 + 12 + 4 = 80 bytes
// in all.
void CookedWriteHeader(CookedWriter& w, uint16_t kind, uint32_t flags, uint32_t vertices, uint32_t triangles,
                 uint32_t sourceTriangles, float inflation)
{
    w.U32(kCookedMagic);
    w.U16(kCookedVersion);
    w.U16(kind);
    w.U32(flags);
    w.U32(vertices);
    w.U32(triangles);
    w.U32(sourceTriangles);
    w.F32(inflation);
}

// The fields that callers still need after the magic and version have been checked.
struct CookedHeader
{
    uint16_t kind = 0;
    uint32_t flags = 0, vertices = 0, triangles = 0, sourceTriangles = 0;
    float inflation = 0.0f;
};

bool CookedReadHeader(CookedReader& r, uint16_t expectedKind, CookedHeader* h, const char* what)
{
    uint32_t magic = 0;
    uint16_t version = 0;
    // The whole header is read before any of it is judged, so a stream that is too short is
    // reported as cut off whatever it begins with.
    if (!r.U32(&magic) || !r.U16(&version) || !r.U16(&h->kind) || !r.U32(&h->flags) || !r.U32(&h->vertices) ||
        !r.U32(&h->triangles) || !r.U32(&h->sourceTriangles) || !r.F32(&h->inflation))
    {
        DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "%s: the cooked data ends inside its header.", what);
        return false;
    }
    // The checks go from general to specific, since the version means nothing without the right
    // magic, nor the kind without a known version. The counts are left to the callers, whose
    // limits differ by kind.
    if (magic != kCookedMagic)
    {
        DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "%s: the data is not a cooked mesh (magic 0x%08x).", what,
                               magic);
        return false;
    }
    if (version != kCookedVersion)
    {
        DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "%s: cooked mesh version %u is not supported.", what,
                               unsigned(version));
        return false;
    }
    if (h->kind != expectedKind)
    {
        DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "%s: the cooked mesh is of kind %u, not %u.", what,
                               unsigned(h->kind), unsigned(expectedKind));
        return false;
    }
    return true;
}

bool CookedReadVertices(CookedReader& r, uint32_t count, std::vector<Vec3>& out, const char* what)
{
    std::vector<uint32_t> words;
    // The words are fetched first and become floats below; out is resized only once all of them
    // have arrived.
    if (!r.U32s(words, uint64_t(count) * 3))
    {
        DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "%s: the cooked data ends inside its %u vertices.", what,
                               count);
        return false;
    }
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::memcpy(&out[i].x, &words[3 * i], 4);
        std::memcpy(&out[i].y, &words[3 * i + 1], 4);
        std::memcpy(&out[i].z, &words[3 * i + 2], 4);
        // A NaN or infinity would spoil the bounds of the shape built from these points, so a
        // single one rejects the mesh.
        if (!CookedFinite(out[i]))
        {
            DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "%s: cooked vertex %u is not finite.", what, i);
            return false;
        }
    }
    return true;
}

// Whether the points span three dimensions (relative to their extent).
bool CookedSpansVolume(const std::vector<btVector3>& p)
{
    // Fewer than four points always lie in one plane.
    if (p.size() < 4)
        return false;
    btVector3 lo = p[0], hi = p[0];
    for (const btVector3& v : p)
    {
        lo.setMin(v);
        hi.setMax(v);
    }
    const btScalar extent = (hi - lo).length();
    // Zero when all points coincide; the negated form also catches NaN.
    if (!(extent > 0))
        return false;
    // The tolerance grows with the cloud, so the answer does not depend on its units. A unit cube
    // has an extent of about 1.73 and a tolerance of about 0.000017.
    const btScalar eps = extent * 1e-5f;
    // The farthest point from p0, then from the line, then from the plane.
    size_t a = 0;
    for (size_t i = 1; i < p.size(); ++i)
        if ((p[i] - p[0]).length2() > (p[a] - p[0]).length2())
            a = i;
    const btVector3 axis = (p[a] - p[0]).normalized();
    size_t b = 0;
    btScalar best = 0;
    for (size_t i = 0; i < p.size(); ++i)
    {
        // The cross product with a unit axis has the length of the point's distance from the line
        // through p[0].
        const btScalar d = ((p[i] - p[0]).cross(axis)).length();
        if (d > best)
        {
            best = d;
            b = i;
        }
    }
    // All points lie on one line, so there is no plane to measure from.
    if (best <= eps)
        return false;
    const btVector3 normal = (p[a] - p[0]).cross(p[b] - p[0]).normalized();
    // With a unit normal the dot product is the distance from the plane; one point clearly off it
    // is enough.
    for (const btVector3& v : p)
        if (std::fabs((v - p[0]).dot(normal)) > eps)
            return true;
    return false;
}
} // namespace

// ---- Cooking ---------------------------------------------------------------------

bool CookTriangleMesh(const CookingParams& params, const TriangleMeshDesc& desc, OutputStream& stream)
{
    (void)params;
    // Checked before anything is reserved or read, because the counts size the vectors and bound
    // the loops below.
    if (desc.points == nullptr || desc.pointCount == 0 || desc.pointCount > kCookedMaxVertices ||
        desc.triangles == nullptr || desc.triangleCount == 0 || desc.triangleCount > kCookedMaxTriangles)
    {
        DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter,
                               "CookTriangleMesh: %u points and %u triangles are outside the cook's limits.",
                               desc.pointCount, desc.triangleCount);
        return false;
    }
    for (uint32_t i = 0; i < desc.pointCount; ++i)
        if (!CookedFinite(desc.points[i]))
        {
            DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "CookTriangleMesh: point %u is not finite.", i);
            return false;
        }
    std::vector<uint32_t> triangles;
    // Entry n holds the source triangle that kept triangle n came from. If triangle 1 of three is
    // degenerate, the kept ones are 0 and 1 and the table is {0, 2}.
    std::vector<uint32_t> remap;
    triangles.reserve(size_t(desc.triangleCount) * 3);
    remap.reserve(desc.triangleCount);
    const bool flip = (desc.flags & kMeshFlipNormals) != 0;
    for (uint32_t t = 0; t < desc.triangleCount; ++t)
    {
        uint32_t i[3];
        for (int k = 0; k < 3; ++k)
            i[k] = (desc.flags & kMesh16BitIndices) != 0 ? static_cast<const uint16_t*>(desc.triangles)[3 * t + k]
                                                         : static_cast<const uint32_t*>(desc.triangles)[3 * t + k];
        // Tested before the degenerate check, so a wrong index fails the cook even in a triangle
        // that would have been dropped.
        if (i[0] >= desc.pointCount || i[1] >= desc.pointCount || i[2] >= desc.pointCount)
        {
            DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter,
                                   "CookTriangleMesh: triangle %u names a point beyond the %u points.", t,
                                   desc.pointCount);
            return false;
        }
        // Degenerate triangles (two equal corners) collide with nothing.
        if (i[0] == i[1] || i[1] == i[2] || i[0] == i[2])
            continue;
        // Swapping two corners reverses the winding and with it the side the face normal points
        // to: (0, 1, 2) becomes (0, 2, 1).
        if (flip)
            std::swap(i[1], i[2]);
        triangles.insert(triangles.end(), i, i + 3);
        remap.push_back(t);
    }
    // The reader refuses a mesh without triangles, so none is written.
    if (remap.empty())
    {
        DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "CookTriangleMesh: every triangle is degenerate.");
        return false;
    }
    CookedWriter w(stream);
    // The flags are stored as a record of the request. The flip is already in the indices, and the
    // indices are written as 32 bits even when the source had 16, so a reader must not apply
    // either flag again.
    CookedWriteHeader(w, kCookedTriangles, desc.flags, desc.pointCount, uint32_t(remap.size()), desc.triangleCount, 0.0f);
    // All points are written, also those that no kept triangle uses, because the indices still
    // count in the source's order.
    for (uint32_t i = 0; i < desc.pointCount; ++i)
    {
        w.F32(desc.points[i].x);
        w.F32(desc.points[i].y);
        w.F32(desc.points[i].z);
    }
    for (uint32_t index : triangles)
        w.U32(index);
    for (uint32_t source : remap)
        w.U32(source);
    // False after a failed write, in which case the stream may already hold part of the mesh.
    return w.Ok();
}

bool CookConvexMesh(const CookingParams& params, const ConvexMeshDesc& desc, OutputStream& stream)
{
    if (desc.points == nullptr || desc.pointCount < 4 || desc.pointCount > kCookedMaxVertices)
    {
        DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "CookConvexMesh: %u points cannot make a hull.",
                               desc.pointCount);
        return false;
    }
    std::vector<btVector3> points(desc.pointCount);
    for (uint32_t i = 0; i < desc.pointCount; ++i)
    {
        if (!CookedFinite(desc.points[i]))
        {
            DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "CookConvexMesh: point %u is not finite.", i);
            return false;
        }
        points[i] = btVector3(desc.points[i].x, desc.points[i].y, desc.points[i].z);
    }
    // Comes before the hull computation, so that flat input gets its own message instead of a
    // failed hull.
    if (!CookedSpansVolume(points))
    {
        DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "CookConvexMesh: the points are flat; no hull encloses a volume.");
        return false;
    }
    btConvexHullComputer hull;
    // The stride steps over the fourth component that btVector3 carries; the two zeros ask for no
    // shrinking of the hull.
    hull.compute(&points[0].x(), int(sizeof(btVector3)), int(points.size()), 0, 0);
    // Bullet's hull works on quantised coordinates: each of its vertices is
    // snapped back onto the nearest source point, so the hull's vertices are
    // source points exactly.
    std::vector<btVector3> vertices;
    // Two hull vertices can snap to the same source point; the mark keeps it from being stored
    // twice.
    std::vector<char> taken(points.size(), 0);
    for (int i = 0; i < hull.vertices.size(); ++i)
    {
        size_t nearest = 0;
        for (size_t p = 1; p < points.size(); ++p)
            if ((points[p] - hull.vertices[i]).length2() < (points[nearest] - hull.vertices[i]).length2())
                nearest = p;
        if (!taken[nearest])
        {
            taken[nearest] = 1;
            vertices.push_back(points[nearest]);
        }
    }
    // A limit of 0 means the largest one, and a higher request is cut to it, which is also the
    // most the reader accepts.
    const uint32_t limit = std::min<uint32_t>(desc.vertexLimit > 0 ? desc.vertexLimit : kCookedMaxConvexVertices,
                                              kCookedMaxConvexVertices);
    if (vertices.size() > limit)
    {
        // Too many hull vertices: keep the most extreme vertex along each of
        // `limit` directions spread evenly over the sphere, then hull those.
        std::vector<char> kept(vertices.size(), 0);
        std::vector<btVector3> chosen;
        // The golden angle, about 137.5 degrees. Turning by it from one direction to the next
        // keeps them from lining up.
        const double golden = M_PI * (3.0 - std::sqrt(5.0));
        for (uint32_t d = 0; d < limit; ++d)
        {
            // Places each direction in the middle of one of `limit` bands of equal height. For a
            // limit of 4 the z values are 0.75, 0.25, -0.25 and -0.75.
            const double z = 1.0 - (2.0 * d + 1.0) / limit;
            // The max keeps rounding from handing a negative number to the square root.
            const double r = std::sqrt(std::max(0.0, 1.0 - z * z));
            const btVector3 dir(btScalar(r * std::cos(golden * d)), btScalar(r * std::sin(golden * d)), btScalar(z));
            size_t best = 0;
            for (size_t i = 1; i < vertices.size(); ++i)
                if (vertices[i].dot(dir) > vertices[best].dot(dir))
                    best = i;
            // Several directions may favour the same vertex, so the chosen set can be smaller than
            // the limit but never larger.
            if (!kept[best])
            {
                kept[best] = 1;
                chosen.push_back(vertices[best]);
            }
        }
        // The hull is computed again because some chosen points may no longer be corners once the
        // others are gone.
        btConvexHullComputer reduced;
        reduced.compute(&chosen[0].x(), int(sizeof(btVector3)), int(chosen.size()), 0, 0);
        vertices.assign(reduced.vertices.size(), btVector3());
        for (int i = 0; i < reduced.vertices.size(); ++i)
            vertices[size_t(i)] = reduced.vertices[i];
    }
    // Checked again because the reduction can leave too few points or a flat set. A requested
    // limit of 1 to 3 always ends here, as a hull needs four vertices.
    if (vertices.size() < 4 || vertices.size() > limit || !CookedSpansVolume(vertices))
    {
        DOROD_PHYSICS3D_REPORT(kErrorInternal, "CookConvexMesh: the hull of %u points could not be built.",
                               desc.pointCount);
        return false;
    }
    // The skin width is stored beside the vertices and not added to them. Without the flag it is
    // ignored, so an unusable width then does no harm.
    const float inflation = (desc.flags & kConvexInflate) != 0 ? params.skinWidth : 0.0f;
    if (!std::isfinite(inflation) || inflation < 0.0f)
    {
        DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "CookConvexMesh: the skin width %f cannot inflate a hull.",
                               double(inflation));
        return false;
    }
    CookedWriter w(stream);
    // A hull carries no triangles, and the reader insists that both counts are 0.
    CookedWriteHeader(w, kCookedConvex, desc.flags, uint32_t(vertices.size()), 0, 0, inflation);
    for (const btVector3& v : vertices)
    {
        w.F32(float(v.x()));
        w.F32(float(v.y()));
        w.F32(float(v.z()));
    }
    return w.Ok();
}

// ---- Reading ---------------------------------------------------------------------

TriangleMesh* ReadTriangleMesh(InputStream& stream)
{
    // Messages name the call the user made, not this helper.
    const char* what = "CreateTriangleMesh";
    CookedReader r(stream);
    CookedHeader h;
    if (!CookedReadHeader(r, kCookedTriangles, &h, what))
        return nullptr;
    // Bounds the counts before they drive any reading. Cooking only ever drops triangles, so there
    // cannot be more of them than in the source.
    if (h.vertices == 0 || h.vertices > kCookedMaxVertices || h.triangles == 0 || h.triangles > kCookedMaxTriangles ||
        h.sourceTriangles < h.triangles || h.sourceTriangles > kCookedMaxTriangles)
    {
        DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter,
                               "%s: counts out of range (%u vertices, %u triangles of %u source triangles).", what,
                               h.vertices, h.triangles, h.sourceTriangles);
        return nullptr;
    }
    std::vector<Vec3> vertices;
    if (!CookedReadVertices(r, h.vertices, vertices, what))
        return nullptr;
    std::vector<uint32_t> triangles, remap;
    // The indices come first and the table second, as the cook wrote them; swapping the reads
    // would mix them up unnoticed until the range checks.
    if (!r.U32s(triangles, uint64_t(h.triangles) * 3) || !r.U32s(remap, h.triangles))
    {
        DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "%s: the cooked data ends inside its %u triangles.", what,
                               h.triangles);
        return nullptr;
    }
    // Bullet later follows these indices through raw pointers, so an index outside the vertices
    // has to be stopped here.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] >= h.vertices)
        {
            DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "%s: triangle %zu names vertex %u of %u.", what, i / 3,
                                   triangles[i], h.vertices);
            return nullptr;
        }
    // Keeps a hit on a kept triangle from being mapped to a source triangle that does not exist.
    for (size_t i = 0; i < remap.size(); ++i)
        if (remap[i] >= h.sourceTriangles)
        {
            DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "%s: triangle %zu remaps to %u of %u source triangles.",
                                   what, i, remap[i], h.sourceTriangles);
            return nullptr;
        }
    // Created after the last check, so the early returns above have nothing to free. The vectors
    // are moved in, not copied.
    TriangleMesh* mesh = new TriangleMesh();
    mesh->m_Vertices = std::move(vertices);
    mesh->m_Triangles = std::move(triangles);
    mesh->m_Remap = std::move(remap);
    return mesh;
}

ConvexMesh* ReadConvexMesh(InputStream& stream)
{
    const char* what = "CreateConvexMesh";
    CookedReader r(stream);
    CookedHeader h;
    if (!CookedReadHeader(r, kCookedConvex, &h, what))
        return nullptr;
    // These are the limits of the cook, checked anew because the stream may come from elsewhere. A
    // NaN inflation needs the finite test, since it would pass the comparison with 0.
    if (h.vertices < 4 || h.vertices > kCookedMaxConvexVertices || h.triangles != 0 || h.sourceTriangles != 0 ||
        !std::isfinite(h.inflation) || h.inflation < 0.0f)
    {
        DOROD_PHYSICS3D_REPORT(kErrorInvalidParameter, "%s: a hull of %u vertices (inflation %f) is out of range.",
                               what, h.vertices, double(h.inflation));
        return nullptr;
    }
    std::vector<Vec3> vertices;
    if (!CookedReadVertices(r, h.vertices, vertices, what))
        return nullptr;
    ConvexMesh* mesh = new ConvexMesh();
    mesh->m_Vertices = std::move(vertices);
    mesh->m_Inflation = h.inflation;
    return mesh;
}

// ---- Mesh objects ----------------------------------------------------------------

void* TriangleMesh::operator new(size_t size)
{
    // An ordinary operator new must not return null, so a failed allocation is turned into the
    // exception that callers of new expect.
    if (void* block = LayerAllocate(size, "TriangleMesh"))
        return block;
    throw std::bad_alloc();
}

void TriangleMesh::operator delete(void* ptr)
{
    // Blocks come from LayerAllocate and must go back through its partner, not through the global
    // delete.
    LayerFree(ptr);
}

void* ConvexMesh::operator new(size_t size)
{
    if (void* block = LayerAllocate(size, "ConvexMesh"))
        return block;
    throw std::bad_alloc();
}

void ConvexMesh::operator delete(void* ptr)
{
    LayerFree(ptr);
}

TriangleMesh::~TriangleMesh()
{
    // The shape refers to the index array, so it goes first. The vertex and index vectors that the
    // array points into are destroyed after this body. Both pointers are null if no shape was ever
    // requested, and deleting null does nothing.
    delete static_cast<btBvhTriangleMeshShape*>(m_Native);
    delete static_cast<btTriangleIndexVertexArray*>(m_IndexArray);
}

void TriangleMesh::release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last holder. The memory
    // order makes other threads' earlier use of the mesh visible before it is deleted. A caller
    // must not touch the mesh after its own release.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void* TriangleMesh::GetNativeShape()
{
    if (m_Native == nullptr)
    {
        // Bullet keeps pointers into both vectors and copies nothing, so neither may be resized
        // while the shape exists. The strides are the bytes from one triangle and one vertex to
        // the next.
        auto* array = new btTriangleIndexVertexArray(int(getNbTriangles()), reinterpret_cast<int*>(m_Triangles.data()),
                                                     int(3 * sizeof(uint32_t)), int(m_Vertices.size()),
                                                     &m_Vertices[0].x, int(sizeof(Vec3)));
        m_IndexArray = array;
        // Builds the bounding volume tree over all triangles, the costly step that waits for the
        // first request; true selects Bullet's quantized tree, which takes less memory.
        m_Native = new btBvhTriangleMeshShape(array, true);
    }
    return m_Native;
}

void ConvexMesh::release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// ---- The SDK's and the cooking library's entry points ----------------------------

bool Cooking::cookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) const
{
    // The object's own parameters go along with each call; of these two cooks only the convex one
    // reads them, for the skin width.
    return CookTriangleMesh(m_Params, desc, stream);
}

bool Cooking::cookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream) const
{
    return CookConvexMesh(m_Params, desc, stream);
}

TriangleMesh* PhysicsSdk::createTriangleMesh(InputStream& stream)
{
    // Returns null when the data is refused, after the reason has been reported. The caller gives
    // a mesh back with release, not with delete.
    return ReadTriangleMesh(stream);
}

ConvexMesh* PhysicsSdk::createConvexMesh(InputStream& stream)
{
    return ReadConvexMesh(stream);
}
} // namespace Physics3D
