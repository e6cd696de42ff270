// The tunnel's wall: TubeWallSection::Build of the default section (101
// rings of 37, 21,600 indices, a jitter draw a vertex), rebuilt in place,
// against a plain C++ generator filling the same vertex, uv, normal and
// index arrays in std::vectors by the same formulas (an xorshift jitter, the
// ring's start angle from its first vertex) and copying them into a native
// mesh (goal: within 2x).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Tube/TubeWallSection.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using namespace SpaceShooter;

// Fill must run before CopyInto, which uploads whatever the vectors hold. Keeping one instance
// across rounds lets the vectors reuse their storage, so repeated fills of the same grid size
// don't allocate again.
struct WallBaseline
{
    std::vector<Vector3f> vertices;
    std::vector<float> uvs;
    std::vector<Vector3f> normals;
    std::vector<int32_t> triangles;
    // The xorshift state must not be all zero, or it would yield zeros for good. Fill resets x
    // alone, so y, z and w carry over and successive fills draw different jitter for the same
    // amount of work.
    uint32_t x = 123456789u, y = 362436069u, z = 521288629u, w = 88675123u;

    float Jitter(float range)
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        // The low 24 bits fit a float exactly, and dividing by 2^24 gives a fraction below 1. With
        // range 1.5, masked bits of 8388608 give -1.5 + 1.5 = 0.
        return -range + 2.0f * range * static_cast<float>(w & 0xFFFFFF) / 16777216.0f;
    }
    void Fill(int32_t rings, int32_t sides, float length, float radius, float jitter)
    {
        // One extra column repeats the ring's first position, so the seam can carry u = 0 on one
        // side and u = 1 on the other.
        const int32_t columns = sides + 1;
        const size_t count = static_cast<size_t>(rings + 1) * columns;
        vertices.resize(count);
        uvs.resize(2 * count);
        normals.resize(count);
        triangles.resize(static_cast<size_t>(rings) * sides * 6);
        x = 7;
        float start = 0.0f;
        const float step = 360.0f / static_cast<float>(sides);
        for (int32_t i = 0; i <= rings; ++i)
        {
            const float depth = length * static_cast<float>(i) / static_cast<float>(rings);
            for (int32_t j = 0; j <= sides; ++j)
            {
                const size_t g = static_cast<size_t>(i) * columns + j;
                // Drawn before the seam test, so the closing vertex also costs a draw although its
                // r goes unused.
                const float r = radius + Jitter(jitter);
                Vector3f p;
                // Copying the stored first vertex closes the ring exactly; a separately jittered
                // radius would leave a gap.
                if (j == sides)
                    p = vertices[static_cast<size_t>(i) * columns];
                else
                {
                    const float a = (start + step * static_cast<float>(j)) * 0.017453292f;
                    p = Vector3f(std::cos(a) * r, std::sin(a) * r, 0.0f);
                }
                p.z = depth;
                vertices[g] = p;
                // The remaining vertices of the ring, and the first of the next, are placed from
                // this angle. atan2 gives -180 to 180 degrees, so -90 becomes 270.
                if (j == 0)
                {
                    start = std::atan2(p.y, p.x) * 57.29578f;
                    if (start < 0.0f)
                        start += 360.0f;
                }
                const float n = std::sqrt(p.x * p.x + p.y * p.y);
                // Points inward, towards the tube's axis. The radius must exceed the jitter to
                // keep n above zero; 4.5 and 1.5 leave at least about 3.
                normals[g] = Vector3f(-p.x / n, -p.y / n, 0.0f);
                uvs[2 * g] = static_cast<float>(j) / static_cast<float>(sides);
                uvs[2 * g + 1] = static_cast<float>(i) / static_cast<float>(rings);
            }
        }
        size_t k = 0;
        for (int32_t row = 0; row < rings; ++row)
            for (int32_t j = 0; j < sides; ++j)
            {
                // With 37 columns, the first quad has a = 0 and b = 37, giving triangles 0, 37, 1
                // and 1, 37, 38. The last quad's a + 1 is the seam copy, so no index wraps.
                const int32_t a = j + columns * row, b = j + columns * (row + 1);
                for (int32_t index : {a, b, a + 1, a + 1, b, b + 1})
                    triangles[k++] = index;
            }
    }
    void CopyInto(::Mesh* mesh) const
    {
        const uint32_t count = static_cast<uint32_t>(vertices.size());
        mesh->SetVertices(vertices.data(), count);
        mesh->SetUVs(0, uvs.data(), 2, count);
        mesh->SetNormals(normals.data(), count);
        mesh->SetTriangles(0, triangles.data(), static_cast<uint32_t>(triangles.size()), true);
    }
};

void BM_TubeWallBuildVsVectors(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    DorodEngine::GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Wall Bench"));
    DorodEngine::GameObject_AddComponentOf<DorodEngine::MeshFilter_o>(go);
    DorodEngine::GameObject_AddComponentOf<DorodEngine::MeshRenderer_o>(go);
    TubeWallSection_o* section = DorodEngine::GameObject_AddComponentOf<TubeWallSection_o>(go);
    section->randomSeed = 7;
    // Built once before measuring, so each timed round is a rebuild.
    section->Build(nullptr, nullptr, nullptr);
    DorodEngine::Mesh_o* wrapper = vo::New<DorodEngine::Mesh_o>();
    // The strong handle keeps the wrapper from being collected while only its native mesh is used
    // below.
    vo::GCHandleNew(wrapper, vo::kGCHandleKindStrong);
    ::Mesh* baselineMesh = static_cast<::Mesh*>(GetCachedPtrFromScriptingWrapper(wrapper));
    WallBaseline baseline;
    auto engineRound = [&] { section->Build(nullptr, nullptr, nullptr); };
    auto baselineRound = [&] {
        baseline.Fill(100, 36, 30.0f, 4.5f, 1.5f);
        baseline.CopyInto(baselineMesh);
    };
    BenchmarkRatio::Run(state, 1, engineRound, baselineRound);
    // 101 rings of 37 vertices make 3737. Different counts would mean the ratio compared unequal
    // work.
    if (baselineMesh->GetVertexCount() != 3737u || section->get_VertexCount() != 3737)
        state.SkipWithError("the two built other grids");
    DorodEngine::Object_o::DestroyImmediate(go);
}
BENCHMARK(BM_TubeWallBuildVsVectors);
} // namespace

BENCHMARK_MAIN();
