/*
 * Turns a Mesh into cooked collision data and into the physics library's mesh objects.
 * ExtractCollisionMesh gathers the geometry, CookMesh scales it and writes the cooked form to a
 * stream, and the two locking entry points either read that stream straight back into a mesh
 * object or copy it out as bytes. CreateMeshFromCookedBytes does the last half alone, from bytes
 * cooked earlier. CookMesh takes no lock itself: both callers here hold s_CookingMutex while they
 * swap the cooking parameters, cook and put the old ones back.
 */
#include "Modules/Physics/CollisionMeshCooking.h"

#include "Modules/Physics/PhysicsSetup.h"
#include "Platform/Physics3D/CookedMesh.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Geometry/WeldVertices.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/SpriteGeometry.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <cstdio>
#include <mutex>

namespace
{
// Cooks from the loading thread and the main thread take turns: they share
// the cooking library and its parameters.
std::mutex s_CookingMutex;

// The mesh's instance ID goes along with the text, which ties the log entry to that mesh.
void LogCollisionMeshError(const Mesh& mesh, const core::string& text)
{
    core::string message(text);
    message += " ";
    message += DescribeMeshForLog(mesh);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, mesh.GetInstanceID());
}

// Serves the error text only. Extraction compares against the kPrimitive constants, so an unlisted
// value still gives a readable message.
const char* CollisionTopologyName(int topology)
{
    switch (topology)
    {
    case 0: return "Triangles";
    case 1: return "TriangleStrip";
    case 2: return "Quads";
    case 3: return "Lines";
    case 4: return "LineStrip";
    case 5: return "Points";
    default: return "Unknown type";
    }
}

// The mesh's path among the assets; the player keeps none.
core::string DescribeCollisionMeshAssetPath(const Mesh& mesh)
{
    (void)mesh;
    // The empty path makes DescribeMeshForLog leave out its asset part.
    return core::string();
}
} // namespace

// Joins whichever parts exist: if the owner's path is Level/Wall and the mesh is called Wall, the
// result is Level/Wall Mesh name "Wall". An empty owner path leaves no leading space.
core::string DescribeMeshForLog(const Mesh& mesh)
{
    core::string out = FormatSceneHierarchyPath(ResolveInstanceID(mesh.GetOwner()));
    const core::string path = DescribeCollisionMeshAssetPath(mesh);
    if (!path.empty())
    {
        if (!out.empty())
            out += ", ";
        out += "Mesh asset path \"";
        out += path;
        out += "\"";
    }
    if (!out.empty())
        out += " ";
    out += "Mesh name \"";
    out += mesh.GetName();
    out += "\"";
    return out;
}

