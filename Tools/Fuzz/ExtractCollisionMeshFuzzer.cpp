// Fuzzes the extraction of a collision mesh from a mesh: the first input
// byte picks how the mesh is made. Even: through the editing calls, from
// the input's vertex count and positions (any float, NaN among them), its
// sub-mesh count, each sub-mesh's topology and indices, then a shrink of
// the vertices. Odd: the rest is the mesh's stored data, read by the
// streamed reader (sub-mesh ranges and indices as a file holds them).
// Whatever the mesh, the extraction reads nothing outside it and either
// refuses, or hands on finite positions, whole triangles whose every index
// lies among them, and a remap entry for each of the mesh's vertices.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Modules/Physics/CollisionMeshCooking.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Takes bytes off the front of the input; zeros once it runs out.
struct ExtractFuzzInput
{
    const uint8_t* data;
    size_t size;
    uint8_t Byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    uint16_t Short() { return uint16_t(Byte() | (uint32_t(Byte()) << 8)); }
    float Float()
    {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= uint32_t(Byte()) << (8 * i);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
};

void ExtractFuzzBuild(Mesh& mesh, ExtractFuzzInput& in)
{
    const uint32_t vertexCount = in.Byte();
    std::vector<Vector3f> positions(vertexCount);
    for (Vector3f& p : positions)
    {
        // Small whole numbers mostly, so that welding finds repeats; a raw
        // float when the selector's top bit is set.
        const uint8_t selector = in.Byte();
        if ((selector & 0x80) != 0)
            p = Vector3f(in.Float(), in.Float(), in.Float());
        else
            p = Vector3f(float(selector & 3), float((selector >> 2) & 3), float((selector >> 4) & 7));
    }
    mesh.SetVertices(positions.data(), vertexCount);
    const size_t subMeshCount = 1 + in.Byte() % 4;
    mesh.SetSubMeshCount(subMeshCount);
    for (size_t s = 0; s < subMeshCount; ++s)
    {
        const MeshTopology topology = MeshTopology(in.Byte() % 7);
        const uint32_t count = in.Byte();
        std::vector<int32_t> indices(count);
        for (int32_t& index : indices)
            index = int32_t(in.Short()) - 8;
        mesh.SetIndices(s, indices.data(), count, topology);
    }
    // A shrink below an index in use is refused; any other keeps the rest.
    const uint32_t kept = in.Byte();
    if (kept < vertexCount)
        mesh.SetVertices(positions.data(), kept);
}

void ExtractFuzzRead(Mesh& mesh, const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);
    StreamedBinaryReader reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(source, 0, size);
    mesh.Transfer(reader);
    reader.GetCachedReader().End();
}

void ExtractFuzzCheck(const Mesh& mesh)
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> remap;
    if (!ExtractCollisionMesh(mesh, positions, indices, remap))
        return;
    DOROD_FUZZ_CHECK(!positions.empty() && positions.size() <= mesh.GetVertexCount());
    for (const Vector3f& p : positions)
        DOROD_FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    DOROD_FUZZ_CHECK(indices.size() % 3 == 0);
    for (uint16_t index : indices)
        DOROD_FUZZ_CHECK(index < positions.size());
    DOROD_FUZZ_CHECK(remap.size() == mesh.GetVertexCount());
    for (uint32_t slot : remap)
        DOROD_FUZZ_CHECK(slot < positions.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    StartEngineClassesForTests();
    if (size == 0)
        return 0;
    auto mesh = std::make_unique<Mesh>(kMemBaseObject, kCreateObjectDefault);
    if ((data[0] & 1) == 0)
    {
        ExtractFuzzInput in{data + 1, size - 1};
        ExtractFuzzBuild(*mesh, in);
    }
    else
        ExtractFuzzRead(*mesh, data + 1, size - 1);
    ExtractFuzzCheck(*mesh);
    return 0;
}
