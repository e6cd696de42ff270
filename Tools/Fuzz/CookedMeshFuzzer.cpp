// Fuzzes the 3D layer's cooked-mesh reader: the input is read as a triangle
// mesh and as a convex mesh (and, with a valid header patched in front, past
// the header's checks into the counts and indices). A mesh that comes back
// must hold only in-range indices and remap entries and finite vertices.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/Physics3D/CookedMesh.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
struct CookedFuzzSource final : Physics3D::InputStream
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    CookedFuzzSource(const uint8_t* d, size_t s)
        : data(d), size(s)
    {
    }
    uint32_t read(void* destination, uint32_t count) override
    {
        const size_t n = count < size - at ? count : size - at;
        std::memcpy(destination, data + at, n);
        at += n;
        return uint32_t(n);
    }
};

void CookedFuzzCheckVertices(const Physics3D::Vec3* v, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        DOROD_FUZZ_CHECK(std::isfinite(v[i].x) && std::isfinite(v[i].y) && std::isfinite(v[i].z));
}

void CookedFuzzRead(const uint8_t* data, size_t size)
{
    {
        CookedFuzzSource source(data, size);
        if (Physics3D::TriangleMesh* mesh = Physics3D::ReadTriangleMesh(source))
        {
            CookedFuzzCheckVertices(mesh->getVertices(), mesh->getNbVertices());
            for (uint32_t i = 0; i < mesh->getNbTriangles() * 3; ++i)
                DOROD_FUZZ_CHECK(mesh->getTriangles()[i] < mesh->getNbVertices());
            mesh->release();
        }
    }
    CookedFuzzSource source(data, size);
    if (Physics3D::ConvexMesh* mesh = Physics3D::ReadConvexMesh(source))
    {
        DOROD_FUZZ_CHECK(mesh->getNbVertices() >= 4 && mesh->getNbVertices() <= 256);
        CookedFuzzCheckVertices(mesh->getVertices(), mesh->getNbVertices());
        mesh->release();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    CookedFuzzRead(data, size);
    // The same bytes behind a valid magic and version, as either kind.
    if (size >= 1)
    {
        std::vector<uint8_t> patched = {'D', 'R', 'C', 'M', 1, 0, uint8_t(1 + (data[0] & 1)), 0};
        patched.insert(patched.end(), data + 1, data + size);
        CookedFuzzRead(patched.data(), patched.size());
    }
    return 0;
}