// Appends the triangles of all sub-meshes to one list over a single vertex array. After a false
// return the vectors may hold part of the mesh, so callers must not use them.
bool ExtractCollisionMesh(const Mesh& mesh, std::vector<Vector3f>& positions, std::vector<uint16_t>& indices,
                          std::vector<uint32_t>& remap)
{
    positions.clear();
    indices.clear();
    remap.clear();
    const uint32_t count = mesh.GetVertexCount();
    if (count == 0)
        return false;
    // Both tests come before GetVertices, which needs readable vertex data to fill the array.
    if (mesh.GetVertexData().GetDataPtr() == nullptr || (mesh.GetAvailableChannels() & 1u) == 0)
    {
        LogCollisionMeshError(mesh, "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.");
        return false;
    }
    positions.resize(count);
    mesh.GetVertices(positions.data());
    // The first NaN or infinity refuses the whole mesh, so no such value reaches welding or the
    // cook.
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector3f& p = positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        {
            char text[256];
            std::snprintf(text, sizeof(text),
                          "Failed extracting collision mesh because vertex at index %i contains a non-finite value "
                          "(%f, %f, %f).",
                          int(i), double(p.x), double(p.y), double(p.z));
            LogCollisionMeshError(mesh, text);
            return false;
        }
    }
    const size_t indexTotal = mesh.GetIndexCount();
    for (size_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMeshRange& sub = mesh.GetSubMesh(s);
        const uint16_t* source = mesh.GetSubMeshIndices(s);
        char text[512];
        if (source == nullptr || sub.indexCount == 0)
        {
            std::snprintf(text, sizeof(text), "Failed getting triangles. Submesh %u has no indices.", unsigned(s));
            LogCollisionMeshError(mesh, text);
            return false;
        }
        // The range and every index must lie inside the mesh.
        const size_t first = sub.firstIndexByte / 2;
        // The offset is in bytes and indices are 16-bit, so a firstIndexByte of 12 means index 6;
        // with 6 indices the range ends at 12, which fits a buffer of 12. A range that fails keeps
        // the loop from running, so the source is not read past its end.
        bool inside = first + size_t(sub.indexCount) <= indexTotal;
        for (uint32_t i = 0; inside && i < sub.indexCount; ++i)
            inside = source[i] < count;
        if (!inside)
        {
            std::snprintf(text, sizeof(text),
                          "Failed getting triangles. Submesh %u has indices beyond its %u vertices or its index "
                          "buffer.",
                          unsigned(s), count);
            LogCollisionMeshError(mesh, text);
            return false;
        }
        if (sub.topology == kPrimitiveTriangles)
        {
            // The division drops an incomplete last triangle: 8 indices give 6.
            indices.insert(indices.end(), source, source + sub.indexCount / 3 * 3);
        }
        else if (sub.topology == kPrimitiveTriangleStrip)
        {
            const size_t at = indices.size();
            // A strip of n indices gives at most n - 2 triangles, so 5 indices make room for 9
            // entries. Fewer than 3 make room for none, which also avoids an unsigned wrap.
            indices.resize(at + (sub.indexCount > 2 ? size_t(sub.indexCount - 2) * 3 : 0));
            // The data pointer is taken after the resize, since growing the vector may move it. If
            // 2 triangles are reported for those 5 indices, the next line trims the 9 entries to
            // 6.
            const int written = StripToTriangles(source, int(sub.indexCount), indices.data() + at);
            indices.resize(at + size_t(written) * 3);
        }
        else
        {
            // One unsupported sub-mesh refuses the whole mesh, even when earlier ones were
            // accepted.
            std::snprintf(text, sizeof(text),
                          "Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". "
                          "Please use either \"%s\" or \"%s\".",
                          unsigned(s), CollisionTopologyName(sub.topology), "TriangleStrip", "Triangles");
            core::string message(text);
            if (sub.topology == kPrimitiveQuads)
                message += " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
            LogCollisionMeshError(mesh, message);
            return false;
        }
    }
    // Welding waits until every sub-mesh is in, because the indices were checked against the
    // original vertex count and all refer to the same array.
    WeldVertices(positions, indices, remap);
    return true;
}

// Uses whatever parameters the cooking library holds at the moment, so a caller wanting a certain
// skin width or target platform sets it first. The welding remap is dropped on return.
bool CookMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix3x3f& matrix, int scaleFlags,
              Physics3D::OutputStream& stream)
{
    Physics3D::Cooking* cooking = GetPhysicsCooking();
    if (cooking == nullptr)
        return false;
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> remap;
    if (!ExtractCollisionMesh(mesh, positions, indices, remap))
        return false;
    // Plain row-by-column product: a matrix scaling x by 2 turns (1, 2, 3) into (2, 2, 3). With
    // flags of 0 the matrix is not read at all.
    if (scaleFlags != 0)
        for (Vector3f& p : positions)
            p = Vector3f(matrix.Get(0, 0) * p.x + matrix.Get(0, 1) * p.y + matrix.Get(0, 2) * p.z,
                         matrix.Get(1, 0) * p.x + matrix.Get(1, 1) * p.y + matrix.Get(1, 2) * p.z,
                         matrix.Get(2, 0) * p.x + matrix.Get(2, 1) * p.y + matrix.Get(2, 2) * p.z);
    static_assert(sizeof(Vector3f) == sizeof(Physics3D::Vec3), "positions are handed over as they are");
    // The descriptors point into the local vectors without copying, so these must stay alive and
    // unchanged until the cook call returns.
    const auto* points = reinterpret_cast<const Physics3D::Vec3*>(positions.data());
    if (!convex)
    {
        Physics3D::TriangleMeshDesc desc;
        desc.points = points;
        desc.pointCount = uint32_t(positions.size());
        desc.triangles = indices.data();
        desc.triangleCount = uint32_t(indices.size() / 3);
        desc.flags = Physics3D::kMesh16BitIndices;
        // Mirroring along an odd number of axes, such as a scale of (-1, 1, 1), reverses the
        // winding of each triangle. The flag turns the normals back to the outer side.
        if ((scaleFlags & kPhysicsScaleOddNegative) != 0)
            desc.flags |= Physics3D::kMeshFlipNormals;
        desc.convexEdgeThreshold = 0.001f;
        return cooking->cookTriangleMesh(desc, stream);
    }
    // A convex cook gets points only and has the library compute the hull. The triangles go
    // unused, yet a mesh whose sub-meshes fail extraction is still refused.
    Physics3D::ConvexMeshDesc desc;
    desc.points = points;
    desc.pointCount = uint32_t(positions.size());
    desc.flags = Physics3D::kConvexComputeConvex | (inflate ? Physics3D::kConvexInflate : 0u);
    desc.vertexLimit = 256;
    if (cooking->cookConvexMesh(desc, stream))
        return true;
    char text[640];
    std::snprintf(text, sizeof(text),
                  "Failed to create Convex Mesh from source mesh \"%s\". Source mesh is likely have too many smooth "
                  "surface regions. Please reduce the surface smoothness of the source mesh. Alternatively turn on "
                  "Inflate Mesh and increase the Skin Width sufficiently for this mesh.",
                  mesh.GetName());
    LogString(text, __FILE__, __LINE__, kLogModeError, mesh.GetInstanceID());
    return false;
}

// The result's real type depends on convex, so the caller must cast it back by the same flag.
void* CookAndCreateMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix3x3f& matrix, int scaleFlags,
                        float skinWidth)
{
    Physics3D::Cooking* cooking = GetPhysicsCooking();
    Physics3D::PhysicsSdk* sdk = GetPhysicsSDK();
    if (cooking == nullptr || sdk == nullptr)
        return nullptr;
    MemoryStream stream(kMemTempAlloc);
    std::lock_guard<std::mutex> lock(s_CookingMutex);
    // Read under the lock: otherwise the temporary skin width of another cook could be saved here
    // and put back as the lasting one.
    const Physics3D::CookingParams saved = cooking->getParams();
    Physics3D::CookingParams params = saved;
    params.skinWidth = skinWidth;
    cooking->setParams(params);
    void* result = nullptr;
    if (CookMesh(mesh, convex, inflate, matrix, scaleFlags, stream))
    {
        // The reader is given the cooked stream's own buffer, so stream has to outlive the create
        // call.
        MemoryStream reader(kMemTempAlloc, stream.GetBuffer(), stream.GetSize());
        result = convex ? static_cast<void*>(sdk->createConvexMesh(reader))
                        : static_cast<void*>(sdk->createTriangleMesh(reader));
    }
    // Reached whether or not the cook succeeded. An early return added above would leave this skin
    // width in force for later cooks.
    cooking->setParams(saved);
    return result;
}

bool CookMeshToBytes(const Mesh& mesh, bool convex, bool inflate, bool alternativeTarget, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    Physics3D::Cooking* cooking = GetPhysicsCooking();
    if (cooking == nullptr)
        return false;
    MemoryStream stream(kMemTempAlloc);
    std::lock_guard<std::mutex> lock(s_CookingMutex);
    const Physics3D::CookingParams saved = cooking->getParams();
    Physics3D::CookingParams params = saved;
    // Only the platform is swapped; the skin width stays as the library currently has it.
    params.targetPlatform = alternativeTarget ? 2 : 0;
    cooking->setParams(params);
    // The matrix just fills the parameter: flags of 0 keep the positions unscaled, so stored bytes
    // hold the mesh at its own size.
    Matrix3x3f identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    const bool cooked = CookMesh(mesh, convex, inflate, identity, 0, stream);
    if (cooked)
        bytes.assign(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    cooking->setParams(saved);
    return cooked;
}

// Needs no cooking lock, because it goes through the SDK object and leaves the cooking library and
// its parameters alone.
void* CreateMeshFromCookedBytes(bool convex, const void* bytes, size_t count)
{
    Physics3D::PhysicsSdk* sdk = GetPhysicsSDK();
    // The stream takes a 32-bit size. Without this test a count of 0x100000010 would be cut to 16.
    if (sdk == nullptr || count > 0xFFFFFFFFu)
        return nullptr;
    if (bytes == nullptr)
    {
        MemoryStream owned(kMemPhysics, uint32_t(count));
        return convex ? static_cast<void*>(sdk->createConvexMesh(owned))
                      : static_cast<void*>(sdk->createTriangleMesh(owned));
    }
    MemoryStream reader(kMemPhysics, bytes, uint32_t(count));
    return convex ? static_cast<void*>(sdk->createConvexMesh(reader))
                  : static_cast<void*>(sdk->createTriangleMesh(reader));
}
